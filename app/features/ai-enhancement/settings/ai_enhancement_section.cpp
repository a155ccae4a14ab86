#include "ai_enhancement_section.h"

#include "ai_enhancement_entity.h"
#include "ai_enhancement_error.h"
#include "pending_changes_indicator.h"
#include "content_section.h"
#include "enhancement_features_grid.h"
#include "kit_style.h"
#include "motion.h"
#include "local_ai_enhancement_repository.h"
#include "modern_loading_view.h"
#include "openai_enhancement_service.h"
#include "service_failure.h"
#include "symbols.h"
#include "theme.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QCoro::Task<void> loadEntity(QPointer<AIEnhancementEntity> entity,
                             std::shared_ptr<LocalAIEnhancementRepository> repository)
{
    if (entity)
        co_await repository->load(*entity);
}

} // namespace

// The test run of the settings screen, over a guarded view: the user may
// leave the page while the request is out. It tests the values on screen and
// stores nothing: only the form's Save does, so a failed test of a mistyped
// address never replaces a working configuration.
struct ConnectionRun {
    static QCoro::Task<void> run(QPointer<AIEnhancementView> view, QPointer<AIEnhancementEntity> entity,
                                 std::shared_ptr<LocalAIEnhancementRepository> repository)
    {
        view->setTesting(true);
        view->setResult(std::nullopt);
        const QString sentBase = entity->openaiBaseURL();
        const QString sentKey = entity->openaiAPIKey();
        std::optional<AIConnectionTestResult> outcome;
        try {
            if (!repository)
                throw AIEnhancementError::configurationError(QStringLiteral("OpenAI client not initialized"));
            const int status = co_await repository->testConnectionStatus(sentBase, sentKey);
            // Named by its address unless it is the public OpenAI API.
            const QString service = chatServiceName(sentBase);
            const QString target = service.isEmpty() ? QStringLiteral("OpenAI API") : service;
            if (status == 200)
                outcome = AIConnectionTestResult::succeeded();
            else if (status == 401)
                outcome = AIConnectionTestResult::failed(
                    QStringLiteral("Failed to connect to %1: the API key was rejected (HTTP 401)").arg(target));
            // A failing or busy service judged neither the address nor the key: the
            // same test may pass later, so the user is not sent to change them.
            else if (const ServiceFailure failure = serviceFailureOf(status); failure != ServiceFailure::Refused)
                outcome = AIConnectionTestResult::failed(
                    serviceFailureText(failure, target, QStringLiteral(" (HTTP %1)").arg(status)));
            else
                // With what was asked: a 404 mostly means the address is not the service's.
                outcome = AIConnectionTestResult::failed(
                    QStringLiteral("Failed to connect to %1 (HTTP %2 for %3)")
                        .arg(target)
                        .arg(status)
                        .arg(LocalAIEnhancementRepository::modelsAddress(sentBase).toDisplayString()));
        } catch (const std::exception &error) {
            outcome =
                AIConnectionTestResult::failed(QStringLiteral("Connection test failed: ") + errorDescription(error));
        }
        if (!view)
            co_return;
        // Values edited while the request ran were not tested: no result speaks for them.
        const bool stillShown = entity && entity->openaiBaseURL() == sentBase && entity->openaiAPIKey() == sentKey;
        view->setResult(stillShown ? outcome : std::nullopt);
        // The features show the values on screen, which are the ones tested.
        if (stillShown)
            view->m_features->setLastTestFailed(outcome && !outcome->success);
        view->setTesting(false);
        emit view->connectionTestFinished();
    }
};

namespace {

// Room around the painted shape for the 1.02 scale of a running test.
constexpr int kGrowMargin = 2;
constexpr int kIconGap = 6;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 6;

} // namespace

