#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantro {

// How serious a finding is. The order matters: default display priorities
// grow with it.
enum class ValidationSeverity { none, info, warning, error, critical };

// What a finding means for a store submission. Equal when the case and its
// payload are equal.
class BusinessImpact {
public:
    enum class Kind { blocker, rejectionRisk, suboptimal, opportunity };
    enum class RejectionSeverity { high, medium, low };

    static BusinessImpact blocker(const QString &reason);
    static BusinessImpact rejectionRisk(RejectionSeverity severity);
    static BusinessImpact suboptimal(const QString &area);
    static BusinessImpact opportunity(const QString &benefit);

    Kind kind() const { return m_kind; }
    // The text payload: the blocker's reason, the suboptimal area or the
    // opportunity's benefit; empty for a rejection risk.
    QString text() const { return m_text; }
    RejectionSeverity rejectionSeverity() const { return m_severity; }

    bool isBlocker() const { return m_kind == Kind::blocker; }
    bool isRejectionRisk() const { return m_kind == Kind::rejectionRisk; }
    bool isHighRejectionRisk() const { return isRejectionRisk() && m_severity == RejectionSeverity::high; }
    bool isSuboptimal() const { return m_kind == Kind::suboptimal; }
    bool isOpportunity() const { return m_kind == Kind::opportunity; }

    friend bool operator==(const BusinessImpact &a, const BusinessImpact &b);

private:
    BusinessImpact(Kind kind, QString text, RejectionSeverity severity);

    Kind m_kind;
    QString m_text;
    RejectionSeverity m_severity;
};

// What the user can do about a finding.
struct ActionGuidance {
    struct Action {
        // How an action resolves the finding. Equality ignores auto-fix
        // handlers (a callable cannot be compared): two autoFix values are
        // always equal.
        class ActionType {
        public:
            enum class Kind { autoFix, quickFix, manual, external };

            static ActionType autoFix(std::function<void()> handler);
            static ActionType quickFix(const QStringList &options);
            static ActionType manual(const QStringList &steps);
            static ActionType external(const QUrl &url);

            Kind kind() const { return m_kind; }
            // Calls the auto-fix handler; does nothing for other kinds.
            void runAutoFix() const;
            // The options of quickFix or the steps of manual; empty otherwise.
            QStringList items() const { return m_items; }
            QUrl url() const { return m_url; }

            friend bool operator==(const ActionType &a, const ActionType &b);

        private:
            explicit ActionType(Kind kind)
                : m_kind(kind)
            {
            }

            Kind m_kind;
            std::function<void()> m_handler;
            QStringList m_items;
            QUrl m_url;
        };

        QString title;
        QString description;
        ActionType type;

        friend bool operator==(const Action &, const Action &) = default;
    };

    Action primaryAction;
    QList<Action> alternativeActions;
    std::optional<QUrl> helpURL;
    std::optional<QString> estimatedTime;

    friend bool operator==(const ActionGuidance &, const ActionGuidance &) = default;
};

// When and how urgently a finding is shown.
struct DisplayBehavior {
    class DisplayTiming {
    public:
        enum class Kind { delayed, immediate, onInteraction, onBlur, onFocus };

        static DisplayTiming delayed(double seconds) { return DisplayTiming(Kind::delayed, seconds); }
        static DisplayTiming immediate() { return DisplayTiming(Kind::immediate); }
        static DisplayTiming onInteraction() { return DisplayTiming(Kind::onInteraction); }
        static DisplayTiming onBlur() { return DisplayTiming(Kind::onBlur); }
        static DisplayTiming onFocus() { return DisplayTiming(Kind::onFocus); }

        Kind kind() const { return m_kind; }
        // Only meaningful for delayed.
        double seconds() const { return m_seconds; }

        friend bool operator==(const DisplayTiming &a, const DisplayTiming &b)
        {
            return a.m_kind == b.m_kind && (a.m_kind != Kind::delayed || a.m_seconds == b.m_seconds);
        }

    private:
        explicit DisplayTiming(Kind kind, double seconds = 0.0)
            : m_kind(kind)
            , m_seconds(seconds)
        {
        }

        Kind m_kind;
        double m_seconds;
    };

    enum class DisplayStyle { critical, error, warning, suggestion, info };

    DisplayTiming timing;
    qint64 priority = 0;
    std::optional<DisplayStyle> style;

    friend bool operator==(const DisplayBehavior &, const DisplayBehavior &) = default;
};

