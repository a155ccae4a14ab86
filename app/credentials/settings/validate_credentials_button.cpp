/*
 * Turns the flags of a key check into one state with its symbol, title and colour, and applies
 * that to the pill. lookFor() decides without touching a button. The constructor uses it to
 * collect the titles that fix the width, and setFlags() uses it on each change, then hands the
 * result to setLook(), setBusy() and setScale().
 */
#include "validate_credentials_button.h"

#include "theme.h"

namespace tessaro {

// The first matching case wins, so the order is the priority: with hasError and isValidated both
// set, the look is failed or unchecked, never validated. isConfigured decides only when no check
// runs and none has failed or passed.
ValidateCredentialsButton::Look ValidateCredentialsButton::lookFor(bool isConfigured, bool isValidating,
                                                                   bool isValidated, bool hasError,
                                                                   const std::optional<QString> &customText,
                                                                   const std::optional<QString> &busyText,
                                                                   bool errorJudged)
{
    const QString idleTitle = customText.value_or(tr("Validate Credentials"));
    const QColor blue = theme::color(ColorRole::Blue);
    if (isValidating)
        return {State::validating, QString(), busyText.value_or(tr("Validating...")), blue};
    if (hasError && !errorJudged)
        return {State::unchecked, QStringLiteral("exclamationmark.triangle.fill"), idleTitle,
                theme::color(ColorRole::Orange)};
    if (hasError)
        return {State::failed, QStringLiteral("xmark.circle.fill"), idleTitle, theme::color(ColorRole::Red)};
    if (isValidated)
        return {State::validated, QStringLiteral("checkmark.circle.fill"), tr("Validated"),
                theme::color(ColorRole::Green)};
    if (isConfigured)
        return {State::ready, QStringLiteral("network"), idleTitle, blue};
    return {State::notConfigured, QStringLiteral("key.horizontal"), idleTitle, blue};
}

ValidateCredentialsButton::ValidateCredentialsButton(std::optional<QString> customText, QWidget *parent,
                                                     std::optional<QString> busyText)
    : PillButton(QStringLiteral("key.horizontal"), QString(), theme::color(ColorRole::Blue), parent)
    , m_customText(std::move(customText))
    , m_busyText(std::move(busyText))
{
    setObjectName(QStringLiteral("validateCredentialsButton"));
    // A starting check grows the pill a little and its wash changes colour;
    // both glide rather than jump.
    easeChanges(std::chrono::milliseconds(200), std::chrono::milliseconds(300));
    QStringList titles;
    // An error keeps the idle title, so hasError need not vary. The four rounds give the idle
    // title, "Validated" and the busy title twice; the repeat is harmless because only the widest
    // counts.
    for (const bool validating : {false, true}) {
        for (const bool validated : {false, true})
            titles << lookFor(true, validating, validated, false, m_customText, m_busyText).title;
    }
    setWidthTitles(titles);
    setFlags(false, false, false, false);
}

void ValidateCredentialsButton::setFlags(bool isConfigured, bool isValidating, bool isValidated, bool hasError,
                                         bool errorJudged)
{
    const Look look = lookFor(isConfigured, isValidating, isValidated, hasError, m_customText, m_busyText, errorJudged);
    m_state = look.state;
    // The wash is derived from the foreground, so a retry after a refusal eases it from red to
    // blue.
    setLook(look.symbol, look.title, look.foreground, theme::withOpacity(look.foreground, 0.1));
    setBusy(look.state == State::validating);
    setScale(isValidating ? 1.02 : 1.0);
    // Not disabled while the check runs: a disabled button hands its keyboard
    // focus to the next control, and a retry by keyboard would land there. A
    // busy button takes no press instead.
    setEnabled(isConfigured);
}

} // namespace tessaro
