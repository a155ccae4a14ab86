/*
 * Builds the App Store Connect settings page, which holds one screen at a time and replaces it
 * when the key mode changes. In single-key mode the fields write into an entity that the page
 * owns. Each real change of a value drops the last check result, and the entity's change signal
 * repaints the button, message and badge from its state. Checking and clearing run as coroutines,
 * so the window stays responsive and a view may be gone before they end. The page owns the entity
 * and the repository that the single-key screen only refers to, so that screen has to be destroyed
 * before them.
 */
#include "app_store_connect_settings_view.h"

#include "app_store_connect_settings_entity.h"
#include "app_store_connect_settings_view_multi_key.h"
#include "confirmation_question.h"
#include "pending_changes_indicator.h"
#include "content_section.h"
#include "kit_style.h"
#include "local_app_store_connect_repository.h"
#include "modern_detail_view.h"
#include "panel_widget.h"
#include "pill_button.h"
#include "statistics_log.h"
#include "symbol_view.h"
#include "theme.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Asks without blocking: the call returns at once and the answer comes later through decide.
// Closing the box by Escape or its window button also counts as an answer, and it reads as false
// because only a click on the destructive button gives true.
void presentClearBox(QWidget *parent, std::function<void(bool)> decide)
{
    auto *box = new QMessageBox(QMessageBox::Warning, LegacyAppStoreConnectSettingsView::tr("Clear Credentials"),
                                LegacyAppStoreConnectSettingsView::tr(
                                    "This will permanently remove all App Store Connect API credentials. You'll need "
                                    "to enter them again to use App Store Connect features."),
                                QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("clearCredentialsDialog"));
    // The box frees itself once closed. Qt defers that deletion to the event loop, so the finished
    // handler below can still ask it which button was clicked.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *cancel = box->addButton(LegacyAppStoreConnectSettingsView::tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *clear =
        kit::addDestructiveAnswer(box, LegacyAppStoreConnectSettingsView::tr("Clear All Credentials"), cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, clear, decide = std::move(decide)] { decide(box->clickedButton() == clear); });
    box->open();
}

// Taking the QPointer by value puts it in the coroutine's own frame, so it does not depend on the
// caller's stack. The caller drops the returned task, which is acceptable because
// validateCredentials never throws, so no error is lost that way. Nothing is touched after the
// await, so the entity is tested only before the start.
QCoro::Task<void> runCheck(QPointer<AppStoreConnectSettingsEntity> entity)
{
    if (entity)
        co_await entity->validateCredentials();
}

} // namespace

