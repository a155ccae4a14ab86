#include "mock_submission_readiness_provider.h"

#include "console.h"

#include <QCoroTimer>
#include <QRegularExpression>

#include <map>

namespace tessaro {

using namespace std::chrono_literals;

namespace {

const QString kProductPage = QStringLiteral("https://developer.apple.com/app-store/product-page/");
const QString kSearch = QStringLiteral("https://developer.apple.com/app-store/search/");
const QString kGuidelines = QStringLiteral("https://developer.apple.com/app-store/review/guidelines/");
const QString kSupportSection = QStringLiteral("https://developer.apple.com/app-store/review/guidelines/#support");
const QString kIcons = QStringLiteral("https://developer.apple.com/design/human-interface-guidelines/app-icons");
const QString kPromoting = QStringLiteral("https://developer.apple.com/app-store/promote/");

SubmissionIssue issue(const char *field, RequirementType type, ValidationSeverity severity, const char *message,
                      const char *detail, const char *action, const QString &help)
{
    return SubmissionIssue::make(QString::fromUtf8(field), type, severity, QString::fromUtf8(message),
                                 QString::fromUtf8(detail),
                                 action ? std::optional(QString::fromUtf8(action)) : std::nullopt, QUrl(help));
}

SubmissionReadinessReport report(bool ready, QList<SubmissionIssue> mustFix, QList<SubmissionIssue> shouldFix,
                                 QList<SubmissionIssue> couldImprove, QStringList validated)
{
    SubmissionReadinessReport r;
    r.isReadyForSubmission = ready;
    r.mustFix = std::move(mustFix);
    r.shouldFix = std::move(shouldFix);
    r.couldImprove = std::move(couldImprove);
    r.validatedFields = std::move(validated);
    r.totalFieldCount = 7;
    return r;
}

QStringList allSeven()
{
    return {QStringLiteral("appName"),  QStringLiteral("subtitle"),   QStringLiteral("description"),
            QStringLiteral("keywords"), QStringLiteral("supportURL"), QStringLiteral("primaryLanguage"),
            QStringLiteral("category")};
}

} // namespace

MockSubmissionReadinessProvider::MockSubmissionReadinessProvider(Scenario scenario, QObject *parent)
    : SubmissionReadinessProvider(parent)
    , m_scenario(scenario)
{
    setupScenario();
}

std::shared_ptr<MockSubmissionReadinessProvider> MockSubmissionReadinessProvider::shared(Scenario scenario)
{
    static std::map<Scenario, std::shared_ptr<MockSubmissionReadinessProvider>> providers;
    auto &slot = providers[scenario];
    if (!slot)
        slot = std::make_shared<MockSubmissionReadinessProvider>(scenario);
    return slot;
}

SubmissionReadinessReport MockSubmissionReadinessProvider::readyReport()
{
    static const SubmissionReadinessReport r = report(true, {}, {}, {}, allSeven());
    return r;
}

SubmissionReadinessReport MockSubmissionReadinessProvider::warningsReport()
{
    static const SubmissionReadinessReport r = report(
        true, {},
        {issue("subtitle", RequirementType::lengthViolation, ValidationSeverity::warning,
               "Subtitle is longer than recommended",
               "The subtitle is 45 characters long. Apple recommends keeping subtitles under 30 characters for optimal "
               "display across all devices.",
               "Shorten subtitle to 30 characters", kProductPage),
         issue("keywords", RequirementType::lengthViolation, ValidationSeverity::warning,
               "Keywords field is close to limit",
               "You've used 95 of 100 available characters for keywords. Consider optimizing for better App Store "
               "search results.",
               nullptr, kSearch)},
        {issue("supportURL", RequirementType::policyCompliance, ValidationSeverity::info,
               "Support URL could be more specific",
               "Consider linking directly to your app's support page rather than your main website.", nullptr,
               kGuidelines)},
        {QStringLiteral("appName"), QStringLiteral("description"), QStringLiteral("primaryLanguage"),
         QStringLiteral("category"), QStringLiteral("supportURL")});
    return r;
}

SubmissionReadinessReport MockSubmissionReadinessProvider::suggestionsReport()
{
    static const SubmissionReadinessReport r = report(
        true, {}, {},
        {issue("appIcon", RequirementType::suggestion, ValidationSeverity::info, "Add app icon variations",
               "Adding app icon variations for different devices can improve presentation across the Apple ecosystem.",
               "Add iPhone, iPad, and Mac app icon variants", kIcons),
         issue("screenshots", RequirementType::suggestion, ValidationSeverity::info, "Optimize screenshot presentation",
               "High-quality screenshots with device frames and localized text can increase conversion rates by up to "
               "25%.",
               "Update screenshots with device frames", kProductPage),
         issue("promotional text", RequirementType::suggestion, ValidationSeverity::info,
               "Add promotional text for seasonal campaigns",
               "Promotional text helps during seasonal campaigns and App Store features, increasing visibility by "
               "15-20%.",
               "Add compelling promotional text", kPromoting)},
        allSeven());
    return r;
}

SubmissionReadinessReport MockSubmissionReadinessProvider::attentionReport()
{
    static const SubmissionReadinessReport r = report(
        false,
        {issue("appName", RequirementType::requiredFieldMissing, ValidationSeverity::error, "App name is required",
               "Every app must have a unique name for the App Store. The app name appears below the app icon on the "
               "App Store and on the device.",
               "Enter a descriptive name for your app", kProductPage),
         issue("description", RequirementType::lengthViolation, ValidationSeverity::error, "Description is too short",
               "App descriptions must be at least 10 characters long to provide users with meaningful information "
               "about your app.",
               "Expand description to at least 10 characters", kProductPage),
         issue("supportURL", RequirementType::invalidFormat, ValidationSeverity::error, "Support URL format is invalid",
               "The support URL must be a valid HTTPS URL that provides customer support information for your app.",
               "Correct URL format (must start with https://)", kSupportSection)},
        {},
        {issue("subtitle", RequirementType::requiredFieldMissing, ValidationSeverity::warning, "Subtitle not provided",
               "While subtitles are optional, they help users understand what your app does and can improve "
               "discoverability.",
               "Add a brief subtitle describing your app", kProductPage)},
        {QStringLiteral("keywords"), QStringLiteral("primaryLanguage"), QStringLiteral("category")});
    return r;
}

QString MockSubmissionReadinessProvider::mockErrorText()
{
    return QStringLiteral("Failed to assess submission readiness. Please check your network connection and try again.");
}

QString MockSubmissionReadinessProvider::displayName(const QString &field)
{
    static const QRegularExpression camel(QStringLiteral("([a-z])([A-Z])"));
    QString spaced = field;
    spaced.replace(camel, QStringLiteral("\\1 \\2"));
    QString text = spaced.toLower();
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return text;
}

void MockSubmissionReadinessProvider::setupScenario()
{
    m_error.reset();
    switch (m_scenario) {
    case Scenario::readyToSubmit: m_report = readyReport(); break;
    case Scenario::withWarnings: m_report = warningsReport(); break;
    case Scenario::withSuggestions: m_report = suggestionsReport(); break;
    case Scenario::requiresAttention: m_report = attentionReport(); break;
    case Scenario::assessing:
        m_report.reset();
        m_isAssessing = true;
        break;
    case Scenario::error:
        m_report.reset();
        m_error = mockErrorText();
        break;
    }
    emit changed();
}

QCoro::Task<void> MockSubmissionReadinessProvider::wait(std::chrono::milliseconds duration)
{
    const auto scaled = std::chrono::milliseconds(static_cast<qint64>(duration.count() * waitScale));
    co_await QCoro::sleepFor(scaled);
}

QCoro::Task<void> MockSubmissionReadinessProvider::refreshAssessment()
{
    m_isAssessing = true;
    emit changed();
    co_await wait(1500ms);
    setupScenario();
    m_isAssessing = false;
    emit changed();
}

QCoro::Task<void> MockSubmissionReadinessProvider::assessSubmissionReadiness()
{
    if (!m_report)
        co_return;
    if (m_scenario == Scenario::withWarnings)
        m_report = readyReport();
    else if (m_scenario == Scenario::requiresAttention)
        m_report = warningsReport();
    emit changed();
}

QCoro::Task<void> MockSubmissionReadinessProvider::autoFix(SubmissionIssue)
{
    co_await wait(1000ms);
}

QCoro::Task<std::optional<SubmissionReadinessProvider::ReviewSubmissionDocument>>
MockSubmissionReadinessProvider::submitForReview()
{
    co_await wait(2000ms);
    m_report = readyReport();
    emit changed();
    ReviewSubmissionDocument document;
    document.data.id = QStringLiteral("test");
    asc::ReviewSubmissionAttributes attributes;
    attributes.state = QStringLiteral("WAITING_FOR_REVIEW");
    attributes.platform = QStringLiteral("MAC_OS");
    document.data.attributes = attributes;
    co_return document;
}

QCoro::Task<std::optional<SubmissionReadinessProvider::ReviewSubmissionDocument>>
MockSubmissionReadinessProvider::cancelReviewSubmission(QString id)
{
    co_await wait(1000ms);
    console::print(QStringLiteral("Mock: Canceled review submission with ID: ") + id);
    co_return std::nullopt;
}

} // namespace tessaro