TestConnectionButton::TestConnectionButton(QWidget *parent)
    : QPushButton(parent)
    , m_scale(new motion::Tween(this, 0, std::chrono::milliseconds(200), motion::easeInOut()))
    , m_colour(new motion::Tween(this, 1, std::chrono::milliseconds(300), motion::easeInOut()))
{
    setObjectName(QStringLiteral("TestConnectionButton"));
    setCursor(Qt::PointingHandCursor);
    setFont(kit::font(TextStyle::Caption2, QFont::Medium));
    setIconSize(QSize(12, 12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Turns where the symbol would be while a test runs; hidden, it rests.
    m_spinner = new kit::Spinner(10, Qt::white, this);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    setState(false, false, std::nullopt);
}

bool TestConnectionButton::showsSpinner() const
{
    return !m_spinner->isHidden();
}

qreal TestConnectionButton::paintedScale() const
{
    return m_scale->between(1.0, 1.02);
}

QColor TestConnectionButton::paintedBackground() const
{
    return motion::mix(m_fromBackground, m_background, m_colour->value());
}

QSize TestConnectionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = iconSize().width() + kIconGap + metrics.horizontalAdvance(text()) + 2 * kPaddingX;
    const int height = std::max(iconSize().height(), metrics.height()) + 2 * kPaddingY;
    return {width + 2 * kGrowMargin, height + 2 * kGrowMargin};
}

QRect TestConnectionButton::contentRect() const
{
    // Icon, gap and text centred together inside the padding.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int content = iconSize().width() + kIconGap + textWidth;
    return {(width() - content) / 2, 0, content, height()};
}

void TestConnectionButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void TestConnectionButton::placeSpinner()
{
    const int left = contentRect().left() + (iconSize().width() - m_spinner->width()) / 2;
    m_spinner->move(left, (height() - m_spinner->height()) / 2);
}

void TestConnectionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, kGrowMargin, -kGrowMargin, -kGrowMargin);
    motion::scaleAbout(painter, shape.center(), paintedScale());
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(paintedBackground());
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    const QRect content = contentRect();
    if (!m_spinner->isVisible()) {
        const QRect iconArea(content.left(), (height() - iconSize().height()) / 2, iconSize().width(),
                             iconSize().height());
        icon().paint(&painter, iconArea);
    }
    painter.setPen(m_foreground);
    painter.setFont(font());
    painter.drawText(content.adjusted(iconSize().width() + kIconGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

void TestConnectionButton::setState(bool isConfigured, bool isTesting,
                                    const std::optional<AIConnectionTestResult> &result)
{
    QString text;
    QString symbol;
    QColor background;
    QColor foreground = Qt::white;
    QColor border;
    const QColor purple = theme::color(ColorRole::Purple);
    if (isTesting) {
        text = tr("Testing...");
        background = theme::withOpacity(purple, 0.6);
        border = theme::withOpacity(purple, 0.3);
    } else if (!result && isConfigured) {
        text = tr("Test Connection");
        symbol = QStringLiteral("sparkles");
        background = purple;
        border = theme::withOpacity(purple, 0.3);
    } else if (!result) {
        const QColor secondary = theme::color(ColorRole::SecondaryText);
        text = tr("Enter API Key");
        symbol = QStringLiteral("key.fill");
        background = theme::withOpacity(secondary, 0.2);
        foreground = secondary;
        border = theme::withOpacity(secondary, 0.2);
    } else if (result->success) {
        const QColor green = theme::color(ColorRole::Green);
        text = tr("Connected");
        symbol = QStringLiteral("checkmark.circle.fill");
        background = green;
        border = theme::withOpacity(green, 0.3);
    } else {
        const QColor red = theme::color(ColorRole::Red);
        text = tr("Connection Failed");
        symbol = QStringLiteral("xmark.circle.fill");
        background = red;
        border = theme::withOpacity(red, 0.3);
    }
    setText(text);
    // While testing the spinner takes the symbol's place.
    setIcon(symbol.isEmpty() ? QIcon() : Symbols::icon(symbol, foreground));
    m_foreground = foreground;
    m_border = border;
    if (background != m_background) {
        // The background eases from whatever it shows now, even mid-change.
        m_fromBackground = m_background.isValid() ? paintedBackground() : background;
        m_background = background;
        m_colour->setValue(0);
        m_colour->setTarget(1);
    }
    m_scale->setTarget(isTesting ? 1 : 0);
    m_spinner->setVisible(isTesting);
    placeSpinner();
    setEnabled(isConfigured && !isTesting);
    updateGeometry();
    update();
}

AIEnhancementView::AIEnhancementView(AIEnhancementEntity *entity,
                                     std::shared_ptr<LocalAIEnhancementRepository> repository, QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_repository(std::move(repository))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto *fields = new QWidget;
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(16);
    kit::TrackedEditableFieldRow::Options base;
    base.label = tr("Base URL");
    base.icon = QStringLiteral("link");
    base.iconColor = theme::color(ColorRole::Blue);
    base.placeholder = defaultOpenAIEndpoint();
    // Compatible services document their address with or without the API
    // version; either form works.
    base.subtitle = tr("Optional • Leave empty for default OpenAI endpoint • With or without /v1 at the end");
    m_baseRow = new kit::TrackedEditableFieldRow(entity->_openaiBaseURL, base, fields);
    fieldsLayout->addWidget(m_baseRow);
    kit::TrackedEditableFieldRow::Options key;
    key.label = tr("API Key");
    key.icon = QStringLiteral("key.fill");
    key.iconColor = theme::color(ColorRole::Green);
    key.placeholder = QStringLiteral("sk-...");
    key.isRequired = true;
    key.subtitle = tr("Required • Your OpenAI API key");
    key.fieldType = kit::TrackedFieldType::secure();
    m_keyRow = new kit::TrackedEditableFieldRow(entity->_openaiAPIKey, key, fields);
    fieldsLayout->addWidget(m_keyRow);
    m_keyStorage = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Orange), fields);
    m_keyStorage->setObjectName(QStringLiteral("keyStorageWarning"));
    m_keyStorage->setWordWrap(true);
    m_keyStorage->hide();
    fieldsLayout->addWidget(m_keyStorage);

    auto *controlRow = new QHBoxLayout;
    controlRow->setContentsMargins(0, 4, 0, 0);
    m_message = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red), fields);
    m_message->hide();
    controlRow->addWidget(m_message, 1);
    m_button = new TestConnectionButton(fields);
    controlRow->addWidget(m_button, 0, Qt::AlignRight);
    fieldsLayout->addLayout(controlRow);
    connect(m_button, &QPushButton::clicked, this, &AIEnhancementView::testConnection);

    m_form = new kit::TrackedFormContainer(entity, kit::TrackedFormContainer::Mode::edit, fields);
    // The key goes to the keychain and the rest to the per-user settings, not to App Store Connect.
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(tr("Saving to the keychain and settings file..."));
    layout->addWidget(new kit::ContentSection(tr("OpenAI Configuration"),
                                              tr("Configure and test your OpenAI API connection"),
                                              QStringLiteral("gear"), theme::color(ColorRole::Blue), m_form));
    m_features = new EnhancementFeaturesGrid(entity, EnhancementFeaturesGrid::defaultFeatures());
    layout->addWidget(
        new kit::ContentSection(tr("Available Enhancements"), tr("AI-powered tools available with your configuration"),
                                QStringLiteral("wand.and.stars"), theme::color(ColorRole::Purple), m_features));

    // A result describes the values it tested; an edit makes it stale.
    const auto stale = [this] { setResult(std::nullopt); };
    connect(&entity->_openaiAPIKey, &vantro::TrackedBase::valueChanged, this, stale);
    connect(&entity->_openaiBaseURL, &vantro::TrackedBase::valueChanged, this, stale);
    connect(entity, &AIEnhancementEntity::loadedChanged, this, &AIEnhancementView::refreshControls);
    connect(entity, &AIEnhancementEntity::keyLeftInTheClearChanged, this, &AIEnhancementView::refreshControls);
    refreshControls();
}

