/*
 * Builds the functions that judge one field's text or selection and return a ValidationResult. A
 * text rule trims the input, stops at once if a required field is blank, then runs its checks in
 * list order and returns the first finding. Guidance is consulted after the checks have passed,
 * and a plain valid result is the last resort. The rules keep no state between calls, so the same
 * value goes through the same steps each time. The preset rules at the end differ just in the
 * requirement, limits, guidance and field name they pass in.
 */
#include "validation_rules.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace vantro {

namespace {

// Free functions have no QObject::tr, so this one looks texts up in the "vantro" context, which
// translation files must match. The default n of -1 means no plural form; a count passed as n
// picks the form and replaces %n.
QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("vantro", text, disambiguation, n);
}

// Shared by the text and selection rules, so a missing required value is reported the same way in
// both.
ValidationResult requiredResult(const QString &field)
{
    return ValidationResult(false, ValidationSeverity::critical, tr("%1 is required").arg(field), std::nullopt,
                            std::nullopt, BusinessImpact::blocker(tr("Required field")), std::nullopt, std::nullopt);
}

// Passing results of required fields still carry the blocker impact; optional fields carry none.
std::optional<BusinessImpact> validImpact(ValidationRequirement requirement)
{
    if (requirement == ValidationRequirement::required)
        return BusinessImpact::blocker(tr("Required field"));
    return std::nullopt;
}

} // namespace

qint64 graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // QString::size() would count UTF-16 units instead. An "e" followed by a combining acute
    // accent has size 2 but counts as 1 here.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    // The finder starts at position 0 and each step lands on the end of one cluster, so "ab" stops
    // at 1 and 2, then gives -1, and the count is 2.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Kinds without a limit pass 0 and kinds without a callback pass an empty function; evaluate()
// reads each member only under the kind that uses it.
ValidationCheck::ValidationCheck(Kind kind, qint64 limit, TextRule check)
    : m_kind(kind)
    , m_limit(limit)
    , m_check(std::move(check))
{
}

ValidationCheck ValidationCheck::tooLong(qint64 maximum)
{
    return ValidationCheck(Kind::tooLong, maximum, {});
}

ValidationCheck ValidationCheck::tooShort(qint64 minimum)
{
    return ValidationCheck(Kind::tooShort, minimum, {});
}

ValidationCheck ValidationCheck::custom(TextRule check)
{
    return ValidationCheck(Kind::custom, 0, std::move(check));
}

ValidationCheck ValidationCheck::empty()
{
    return ValidationCheck(Kind::empty, 0, {});
}

// Returning nullopt lets the rule go on to the next check, while any result, even a valid one,
// ends the rule. The caller passes the trimmed text and its length so that they are computed once
// for all checks.
std::optional<ValidationResult> ValidationCheck::evaluate(const QString &value, const QString &trimmed, qint64 length,
                                                          const QString &field) const
{
    switch (m_kind) {
    case Kind::tooLong:
        // The limit itself is allowed: with a maximum of 30, a length of 30 passes and 31 is
        // reported.
        if (length > m_limit)
            return ValidationResult::tooLong(field, m_limit, length, {});
        return std::nullopt;
    case Kind::tooShort:
        // The minimum itself passes. An empty optional value has length 0, so any positive minimum
        // reports it before guidance gets a turn.
        if (length < m_limit)
            return ValidationResult(false, ValidationSeverity::warning,
                                    tr("%1 should be at least %n character(s)", nullptr, int(m_limit)).arg(field),
                                    std::nullopt, std::nullopt,
                                    BusinessImpact::suboptimal(QStringLiteral("Length optimization")), std::nullopt,
                                    std::nullopt);
        return std::nullopt;
    case Kind::empty:
        // Matters for optional fields, since textRule() has already returned for a blank required
        // one.
        if (trimmed.isEmpty())
            return ValidationResult::required(field,
                                              tr("App Store requires this information to process your submission"));
        return std::nullopt;
    // This branch yields a result in both cases, so checks listed after a custom one do not run,
    // nor does guidance. An empty function counts as valid instead of being called.
    case Kind::custom: return m_check ? m_check(value) : ValidationResult::valid();
    }
    return std::nullopt;
}

ValidationGuidance::ValidationGuidance(Kind kind, QString title, QString benefit,
                                       std::optional<ActionGuidance::Action> action,
                                       std::optional<ValidationResult> result)
    : m_kind(kind)
    , m_title(std::move(title))
    , m_benefit(std::move(benefit))
    , m_action(std::move(action))
    , m_result(std::move(result))
{
}

ValidationGuidance ValidationGuidance::missingOptional(const QString &what, const QString &benefit)
{
    return ValidationGuidance(Kind::missingOptional, what, benefit, std::nullopt, std::nullopt);
}

ValidationGuidance ValidationGuidance::opportunity(const QString &title, const QString &benefit,
                                                   const ActionGuidance::Action &action)
{
    return ValidationGuidance(Kind::opportunity, title, benefit, action, std::nullopt);
}

ValidationGuidance ValidationGuidance::custom(const ValidationResult &result)
{
    return ValidationGuidance(Kind::custom, QString(), QString(), std::nullopt, result);
}

