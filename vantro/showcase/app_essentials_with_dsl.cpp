/*
 * Defines a sample entity with five rule-checked text fields, and the helper that gives their
 * too-long findings a working trim action. A rule must be handed to a field's constructor before
 * that field can be referred to, so the helper first wraps the rule around a shared empty slot,
 * and the entity's constructor fills the slot once the fields exist. When such a finding's action
 * is run, it goes through the slot to the field and writes the shortened text back. The entity
 * itself holds no change or validation state: it asks its fields each time.
 */
#include "app_essentials_with_dsl.h"

#include "validation_rules.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QUuid>

namespace vantro {

// ---- AutoTrimBinding ----

QString AutoTrimBinding::trimmed(const QString &text, qint64 limit)
{
    // Outer white space goes first so that it does not use up the limit. The cut then falls on
    // grapheme boundaries, because cutting by QChar could split an emoji or separate a letter from
    // its accent.
    const QString kept = text.trimmed();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, kept);
    qint64 characters = 0;
    qsizetype end = 0;
    while (characters < limit) {
        const qsizetype next = finder.toNextBoundary();
        // The finder reached the end before the limit was used up, so the text is short enough and
        // is returned whole.
        if (next == -1)
            return kept;
        end = next;
        ++characters;
    }
    // The cut can leave a space at the end, so the result may be shorter than the limit. With "ab
    // cd" and a limit of 3, the first three characters are "ab " and the result is "ab".
    return kept.left(end).trimmed();
}

TextRule AutoTrimBinding::wrap(TextRule rule, qint64 limit) const
{
    // The slot is captured through its shared pointer, not through the binding. The rule therefore
    // sees a field bound later and does not depend on the lifetime of the binding object.
    return [rule = std::move(rule), field = m_field, limit](const QString &value) {
        const ValidationResult result = rule(value);
        // The length check tells a too-long finding from other failures. A five-character keywords
        // text may fail for being too short, but 5 is within the limit of 100, so its result
        // passes through untouched.
        const auto &guidance = result.actionGuidance();
        // The rule language cannot reach the field, so its too-long finding
        // offers manual editing only; this binding knows the field and puts
        // a working auto-trim in front of it.
        if (result.isValid() || !guidance || graphemeCount(value.trimmed()) <= limit)
            return result;
        ActionGuidance bound = *guidance;
        // The old primary action must be moved to the front of the alternatives before the next
        // statement overwrites it.
        bound.alternativeActions.prepend(bound.primaryAction);
        bound.primaryAction = {QCoreApplication::translate("vantro::ValidationResult", "Auto-trim to %1").arg(limit),
                               QCoreApplication::translate("vantro::ValidationResult",
                                                           "Automatically shorten to meet App Store requirements"),
                               ActionGuidance::Action::ActionType::autoFix([field, limit] {
                                   // Reads the field's text when the action runs, not the text
                                   // that was validated, so edits made in between are shortened
                                   // rather than replaced by an old value.
                                   if (Tracked<QString> *target = *field)
                                       target->setWrappedValue(trimmed(target->wrappedValue(), limit));
                               })};
        // Only the guidance differs from the inner result; each other part is handed on by
        // position.
        return ValidationResult(result.isValid(), result.severity(), result.message(), result.suggestedFix(),
                                result.businessReason(), result.businessImpact(), bound, result.displayBehavior());
    };
}

// ---- AppEssentialsWithDSL ----

namespace {

const auto kRequired = ValidationRequirement::required;
const auto kOptional = ValidationRequirement::optional;

} // namespace

// Members are initialised in the order the class declares them, and the trim bindings are declared
// before the fields whose rules they wrap; keep it so. Each limit appears twice, in tooLong() and
// in wrap(), and the two must agree, or the trim action would cut to another length than the check
// asks for. The support email has no length check and so no binding.
AppEssentialsWithDSL::AppEssentialsWithDSL(QObject *parent)
    : TrackableEntity(parent)
    , m_entityId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_appName(this, QStringLiteral("_appName"), QString(),
                {m_appNameTrim.wrap(textRule(kRequired, {ValidationCheck::tooLong(30)},
                                             ValidationGuidance::missingOptional(
                                                 QStringLiteral("descriptive app name"),
                                                 QStringLiteral("Longer names (5-15 characters) perform better in "
                                                                "App Store search"))),
                                    30)})
    , m_subtitle(this, QStringLiteral("_subtitle"), QString(),
                 {m_subtitleTrim.wrap(textRule(kRequired, {ValidationCheck::tooLong(30)}), 30)})
    , m_description(this, QStringLiteral("_description"), QString(),
                    {m_descriptionTrim.wrap(
                        textRule(kOptional, {ValidationCheck::tooLong(4000)},
                                 ValidationGuidance::missingOptional(
                                     QStringLiteral("detailed description"),
                                     QStringLiteral("Detailed descriptions help users understand your app better"))),
                        4000)})
    , m_supportEmail(this, QStringLiteral("_supportEmail"), QString(),
                     {textRule(kOptional, {ValidationCheck::custom(&AppEssentialsWithDSL::supportEmailCheck)},
                               ValidationGuidance::missingOptional(
                                   QStringLiteral("support email"),
                                   QStringLiteral("Support emails help users get help and improve app ratings")))})
    , m_keywords(this, QStringLiteral("_keywords"), QString(),
                 {m_keywordsTrim.wrap(
                     textRule(kRequired, {ValidationCheck::tooLong(100), ValidationCheck::tooShort(10)}), 100)})
{
    // From here on the trim actions work, including those of findings made while the fields were
    // being constructed, as they share the same slots.
    m_appNameTrim.bind(&m_appName);
    m_subtitleTrim.bind(&m_subtitle);
    m_descriptionTrim.bind(&m_description);
    m_keywordsTrim.bind(&m_keywords);
}

