#include "key_form_section.h"

#include "api_key_checker.h"
#include "api_key_profile_form_entity.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "pending_changes_indicator.h"
#include "pill_button.h"
#include "section_header.h"
#include "symbol_view.h"
#include "theme.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "unsaved_changes_guard.h"
#include "validate_credentials_button.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QtEndian>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include <QCoroTask>

namespace tessaro {

namespace {

QWidget *makeNotice(const QString &symbol, int symbolSize, QLabel *text, QWidget *parent,
                    const QColor &color = theme::color(ColorRole::Orange))
{
    auto *notice = new kit::PanelWidget(parent);
    notice->setPanel(8, theme::withOpacity(color, 0.1), theme::withOpacity(color, 0.2));
    auto *layout = new QHBoxLayout(notice);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(new kit::SymbolView(symbol, color, symbolSize, symbolSize + 2, false, notice));
    text->setParent(notice);
    layout->addWidget(text, 1);
    return notice;
}

// The form's actions on one line, the last at the end, where the width holds
// them all; on a page too narrow for that, the last goes under the others,
// at the end, so the row never asks for more width than its widest line.
// Which of the two it is follows from the width alone: the height a width
// asks for is answered for that width, so the pass that gives the row its
// width gives it the room of its second line too. Wide enough, it is the
// plain row it always was.
class ActionRow final : public QHBoxLayout {
public:
    QSize sizeHint() const override { return QHBoxLayout::sizeHint(); }
    QSize minimumSize() const override
    {
        const QList<QLayoutItem *> items = widgets();
        int leading = 0;
        for (qsizetype i = 0; i + 1 < items.size(); ++i)
            leading += (i ? spacing() : 0) + items.at(i)->sizeHint().width();
        const int last = items.isEmpty() ? 0 : items.last()->sizeHint().width();
        return {std::max(leading, last), QHBoxLayout::sizeHint().height()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QList<QLayoutItem *> items = widgets();
        if (!twoLines(items, width))
            return QHBoxLayout::sizeHint().height();
        return leadingHeight(items) + spacing() + items.last()->sizeHint().height();
    }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    void setGeometry(const QRect &rect) override
    {
        const QList<QLayoutItem *> items = widgets();
        if (!twoLines(items, rect.width())) {
            QHBoxLayout::setGeometry(rect);
            return;
        }
        QLayout::setGeometry(rect);
        const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        const auto place = [&](QLayoutItem *item, const QRect &at) {
            item->setGeometry(QStyle::visualRect(direction, rect, at));
        };
        const int first = leadingHeight(items);
        int x = rect.x();
        for (qsizetype i = 0; i + 1 < items.size(); ++i) {
            const QSize hint = items.at(i)->sizeHint();
            place(items.at(i), QRect(x, rect.y(), std::min(hint.width(), rect.width()), first));
            x += hint.width() + spacing();
        }
        const QSize hint = items.last()->sizeHint();
        const int width = std::min(hint.width(), rect.width());
        place(items.last(), QRect(rect.right() + 1 - width, rect.y() + first + spacing(), width, hint.height()));
    }

private:
    // The widgets of the row, its stretch left out.
    QList<QLayoutItem *> widgets() const
    {
        QList<QLayoutItem *> items;
        for (int i = 0; i < count(); ++i)
            if (QLayoutItem *item = itemAt(i); item->widget())
                items.append(item);
        return items;
    }
    bool twoLines(const QList<QLayoutItem *> &items, int width) const
    {
        return items.size() > 1 && QHBoxLayout::sizeHint().width() > width;
    }
    static int leadingHeight(const QList<QLayoutItem *> &items)
    {
        int height = 0;
        for (qsizetype i = 0; i + 1 < items.size(); ++i)
            height = std::max(height, items.at(i)->sizeHint().height());
        return height;
    }
};

QCoro::Task<void> runCheck(QPointer<APIKeyProfileFormEntity> entity)
{
    if (entity)
        co_await entity->validateCredentials();
}

} // namespace

ValidationSectionWithCancel::ValidationSectionWithCancel(APIKeyProfileFormEntity &entity,
                                                         std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_entity(&entity)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // The check and Cancel at the start, Save at the end; on a page too
    // narrow for the three on one line, Save goes under them at the end.
    // Each keeps one width whatever it says, so the row breaks alike in
    // every state of the check.
    auto *actions = new ActionRow;
    actions->setSpacing(8);
    m_validate = new ValidateCredentialsButton(std::nullopt, this);
    actions->addWidget(m_validate);
    m_cancel =
        new ActionPillLabel(QStringLiteral("xmark.circle"), tr("Cancel"), theme::color(ColorRole::SecondaryText), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    actions->addWidget(m_cancel);
    actions->addStretch(1);
    const QColor blue = theme::color(ColorRole::Blue);
    m_untouchedSave = new kit::TintedButton(tr("Save"), blue, blue, this);
    m_untouchedSave->setObjectName(QStringLiteral("untouchedSaveButton"));
    m_untouchedSave->setEnabled(false);
    // Its room stays when the bar's Save takes over, so the line keeps still.
    QSizePolicy keepRoom = m_untouchedSave->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_untouchedSave->setSizePolicy(keepRoom);
    actions->addWidget(m_untouchedSave);
    layout->addLayout(actions);

    const QColor orange = theme::color(ColorRole::Orange);
    m_errorText = kit::makeLabel(QString(), TextStyle::Caption, orange, this);
    m_errorNotice = makeNotice(QStringLiteral("exclamationmark.triangle.fill"), 12, m_errorText, this);
    layout->addWidget(m_errorNotice);
    m_reminderText = kit::makeLabel(QString(), TextStyle::Caption2, orange, this, QFont::Medium);
    m_reminderText->setObjectName(QStringLiteral("checkReminder"));
    m_reminderNotice = makeNotice(QStringLiteral("exclamationmark.circle.fill"), 14, m_reminderText, this);
    layout->addWidget(m_reminderNotice);
    // A check that passed takes the reminder's place in the same words' size:
    // the outcome shows under the button pressed, and nothing below moves up.
    const QColor green = theme::color(ColorRole::Green);
    auto *passedText = kit::makeLabel(tr("App Store Connect accepted these credentials."), TextStyle::Caption2, green,
                                      this, QFont::Medium);
    passedText->setObjectName(QStringLiteral("checkPassed"));
    m_passedNotice = makeNotice(QStringLiteral("checkmark.circle.fill"), 14, passedText, this, green);
    layout->addWidget(m_passedNotice);
    m_endingText = kit::makeLabel(QString(), TextStyle::Caption2, orange, this, QFont::Medium);
    m_endingText->setObjectName(QStringLiteral("saveEnding"));
    m_endingNotice = makeNotice(QStringLiteral("info.circle.fill"), 14, m_endingText, this);
    layout->addWidget(m_endingNotice);
    // Says why Save is off while a field is still empty.
    m_missingText = kit::makeLabel(QString(), TextStyle::Caption2, orange, this, QFont::Medium);
    m_missingText->setObjectName(QStringLiteral("missingFields"));
    m_missingNotice = makeNotice(QStringLiteral("exclamationmark.circle.fill"), 14, m_missingText, this);
    layout->addWidget(m_missingNotice);

    connect(m_validate, &QAbstractButton::clicked, this, [this] {
        // A press while the check runs (the button stays focused) starts no second one.
        if (!m_validate->isBusy())
            runCheck(m_entity);
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    connect(&entity, &vantro::TrackableEntity::changed, this, &ValidationSectionWithCancel::refresh);
    refresh();
}

void ValidationSectionWithCancel::showSaveEnding(const QString &text)
{
    m_endingText->setText(text);
    m_endingFor = valuesDigest();
    refresh();
}

QString ValidationSectionWithCancel::saveEndingText() const
{
    return m_endingNotice->isVisibleTo(this) ? m_endingText->text() : QString();
}

QByteArray ValidationSectionWithCancel::valuesDigest() const
{
    if (!m_entity)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &value : {m_entity->name.wrappedValue(), m_entity->keyID.wrappedValue(),
                                 m_entity->issuerID.wrappedValue(), m_entity->privateKey.wrappedValue()}) {
        // Each value with its length first, so no two sets of values run
        // together into the same bytes.
        const QByteArray bytes = value.toUtf8();
        const quint64 length = qToBigEndian(quint64(bytes.size()));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
        hash.addData(bytes);
    }
    return hash.result();
}

QString ValidationSectionWithCancel::errorText() const
{
    return m_errorNotice->isVisibleTo(this) ? m_errorText->text() : QString();
}

void ValidationSectionWithCancel::refresh()
{
    if (!m_entity)
        return;
    const APIKeyProfileFormEntity &entity = *m_entity;
    // Malformed values are shown under their rows; a check of them would only be refused.
    const bool checkable = entity.isComplete() && !entity.formProblem();
    m_validate->setFlags(checkable, entity.isValidatingCredentials(), entity.credentialsValidated(),
                         entity.validationError().has_value(), entity.validationErrorJudged());
    // What went wrong in the user's words; the service's own reply, for
    // whoever reports it, rests in the notice's tooltip.
    const FailedKeyCheckWords failure = failedKeyCheckWords(entity.validationError().value_or(QString()));
    m_errorText->setText(failure.sentence);
    m_errorNotice->setToolTip(failure.detail);
    m_errorNotice->setAccessibleDescription(failure.detail);
    m_errorNotice->setVisible(entity.validationError().has_value());
    // Also why Save is off: the bar's Save waits for the same check.
    // After a refused check the refusal is the one reason shown.
    const std::optional<QString> reminder = entity.validationError() ? std::nullopt : entity.checkReminder();
    if (reminder)
        m_reminderText->setText(*reminder);
    m_reminderNotice->setVisible(reminder.has_value());
    // Told for values since edited, it is no longer the word on them.
    if (!m_endingFor.isEmpty() && m_endingFor != valuesDigest())
        m_endingFor.clear();
    m_endingNotice->setVisible(!m_endingFor.isEmpty());
    m_passedNotice->setVisible(m_endingFor.isEmpty() && !reminder && entity.credentialsValidated() &&
                               !entity.validationError());
    // What stands between the form and its Save, from the first look at an
    // empty form on: the fields still empty, else a value of the wrong form.
    std::optional<QString> missing = entity.missingFields();
    if (!missing && !entity.validationError())
        missing = entity.formProblem();
    if (missing)
        m_missingText->setText(*missing);
    m_missingNotice->setVisible(missing.has_value() && entity.validationError() != missing);
    const bool untouched = !entity.hasUnsavedChanges();
    const QString why = untouched ? entity.missingFields().value_or(tr("Nothing has been changed yet.")) : QString();
    m_untouchedSave->setToolTip(why);
    m_untouchedSave->setAccessibleDescription(why);
    m_untouchedSave->setVisible(untouched);
}

KeyFormSection::KeyFormSection(APIKeyProfileFormEntity *entity, const QString &title, const QString &icon,
                               const QColor &iconColor, std::function<void()> onCancel, Completion onComplete,
                               QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new kit::SectionHeader(title, icon, iconColor, this));

    auto *fields = new QWidget;
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(16);

    struct RowLook {
        vantro::Tracked<QString> *field;
        QString label;
        QString icon;
        ColorRole color;
        QString placeholder;
        kit::TrackedFieldType type;
    };
    // The IDs are no secrets and are shown as typed; the private key is masked.
    const RowLook looks[] = {
        {&entity->name, tr("Profile Name"), QStringLiteral("tag"), ColorRole::Blue, tr("Enter a descriptive name"),
         kit::TrackedFieldType::singleLine()},
        {&entity->keyID, tr("Key ID"), QStringLiteral("key.horizontal"), ColorRole::Blue, tr("Enter your Key ID"),
         kit::TrackedFieldType::singleLine()},
        {&entity->issuerID, tr("Issuer ID"), QStringLiteral("building.2"), ColorRole::Green, tr("Enter your Issuer ID"),
         kit::TrackedFieldType::singleLine()},
        {&entity->privateKey, tr("Private Key"), QStringLiteral("lock.fill"), ColorRole::Orange,
         tr("Paste your private key here"), kit::TrackedFieldType::secureTextEditor(100, 150)},
    };
    for (const RowLook &look : looks) {
        kit::TrackedEditableFieldRow::Options options;
        options.label = look.label;
        options.icon = look.icon;
        options.iconColor = theme::color(look.color);
        options.placeholder = look.placeholder;
        options.isRequired = true;
        options.fieldType = look.type;
        auto *row = new kit::TrackedEditableFieldRow(*look.field, options, fields);
        m_rows.append(row);
        fieldsLayout->addWidget(row);
        // An edit of what signs the requests makes an earlier check result
        // stale; a new name does not.
        if (look.field == &entity->name)
            continue;
        connect(look.field, &vantro::TrackedBase::valueChanged, this,
                [this, field = look.field, seen = look.field->wrappedValue()]() mutable {
                    if (field->wrappedValue() == seen)
                        return;
                    seen = field->wrappedValue();
                    if (m_entity)
                        m_entity->resetValidationState();
                });
    }
    // Cancel is a way out of the form as leaving by the sidebar is: with
    // values typed it asks first, through the same question.
    const auto cancel = [this, onCancel] {
        const QPointer<KeyFormSection> self(this);
        const auto leave = [self, onCancel] {
            if (onCancel)
                onCancel();
            // Closed by now, and deleted later: still here to say so.
            if (self)
                emit self->cancelled();
        };
        const QList<kit::UnsavedChangesGuard *> guards = kit::UnsavedChangesGuard::within(m_container);
        if (guards.isEmpty()) {
            leave();
            return;
        }
        guards.first()->requestLeave(leave);
    };
    m_validation = new ValidationSectionWithCancel(*entity, cancel, fields);
    fieldsLayout->addWidget(m_validation);

    m_container = new kit::TrackedFormContainer(entity, kit::TrackedFormContainer::Mode::edit, fields, this);
    if (kit::PendingChangesIndicator *bar = m_container->pendingChanges())
        bar->setSavingDetail(tr("Saving to the keychain..."));
    layout->addWidget(m_container);
    // A Save that is off says why where the pointer and a screen reader look.
    const auto explainSave = [this] {
        kit::PendingChangesIndicator *bar = m_container->pendingChanges();
        if (!m_entity || !bar)
            return;
        const vantro::ValidationResult result = m_entity->validationResult();
        const QString why = result.isValid() ? QString() : result.message();
        bar->saveButton()->setToolTip(why);
        bar->saveButton()->setAccessibleDescription(why);
    };
    connect(entity, &vantro::TrackableEntity::changed, this, explainSave);
    explainSave();

    entity->onSaveCompleted = std::move(onComplete);
    entity->onDiscardCompleted = std::move(onCancel);
}

void KeyFormSection::keyPressEvent(QKeyEvent *event)
{
    // Escape is the form's Cancel, question and all: the same button, so
    // both ways out stay one.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (QAbstractButton *cancel = m_validation->cancelButton(); cancel->isEnabled())
            cancel->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

AddNewKeySection::AddNewKeySection(APIKeyProfileFormEntity &entity, std::function<void()> onCancel,
                                   Completion onComplete, QWidget *parent)
    : KeyFormSection(&entity, tr("Add New API Key"), QStringLiteral("plus.circle.fill"), theme::color(ColorRole::Blue),
                     std::move(onCancel), std::move(onComplete), parent)
{
    setObjectName(QStringLiteral("addNewKeySection"));
}

EditKeySection::EditKeySection(const APIKeyProfile &key, APIKeyProfileFormEntity *editingEntity,
                               std::function<void()> onCancel, Completion onComplete, QWidget *parent)
    : KeyFormSection(editingEntity, tr("Edit ") + key.name, QStringLiteral("pencil.circle"),
                     theme::color(ColorRole::Orange), std::move(onCancel), std::move(onComplete), parent)
    , m_key(key)
{
    setObjectName(QStringLiteral("editKeySection"));
    editingEntity->setParent(this);
}

} // namespace tessaro
