#pragma once

#include "api_key_profile.h"

#include <QDateTime>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tessaro {

class ConnectionDetail;
class PillButton;

namespace kit {
class PanelWidget;
class SymbolView;
} // namespace kit

// Whether the application is connected: connected only once a request signed
// with the active key has succeeded; an active key never checked (or refused
// at its last check, or not checked for an outage) shows as not verified,
// with a button to check it, and in every state with its masked identifiers,
// so the card says which key it is; no active key shows the
// not-connected state with a button to add the first key (or, with keys
// stored, to add another: one of them is then activated from the list).
class ConnectionStatusSection : public QWidget {
    Q_OBJECT
public:
    ConnectionStatusSection(const std::optional<APIKeyProfile> &activeKey, std::function<void()> onAddFirstKey,
                            std::function<void()> onVerify = {}, QWidget *parent = nullptr, bool keysStored = false,
                            std::optional<QString> unjudged = std::nullopt,
                            std::optional<QDateTime> checkPassedBefore = std::nullopt);

    bool isConnected() const { return m_connected; }
    QString headline() const;
    // Null while connected.
    PillButton *addFirstKeyButton() const { return m_addFirstKey; }
    // Only while the active key has no check that passed to show: not
    // connected, or connected with a key never verified.
    PillButton *verifyButton() const { return offersVerify() ? m_verifyButton : nullptr; }
    // Shows a new state of the same active key in place; false when the
    // state is another card's (another key, or none), to be built anew.
    bool showState(const std::optional<APIKeyProfile> &activeKey, bool keysStored,
                   const std::optional<QString> &unjudged, const std::optional<QDateTime> &checkPassedBefore);
    // The state of a check of the active key started here: busy while it
    // runs, and why it failed when it did.
    void setCheckState(bool checking, const std::optional<QString> &failure);
    // What the user is told of the failure, and the service's words for it.
    QString checkFailureText() const;
    QString checkFailureDetail() const;
    // The "Verified" time while connected; the reason while not connected.
    QString verifiedText() const;
    // Whether the details of the active key show its identifiers: the Team
    // badge's tooltip then tells the whole issuer ID, as they do.
    void showIdentifiers(bool shown);
    QString teamToolTip() const;
    // The Key ID and Team badges' values, as shown (none while hidden).
    QStringList identifierTexts() const;
    QString reasonText() const;
    bool isTicking() const { return m_tick.isActive(); }
    int nextTickIn() const { return m_tick.isActive() ? m_tick.remainingTime() : -1; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyState(const std::optional<QDateTime> &checkPassedBefore);
    // The headline and the words under it for the state shown.
    void showWords();
    // A failed check's words show while there are any to tell.
    void showFailure();
    static void setTextInPlace(QLabel *label, const QString &text);
    static QStringList headlines();
    bool offersVerify() const;
    static QString usingText(const QString &name);
    static QString waitingText(const QString &name);
    static QString checkingText(const QString &name);
    static QString refusedText(const QString &name, const QString &ago);
    static QString refusedAppsText(const QString &name, const QString &passedAgo, const QString &ago);
    static QString unjudgedText(const QString &name, const QString &outage);
    static QStringList outageSamples();

    // Relative times stay true while shown: they are redrawn when their words change.
    void refreshTimes();

    // Why the service could not judge the active key just now, when it could not.
    std::optional<QString> m_unjudged;
    // The active key's check passed then, and the apps were refused with it since.
    std::optional<QDateTime> m_checkPassedBefore;
    bool m_connected;
    // A check of the active key runs: the card says so, not what an earlier one found.
    bool m_checking = false;
    std::optional<APIKeyProfile> m_activeKey;
    QTimer m_tick;
    ConnectionDetail *m_verified = nullptr;
    ConnectionDetail *m_team = nullptr;
    ConnectionDetail *m_keyIDDetail = nullptr;
    QLabel *m_why = nullptr;
    QLabel *m_headline = nullptr;
    PillButton *m_addFirstKey = nullptr;
    PillButton *m_verifyButton = nullptr;
    QLabel *m_failure = nullptr;
    kit::PanelWidget *m_panel = nullptr;
    kit::SymbolView *m_symbol = nullptr;
    kit::SymbolView *m_headerSymbol = nullptr;
    QWidget *m_details = nullptr;
};

} // namespace tessaro
