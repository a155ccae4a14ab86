#include "r2_settings_view.h"

#include "app_text_field.h"
#include "field_validation_indicator.h"
#include "kit_style.h"
#include "modern_detail_view.h"
#include "panel_widget.h"
#include "r2_manager.h"
#include "r2_setting_checks.h"
#include "r2_settings_manager.h"
#include "section_card.h"
#include "small_progress_view.h"
#include "store_domains.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace tessaro {

namespace {

kit::AppTextField::Options fieldOptions(const QString &placeholder, const QString &hint)
{
    kit::AppTextField::Options options;
    options.placeholder = placeholder;
    options.hint = hint;
    options.focusColor = theme::color(ColorRole::Blue);
    return options;
}

QWidget *fieldGroup(const QString &label, const QString &symbol, QWidget *field, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    auto *icon = new QLabel(group);
    icon->setPixmap(Symbols::pixmap(symbol, QSize(14, 14), theme::color(ColorRole::PrimaryText), 2.0));
    title->addWidget(icon);
    title->addWidget(
        kit::makeLabel(label, TextStyle::Headline, theme::color(ColorRole::PrimaryText), group, QFont::DemiBold));
    title->addStretch(1);
    column->addLayout(title);
    column->addWidget(field);
    return group;
}

QPushButton *actionButton(const QString &symbol, const QString &text, const QColor &foreground, bool prominent,
                          QWidget *parent)
{
    auto *button = new QPushButton(Symbols::icon(symbol, prominent ? QColor(Qt::white) : foreground), text, parent);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(kit::font(TextStyle::Body, QFont::Medium));
    const QColor blue = theme::color(ColorRole::Blue);
    if (prominent) {
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 8px; }"
                                             "QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(blue.name(), theme::withOpacity(blue, 0.35).name(QColor::HexArgb),
                                       theme::withOpacity(QColor(Qt::white), 0.8).name(QColor::HexArgb)));
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 8px; "
                                             "background: %3; }"
                                             "QPushButton:disabled { color: %4; }")
                                  .arg(foreground.name(), theme::withOpacity(foreground, 0.35).name(QColor::HexArgb),
                                       theme::withOpacity(foreground, 0.06).name(QColor::HexArgb),
                                       theme::color(ColorRole::TertiaryText).name(QColor::HexArgb)));
    }
    return button;
}

// Writes the model's value into a field without echoing it back as an edit.
void showValue(kit::AppTextField *field, const QString &value)
{
    if (field->text() != value)
        field->setText(value);
}

} // namespace

