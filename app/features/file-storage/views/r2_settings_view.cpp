#include "r2_settings_view.h"

#include "app_text_field.h"
#include "field_validation_indicator.h"
#include "kit_style.h"
#include "modern_detail_view.h"
#include "panel_widget.h"
#include "r2_manager.h"
#include "r2_settings_manager.h"
#include "section_card.h"
#include "small_progress_view.h"
#include "store_domains.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

void showRequired(kit::AppTextField *field, const QString &value, const QString &message)
{
    const bool valid = !value.isEmpty();
    auto *current = field->findChild<kit::FieldValidationIndicator *>();
    if (current && current->isValid() == valid)
        return;
    field->setValidation(new kit::FieldValidationIndicator(valid, message, false));
}

} // namespace

R2SettingsView::R2SettingsView(R2Manager &sharedManager, QWidget *parent)
    : QWidget(parent)
    , m_settingsManager(new R2SettingsManager(sharedManager, this))
    , m_sharedManager(m_settingsManager->sharedManager())
{
    setObjectName(QStringLiteral("r2SettingsView"));
    auto *content = new QWidget;
    m_cards = new QVBoxLayout(content);
    m_cards->setContentsMargins(20, 0, 20, 0);
    m_cards->setSpacing(20);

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
    m_cards->addWidget(makeSectionCard(tr("R2 Configuration"), tr("Enter your Cloudflare R2 credentials and settings"),
                                       QStringLiteral("gear"), theme::color(ColorRole::Blue), configuration));

    auto *advanced = new QWidget;
    auto *advancedColumn = new QVBoxLayout(advanced);
    advancedColumn->setContentsMargins(0, 0, 0, 0);
    advancedColumn->addWidget(fieldGroup(tr("Region"), QStringLiteral("globe"), m_region, advanced));
    m_cards->addWidget(makeSectionCard(tr("Advanced Settings"), tr("Optional configuration for advanced use cases"),
                                       QStringLiteral("slider.horizontal.3"), theme::color(ColorRole::Purple),
                                       advanced));

    auto *actions = new QWidget;
    auto *actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(12);
    m_test =
        actionButton(QStringLiteral("network"), tr("Test Connection"), theme::color(ColorRole::Blue), true, actions);
    m_test->setObjectName(QStringLiteral("testButton"));
    m_save = actionButton(QStringLiteral("checkmark.circle"), tr("Save Settings"), theme::color(ColorRole::Blue), false,
                          actions);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_reset = actionButton(QStringLiteral("arrow.counterclockwise"), tr("Reset to Defaults"),
                           theme::color(ColorRole::Red), false, actions);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_problem = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::Red), actions);
    m_problem->setObjectName(QStringLiteral("storageProblem"));
    actionsColumn->addWidget(m_test);
    actionsColumn->addWidget(m_save);
    actionsColumn->addWidget(m_reset);
    actionsColumn->addWidget(m_problem);
    m_cards->addWidget(makeSectionCard(tr("Actions"), tr("Test connection and save your settings"),
                                       QStringLiteral("play.circle"), theme::color(ColorRole::Green), actions));

    auto *page =
        new kit::ModernDetailView(tr("R2 Storage Settings"), tr("Configure Cloudflare R2 for file storage and uploads"),
                                  QStringLiteral("cloud.fill"), content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    R2Manager &model = m_sharedManager;
    connect(m_endpoint, &kit::AppTextField::textEdited, this, [&model](const QString &t) { model.setEndpoint(t); });
    connect(m_bucket, &kit::AppTextField::textEdited, this, [&model](const QString &t) { model.setBucketName(t); });
    connect(m_accessKey, &kit::AppTextField::textEdited, this, [&model](const QString &t) { model.setAccessKeyId(t); });
    connect(m_secret, &kit::AppTextField::textEdited, this,
            [&model](const QString &t) { model.setSecretAccessKey(t); });
    connect(m_region, &kit::AppTextField::textEdited, this, [&model](const QString &t) { model.setRegion(t); });
    connect(m_test, &QPushButton::clicked, this, [&model] {
        auto task = model.testConnection();
        Q_UNUSED(task);
    });
    connect(m_save, &QPushButton::clicked, this, [&model] {
        auto task = model.saveSettings();
        Q_UNUSED(task);
    });
    connect(m_reset, &QPushButton::clicked, this, [&model] { model.resetToDefaults(); });
    connect(&model, &R2Manager::changed, this, &R2SettingsView::refresh);
    refresh();
}

void R2SettingsView::refresh()
{
    R2Manager &model = m_sharedManager;
    showValue(m_endpoint, model.endpoint());
    showValue(m_bucket, model.bucketName());
    showValue(m_accessKey, model.accessKeyId());
    showValue(m_secret, model.secretAccessKey());
    showValue(m_region, model.region());
    showRequired(m_endpoint, model.endpoint(), tr("Endpoint URL is required"));
    showRequired(m_bucket, model.bucketName(), tr("Bucket name is required"));
    showRequired(m_accessKey, model.accessKeyId(), tr("Access key ID is required"));
    showRequired(m_secret, model.secretAccessKey(), tr("Secret access key is required"));

    // A secret read from the keychain stays masked: only one typed here can be shown.
    const bool stored = model.secretIsFromKeychain();
    if (stored)
        m_secret->lineEdit()->setEchoMode(QLineEdit::Password);
    m_secret->visibilityToggle()->setEnabled(!stored);
    m_secret->visibilityToggle()->setToolTip(stored ? tr("The stored key is never shown; type a new one to replace it")
                                                    : m_secret->visibilityToggle()->toolTip());

    const bool testing = model.isTestingConnection();
    m_test->setText(testing ? tr("Testing...") : tr("Test Connection"));
    m_test->setEnabled(model.isLoaded() && model.currentConfiguration().isValid() && !testing);
    m_save->setEnabled(model.hasUnsavedChanges() && !model.isSaving());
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
        m_cards->removeWidget(m_statusCard);
        m_statusCard->deleteLater();
        m_statusCard = nullptr;
    }
    if (!result)
        return;
    const bool success = result->isSuccess();
    const QColor color = success ? theme::color(ColorRole::Green) : theme::color(ColorRole::Red);
    const QString symbol =
        success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    auto *icon = new QLabel(row);
    icon->setPixmap(Symbols::pixmap(symbol, QSize(26, 26), color, devicePixelRatioF()));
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
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    m_statusCard = makeSectionCard(tr("Connection Status"), tr("Current connection test result"), symbol, color, row);
    m_statusCard->setObjectName(QStringLiteral("connectionStatusCard"));
    m_cards->insertWidget(0, m_statusCard);
}

} // namespace tessaro
