#pragma once

#include <QtGlobal>

namespace vantro {

// Settings carried through the coordination layer for its callers; nothing in
// the library branches on them.
struct SubmissionConfiguration {
    enum class AutoSubmitStrategy { manual, automatic, onValidationSuccess, onCompletion };

    class ValidationStrategy {
    public:
        enum class Kind { debounced, immediate, onDemand, batch };

        static ValidationStrategy debounced(qint64 milliseconds) { return {Kind::debounced, milliseconds}; }
        static ValidationStrategy immediate() { return {Kind::immediate, 0}; }
        static ValidationStrategy onDemand() { return {Kind::onDemand, 0}; }
        static ValidationStrategy batch() { return {Kind::batch, 0}; }

        Kind kind() const { return m_kind; }
        // The debounce time of `debounced`; 0 for the other kinds.
        qint64 milliseconds() const { return m_milliseconds; }

    private:
        ValidationStrategy(Kind kind, qint64 milliseconds)
            : m_kind(kind)
            , m_milliseconds(milliseconds)
        {
        }

        Kind m_kind;
        qint64 m_milliseconds;
    };

    bool enableChangeTracking;
    bool enableValidation;
    bool enableCompletionGuide;
    AutoSubmitStrategy autoSubmitStrategy;
    ValidationStrategy validationStrategy;
    qint64 maxConcurrentValidations;

    // All three switches on, manual submission, validation debounced by
    // 300 ms, at most 3 validations at a time.
    static const SubmissionConfiguration &defaultConfiguration();
};

} // namespace vantro
