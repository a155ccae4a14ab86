#pragma once

#include "pill_button.h"

#include <optional>

namespace tessaro {

// The compact button that starts a key check and shows its progress and
// outcome. A running check hides an earlier error, an error hides an earlier
// success. A check the service could not answer (unreachable, busy) refused
// nothing: it shows as not checked, a warning, never as a refusal. Disabled while not configured; while a check runs it keeps its
// focus but is busy, and its owner ignores presses.
class ValidateCredentialsButton : public PillButton {
    Q_OBJECT
public:
    enum class State { validating, failed, unchecked, validated, ready, notConfigured };
    Q_ENUM(State)

    struct Look {
        State state;
        QString symbol; // empty while validating: a spinner is drawn instead
        QString title;
        QColor foreground;
    };
    // `busyText`: the title while a check runs, when not "Validating...".
    // `errorJudged`: the error is the service's word on the key, not a check
    // that could not be answered.
    static Look lookFor(bool isConfigured, bool isValidating, bool isValidated, bool hasError,
                        const std::optional<QString> &customText, const std::optional<QString> &busyText = {},
                        bool errorJudged = true);

    explicit ValidateCredentialsButton(std::optional<QString> customText = std::nullopt, QWidget *parent = nullptr,
                                       std::optional<QString> busyText = std::nullopt);

    void setFlags(bool isConfigured, bool isValidating, bool isValidated, bool hasError, bool errorJudged = true);
    State state() const { return m_state; }

private:
    std::optional<QString> m_customText;
    std::optional<QString> m_busyText;
    State m_state = State::notConfigured;
};

} // namespace tessaro
