/*
 * Builds the outcome of validating store submission fields and derives from it what an editor
 * shows. Factories such as required() and tooLong() fill a ValidationResult with text, business
 * impact, guidance and display behaviour; the accessors then compute priority, blocking and
 * presentation from those parts, falling back on severity where a part is absent. combine()
 * reduces a list of results to the one that governs it. The shared state is the help link, read
 * and replaced under a mutex, and a few static results whose text is translated on their first
 * call, so a translator has to be installed before then to affect them.
 */
#include "validation_result.h"

#include "console.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace vantro {

namespace {

// Looks texts up in the "vantro" context, which must match the context given to QT_TRANSLATE_NOOP
// in uiPresentation(), or those labels would not be found. The default n of -1 means the text has
// no plural count.
QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("vantro", text, disambiguation, n);
}

// A field's name inside a sentence: "App Name" reads "app name", but an
// abbreviation keeps its capitals ("support URL", not "support url").
QString lower(const QString &field)
{
    QStringList words = field.split(QLatin1Char(' '));
    for (QString &word : words) {
        // A word counts as an abbreviation when it has at least two characters, is already all
        // upper case and contains a letter. The last test excludes words such as "123", whose
        // upper and lower forms are the same. A lone "A" becomes "a", and a mixed-case word is
        // lower-cased too.
        const bool abbreviation = word.size() >= 2 && word == word.toUpper() && word != word.toLower();
        if (!abbreviation)
            word = word.toLower();
    }
    return words.join(QLatin1Char(' '));
}

// Guards helpUrlSetting(). Being a function-local static, it is constructed on first use, so it is
// ready even if another static initializer asks for the link.
QMutex &helpUrlMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns a reference to the shared link itself, so callers must hold helpUrlMutex() for as long
// as they use it. The value here is the default until setTooLongHelpUrl() replaces it.
QUrl &helpUrlSetting()
{
    static QUrl url(QStringLiteral("https://developer.apple.com/app-store/product-page/"));
    return url;
}

} // namespace

BusinessImpact::BusinessImpact(Kind kind, QString text, RejectionSeverity severity)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_severity(severity)
{
}

BusinessImpact BusinessImpact::blocker(const QString &reason)
{
    // The severity only fills the member here, as in suboptimal() and opportunity().
    // isHighRejectionRisk() checks the kind first, so the value never turns a blocker into a
    // rejection risk.
    return BusinessImpact(Kind::blocker, reason, RejectionSeverity::high);
}

BusinessImpact BusinessImpact::rejectionRisk(RejectionSeverity severity)
{
    return BusinessImpact(Kind::rejectionRisk, QString(), severity);
}

BusinessImpact BusinessImpact::suboptimal(const QString &area)
{
    return BusinessImpact(Kind::suboptimal, area, RejectionSeverity::high);
}

BusinessImpact BusinessImpact::opportunity(const QString &benefit)
{
    return BusinessImpact(Kind::opportunity, benefit, RejectionSeverity::high);
}

bool operator==(const BusinessImpact &a, const BusinessImpact &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    // A rejection risk carries no text, so its severity is what distinguishes it. For the other
    // kinds the severity is a filler and the text decides.
    if (a.m_kind == BusinessImpact::Kind::rejectionRisk)
        return a.m_severity == b.m_severity;
    return a.m_text == b.m_text;
}

using ActionType = ActionGuidance::Action::ActionType;

// The factories are the way to get an action type with a payload: each sets the kind and fills
// only the member belonging to it, leaving the others empty.
ActionType ActionType::autoFix(std::function<void()> handler)
{
    ActionType type(Kind::autoFix);
    type.m_handler = std::move(handler);
    return type;
}

ActionType ActionType::quickFix(const QStringList &options)
{
    ActionType type(Kind::quickFix);
    type.m_items = options;
    return type;
}

ActionType ActionType::manual(const QStringList &steps)
{
    ActionType type(Kind::manual);
    type.m_items = steps;
    return type;
}

ActionType ActionType::external(const QUrl &url)
{
    ActionType type(Kind::external);
    type.m_url = url;
    return type;
}

