#pragma once

#include "validation_result.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// A small declarative language for the rules of text fields: one requirement,
// checks run in order (the first finding wins) and optional guidance shown
// when no check found anything.
namespace vantro {

using TextRule = std::function<ValidationResult(const QString &)>;

enum class ValidationRequirement { required, optional };

class ValidationCheck {
public:
    // The trimmed value is longer / shorter than the given number of
    // user-perceived characters.
    static ValidationCheck tooLong(qint64 maximum);
    static ValidationCheck tooShort(qint64 minimum);
    // Always decides: called with the value as entered (not trimmed).
    static ValidationCheck custom(TextRule check);
    // The trimmed value is empty.
    static ValidationCheck empty();

    std::optional<ValidationResult> evaluate(const QString &value, const QString &trimmed, qint64 length,
                                             const QString &field) const;

private:
    enum class Kind { tooLong, tooShort, custom, empty };
    ValidationCheck(Kind kind, qint64 limit, TextRule check);

    Kind m_kind;
    qint64 m_limit;
    TextRule m_check;
};

class ValidationGuidance {
public:
    // Shown for an empty optional field: "Consider adding " + what.
    static ValidationGuidance missingOptional(const QString &what, const QString &benefit);
    // Shown for an empty field.
    static ValidationGuidance opportunity(const QString &title, const QString &benefit,
                                          const ActionGuidance::Action &action);
    // Shown whenever no check found anything.
    static ValidationGuidance custom(const ValidationResult &result);

    std::optional<ValidationResult> evaluate(bool isEmpty, ValidationRequirement requirement) const;

private:
    enum class Kind { missingOptional, opportunity, custom };
    ValidationGuidance(Kind kind, QString title, QString benefit, std::optional<ActionGuidance::Action> action,
                       std::optional<ValidationResult> result);

    Kind m_kind;
    QString m_title;
    QString m_benefit;
    std::optional<ActionGuidance::Action> m_action;
    std::optional<ValidationResult> m_result;
};

// Number of user-perceived characters (grapheme clusters) of `text`.
qint64 graphemeCount(const QString &text);

// The one rule a text field declared in the rule language runs.
TextRule textRule(ValidationRequirement requirement, const QList<ValidationCheck> &checks,
                  const std::optional<ValidationGuidance> &guidance = std::nullopt,
                  const QString &field = QStringLiteral("Field"));

// Validates a selection against the value that stands for nothing chosen.
template<typename Value>
std::function<ValidationResult(const Value &)> selectionRule(ValidationRequirement requirement, const Value &empty,
                                                             const QString &field);

// Rules of the preset store-text fields.
TextRule appNameRule();
TextRule subtitleRule();
TextRule descriptionRule();
TextRule keywordsRule();
TextRule supportURLRule();

namespace detail {
ValidationResult selectionResult(ValidationRequirement requirement, bool isEmpty, const QString &field);
}

template<typename Value>
std::function<ValidationResult(const Value &)> selectionRule(ValidationRequirement requirement, const Value &empty,
                                                             const QString &field)
{
    return [requirement, empty, field](const Value &value) {
        return detail::selectionResult(requirement, value == empty, field);
    };
}

} // namespace vantro
