#include "vantro_save_prompt.h"

#include "asc_error.h"
#include "focus_return.h"
#include "kit_style.h"
#include "modern_loading_view.h"
#include "motion.h"
#include "service_errors.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

Q_LOGGING_CATEGORY(lcSavePrompt, "Vantro.SavePrompt")

namespace {

// Why a save failed, in words for the user, and what they can do about it.
QString describe(std::exception_ptr error)
{
    const QString kept = VantroSavePrompt::tr("Your changes are kept.");
    const QString retry = VantroSavePrompt::tr("Press Save Changes to try again.");
    try {
        std::rethrow_exception(error);
    } catch (const vantro::ChangeTrackingError &e) {
        return e.errorDescription();
    } catch (const AscError &e) {
        switch (e.kind()) {
        case AscError::Kind::Timeout:
            return VantroSavePrompt::tr("App Store Connect did not answer in time.") + u' ' + kept + u' ' + retry;
        case AscError::Kind::Transport:
            return VantroSavePrompt::tr("App Store Connect could not be reached. Check your connection.") + u' ' +
                   kept + u' ' + retry;
        case AscError::Kind::Status:
            // The service read the change and refused it: sending it again as it is would not help.
            if (e.httpStatus() >= 400 && e.httpStatus() < 500 && e.httpStatus() != 408 && e.httpStatus() != 429)
                return describeError(std::current_exception()) + u'.' + u' ' + kept + u' ' +
                       VantroSavePrompt::tr("Correct them, then press Save Changes again.");
            break;
        case AscError::Kind::Decoding:
        case AscError::Kind::Refused: break;
        }
        return describeError(std::current_exception()) + u'.' + u' ' + kept + u' ' + retry;
    } catch (...) {
        return describeError(std::current_exception()) + u'.' + u' ' + kept + u' ' + retry;
    }
}

// The changed entities by name, as a sentence reads them: "App Essentials",
// "App Essentials and Store Text", "App Essentials, Store Text and Categories".
QString changedEntityNames(const vantro::UnifiedChangeTracker &tracker)
{
    QStringList names;
    for (const auto &entity : tracker.entitiesWithChanges())
        names.append(entity->entityName());
    if (names.isEmpty())
        return VantroSavePrompt::tr("this screen");
    if (names.size() == 1)
        return names.first();
    constexpr int kNamed = 3;
    if (names.size() > kNamed) {
        const int others = int(names.size()) - (kNamed - 1);
        names = names.mid(0, kNamed - 1);
        return VantroSavePrompt::tr("%1 and %n other section(s)", nullptr, others)
            .arg(names.join(QStringLiteral(", ")));
    }
    const QString last = names.takeLast();
    return VantroSavePrompt::tr("%1 and %2").arg(names.join(QStringLiteral(", ")), last);
}

// The prompt's column. A row that holds the prompt asks how tall it is for
// the row's whole width, but the prompt is never wider than its maximum:
// wrapped text is measured at the width it really gets, or its last lines
// and the buttons under it would be cut off.
class CappedColumn final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override
    {
        if (const QWidget *owner = parentWidget()) {
            const QMargins margins = contentsMargins();
            width = std::min(width, owner->maximumWidth() - margins.left() - margins.right());
        }
        return QVBoxLayout::heightForWidth(width);
    }
};

QString buttonStyle(const QColor &fill, const QColor &text, const QColor &disabledFill, const QColor &disabledText)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                          " padding: 8px 18px; font-weight: 500; }"
                          "QPushButton:disabled { background: %3; color: %4; }")
        .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb), disabledFill.name(QColor::HexArgb),
             disabledText.name(QColor::HexArgb));
}

} // namespace