void ActionType::runAutoFix() const
{
    // An autoFix can be built from an empty std::function, and calling that would throw
    // std::bad_function_call, hence the second test.
    if (m_kind == Kind::autoFix && m_handler)
        m_handler();
}

bool operator==(const ActionType &a, const ActionType &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case ActionType::Kind::autoFix: return true;
    case ActionType::Kind::quickFix:
    case ActionType::Kind::manual: return a.m_items == b.m_items;
    case ActionType::Kind::external: return a.m_url == b.m_url;
    }
    return false;
}

// Leaves all business context unset, so displayPriority(), isOpportunity(), blocksSubmission() and
// showsImmediately() work from validity and severity alone.
ValidationResult::ValidationResult(bool isValid, ValidationSeverity severity, const QString &message,
                                   const std::optional<QString> &suggestedFix)
    : m_isValid(isValid)
    , m_severity(severity)
    , m_message(message)
    , m_suggestedFix(suggestedFix)
{
}

ValidationResult::ValidationResult(bool isValid, ValidationSeverity severity, const QString &message,
                                   const std::optional<QString> &suggestedFix,
                                   const std::optional<QString> &businessReason,
                                   const std::optional<BusinessImpact> &businessImpact,
                                   const std::optional<ActionGuidance> &actionGuidance,
                                   const std::optional<DisplayBehavior> &displayBehavior)
    : m_isValid(isValid)
    , m_severity(severity)
    , m_message(message)
    , m_suggestedFix(suggestedFix)
    , m_businessReason(businessReason)
    , m_businessImpact(businessImpact)
    , m_actionGuidance(actionGuidance)
    , m_displayBehavior(displayBehavior)
{
}

ValidationResult::UIPresentation ValidationResult::uiPresentation() const
{
    using Animation = UIPresentation::AnimationType;
    struct Row {
        const char *color;
        Animation animation;
        const char *iconValid;
        const char *iconInvalid;
        const char *textValid;
        const char *textInvalid;
    };
    // One row per ValidationSeverity, in the order of the enumerators, since the severity's
    // numeric value is the index. Adding or reordering a severity means changing this table with
    // it. The labels are only marked for translation here; the lookup happens when one is used.
    static const Row rows[] = {
        {"green", Animation::none, "checkmark.circle.fill", "checkmark.circle", QT_TRANSLATE_NOOP("vantro", "Valid"),
         QT_TRANSLATE_NOOP("vantro", "Invalid state")},
        {"blue", Animation::none, "info.circle.fill", "info.circle", QT_TRANSLATE_NOOP("vantro", "Valid"),
         QT_TRANSLATE_NOOP("vantro", "Invalid info")},
        {"orange", Animation::subtle, "exclamationmark.circle.fill", "exclamationmark.triangle.fill",
         QT_TRANSLATE_NOOP("vantro", "Valid with warnings"), QT_TRANSLATE_NOOP("vantro", "Warning")},
        {"red", Animation::subtle, "xmark.circle", "xmark.circle.fill", QT_TRANSLATE_NOOP("vantro", "Error (valid)"),
         QT_TRANSLATE_NOOP("vantro", "Invalid")},
        {"red", Animation::pulse, "exclamationmark.octagon", "exclamationmark.octagon.fill",
         QT_TRANSLATE_NOOP("vantro", "Critical (valid)"), QT_TRANSLATE_NOOP("vantro", "Critical error")},
    };
    // For example, warning has the value 2 and selects the orange row.
    const Row &row = rows[static_cast<int>(m_severity)];
    UIPresentation presentation;
    presentation.colorName = QString::fromLatin1(row.color);
    presentation.iconName = QString::fromLatin1(m_isValid ? row.iconValid : row.iconInvalid);
    presentation.shouldShowIndicator = true;
    // The result's own message wins. The result of valid() has an empty message, so it shows the
    // translated "Valid" from the first row.
    presentation.displayMessage = !m_message.isEmpty() ? m_message : tr(m_isValid ? row.textValid : row.textInvalid);
    presentation.animationType = row.animation;
    return presentation;
}