SecurityInfoRow::SecurityInfoRow(const QString &icon, const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
{
    auto *panel = new kit::PanelWidget(this);
    panel->setPanel(8, kit::quaternaryFill(0.3));
    auto *outer = new QVBoxLayout(this);
    // Without margins here the panel fills the whole row, and the inner layout alone sets the
    // distance from its edge to the content.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(new kit::SymbolView(icon, theme::color(ColorRole::SecondaryText), 16, 24, false, panel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        kit::makeLabel(title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), panel, QFont::DemiBold));
    texts->addWidget(kit::makeLabel(description, TextStyle::Caption, theme::color(ColorRole::SecondaryText), panel));
    // The stretch gives the spare width to the texts, so the symbol keeps its place at the left in
    // rows of any width.
    layout->addLayout(texts, 1);
}

// Builds the widgets from the inside out: fields and check area first, then the form container,
// the two sections and the page around them. Labels that depend on the check start empty or with
// stand-by colours, and the refresh at the end fills them in. The entity and the repository are
// kept by reference and must outlive the view.
LegacyAppStoreConnectSettingsView::LegacyAppStoreConnectSettingsView(AppStoreConnectSettingsEntity &entity,
                                                                     LocalAppStoreConnectRepository &repository,
                                                                     QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_repository(repository)
    , m_presenter(presentClearBox)
{
    setObjectName(QStringLiteral("singleKeySettings"));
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
        QString subtitle;
        kit::TrackedFieldType type;
    };
    // The order here is the order on the screen. The array lives only as long as the constructor,
    // so the handler connected below copies the field pointer out of it rather than referring to
    // the entry.
    const RowLook looks[] = {
        {&entity.keyID, tr("Key ID"), QStringLiteral("key.horizontal"), ColorRole::Blue, tr("Enter your Key ID"),
         tr("Required \u2022 Found in the filename or App Store Connect \u2192 Integrations"),
         kit::TrackedFieldType::singleLine()},
        {&entity.issuerID, tr("Issuer ID"), QStringLiteral("building.2"), ColorRole::Green, tr("Enter your Issuer ID"),
         tr("Required \u2022 Found in App Store Connect \u2192 Users and Access \u2192 Integrations"),
         kit::TrackedFieldType::singleLine()},
        {&entity.privateKey, tr("Private Key"), QStringLiteral("lock.fill"), ColorRole::Orange,
         tr("Paste your private key here"), tr("Required \u2022 The contents of your .p8 private key file"),
         kit::TrackedFieldType::secureTextEditor(120, 200)},
    };
    for (const RowLook &look : looks) {
        kit::TrackedEditableFieldRow::Options options;
        options.label = look.label;
        options.icon = look.icon;
        options.iconColor = theme::color(look.color);
        options.placeholder = look.placeholder;
        options.isRequired = true;
        options.subtitle = look.subtitle;
        options.fieldType = look.type;
        fieldsLayout->addWidget(new kit::TrackedEditableFieldRow(*look.field, options, fields));
        // Any change after the screen appeared (an edit, a discard, a clear)
        // makes an earlier check result stale.
        connect(look.field, &vantro::TrackedBase::valueChanged, this,
                [this, field = look.field, seen = look.field->wrappedValue()]() mutable {
                    // The signal alone is not taken as proof of a change. If the last value seen
                    // is "A" and the signal comes with "A" again, a passed check stays valid.
                    if (field->wrappedValue() == seen)
                        return;
                    // The comparison must be with the latest value, not the one the screen opened
                    // with. Going from "A" to "B", passing a check and returning to "A" would
                    // otherwise look unchanged, and the check made for "B" would vouch for "A".
                    seen = field->wrappedValue();
                    m_entity.resetValidationState();
                });
    }

    auto *checkArea = new QWidget(fields);
    auto *checkLayout = new QVBoxLayout(checkArea);
    checkLayout->setContentsMargins(0, 4, 0, 0);
    checkLayout->setSpacing(12);
    auto *checkRow = new QHBoxLayout;
    m_validate = new PillButton(QStringLiteral("network"), tr("Validate"), theme::color(ColorRole::Blue), checkArea);
    m_validate->setObjectName(QStringLiteral("validateButton"));
    checkRow->addWidget(m_validate);
    checkRow->addStretch(1);
    checkLayout->addLayout(checkRow);

    const QColor orange = theme::color(ColorRole::Orange);
    auto *message = new kit::PanelWidget(checkArea);
    message->setPanel(8, theme::withOpacity(orange, 0.1), theme::withOpacity(orange, 0.2));
    auto *messageLayout = new QHBoxLayout(message);
    messageLayout->setContentsMargins(12, 8, 12, 8);
    messageLayout->setSpacing(8);
    messageLayout->addWidget(
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), orange, 12, 14, false, message));
    m_messageText = kit::makeLabel(QString(), TextStyle::Caption, orange, message);
    messageLayout->addWidget(m_messageText, 1);
    m_message = message;
    checkLayout->addWidget(message);

    auto *statusRow = new QHBoxLayout;
    auto *badge = new kit::PanelWidget(checkArea);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(10, 6, 10, 6);
    badgeLayout->setSpacing(8);
    m_badgeSymbol = new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), orange, 14, 16, false, badge);
    badgeLayout->addWidget(m_badgeSymbol);
    m_badgeText = kit::makeLabel(QString(), TextStyle::Caption2, orange, badge, QFont::Medium);
    m_badgeText->setWordWrap(false);
    badgeLayout->addWidget(m_badgeText);
    m_badge = badge;
    statusRow->addWidget(badge);
    statusRow->addStretch(1);
    m_clear = new PillButton(QStringLiteral("trash"), tr("Clear Credentials"), theme::color(ColorRole::Red), checkArea);
    m_clear->setObjectName(QStringLiteral("clearCredentialsButton"));
    statusRow->addWidget(m_clear);
    checkLayout->addLayout(statusRow);
    m_error = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red), checkArea);
    // The refresh method never touches this label. A failed clear therefore stays readable through
    // later edits and checks, until a clear succeeds.
    m_error->hide();
    checkLayout->addWidget(m_error);
    fieldsLayout->addWidget(checkArea);

    m_container = new kit::TrackedFormContainer(&entity, kit::TrackedFormContainer::Mode::edit, fields);
    // The container may have no such bar, hence the test before its text is set.
    if (kit::PendingChangesIndicator *bar = m_container->pendingChanges())
        bar->setSavingDetail(tr("Saving to the keychain..."));
    auto *credentials =
        new kit::ContentSection(tr("API Credentials"), tr("Configure your App Store Connect API key credentials"),
                                QStringLiteral("key.fill"), theme::color(ColorRole::Blue), m_container);

    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(12);
    rowsLayout->addWidget(new SecurityInfoRow(QStringLiteral("lock.shield"), tr("Secure Storage"),
                                              tr("Your credentials are stored securely in the system keychain")));
    rowsLayout->addWidget(new SecurityInfoRow(QStringLiteral("network.badge.shield.half.filled"), tr("HTTPS Only"),
                                              tr("All API communications use encrypted HTTPS connections")));
    rowsLayout->addWidget(new SecurityInfoRow(QStringLiteral("key.radiowaves.forward"), tr("Limited Access"),
                                              tr("Credentials are only used for App Store Connect API access")));
    auto *security =
        new kit::ContentSection(tr("Security Information"), tr("Important information about your API credentials"),
                                QStringLiteral("shield.checkered"), theme::color(ColorRole::Purple), rows);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(40);
    contentLayout->addWidget(credentials);
    contentLayout->addWidget(security);
    auto *page = new kit::ModernDetailView(
        tr("App Store Connect"),
        tr("Configure your App Store Connect API credentials for app management and data synchronization."),
        QStringLiteral("app.connected.to.app.below.fill"), content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    // The button is disabled while a check runs, so clicks here cannot start a second one beside
    // it.
    connect(m_validate, &QAbstractButton::clicked, this, [this] { runCheck(&m_entity); });
    connect(m_clear, &QAbstractButton::clicked, this, &LegacyAppStoreConnectSettingsView::requestClear);
    connect(&entity, &vantro::TrackableEntity::changed, this, &LegacyAppStoreConnectSettingsView::refresh);
    // The connection above reports only later changes, so the state the entity already has must be
    // shown once by hand.
    refresh();
}