VantroSavePrompt::VantroSavePrompt(std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker,
                                   std::function<void()> onShowErrors, QWidget *parent)
    : QWidget(parent)
    , m_tracker(std::move(changeTracker))
    , m_onShowErrors(std::move(onShowErrors))
{
    setObjectName(QStringLiteral("savePrompt"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(400);
    setMaximumWidth(520);
    auto *column = new CappedColumn(this);
    column->setContentsMargins(20 + kit::kShadowMargin, 16 + kit::kShadowMargin, 20 + kit::kShadowMargin,
                               16 + kit::kShadowMargin);
    column->setSpacing(16);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_status =
        new kit::SymbolView(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange), 14, 18);
    m_message =
        kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium);
    m_message->setObjectName(QStringLiteral("savePromptMessage"));
    // While a save runs the symbol breathes between its size and 110 %,
    // 0.6 s each way.
    m_statusPulse = motion::pulse(m_status, std::chrono::milliseconds(1200));
    connect(m_statusPulse, &motion::LoopMotion::phaseChanged, m_status,
            [this] { m_status->setScale(1.0 + 0.1 * m_statusPulse->wave()); });
    // The pulse redraws the symbol alone, on the bar's own colour.
    m_status->setBackdrop(theme::color(ColorRole::CardBackground));
    statusRow->addWidget(m_status, 0, Qt::AlignTop);
    statusRow->addWidget(m_message, 1);
    column->addLayout(statusRow);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    m_discard = new QPushButton(Symbols::icon(QStringLiteral("arrow.uturn.backward"), secondary), tr("Discard"));
    m_discard->setObjectName(QStringLiteral("savePromptDiscard"));
    m_discard->setCursor(Qt::PointingHandCursor);
    m_discard->setStyleSheet(buttonStyle(kit::quaternaryFill(0.8), secondary, kit::quaternaryFill(0.5),
                                         theme::color(ColorRole::TertiaryText)));
    buttons->addWidget(m_discard);
    m_save = new QPushButton(tr("Save Changes"));
    m_save->setObjectName(QStringLiteral("savePromptSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(buttonStyle(theme::color(ColorRole::Blue), Qt::white, theme::color(ColorRole::Gray),
                                      QColor(255, 255, 255, 220)));
    m_spinner = new kit::Spinner(14, Qt::white, m_save);
    // It turns on the gray of the busy button; painting that itself keeps
    // each frame to its own pixels instead of the page under the bar.
    m_spinner->setBackdrop(theme::color(ColorRole::Gray));
    m_spinner->hide();
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    column->addLayout(buttons);

    m_errorRow = new QWidget;
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(8);
    errorLayout->addWidget(
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), 12, 14), 0,
        Qt::AlignTop);
    m_error = kit::makeLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::Red), nullptr, QFont::Medium);
    m_error->setObjectName(QStringLiteral("savePromptError"));
    errorLayout->addWidget(m_error, 1);
    if (m_onShowErrors) {
        m_details = new QPushButton(tr("Details"));
        m_details->setFlat(true);
        m_details->setCursor(Qt::PointingHandCursor);
        m_details->setFont(kit::font(TextStyle::Caption2, QFont::Medium));
        m_details->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }")
                                     .arg(theme::color(ColorRole::Red).name()));
        connect(m_details, &QPushButton::clicked, this, [this] {
            m_blockersOpen = !m_blockersOpen;
            if (m_blockersOpen && m_onShowErrors)
                m_onShowErrors();
            refresh();
        });
        errorLayout->addWidget(m_details, 0, Qt::AlignTop);
    }
    column->addWidget(m_errorRow);
    m_blockers = new QWidget;
    m_blockers->setObjectName(QStringLiteral("savePromptBlockers"));
    auto *blockerLayout = new QVBoxLayout(m_blockers);
    // In line with the error text, past its symbol.
    blockerLayout->setContentsMargins(14 + 8, 0, 0, 0);
    blockerLayout->setSpacing(6);
    m_blockers->hide();
    column->addWidget(m_blockers);

    new kit::FocusReturn(this);
    connect(m_save, &QPushButton::clicked, this, &VantroSavePrompt::save);
    connect(m_discard, &QPushButton::clicked, this, &VantroSavePrompt::askToDiscard);
    connect(m_tracker.get(), &vantro::UnifiedChangeTracker::changed, this, &VantroSavePrompt::refresh);
    refresh();
}