qint64 ValidationResult::defaultPriority(ValidationSeverity severity)
{
    // The gaps leave room for explicit priorities: missingOptional() uses 300, between info and
    // warning, and opportunity() uses 100, below plain info.
    switch (severity) {
    case ValidationSeverity::none: return 0;
    case ValidationSeverity::info: return 200;
    case ValidationSeverity::warning: return 500;
    case ValidationSeverity::error: return 800;
    case ValidationSeverity::critical: return 1000;
    }
    return 0;
}

qint64 ValidationResult::displayPriority() const
{
    // An explicit display behaviour replaces the severity's default entirely, even when its
    // priority was left at 0.
    return m_displayBehavior ? m_displayBehavior->priority : defaultPriority(m_severity);
}

bool ValidationResult::isOpportunity() const
{
    // A business impact decides on its own, whatever the validity and severity. Only without one
    // does a valid info result count as an opportunity, so the shared info() result does.
    if (m_businessImpact)
        return m_businessImpact->isOpportunity();
    return m_isValid && m_severity == ValidationSeverity::info;
}

QString ValidationResult::fullMessage() const
{
    if (!m_businessReason)
        return m_message;
    return m_message + QStringLiteral(" \u2022 ") + *m_businessReason;
}

bool ValidationResult::blocksSubmission() const
{
    if (!m_isValid && m_severity == ValidationSeverity::critical)
        return true;
    // Medium and low rejection risks do not block. The impact is tested independently of severity,
    // so an invalidFormat() result blocks although it is only an error.
    return m_businessImpact && (m_businessImpact->isBlocker() || m_businessImpact->isHighRejectionRisk());
}

bool ValidationResult::showsImmediately() const
{
    // When a behaviour is present, its timing overrides severity: a critical result timed for
    // onBlur does not show immediately.
    if (m_displayBehavior)
        return m_displayBehavior->timing.kind() == DisplayBehavior::DisplayTiming::Kind::immediate;
    return m_severity == ValidationSeverity::critical;
}

// Function-local statics: built once, thread-safely, on first use.
ValidationResult ValidationResult::valid()
{
    static const ValidationResult result(true, ValidationSeverity::none, QString());
    return result;
}

ValidationResult ValidationResult::invalid()
{
    static const ValidationResult result(false, ValidationSeverity::error, tr("Invalid state"));
    return result;
}

ValidationResult ValidationResult::warning()
{
    // Marked invalid, so combine() treats it as a failure with priority 500, unlike the valid
    // warning that missingOptional() returns.
    static const ValidationResult result(false, ValidationSeverity::warning, tr("Warning state"));
    return result;
}

ValidationResult ValidationResult::info()
{
    static const ValidationResult result(true, ValidationSeverity::info, tr("Informational state"));
    return result;
}

ValidationResult ValidationResult::validRequired()
{
    static const ValidationResult result(true, ValidationSeverity::none, tr("Valid required field"), std::nullopt,
                                         tr("Required for App Store submission"),
                                         BusinessImpact::blocker(tr("Required field")), std::nullopt, std::nullopt);
    return result;
}

// Unlike the shared overload, this builds a new result on each call because the message contains
// the field name.
ValidationResult ValidationResult::validRequired(const QString &field)
{
    return ValidationResult(true, ValidationSeverity::none, tr("%1 is valid").arg(field), std::nullopt,
                            tr("Required for App Store submission"), BusinessImpact::blocker(tr("Required field")),
                            std::nullopt, std::nullopt);
}

ValidationResult ValidationResult::failure(ValidationSeverity severity, const QString &message,
                                           const std::optional<QString> &suggestedFix)
{
    return ValidationResult(false, severity, message, suggestedFix);
}

ValidationResult ValidationResult::invalid(ValidationSeverity severity, const QString &message,
                                           const std::optional<QString> &suggestedFix)
{
    return failure(severity, message, suggestedFix);
}

ValidationResult ValidationResult::info(const QString &message, const std::optional<QString> &suggestedFix)
{
    return ValidationResult(true, ValidationSeverity::info, message, suggestedFix);
}