R2SettingsView::R2SettingsView(R2Manager &sharedManager, QWidget *parent)
    : QWidget(parent)
    , m_settingsManager(new R2SettingsManager(sharedManager, this))
    , m_sharedManager(m_settingsManager->sharedManager())
{
    setObjectName(QStringLiteral("r2SettingsView"));
    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(20, 0, 20, 0);
    cards->setSpacing(20);

    // The keychain answers late: until it has, the form waits rather than take
    // edits that the stored values would overwrite.
    m_loading = new QWidget(content);
    m_loading->setObjectName(QStringLiteral("loadingState"));
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->setSpacing(8);
    loadingRow->addWidget(new SmallProgressView(16, m_loading));
    loadingRow->addWidget(kit::makeLabel(tr("Loading settings..."), TextStyle::Callout,
                                         theme::color(ColorRole::SecondaryText), m_loading));
    loadingRow->addStretch(1);
    cards->addWidget(m_loading);

    m_endpoint = new kit::AppTextField(
        fieldOptions(QStringLiteral("https://your-account-id") + QLatin1String(storedomains::kStoreAPIDomainSuffix),
                     tr("Your Cloudflare R2 endpoint URL")));
    m_bucket = new kit::AppTextField(fieldOptions(tr("my-bucket-name"), tr("The name of your R2 bucket")));
    m_accessKey = new kit::AppTextField(fieldOptions(tr("Your R2 access key ID"), tr("R2 API access key identifier")));
    m_secret = new kit::AppSecureField(fieldOptions(tr("Your R2 secret access key"), tr("R2 API secret access key")));
    m_region = new kit::AppTextField(fieldOptions(tr("auto (leave empty for auto-detect)"),
                                                  tr("Optional: Specify a specific region or leave empty for "
                                                     "auto-detect")));
    m_endpoint->setObjectName(QStringLiteral("endpointField"));
    m_bucket->setObjectName(QStringLiteral("bucketNameField"));
    m_accessKey->setObjectName(QStringLiteral("accessKeyIdField"));
    m_secret->setObjectName(QStringLiteral("secretAccessKeyField"));
    m_region->setObjectName(QStringLiteral("regionField"));

    auto *configuration = new QWidget;
    auto *configurationColumn = new QVBoxLayout(configuration);
    configurationColumn->setContentsMargins(0, 0, 0, 0);
    configurationColumn->setSpacing(16);
    configurationColumn->addWidget(fieldGroup(tr("Endpoint URL"), QStringLiteral("link"), m_endpoint, configuration));
    configurationColumn->addWidget(fieldGroup(tr("Bucket Name"), QStringLiteral("folder"), m_bucket, configuration));
    configurationColumn->addWidget(fieldGroup(tr("Access Key ID"), QStringLiteral("key"), m_accessKey, configuration));
    configurationColumn->addWidget(
        fieldGroup(tr("Secret Access Key"), QStringLiteral("lock"), m_secret, configuration));
    cards->addWidget(makeSectionCard(tr("R2 Configuration"), tr("Enter your Cloudflare R2 credentials and settings"),
                                     QStringLiteral("gear"), theme::color(ColorRole::Blue), configuration));

    auto *advanced = new QWidget;
    auto *advancedColumn = new QVBoxLayout(advanced);
    advancedColumn->setContentsMargins(0, 0, 0, 0);
    advancedColumn->addWidget(fieldGroup(tr("Region"), QStringLiteral("globe"), m_region, advanced));
    cards->addWidget(makeSectionCard(tr("Advanced Settings"), tr("Optional configuration for advanced use cases"),
                                     QStringLiteral("slider.horizontal.3"), theme::color(ColorRole::Purple), advanced));

    auto *actions = new QWidget;
    m_actions = new QVBoxLayout(actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(12);
    m_test =
        actionButton(QStringLiteral("network"), tr("Test Connection"), theme::color(ColorRole::Blue), true, actions);
    m_test->setObjectName(QStringLiteral("testButton"));
    m_save = actionButton(QStringLiteral("checkmark.circle"), tr("Save Settings"), theme::color(ColorRole::Blue), false,
                          actions);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_reset = actionButton(QStringLiteral("arrow.counterclockwise"), tr("Reset to Defaults"),
                           theme::color(ColorRole::Red), false, actions);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_savedRow = new QWidget(actions);
    auto *savedRow = new QHBoxLayout(m_savedRow);
    savedRow->setContentsMargins(0, 0, 0, 0);
    savedRow->setSpacing(6);
    auto *savedIcon = new QLabel(m_savedRow);
    savedIcon->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), QSize(16, 16),
                                         theme::color(ColorRole::Green), devicePixelRatioF()));
    savedRow->addWidget(savedIcon, 0, Qt::AlignTop);
    m_saved = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::Green), m_savedRow, QFont::Medium);
    m_saved->setObjectName(QStringLiteral("savedNote"));
    m_saved->setWordWrap(true);
    savedRow->addWidget(m_saved, 1);
    m_problem = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::Red), actions);
    m_problem->setObjectName(QStringLiteral("storageProblem"));
    m_problem->setWordWrap(true);
    // The test's outcome goes in under its button (refreshStatusCard), the
    // save's confirmation and problems under theirs.
    m_actions->addWidget(m_test);
    m_actions->addWidget(m_save);
    m_actions->addWidget(m_savedRow);
    m_actions->addWidget(m_problem);
    m_actions->addWidget(m_reset);
    cards->addWidget(makeSectionCard(tr("Actions"), tr("Test connection and save your settings"),
                                     QStringLiteral("play.circle"), theme::color(ColorRole::Green), actions));
    m_sections = {configuration, advanced, actions};

    m_page =
        new kit::ModernDetailView(tr("R2 Storage Settings"), tr("Configure Cloudflare R2 for file storage and uploads"),
                                  QStringLiteral("cloud.fill"), content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    R2Manager &model = m_sharedManager;
    // An edit marks its field as touched before the model's change redraws the warnings.
    connect(m_endpoint, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_endpoint);
        m_sharedManager.setEndpoint(text);
    });
    connect(m_bucket, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_bucket);
        m_sharedManager.setBucketName(text);
    });
    connect(m_accessKey, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_accessKey);
        m_sharedManager.setAccessKeyId(text);
    });
    connect(m_secret, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_secret);
        m_sharedManager.setSecretAccessKey(text);
    });
    connect(m_region, &kit::AppTextField::textEdited, this,
            [this](const QString &text) { m_sharedManager.setRegion(text); });
    // Leaving a field counts as having been in it: its warning may show from then on.
    for (kit::AppTextField *field : {m_endpoint, m_bucket, m_accessKey, static_cast<kit::AppTextField *>(m_secret)})
        field->lineEdit()->installEventFilter(this);
    connect(m_test, &QPushButton::clicked, this, [this, &model] {
        if (!checkBeforeUse())
            return;
        auto task = model.testConnection();
        Q_UNUSED(task);
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    connect(m_reset, &QPushButton::clicked, this, &R2SettingsView::askToReset);
    connect(&model, &R2Manager::changed, this, &R2SettingsView::refresh);
    refresh();
}

bool R2SettingsView::savedNoteShown() const
{
    return !m_savedRow->isHidden();
}

bool R2SettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (kit::AppTextField *field :
             {m_endpoint, m_bucket, m_accessKey, static_cast<kit::AppTextField *>(m_secret)}) {
            if (watched == field->lineEdit() && !m_touched.contains(field)) {
                m_touched.insert(field);
                refreshWarnings();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString R2SettingsView::warningFor(kit::AppTextField *field) const
{
    if (!m_useTried && !m_touched.contains(field))
        return {};
    const QString text = field->text();
    if (field == m_endpoint)
        return text.isEmpty() ? tr("Endpoint URL is required") : endpointProblem(text).value_or(QString());
    if (field == m_bucket)
        return text.isEmpty() ? tr("Bucket name is required") : bucketNameProblem(text).value_or(QString());
    if (field == m_accessKey)
        return text.isEmpty() ? tr("Access key ID is required") : QString();
    if (field == m_secret)
        return text.isEmpty() ? tr("Secret access key is required") : QString();
    return {};
}

void R2SettingsView::refreshWarnings()
{
    for (kit::AppTextField *field : {m_endpoint, m_bucket, m_accessKey, static_cast<kit::AppTextField *>(m_secret)}) {
        const QString warning = warningFor(field);
        if (m_shownWarnings.value(field) == warning)
            continue;
        m_shownWarnings.insert(field, warning);
        field->setValidation(warning.isEmpty() ? nullptr : new kit::FieldValidationIndicator(false, warning, false));
    }
}

bool R2SettingsView::checkBeforeUse()
{
    m_useTried = true;
    refreshWarnings();
    // Missing values may be saved (settings are often filled in over several
    // visits); values that could never work are neither sent nor stored.
    const QString endpoint = m_endpoint->text();
    const QString bucket = m_bucket->text();
    kit::AppTextField *wrong = endpointProblem(endpoint) ? m_endpoint : bucketNameProblem(bucket) ? m_bucket : nullptr;
    if (!wrong)
        return true;
    wrong->lineEdit()->setFocus(Qt::OtherFocusReason);
    m_page->ensureWidgetVisible(wrong);
    return false;
}

QCoro::Task<void> R2SettingsView::save()
{
    m_justSaved = false;
    if (!checkBeforeUse()) {
        refresh();
        co_return;
    }
    QPointer<R2SettingsView> self(this);
    R2Manager &model = m_sharedManager;
    const bool stored = co_await model.saveSettings();
    if (!self)
        co_return;
    m_justSaved = stored;
    refresh();
}

void R2SettingsView::askToReset()
{
    if (m_resetBox)
        return;
    m_resetBox = new QMessageBox(QMessageBox::Warning, tr("Reset to Defaults"), tr("Reset the R2 settings?"),
                                 QMessageBox::Cancel, this);
    QMessageBox *box = m_resetBox;
    box->setObjectName(QStringLiteral("resetConfirmation"));
    box->setInformativeText(tr("Every field is emptied, the secret access key included. The stored settings "
                               "are replaced when you save."));
    QPushButton *reset = box->addButton(tr("Reset"), QMessageBox::DestructiveRole);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, this, [this, box, reset] {
        if (box->clickedButton() != reset)
            return;
        // A fresh start: warnings wait for the next touch again.
        m_touched.clear();
        m_useTried = false;
        m_justSaved = false;
        m_sharedManager.resetToDefaults();
        refreshWarnings();
    });
    box->open();
}

void R2SettingsView::refresh()
{
    R2Manager &model = m_sharedManager;
    const bool loaded = model.isLoaded();
    m_loading->setVisible(!loaded);
    for (QWidget *section : std::as_const(m_sections))
        section->setEnabled(loaded);

    showValue(m_endpoint, model.endpoint());
    showValue(m_bucket, model.bucketName());
    showValue(m_accessKey, model.accessKeyId());
    showValue(m_secret, model.secretAccessKey());
    showValue(m_region, model.region());
    refreshWarnings();

    // A secret read from the keychain stays masked: only one typed here can be shown.
    const bool stored = model.secretIsFromKeychain();
    if (stored)
        m_secret->lineEdit()->setEchoMode(QLineEdit::Password);
    m_secret->visibilityToggle()->setEnabled(!stored);
    m_secret->visibilityToggle()->setToolTip(stored ? tr("The stored key is never shown; type a new one to replace it")
                                                    : m_secret->visibilityToggle()->toolTip());

    const bool testing = model.isTestingConnection();
    m_test->setText(testing ? tr("Testing...") : tr("Test Connection"));
    m_test->setEnabled(loaded && model.currentConfiguration().isValid() && !testing);
    m_save->setEnabled(loaded && model.hasUnsavedChanges() && !model.isSaving());
    m_reset->setEnabled(loaded);

    if (model.hasUnsavedChanges())
        m_justSaved = false;
    m_savedRow->setVisible(m_justSaved);
    m_saved->setText(model.currentConfiguration().isValid()
                         ? tr("Settings saved")
                         : tr("Settings saved. Fill in the required fields to connect."));
    m_problem->setVisible(model.storageProblem().has_value());
    m_problem->setText(model.storageProblem().value_or(QString()));
    refreshStatusCard();
}

void R2SettingsView::refreshStatusCard()
{
    const auto &result = m_sharedManager.connectionTestResult();
    const int status = result ? (result->isSuccess() ? 1 : 0) : -1;
    const QString message = result ? result->message() : QString();
    if (status == m_shownStatus && message == m_shownMessage)
        return;
    m_shownStatus = status;
    m_shownMessage = message;
    if (m_statusCard) {
        m_actions->removeWidget(m_statusCard);
        m_statusCard->deleteLater();
        m_statusCard = nullptr;
    }
    if (!result)
        return;
    const bool success = result->isSuccess();
    const QColor color = success ? theme::color(ColorRole::Green) : theme::color(ColorRole::Red);
    const QString symbol =
        success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
    auto *row = new kit::PanelWidget;
    row->setPanel(8, theme::withOpacity(color, 0.1), theme::withOpacity(color, 0.3));
    row->setObjectName(QStringLiteral("connectionStatusCard"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    auto *icon = new QLabel(row);
    icon->setPixmap(Symbols::pixmap(symbol, QSize(22, 22), color, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *headline = kit::makeLabel(success ? tr("Connected") : tr("Connection Failed"), TextStyle::Headline,
                                    theme::color(ColorRole::PrimaryText), row, QFont::DemiBold);
    headline->setObjectName(QStringLiteral("statusHeadline"));
    texts->addWidget(headline);
    auto *detail = kit::makeLabel(success ? tr("Connection successful!") : result->message(), TextStyle::Subheadline,
                                  theme::color(ColorRole::SecondaryText), row);
    detail->setObjectName(QStringLiteral("statusMessage"));
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    m_statusCard = row;
    // Right under the button that was pressed, not at the top of the page.
    m_actions->insertWidget(m_actions->indexOf(m_test) + 1, m_statusCard);
    QPointer<QWidget> shown(m_statusCard);
    QTimer::singleShot(0, this, [this, shown] {
        if (shown)
            m_page->ensureWidgetVisible(shown);
    });
}

} // namespace tessaro