QString VantroSavePrompt::messageText() const
{
    return m_message->text();
}

QString VantroSavePrompt::errorText() const
{
    return m_error->text();
}

bool VantroSavePrompt::isErrorRowShown() const
{
    return !m_errorRow->isHidden();
}

void VantroSavePrompt::refresh()
{
    const bool unsaved = m_tracker->hasUnsavedChanges();
    // Save and Discard turn off while a save runs and the prompt hides after
    // it: the focus one of them holds goes back to the field it came from.
    if (auto *focus = findChild<kit::FocusReturn *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!unsaved && !m_submitting)
            focus->release(this);
        if (m_submitting || !unsaved || !m_tracker->isValid())
            focus->release(m_save);
        if (m_submitting)
            focus->release(m_discard);
    }
    if (!unsaved && !m_submitting) {
        // Nothing left to save: a failure of an earlier save no longer applies.
        m_saveAttempted = false;
        m_saveError.reset();
    }
    setVisible(unsaved || m_submitting);
    const QString changes = changedEntityNames(*m_tracker);
    if (m_submitting) {
        m_status->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"), theme::color(ColorRole::Orange));
        m_statusPulse->setActive(true);
        m_message->setText(tr("Saving changes to %1...").arg(changes));
        m_save->setText(QStringLiteral("   ") + tr("Saving..."));
        m_save->setIcon(QIcon());
        m_spinner->move(14, (m_save->height() - 14) / 2);
        m_spinner->show();
    } else {
        m_status->setSymbol(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange));
        m_statusPulse->setActive(false);
        m_status->setScale(1.0);
        m_message->setText(tr("You have unsaved changes to %1.").arg(changes));
        m_save->setText(tr("Save Changes"));
        m_save->setIcon(Symbols::icon(QStringLiteral("checkmark"), Qt::white));
        m_spinner->hide();
    }
    m_save->setEnabled(unsaved && !m_submitting && m_tracker->isValid());
    m_discard->setEnabled(!m_submitting);

    const QStringList errors = m_tracker->validationErrors();
    QString error;
    if (m_saveAttempted && !m_submitting) {
        if (!errors.isEmpty())
            error = errors.size() == 1 ? tr("Save failed: %1").arg(errors.first())
                                       : tr("Save failed for %1 items").arg(errors.size());
        else if (m_saveError)
            error = tr("Save failed: %1").arg(*m_saveError);
    } else if (!errors.isEmpty()) {
        // Before any attempt the row explains why Save is unavailable.
        error = errors.size() == 1 ? errors.first() : tr("%1 items need fixing before saving").arg(errors.size());
    }
    m_error->setText(error);
    m_errorRow->setVisible(!error.isEmpty());
    if (m_details) {
        m_details->setVisible(!errors.isEmpty());
        m_details->setText(m_blockersOpen && !errors.isEmpty() ? tr("Hide Details") : tr("Details"));
    }
    refreshBlockers(!errors.isEmpty());
    updateGeometry();
}

void VantroSavePrompt::setFieldNavigation(std::function<QString(const QString &)> labelOf,
                                          std::function<void(const QString &)> show)
{
    m_fieldLabel = std::move(labelOf);
    m_showField = std::move(show);
    m_blockerKeys.clear();
    refresh();
}

bool VantroSavePrompt::isBlockerListShown() const
{
    return !m_blockers->isHidden();
}