// Visibility is asked relative to this view, so the answer is right even while the view itself is
// not on screen. The two getters below work the same way.
QString LegacyAppStoreConnectSettingsView::messageText() const
{
    return m_message->isVisibleTo(this) ? m_messageText->text() : QString();
}

QString LegacyAppStoreConnectSettingsView::badgeText() const
{
    return m_badge->isVisibleTo(this) ? m_badgeText->text() : QString();
}

QString LegacyAppStoreConnectSettingsView::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// Repaints everything that depends on the check from the entity's current state and keeps no state
// of its own, so it can be called at any time and any number of times.
void LegacyAppStoreConnectSettingsView::refresh()
{
    const bool validated = m_entity.credentialsValidated();
    const bool validating = m_entity.isValidatingCredentials();
    const bool complete = m_entity.isComplete();
    const QColor green = theme::color(ColorRole::Green);
    const QColor blue = theme::color(ColorRole::Blue);
    const QColor tint = validated ? green : blue;
    // A running check decides the label before a passed one does, while colour and symbol follow
    // only the passed state. With validating and validated both true, the button would read
    // "Validating..." in green.
    m_validate->setLook(validated ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("network"),
                        validating  ? tr("Validating...")
                        : validated ? tr("Validated")
                                    : tr("Validate"),
                        tint, theme::withOpacity(tint, 0.1));
    // A passed check does not disable the button, so the same values can be checked again.
    m_validate->setEnabled(complete && !validating);

    m_messageText->setText(m_entity.validationError().value_or(QString()));
    m_message->setVisible(m_entity.validationError().has_value());

    // The member is declared as a plain QWidget, but the constructor stores a PanelWidget in it.
    // The cast relies on that, so a badge of another type would need a change here too.
    auto *badge = static_cast<kit::PanelWidget *>(m_badge);
    // Three cases: a passed check gives the green "Ready to Save", complete values without one
    // give the orange "Validation Required", and incomplete values hide the badge.
    if (validated || complete) {
        const QColor color = validated ? green : theme::color(ColorRole::Orange);
        m_badgeSymbol->setSymbol(
            validated ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.circle.fill"), color);
        m_badgeText->setText(validated ? tr("Ready to Save") : tr("Validation Required"));
        kit::setTextColor(m_badgeText, color);
        badge->setPanel(8, theme::withOpacity(color, 0.1), theme::withOpacity(color, 0.2));
        m_badge->show();
    } else {
        m_badge->hide();
    }
    m_clear->setVisible(complete);
}

// Asks through the presenter, then clears the stored key, and only after that empties the fields.
// If the store refuses, the typed values stay as they are. The clearFinished signal follows both
// success and failure, so a listener tells them apart by the error text; a declined question emits
// nothing.
void LegacyAppStoreConnectSettingsView::requestClear()
{
    m_presenter(this, [self = QPointer(this)](bool clear) {
        // The question can be answered after the view has gone, so the pointer is tested before
        // the answer is used.
        if (!self || !clear)
            return;
        // The lambda captures nothing and gets the pointer as an argument on purpose. Captures
        // belong to the lambda object, which is gone after this statement, while arguments are
        // copied into the coroutine frame and survive the suspension.
        [](QPointer<LegacyAppStoreConnectSettingsView> self) -> QCoro::Task<void> {
            QString failure;
            try {
                co_await self->m_repository.clearCredentials();
            } catch (const std::exception &error) {
                failure = QString::fromUtf8(error.what());
            }
            // The view may have been destroyed while the clearing was awaited, so the pointer must
            // be tested again before any member is used.
            if (!self)
                co_return;
            if (!failure.isEmpty()) {
                qCCritical(lcStatistics).noquote() << "❌ Clearing the stored key failed:" << failure;
                self->m_error->setText(tr("The credentials could not be cleared: %1").arg(failure));
                self->m_error->show();
                emit self->clearFinished();
                co_return;
            }
            self->m_error->hide();
            AppStoreConnectSettingsEntity &entity = self->m_entity;
            // The order matters: the empty values go in first and are marked as saved last, so
            // that the emptied form becomes the saved state instead of an edit waiting to be
            // saved.
            entity.keyID.setWrappedValue(QString());
            entity.issuerID.setWrappedValue(QString());
            entity.privateKey.setWrappedValue(QString());
            // The handlers on the fields skip a value that did not change, so the check state is
            // reset here whatever the fields held before.
            entity.resetValidationState();
            entity.keyID.markSaved();
            entity.issuerID.markSaved();
            entity.privateKey.markSaved();
            emit self->clearFinished();
        }(self);
    });
}

// The entity and the repository are made once, in either mode, and reused by each single-key
// screen. Values typed but not saved therefore survive a switch to the other mode and back. The
// layout must be set before build, which adds the screen to it.
AppStoreConnectSettingsView::AppStoreConnectSettingsView(UserSettings &userSettings, APIKeyChecker &checker,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_settings(userSettings)
    , m_checker(checker)
    , m_legacyEntity(new AppStoreConnectSettingsEntity(userSettings, checker, this))
    , m_repository(std::make_unique<LocalAppStoreConnectRepository>(userSettings))
{
    setObjectName(QStringLiteral("appStoreConnectSettingsRoot"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

AppStoreConnectSettingsView::~AppStoreConnectSettingsView()
{
    // Members are destroyed before the QWidget base deletes its children. Left to the base, a
    // single-key screen would outlive the repository it refers to, so it is deleted here first; a
    // deleted child leaves its parent's list, so it is not deleted twice.
    delete m_screen;
}

void AppStoreConnectSettingsView::setUseMultiKeyMode(bool on)
{
    // Setting the mode already in use keeps the present screen, with its focus and any open form,
    // instead of building it anew.
    if (on == m_useMultiKeyMode)
        return;
    m_useMultiKeyMode = on;
    build();
}

void AppStoreConnectSettingsView::build()
{
    // On the first call there is no screen yet. Later the old one is hidden at once, so that it
    // takes no room beside the new one, and deleted from the event loop, because the switch may
    // have been triggered by one of its own signals.
    if (m_screen) {
        m_screen->hide();
        m_screen->deleteLater();
    }
    if (m_useMultiKeyMode)
        m_screen = new AppStoreConnectSettingsView_MultiKey_Redesigned(m_settings, m_checker, this);
    else
        m_screen = new LegacyAppStoreConnectSettingsView(*m_legacyEntity, *m_repository, this);
    layout()->addWidget(m_screen);
}

} // namespace tessaro
