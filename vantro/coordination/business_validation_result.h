#pragma once

#include "validation_result.h"

#include <QString>

#include <optional>

namespace vantro {

// When a business finding is shown. Same cases as DisplayBehavior's timing,
// but a type of its own with no conversion between the two.
class DisplayTiming {
public:
    enum class Kind { delayed, immediate, onInteraction, onBlur, onFocus };

    static DisplayTiming delayed(double seconds) { return DisplayTiming(Kind::delayed, seconds); }
    static DisplayTiming immediate() { return DisplayTiming(Kind::immediate); }
    static DisplayTiming onInteraction() { return DisplayTiming(Kind::onInteraction); }
    static DisplayTiming onBlur() { return DisplayTiming(Kind::onBlur); }
    static DisplayTiming onFocus() { return DisplayTiming(Kind::onFocus); }

    Kind kind() const { return m_kind; }
    double seconds() const { return m_seconds; }

private:
    explicit DisplayTiming(Kind kind, double seconds = 0.0)
        : m_kind(kind)
        , m_seconds(seconds)
    {
    }

    Kind m_kind;
    double m_seconds;
};

enum class ValidationColorScheme { critical, error, warning, suggestion, opportunity };

// A finding told in business terms, convertible to a ValidationResult.
struct BusinessValidationResult {
    BusinessImpact businessImpact;
    bool blocksSubmission = false;
    QString userMessage;
    std::optional<QString> businessReason;
    std::optional<ActionGuidance> actionGuidance;
    DisplayTiming displayTiming = DisplayTiming::immediate();
    qint64 visualPriority = 0;

    // True for suboptimal and opportunity impacts, whatever blocksSubmission says.
    bool isSuccess() const;
    bool shouldShowImmediately() const { return displayTiming.kind() == DisplayTiming::Kind::immediate; }
    ValidationColorScheme colorScheme() const;
    // Validity from blocksSubmission, severity from the impact, the primary
    // action's description as the suggested fix; nothing else carries over.
    ValidationResult asLegacyResult() const;
};

} // namespace vantro