ValidationResult ValidationResult::required(const QString &field, const std::optional<QString> &reason)
{
    // The lowered name goes inside sentences, while the field as given starts the message:
    // "Support URL" yields "Support URL is required" and "Add support URL".
    const QString name = lower(field);
    ActionGuidance guidance{{tr("Add %1").arg(name), tr("Enter your %1").arg(name),
                             ActionType::manual({tr("Click on the field"), tr("Enter %1").arg(name)})},
                            {},
                            std::nullopt,
                            tr("< 1 minute")};
    return ValidationResult(
        false, ValidationSeverity::critical, tr("%1 is required").arg(field), std::nullopt,
        reason ? *reason : tr("App Store requires this information to process your submission"),
        BusinessImpact::blocker(tr("Required field")), guidance,
        DisplayBehavior{DisplayBehavior::DisplayTiming::immediate(), 1000, DisplayBehavior::DisplayStyle::critical});
}

// Expects current to be above limit; the caller has to have established that, since it is not
// checked here. Both outcomes carry a blocker impact, so the result blocks submission whether it
// is an error or critical.
ValidationResult ValidationResult::tooLong(const QString &field, qint64 limit, qint64 current,
                                           std::function<void()> autoFix)
{
    // With a limit of 30, a current of 45 or 60 is an error with priority 700, while 61 is
    // critical with priority 900.
    const bool critical = current > 2 * limit;
    // Narrowed because the plural count of a translation is an int, so the excess has to fit in
    // one. A limit of 30 and a current of 45 give 15.
    const int excess = int(current - limit);
    const QString limitText = QString::number(limit);
    const ActionGuidance::Action editManually{
        tr("Edit manually"), tr("Remove %n character(s) yourself", nullptr, excess),
        ActionType::manual({tr("Remove %n character(s)", nullptr, excess), tr("Keep the most important words"),
                            tr("Make every word count")})};
    // Without a handler there is nothing that could trim, so no auto-trim is offered.
    ActionGuidance guidance = autoFix
        ? ActionGuidance{{tr("Auto-trim to %1").arg(limitText),
                          tr("Automatically shorten to meet App Store requirements"),
                          ActionType::autoFix(std::move(autoFix))},
                         {editManually},
                         tooLongHelpUrl(),
                         tr("1-2 minutes")}
        : ActionGuidance{editManually, {}, tooLongHelpUrl(), tr("1-2 minutes")};
    const DisplayBehavior display = critical ? DisplayBehavior{DisplayBehavior::DisplayTiming::immediate(), 900,
                                                               DisplayBehavior::DisplayStyle::critical}
                                             : DisplayBehavior{DisplayBehavior::DisplayTiming::onInteraction(), 700,
                                                               DisplayBehavior::DisplayStyle::error};
    // The count fills %n during translation, and arg() then fills %1. The field opens the message
    // as given, but sits lower-cased inside the reason.
    return ValidationResult(
        false, critical ? ValidationSeverity::critical : ValidationSeverity::error,
        tr("%1 is %n character(s) too long", nullptr, excess).arg(field), std::nullopt,
        tr("App Store automatically rejects apps with %1 over %n character(s)", nullptr, int(limit)).arg(lower(field)),
        BusinessImpact::blocker(tr("%1 exceeds limit").arg(field)), guidance, display);
}

ValidationResult ValidationResult::missingOptional(const QString &field, const QString &benefit,
                                                   const QStringList &helpSteps)
{
    const QString name = lower(field);
    ActionGuidance guidance{{tr("Add %1").arg(name), tr("Improve your app's success"), ActionType::manual(helpSteps)},
                            {},
                            std::nullopt,
                            tr("2-5 minutes")};
    // Valid despite its warning severity, so combine() skips it when looking for failures and
    // finds it only in the later warning test. The suboptimal impact keeps it from counting as an
    // opportunity.
    return ValidationResult(
        true, ValidationSeverity::warning, tr("No %1 added").arg(name), std::nullopt, benefit,
        BusinessImpact::suboptimal(QStringLiteral("discoverability")), guidance,
        DisplayBehavior{DisplayBehavior::DisplayTiming::delayed(3.0), 300, DisplayBehavior::DisplayStyle::suggestion});
}