std::optional<ValidationResult> ValidationGuidance::evaluate(bool isEmpty, ValidationRequirement requirement) const
{
    switch (m_kind) {
    case Kind::missingOptional:
        // Text made only of spaces counts as empty, because the caller tests the trimmed value.
        // The result is valid with info severity, so the hint does not block the field.
        if (isEmpty && requirement == ValidationRequirement::optional)
            return ValidationResult(true, ValidationSeverity::info, tr("Consider adding %1").arg(m_title), std::nullopt,
                                    std::nullopt, BusinessImpact::opportunity(m_benefit), std::nullopt, std::nullopt);
        return std::nullopt;
    case Kind::opportunity:
        // Dereferencing m_action relies on opportunity() being the factory that sets this kind,
        // and it always stores an action.
        if (isEmpty)
            return ValidationResult::opportunity(m_title, m_benefit, *m_action);
        return std::nullopt;
    // Returned whether or not the field is empty, and for either requirement.
    case Kind::custom: return m_result;
    }
    return std::nullopt;
}

TextRule textRule(ValidationRequirement requirement, const QList<ValidationCheck> &checks,
                  const std::optional<ValidationGuidance> &guidance, const QString &field)
{
    // Everything is captured by value because the returned function outlives the arguments, which
    // are often temporaries.
    return [requirement, checks, guidance, field](const QString &value) {
        const QString trimmed = value.trimmed();
        // Must come before the checks: otherwise a blank required field could be reported as too
        // short, or accepted by a custom check.
        if (requirement == ValidationRequirement::required && trimmed.isEmpty())
            return requiredResult(field);
        // Measured on the trimmed text, so surrounding spaces do not use up the limit: " abc " has
        // length 3.
        const qint64 length = graphemeCount(trimmed);
        for (const ValidationCheck &check : checks) {
            if (auto finding = check.evaluate(value, trimmed, length, field))
                return *finding;
        }
        if (guidance) {
            if (auto shown = guidance->evaluate(trimmed.isEmpty(), requirement))
                return *shown;
        }
        return ValidationResult(true, ValidationSeverity::none, tr("%1 is valid").arg(field), std::nullopt,
                                std::nullopt, validImpact(requirement), std::nullopt, std::nullopt);
    };
}

namespace detail {

// Kept outside the selectionRule() template, which only compares the value with its "empty" value
// and passes the outcome here. This part therefore does not depend on the value type.
ValidationResult selectionResult(ValidationRequirement requirement, bool isEmpty, const QString &field)
{
    if (isEmpty && requirement == ValidationRequirement::required)
        return requiredResult(field);
    // Only optional selections get this far when empty; the result stays valid and merely suggests
    // choosing something.
    if (isEmpty)
        return ValidationResult(true, ValidationSeverity::info, tr("Consider selecting %1").arg(field.toLower()),
                                std::nullopt, std::nullopt,
                                BusinessImpact::opportunity(QStringLiteral("Optional selection")), std::nullopt,
                                std::nullopt);
    return ValidationResult(true, ValidationSeverity::none, tr("%1 is valid").arg(field), std::nullopt, std::nullopt,
                            validImpact(requirement), std::nullopt, std::nullopt);
}

} // namespace detail

// The field name is translated when the rule is built, whereas the messages around it are
// translated each time the rule runs. This holds for the other presets too.
TextRule appNameRule()
{
    return textRule(
        ValidationRequirement::required, {ValidationCheck::tooLong(30)},
        ValidationGuidance::missingOptional(tr("descriptive app name"),
                                            tr("Longer names (5-15 characters) perform better in App Store search")),
        tr("App name"));
}

TextRule subtitleRule()
{
    return textRule(ValidationRequirement::required, {ValidationCheck::tooLong(30)}, std::nullopt, tr("Subtitle"));
}

TextRule descriptionRule()
{
    return textRule(ValidationRequirement::optional, {ValidationCheck::tooLong(4000)},
                    ValidationGuidance::missingOptional(
                        tr("detailed description"), tr("Detailed descriptions help users understand your app better")),
                    tr("Description"));
}

TextRule keywordsRule()
{
    // The limit covers the whole trimmed text, separators included: "a, b" counts as 4, not 2.
    return textRule(ValidationRequirement::optional, {ValidationCheck::tooLong(100)},
                    ValidationGuidance::missingOptional(tr("relevant keywords"),
                                                        tr("Keywords help users discover your app in search")),
                    tr("Keywords"));
}

TextRule supportURLRule()
{
    const auto supportAddress = [](const QString &value) {
        // Only the start of the text is compared, so "example.org" gets the warning. An empty
        // value passes because the field is optional.
        if (!value.isEmpty() && !value.startsWith(QLatin1String("https://")) &&
            !value.startsWith(QLatin1String("http://")))
            return ValidationResult(
                false, ValidationSeverity::warning, tr("Support URL should start with https://"), std::nullopt,
                std::nullopt, BusinessImpact::suboptimal(QStringLiteral("URL format")), std::nullopt, std::nullopt);
        return ValidationResult::valid();
    };
    return textRule(ValidationRequirement::optional, {ValidationCheck::custom(supportAddress)},
                    ValidationGuidance::missingOptional(tr("support URL"),
                                                        tr("Support URLs help users get help and improve app ratings")),
                    tr("Support URL"));
}

} // namespace vantro