QList<QLabel *> VantroSavePrompt::blockerLines() const
{
    return m_blockers->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

void VantroSavePrompt::refreshBlockers(bool hasErrors)
{
    const bool open = m_blockersOpen && hasErrors && m_details;
    m_blockers->setVisible(open);
    if (!open) {
        m_blockerKeys.clear();
        return;
    }
    // One line per invalid field, its title a link to it where the editor
    // can show it; what an entity reports beyond its fields, as it says it.
    struct Line {
        QString field;
        QString text;
    };
    QList<Line> lines;
    const vantro::UnifiedChangeTracker::ValidationSummary summary = m_tracker->getValidationSummary();
    for (const auto &issue : summary.allValidationIssues)
        lines.append({issue.fieldName, issue.result.message()});
    if (lines.isEmpty()) {
        for (const QString &error : m_tracker->validationErrors())
            lines.append({QString(), error});
    }
    QStringList keys;
    for (const Line &line : lines)
        keys.append(QString(line.field + u'\n' + line.text));
    // Rebuilt only when the list changes, not at every keystroke.
    if (keys == m_blockerKeys)
        return;
    m_blockerKeys = keys;
    // Lines go after the event at hand: one of them may be what was clicked.
    for (QLabel *old : blockerLines()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    const QColor red = theme::color(ColorRole::Red);
    for (const Line &line : std::as_const(lines)) {
        const QString label = line.field.isEmpty() || !m_fieldLabel ? QString() : m_fieldLabel(line.field);
        QString html = line.text.toHtmlEscaped();
        if (!label.isEmpty())
            html = QStringLiteral("<a href=\"%1\" style=\"color:%2;\">%3</a>: %4")
                       .arg(line.field.toHtmlEscaped(), red.name(), label.toHtmlEscaped(), html);
        QLabel *text = kit::makeLabel(QString(), TextStyle::Caption2, red, m_blockers, QFont::Medium);
        text->setTextFormat(Qt::RichText);
        text->setText(html);
        text->setProperty("fieldName", line.field);
        if (!label.isEmpty()) {
            text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            text->setFocusPolicy(Qt::StrongFocus);
            connect(text, &QLabel::linkActivated, this, [this](const QString &field) {
                if (m_showField)
                    m_showField(field);
            });
        }
        m_blockers->layout()->addWidget(text);
    }
}

void VantroSavePrompt::save()
{
    if (m_submitting || !m_tracker->hasUnsavedChanges())
        return;
    m_submitting = true;
    m_saveError.reset();
    refresh();
    run(QPointer<VantroSavePrompt>(this), m_tracker);
}

QCoro::Task<void> VantroSavePrompt::run(QPointer<VantroSavePrompt> self,
                                        std::shared_ptr<vantro::UnifiedChangeTracker> tracker)
{
    std::optional<QString> failure;
    try {
        co_await tracker->submitAll();
        qCInfo(lcSavePrompt).noquote() << QStringLiteral("✅ Successfully saved all changes via VantroSavePrompt");
    } catch (...) {
        failure = describe(std::current_exception());
        qCCritical(lcSavePrompt).noquote() << QStringLiteral("❌ Failed to save changes: %1").arg(*failure);
    }
    if (!self)
        co_return;
    self->m_submitting = false;
    self->m_saveAttempted = failure.has_value();
    self->m_saveError = failure;
    self->refresh();
    emit self->saveFinished(!failure.has_value());
}

void VantroSavePrompt::askToDiscard()
{
    if (m_submitting || m_confirmation)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Discard All Changes"),
                                tr("Are you sure you want to discard all unsaved changes? This action cannot be "
                                   "undone."),
                                QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("discardAllConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *discard = box->addButton(tr("Discard All Changes"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("confirmDiscardAll"));
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    connect(discard, &QPushButton::clicked, this, &VantroSavePrompt::discardAll);
    m_confirmation = box;
    box->open();
}

void VantroSavePrompt::discardAll()
{
    m_saveAttempted = false;
    m_saveError.reset();
    m_tracker->discardAll();
    qCInfo(lcSavePrompt).noquote() << QStringLiteral("🔄 Discarded all changes via VantroSavePrompt");
    refresh();
}

void VantroSavePrompt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel =
        QRectF(rect()).adjusted(kit::kShadowMargin, kit::kShadowMargin, -kit::kShadowMargin, -kit::kShadowMargin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 22));
    painter.drawRoundedRect(panel.translated(0, 3), 16, 16);
    kit::paintPanel(painter, panel, 16, theme::color(ColorRole::CardBackground),
                    theme::withOpacity(theme::color(ColorRole::Orange), 0.3));
}

} // namespace tessaro