bool AIEnhancementView::isConfigured() const
{
    return m_entity->hasAPIKey();
}

void AIEnhancementView::testConnection()
{
    if (m_testing || !isConfigured())
        return;
    auto task = ConnectionRun::run(this, m_entity, m_repository);
    Q_UNUSED(task);
}

void AIEnhancementView::setTesting(bool testing)
{
    m_testing = testing;
    refreshControls();
}

void AIEnhancementView::setResult(std::optional<AIConnectionTestResult> result)
{
    m_result = std::move(result);
    refreshControls();
}

void AIEnhancementView::refreshControls()
{
    // The fields wait for the stored values: an edit made before they arrive would be overwritten.
    m_form->setEnabled(m_entity->isLoaded());
    m_button->setState(isConfigured() && m_entity->isLoaded(), m_testing, m_result);
    const bool failed = m_result && !m_result->success;
    m_message->setText(failed ? m_result->message : QString());
    m_message->setVisible(failed);
    m_button->setToolTip(failed ? m_result->message : QString());
    // What the user should know is where the key is kept, and whether it works meanwhile: a
    // keychain that could not be read leaves the key unknown and unused, and a save then
    // leaves it where it is, so only a start that reads the keychain moves it.
    const auto &inTheClear = m_entity->keyLeftInTheClear();
    m_keyStorage->setText(inTheClear ? keyStorageText(inTheClear->reason) : QString());
    m_keyStorage->setVisible(inTheClear.has_value());
}

QString AIEnhancementView::keyStorageText(const std::optional<QString> &reason) const
{
    const QString where = tr("Your API key is still stored unprotected in the settings file");
    if (m_entity->isAPIKeyUnavailable()) {
        const QString why = reason ? tr("the keychain could not be read (%1)").arg(*reason)
                                        : tr("the keychain could not be read");
        return tr("%1, and is not used: %2. It moves to the keychain at the next start that can read it.")
            .arg(where, why);
    }
    const QString why = reason ? tr("the keychain did not take it (%1)").arg(*reason)
                                    : tr("the keychain has not taken it yet");
    return tr("%1: %2. It moves to the keychain at the next save or start, and works meanwhile.").arg(where, why);
}

AIEnhancementSection::AIEnhancementSection(std::shared_ptr<LocalAIEnhancementRepository> repository, QWidget *parent)
    : AIEnhancementSection(new AIEnhancementEntity(repository), repository, parent)
{
}

AIEnhancementSection::AIEnhancementSection(AIEnhancementEntity *entity,
                                           std::shared_ptr<LocalAIEnhancementRepository> repository, QWidget *parent)
    : kit::FormLayout(tr("AI Enhancement"), tr("Configure OpenAI settings for AI-powered features"),
                      QStringLiteral("brain.filled.head.profile"), new AIEnhancementView(entity, repository), parent)
    , m_entity(entity)
    , m_view(qobject_cast<AIEnhancementView *>(content()))
{
    m_entity->setParent(this);
    if (repository) {
        auto task = loadEntity(m_entity, repository);
        Q_UNUSED(task);
    } else {
        m_entity->setLoaded();
    }
}

AIEnhancementSection::~AIEnhancementSection() = default;

} // namespace tessaro