ValidationResult AppEssentialsWithDSL::supportEmailCheck(const QString &value)
{
    // Empty text passes because the field is optional. The test is only for the sign itself, so
    // "a@" passes while "abc" fails, and that failure is invalid although its severity is a
    // warning.
    if (!value.isEmpty() && !value.contains(QLatin1Char('@')))
        return ValidationResult(false, ValidationSeverity::warning, QStringLiteral("Support email should contain @"),
                                std::nullopt, std::nullopt, BusinessImpact::suboptimal(QStringLiteral("Email format")),
                                std::nullopt, std::nullopt);
    return ValidationResult::valid();
}

// The one list behind the change check, the change description and the combined result. A new
// field must be added here, and also to saveChanges() and discardChanges(), which name the fields
// one by one.
QList<const Tracked<QString> *> AppEssentialsWithDSL::fields() const
{
    return {&m_appName, &m_subtitle, &m_description, &m_supportEmail, &m_keywords};
}

bool AppEssentialsWithDSL::hasUnsavedChanges() const
{
    // Kept in a local because both iterators must come from the same list; two calls to fields()
    // would give two lists.
    const auto all = fields();
    return std::any_of(all.cbegin(), all.cend(), [](const Tracked<QString> *field) { return field->hasChanged(); });
}

QString AppEssentialsWithDSL::changeDescription() const
{
    // Paired with fields() by index, so both need the same order and length. If the subtitle and
    // the keywords changed, the result is "subtitle, keywords".
    static const QStringList labels{QStringLiteral("app name"), QStringLiteral("subtitle"),
                                    QStringLiteral("description"), QStringLiteral("support email"),
                                    QStringLiteral("keywords")};
    const auto all = fields();
    QStringList changed;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i]->hasChanged())
            changed.append(labels[i]);
    }
    return changed.isEmpty() ? QStringLiteral("app essentials") : changed.join(QStringLiteral(", "));
}

ValidationResult AppEssentialsWithDSL::validationResult() const
{
    QList<ValidationResult> results;
    for (const Tracked<QString> *field : fields())
        results.append(field->validationResult());
    return ValidationResult::combine(results);
}

// Nothing is awaited, so the fields are all marked before the caller gets the task back, and no
// edit can slip in between.
QCoro::Task<void> AppEssentialsWithDSL::saveChanges()
{
    m_appName.markSaved();
    m_subtitle.markSaved();
    m_description.markSaved();
    m_supportEmail.markSaved();
    m_keywords.markSaved();
    co_return;
}

void AppEssentialsWithDSL::discardChanges()
{
    m_appName.discardChanges();
    m_subtitle.discardChanges();
    m_description.discardChanges();
    m_supportEmail.discardChanges();
    m_keywords.discardChanges();
}

QString businessImpactText(const BusinessImpact &impact)
{
    switch (impact.kind()) {
    case BusinessImpact::Kind::blocker: return QStringLiteral("blocker(%1)").arg(impact.text());
    // A rejection risk is shown by its level, unlike the other kinds, which show their text.
    case BusinessImpact::Kind::rejectionRisk: {
        QString severity;
        switch (impact.rejectionSeverity()) {
        case BusinessImpact::RejectionSeverity::high: severity = QStringLiteral("high"); break;
        case BusinessImpact::RejectionSeverity::medium: severity = QStringLiteral("medium"); break;
        case BusinessImpact::RejectionSeverity::low: severity = QStringLiteral("low"); break;
        }
        return QStringLiteral("rejectionRisk(%1)").arg(severity);
    }
    case BusinessImpact::Kind::suboptimal: return QStringLiteral("suboptimal(%1)").arg(impact.text());
    case BusinessImpact::Kind::opportunity: return QStringLiteral("opportunity(%1)").arg(impact.text());
    }
    // Reached only by a value outside the listed kinds.
    return {};
}

} // namespace vantro
