#pragma once

#include "api_key_profile.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace tessaro {

class SecretStore;

// The application's App Store Connect credentials: the list of API key
// profiles and the three items of the older single-key form, all kept in the
// keychain. `load()` reads them once at start; afterwards the in-memory values
// are what the keychain holds: they change only after a write succeeded.
//
// Every write operation throws SecretStoreError when the keychain refuses it;
// nothing in memory changes then. Operations run one after another in call
// order, each starting from the state the previous one left.
class UserSettings : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView apiKeyName{"APIKey"};
    static constexpr QLatin1StringView apiKeyIDName{"APIKeyID"};
    static constexpr QLatin1StringView apiKeyIssuerName{"APIKeyIssuer"};
    static constexpr QLatin1StringView apiKeyProfilesName{"APIKeyProfiles"};

    explicit UserSettings(SecretStore &store, QObject *parent = nullptr);

    // Reads the four items. Never throws: an item that cannot be read counts as
    // absent, except that the profile list is then not overwritten until it
    // could be read (see `profilesReadFailure`). The profile list comes first,
    // as it alone decides what the first window shows: `profilesLoaded` is
    // emitted once it has been read, `loaded` once all four have.
    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }
    bool hasLoadedProfiles() const { return m_profilesLoaded; }
    // Why the stored profile list could not be read at start, if it could not.
    std::optional<QString> profilesReadFailure() const { return m_profilesReadFailure; }
    // Why the stored profile list could not be decoded, if it could not. Such a
    // list reads as empty; its bytes are first copied to a backup item of their
    // own (at load, else before anything replaces the list: a write waits for
    // the copy), which no later operation writes over.
    std::optional<QString> profilesDecodeFailure() const { return m_profilesDecodeFailure; }
    // The account of that backup item, once the copy is made.
    std::optional<QString> profilesBackupAccount() const { return m_profilesBackupAccount; }

    const std::optional<QString> &apiKey() const { return m_apiKey; }
    const std::optional<QString> &apiKeyID() const { return m_apiKeyID; }
    const std::optional<QString> &apiKeyIssuer() const { return m_apiKeyIssuer; }
    const APIKeyProfileList &apiKeyProfiles() const { return m_profiles; }
    // Id of the first active profile, null when none is active.
    QUuid activeProfileId() const;

    QCoro::Task<void> clearLegacyCredentials();
    // Writes the single-key items "APIKeyID", "APIKeyIssuer" and "APIKey", in
    // that order, as given; each value is kept once its item is written.
    QCoro::Task<void> saveLegacyCredentials(QString keyID, QString issuerID, QString privateKey);
    QCoro::Task<void> saveAPIKeyProfiles(APIKeyProfileList profiles);
    // Applies `change` to the list as it stands when this operation's turn
    // comes and stores the result; a change that returns nullopt stores nothing.
    QCoro::Task<void>
    changeAPIKeyProfiles(std::function<std::optional<APIKeyProfileList>(const APIKeyProfileList &)> change);
    QCoro::Task<void> removeAPIKeyProfile(QUuid id);
    // Makes the profile the only active one and mirrors its values into the
    // single-key items. An unknown id leaves no profile active.
    QCoro::Task<void> setActiveAPIKeyProfile(QUuid id);

    // How the service last answered a request signed with a key in this run.
    struct KeyAnswer {
        bool accepted = false;
        QDateTime at;
        // Why it was refused (or went unanswered); empty when accepted.
        QString detail;
        // False when the service gave no word on the key: no connection, a
        // failing or busy service.
        bool judged = true;
        // A refusal that came right after a check of the key passed, the check
        // having overruled the refusal before it: when that check passed.
        std::optional<QDateTime> afterPassedCheck = std::nullopt;
    };
    // Requests signed with this very key succeeded in this run (apps were
    // loaded with it): the key settings do not call it unverified. Kept in
    // memory only, so nothing waits on the keychain for it.
    void noteWorkingKey(const APIKeyProfile &profile);
    // The service refused a request signed with this very key as unauthorized.
    void noteRefusedKey(const APIKeyProfile &profile, const QString &detail);
    // Requests signed with this very key got no word on it (no connection, a
    // failing or busy service): what was known of the key stands, but it is
    // not shown as working now.
    void noteUnjudgedKey(const APIKeyProfile &profile, const QString &detail);
    // The last answer for this very key (same id and key material), if any came.
    std::optional<KeyAnswer> keyAnswer(const APIKeyProfile &profile) const;
    bool keyHasWorked(const APIKeyProfile &profile) const;

    // What a change of the active key left to tell ("… is now the active
    // key"). The screen that made the change is rebuilt with the connection,
    // so the words live here, for wherever the user lands; in memory only.
    const QString &keyNotice() const { return m_keyNotice; }
    void setKeyNotice(const QString &text);

    // Where the key page stood as the user changed the active key from it
    // (the key active then, and how far the page was scrolled): the page
    // built anew with the connection that change makes stands there again.
    // In memory only; taken once.
    struct KeyPagePlace {
        QUuid activeBefore;
        int scrolled = 0;
        // Where the keys' list stood in the view, when it was shown: the
        // page built anew stands so that it stands there again, whatever
        // notice comes above it.
        std::optional<int> listAt;
        // The control the focus goes to on the page built anew, in the place
        // of one the change took away: the row of `key`, never its remove
        // button (a Space pressed on would ask to remove the next key too),
        // or the add button when `key` is null.
        struct Focus {
            QUuid key;
        };
        std::optional<Focus> focus;
    };
    void setKeyPagePlace(const KeyPagePlace &place) { m_keyPagePlace = place; }
    std::optional<KeyPagePlace> takeKeyPagePlace() { return std::exchange(m_keyPagePlace, std::nullopt); }