ValidationResult ValidationResult::opportunity(const QString &title, const QString &benefit,
                                               const ActionGuidance::Action &action)
{
    ActionGuidance guidance{action, {}, std::nullopt, tr("5-15 minutes")};
    // The benefit serves as both the business reason, which fullMessage() appends, and the payload
    // of the impact that makes isOpportunity() true.
    return ValidationResult(
        true, ValidationSeverity::info, title, std::nullopt, benefit, BusinessImpact::opportunity(benefit), guidance,
        DisplayBehavior{DisplayBehavior::DisplayTiming::onFocus(), 100, DisplayBehavior::DisplayStyle::info});
}

ValidationResult ValidationResult::invalidFormat(const QString &field, const QString &expectedFormat)
{
    const QString name = lower(field);
    ActionGuidance guidance{{tr("Fix format"), tr("Enter valid %1").arg(name),
                             ActionType::manual({tr("Use format: %1").arg(expectedFormat), tr("Double-check spelling"),
                                                 tr("Make sure it's accessible")})},
                            {},
                            std::nullopt,
                            tr("< 1 minute")};
    // The priority of 950 ranks this error above a critical tooLong() result at 900 in combine(),
    // but below required() at 1000.
    return ValidationResult(
        false, ValidationSeverity::error, tr("Invalid %1 format").arg(name), std::nullopt,
        tr("App Store needs valid %1 to contact you about your app").arg(name),
        BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::high), guidance,
        DisplayBehavior{DisplayBehavior::DisplayTiming::immediate(), 950, DisplayBehavior::DisplayStyle::error});
}

// Works in two passes: failures compete by display priority, and only if there are none do the
// valid results compete by category, where priority plays no part.
ValidationResult ValidationResult::combine(const QList<ValidationResult> &results)
{
    const ValidationResult *pick = nullptr;
    for (const ValidationResult &result : results) {
        // The strict comparison keeps the earlier result on a tie: among failures of 700, 950 and
        // 950, the first 950 is picked.
        if (!result.isValid() && (!pick || result.displayPriority() > pick->displayPriority()))
            pick = &result;
    }
    if (pick)
        return *pick;
    if (results.isEmpty())
        return valid();

    // Array order is the order of precedence. No failures remain at this point, so every result
    // tested is valid. An info result reaches the third test when its impact is something other
    // than an opportunity, because plain info already matched the first.
    const std::function<bool(const ValidationResult &)> tests[] = {
        [](const ValidationResult &r) { return r.isOpportunity(); },
        [](const ValidationResult &r) { return r.severity() == ValidationSeverity::warning; },
        [](const ValidationResult &r) { return r.severity() == ValidationSeverity::info && !r.isOpportunity(); },
        [](const ValidationResult &r) { return r.isValid() && r.severity() == ValidationSeverity::none; },
    };
    // The tests form the outer loop so that category outranks position: an opportunity at the end
    // of the list beats a warning at its start.
    for (std::size_t i = 0; i < std::size(tests); ++i) {
        for (const ValidationResult &result : results) {
            if (!tests[i](result))
                continue;
            // Index 3 is the plain valid test, so this number has to follow that test if the array
            // is reordered. Only this category is printed.
            if (i == 3)
                tessaro::console::print(QStringLiteral("Returning validRequired result: ") + result.fullMessage());
            return result;
        }
    }
    // Reached when the list holds only valid results of error or critical severity without an
    // opportunity impact, which match none of the tests.
    return valid();
}

QUrl ValidationResult::tooLongHelpUrl()
{
    // The returned copy is made before the lock is released, so the caller's link is unaffected by
    // a later change.
    QMutexLocker lock(&helpUrlMutex());
    return helpUrlSetting();
}

void ValidationResult::setTooLongHelpUrl(const QUrl &url)
{
    // QMutex is not recursive, so neither accessor may be called while helpUrlMutex() is already
    // held by the same thread.
    QMutexLocker lock(&helpUrlMutex());
    helpUrlSetting() = url;
}

} // namespace vantro