// The immutable outcome of one validation: validity, severity, the text shown
// to the user and optional business context. Validation code returns these and
// never throws.
class ValidationResult {
public:
    // What an editor draws for a result.
    struct UIPresentation {
        enum class AnimationType { none, subtle, pulse };

        QString colorName; // "green", "blue", "orange" or "red"
        QString iconName;  // a symbol name for tessaro::Symbols
        bool shouldShowIndicator = true;
        QString displayMessage;
        AnimationType animationType = AnimationType::none;
    };

    ValidationResult(bool isValid, ValidationSeverity severity, const QString &message,
                     const std::optional<QString> &suggestedFix = std::nullopt);
    ValidationResult(bool isValid, ValidationSeverity severity, const QString &message,
                     const std::optional<QString> &suggestedFix, const std::optional<QString> &businessReason,
                     const std::optional<BusinessImpact> &businessImpact,
                     const std::optional<ActionGuidance> &actionGuidance,
                     const std::optional<DisplayBehavior> &displayBehavior);

    bool isValid() const { return m_isValid; }
    ValidationSeverity severity() const { return m_severity; }
    const QString &message() const { return m_message; }
    const std::optional<QString> &suggestedFix() const { return m_suggestedFix; }
    const std::optional<QString> &businessReason() const { return m_businessReason; }
    const std::optional<BusinessImpact> &businessImpact() const { return m_businessImpact; }
    const std::optional<ActionGuidance> &actionGuidance() const { return m_actionGuidance; }
    const std::optional<DisplayBehavior> &displayBehavior() const { return m_displayBehavior; }

    // Derived on each call.
    UIPresentation uiPresentation() const;
    // The display behaviour's priority, else 0/200/500/800/1000 by severity;
    // larger is more urgent.
    qint64 displayPriority() const;
    bool isOpportunity() const;
    // The message, then " • " and the business reason when there is one.
    QString fullMessage() const;
    // Invalid and critical, or a blocker impact (valid or not), or a high
    // rejection risk.
    bool blocksSubmission() const;
    bool showsImmediately() const;
    bool requiresImmediateAttention() const { return blocksSubmission() || showsImmediately(); }

    static qint64 defaultPriority(ValidationSeverity severity);

    // The shared results, handed out as copies.
    static ValidationResult valid();
    static ValidationResult invalid();
    static ValidationResult warning();
    static ValidationResult info();
    static ValidationResult validRequired();

    // Factories. Field names are lower-cased where they appear inside a sentence.
    static ValidationResult validRequired(const QString &field);
    static ValidationResult failure(ValidationSeverity severity, const QString &message,
                                    const std::optional<QString> &suggestedFix = std::nullopt);
    static ValidationResult invalid(ValidationSeverity severity, const QString &message,
                                    const std::optional<QString> &suggestedFix = std::nullopt);
    static ValidationResult info(const QString &message, const std::optional<QString> &suggestedFix = std::nullopt);
    static ValidationResult required(const QString &field, const std::optional<QString> &reason = std::nullopt);
    // Critical when current is more than twice the limit, else error.
    static ValidationResult tooLong(const QString &field, qint64 limit, qint64 current, std::function<void()> autoFix);
    static ValidationResult missingOptional(const QString &field, const QString &benefit, const QStringList &helpSteps);
    static ValidationResult opportunity(const QString &title, const QString &benefit,
                                        const ActionGuidance::Action &action);
    static ValidationResult invalidFormat(const QString &field, const QString &expectedFormat);

    // The one result that governs a list: the most urgent failure (earliest
    // on ties); else the first opportunity, warning, info or plain valid
    // result, tested in that order; `valid` for an empty list.
    static ValidationResult combine(const QList<ValidationResult> &results);

    // The help link of the too-long guidance. Set once at start-up.
    static QUrl tooLongHelpUrl();
    static void setTooLongHelpUrl(const QUrl &url);

    friend bool operator==(const ValidationResult &, const ValidationResult &) = default;

private:
    bool m_isValid;
    ValidationSeverity m_severity;
    QString m_message;
    std::optional<QString> m_suggestedFix;
    std::optional<QString> m_businessReason;
    std::optional<BusinessImpact> m_businessImpact;
    std::optional<ActionGuidance> m_actionGuidance;
    std::optional<DisplayBehavior> m_displayBehavior;
};

} // namespace vantro