signals:
    void apiKeyProfilesChanged();
    void workingKeysChanged();
    // The id of the first active profile changed (null: none is active).
    void activeProfileIdChanged(const QUuid &id);
    void legacyCredentialsChanged();
    void keyNoticeChanged();
    // The profile list has been read (and, if it did not decode, backed up).
    void profilesLoaded();
    // A stored list that could not be decoded was copied to its backup item.
    void profilesBackupChanged();
    void loaded();
    // Internal: one queued operation ended and the next may start.
    void turnEnded();

private:
    class Turn;
    QCoro::Task<void> waitForTurn();
    void endTurn();

    QCoro::Task<void> storeProfiles(APIKeyProfileList profiles);
    QCoro::Task<void> writeItem(QString account, QByteArray bytes);
    QCoro::Task<void> rereadProfilesIfNeeded();
    QCoro::Task<void> backUpUndecodedProfiles();
    void replaceProfiles(APIKeyProfileList profiles);

    SecretStore &m_store;
    bool m_loaded = false;
    bool m_profilesLoaded = false;
    std::optional<QString> m_profilesReadFailure;
    std::optional<QString> m_profilesDecodeFailure;
    // The bytes of an undecodable list until their backup copy is made.
    std::optional<QByteArray> m_undecodedProfiles;
    std::optional<QString> m_profilesBackupAccount;
    std::optional<QString> m_apiKey;
    std::optional<QString> m_apiKeyID;
    std::optional<QString> m_apiKeyIssuer;
    APIKeyProfileList m_profiles;
    void noteKeyAnswer(const APIKeyProfile &profile, KeyAnswer answer);
    QList<std::pair<APIKeyProfile, KeyAnswer>> m_keyAnswers;
    QString m_keyNotice;
    std::optional<KeyPagePlace> m_keyPagePlace;
    quint64 m_nextTicket = 0;
    quint64 m_servedTicket = 0;
};

// What the screens that list keys tell the user when the stored list could not
// be decoded: that earlier keys could not be read, and where their data is kept.
std::optional<QString> undecodedProfilesNotice(const UserSettings &settings);
// What to tell the user when the stored profile list could not be read at
// start: that it could not, why, and that nothing was changed.
std::optional<QString> unreadableProfilesNotice(const UserSettings &settings);

} // namespace tessaro
