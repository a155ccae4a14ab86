/*
 * Keeps the credentials in memory in step with their keychain items, which are reached through
 * SecretStore. The coroutines that load or change them take a ticket in waitForTurn() and hold a
 * Turn until they finish, so their suspensions cannot interleave. Changes to the profile list meet
 * in storeProfiles(), which makes sure the list could be read, backs up undecodable bytes, writes,
 * and only then replaces the list in memory and signals. Key answers, the key notice and the page
 * place live in memory only and bypass the queue.
 */
#include "user_settings.h"

#include "secret_store.h"
#include "statistics_log.h"

#include <algorithm>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QScopeGuard>
#include <QStringDecoder>

#include <QCoroSignal>

namespace tessaro {

namespace {

// Absent bytes and bytes that are not valid UTF-8 both give nullopt, while an item that is present
// but empty gives an empty text. The decoder knows of an error only after decode() has run.
std::optional<QString> utf8Text(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// Ends the current turn when the operation's coroutine is left, by return or by exception, so a
// failed write cannot block the queue. Create it only after waitForTurn() has finished. It cannot
// be copied, as a second destructor would advance the queue twice.
class UserSettings::Turn {
public:
    explicit Turn(UserSettings &settings)
        : m_settings(settings)
    {
    }
    ~Turn() { m_settings.endTurn(); }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;

private:
    UserSettings &m_settings;
};

UserSettings::UserSettings(SecretStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

QUuid UserSettings::activeProfileId() const
{
    const auto active = profiles::activeProfile(m_profiles);
    return active ? active->id : QUuid();
}

// Tickets are served in the order of the calls. The first operation draws 0, equal to
// m_servedTicket, and goes on at once; the second draws 1 and waits until endTurn() raises the
// served number to 1. Each end of a turn reaches all waiters, hence the loop. An operation that
// holds a turn must not await another queued one: it would wait for itself.
QCoro::Task<void> UserSettings::waitForTurn()
{
    const quint64 ticket = m_nextTicket++;
    while (m_servedTicket != ticket)
        co_await qCoro(this, &UserSettings::turnEnded);
}

void UserSettings::endTurn()
{
    // Raised before the signal, because the waiters compare their ticket with it when they wake.
    ++m_servedTicket;
    emit turnEnded();
}

QCoro::Task<void> UserSettings::load()
{
    co_await waitForTurn();
    Turn turn(*this);

    // A refused read is logged and counts as an absent item, so one failure does not keep the
    // other items from loading.
    const auto readLegacy = [this](QLatin1StringView account) -> QCoro::Task<std::optional<QString>> {
        try {
            co_return utf8Text(co_await m_store.read(QString(account)));
        } catch (const SecretStoreError &error) {
            qCCritical(lcStatistics).noquote() << error.what();
            co_return std::nullopt;
        }
    };
    // Each read is a round trip to the keychain, and the keychain answers one
    // at a time: the first window waits only for the list it needs.
    m_profilesReadFailure.reset();
    m_profilesDecodeFailure.reset();
    m_undecodedProfiles.reset();
    m_profilesBackupAccount.reset();
    co_await rereadProfilesIfNeeded();
    // The copy is made at once so the user can be told where it is; if the
    // keychain refuses it now, the first write over the list tries again.
    try {
        co_await backUpUndecodedProfiles();
    } catch (const SecretStoreError &error) {
        qCCritical(lcStatistics).noquote() << "Failed to back up the undecodable API key profiles:" << error.what();
    }
    // Reached also when the list could not be read or decoded; receivers learn that from
    // profilesReadFailure() and profilesDecodeFailure().
    m_profilesLoaded = true;
    emit profilesLoaded();

    m_apiKey = co_await readLegacy(apiKeyName);
    m_apiKeyID = co_await readLegacy(apiKeyIDName);
    m_apiKeyIssuer = co_await readLegacy(apiKeyIssuerName);
    emit legacyCredentialsChanged();
    // Set while the turn is still held, so operations queued during the load find it true and read
    // the list again only if reading it had failed.
    m_loaded = true;
    emit loaded();
}

// Reads the list until one read has succeeded after loading: before load() is done each operation
// reads it afresh, later only a recorded read failure leads to another try. It does not throw;
// callers check m_profilesReadFailure. The caller must hold the turn.
QCoro::Task<void> UserSettings::rereadProfilesIfNeeded()
{
    if (m_loaded && !m_profilesReadFailure)
        co_return;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await m_store.read(QString(apiKeyProfilesName));
    } catch (const SecretStoreError &error) {
        // A list that exists but cannot be read now must not be replaced by a
        // shorter one later; writes wait until it could be read.
        m_profilesReadFailure = QString::fromUtf8(error.what());
        qCCritical(lcStatistics).noquote() << "Failed to read API key profiles:" << error.what();
        co_return;
    }
    m_profilesReadFailure.reset();
    APIKeyProfileList list;
    // A missing item is no failure: the list is simply empty, as before the first key is stored.
    if (bytes) {
        try {
            list = profiles::decode(*bytes);
        } catch (const ProfileDecodeError &error) {
            qCCritical(lcStatistics).noquote() << "Failed to decode API key profiles:" << error.what();
            // App Store Connect hands out a private key only once: these bytes
            // may be the only copy of the user's keys.
            m_profilesDecodeFailure = QString::fromUtf8(error.what());
            // Keeping the bytes makes the next backUpUndecodedProfiles() copy them before the item
            // is written over.
            m_undecodedProfiles = *bytes;
        }
    }
    replaceProfiles(std::move(list));
}

namespace {

// Name and active state do not count, so a renamed key keeps its last answer, while an id whose
// key material was replaced starts without one.
bool sameKey(const APIKeyProfile &a, const APIKeyProfile &b)
{
    return a.id == b.id && a.keyID == b.keyID && a.issuerID == b.issuerID && a.privateKey == b.privateKey;
}

} // namespace

void UserSettings::noteWorkingKey(const APIKeyProfile &profile)
{
    noteKeyAnswer(profile, {true, QDateTime::currentDateTimeUtc(), {}});
}

void UserSettings::noteRefusedKey(const APIKeyProfile &profile, const QString &detail)
{
    KeyAnswer answer{false, QDateTime::currentDateTimeUtc(), detail, true};
    // Refused, checked and passed, refused again: the screens tell the check too.
    const std::optional<KeyAnswer> before = keyAnswer(profile);
    // Refused at 10:00, check passed at 10:05, refused again now: the answer carries 10:05. Had
    // the check passed at 9:55, the earlier refusal would be the newer word and the field stays
    // empty. An unjudged answer in between also leaves it empty.
    if (before && before->judged && !before->accepted && profile.isValid && profile.lastValidated &&
        *profile.lastValidated > before->at)
        answer.afterPassedCheck = profile.lastValidated;
    noteKeyAnswer(profile, std::move(answer));
}

void UserSettings::noteUnjudgedKey(const APIKeyProfile &profile, const QString &detail)
{
    // This replaces an accepted answer too, so keyHasWorked() is false until a request succeeds
    // again.
    noteKeyAnswer(profile, {false, QDateTime::currentDateTimeUtc(), detail, false});
}

// Holds one entry per key as sameKey() tells them apart, with the latest answer only. The signal
// follows the change, so receivers can ask keyAnswer() at once.
void UserSettings::noteKeyAnswer(const APIKeyProfile &profile, KeyAnswer answer)
{
    for (auto &[known, last] : m_keyAnswers) {
        if (sameKey(known, profile)) {
            last = std::move(answer);
            emit workingKeysChanged();
            return;
        }
    }
    m_keyAnswers.append({profile, std::move(answer)});
    emit workingKeysChanged();
}

std::optional<UserSettings::KeyAnswer> UserSettings::keyAnswer(const APIKeyProfile &profile) const
{
    for (const auto &[known, last] : m_keyAnswers) {
        if (sameKey(known, profile))
            return last;
    }
    return std::nullopt;
}

bool UserSettings::keyHasWorked(const APIKeyProfile &profile) const
{
    const std::optional<KeyAnswer> answer = keyAnswer(profile);
    return answer && answer->accepted;
}

// The one place that assigns m_profiles. The old active id and the comparison are taken before the
// list is moved in, and both signals come after, so receivers see the new list. Renaming the
// active profile emits only apiKeyProfilesChanged; an equal list emits nothing.
void UserSettings::replaceProfiles(APIKeyProfileList list)
{
    const QUuid previousActive = activeProfileId();
    const bool changed = list != m_profiles;
    m_profiles = std::move(list);
    if (changed)
        emit apiKeyProfilesChanged();
    const QUuid active = activeProfileId();
    if (active != previousActive)
        emit activeProfileIdChanged(active);
}

// Takes its arguments by value, as the coroutine may outlive the caller's temporaries. The error
// is logged and thrown on, which stops the caller before it updates its value in memory.
QCoro::Task<void> UserSettings::writeItem(QString account, QByteArray bytes)
{
    try {
        co_await m_store.write(account, std::move(bytes));
    } catch (const SecretStoreError &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("Keychain error for key '%1': %2").arg(account, error.detail());
        throw;
    }
    qCInfo(lcStatistics).noquote() << "Keychain item added successfully for key:" << account;
}

QCoro::Task<void> UserSettings::backUpUndecodedProfiles()
{
    if (!m_undecodedProfiles)
        co_return;
    const QByteArray bytes = *m_undecodedProfiles;
    // Named after the content, so a restart finds the copy it made before
    // instead of making another; an item of that name holding anything else is
    // never written over.
    const QString base =
        QString(apiKeyProfilesName) + QStringLiteral(".unreadable-") +
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12));
    QString account = base;
    // Tries the plain name, then "-2", "-3" and so on, until a name is free or already holds the
    // same bytes. In the latter case nothing is written.
    for (int attempt = 2;; ++attempt) {
        const std::optional<QByteArray> existing = co_await m_store.read(account);
        if (!existing) {
            co_await writeItem(account, bytes);
            break;
        }
        if (*existing == bytes)
            break;
        account = base + u'-' + QString::number(attempt);
    }
    // Reached only once the copy exists. If reading or writing throws, the bytes stay pending and
    // the next storeProfiles() tries again.
    m_undecodedProfiles.reset();
    m_profilesBackupAccount = account;
    qCWarning(lcStatistics).noquote() << "The undecodable API key profiles are kept in keychain item" << account;
    emit profilesBackupChanged();
}

// The shared write path for the profile list. It does not queue itself, so the caller must already
// hold the turn. The order matters: an unreadable list stops the write, an undecodable one is
// copied first, and memory follows only after the keychain accepted the new list.
QCoro::Task<void> UserSettings::storeProfiles(APIKeyProfileList list)
{
    co_await rereadProfilesIfNeeded();
    if (m_profilesReadFailure)
        throw SecretStoreError(SecretStoreError::Operation::Read, QString(apiKeyProfilesName), *m_profilesReadFailure);
    // Throws when the copy cannot be made: the list is then not replaced.
    co_await backUpUndecodedProfiles();
    qCDebug(lcStatistics).noquote() << "Saving API key profiles:" << profiles::describe(list);
    co_await writeItem(QString(apiKeyProfilesName), profiles::encode(list));
    replaceProfiles(std::move(list));
}

// Replaces the whole list, including what operations queued earlier have stored. A change that
// builds on the current list belongs in changeAPIKeyProfiles().
QCoro::Task<void> UserSettings::saveAPIKeyProfiles(APIKeyProfileList list)
{
    co_await waitForTurn();
    Turn turn(*this);
    co_await storeProfiles(std::move(list));
}

QCoro::Task<void>
UserSettings::changeAPIKeyProfiles(std::function<std::optional<APIKeyProfileList>(const APIKeyProfileList &)> change)
{
    co_await waitForTurn();
    Turn turn(*this);
    co_await rereadProfilesIfNeeded();
    if (m_profilesReadFailure)
        throw SecretStoreError(SecretStoreError::Operation::Read, QString(apiKeyProfilesName), *m_profilesReadFailure);
    // `change` runs without a suspension and within the turn, so the list it sees cannot be
    // altered by another queued operation before the result is stored. Should it throw, the Turn
    // still ends.
    std::optional<APIKeyProfileList> changed = change(m_profiles);
    if (changed)
        co_await storeProfiles(std::move(*changed));
}

QCoro::Task<void> UserSettings::removeAPIKeyProfile(QUuid id)
{
    co_await waitForTurn();
    Turn turn(*this);
    co_await rereadProfilesIfNeeded();
    qCDebug(lcStatistics).noquote() << QStringLiteral("Removing API key profile with ID: %1, current profiles: %2")
                                           .arg(id.toString(QUuid::WithoutBraces).toUpper(),
                                                profiles::describe(m_profiles));
    // Writes the profile list only; the single-key items keep their values.
    co_await storeProfiles(profiles::removingById(m_profiles, id));
}

QCoro::Task<void> UserSettings::setActiveAPIKeyProfile(QUuid id)
{
    co_await waitForTurn();
    Turn turn(*this);
    co_await rereadProfilesIfNeeded();
    APIKeyProfileList list = profiles::activatingById(m_profiles, id);
    // Taken before the list is moved away. For an unknown id it is empty: the list is stored with
    // no active profile and the single-key items are left alone.
    const std::optional<APIKeyProfile> active = profiles::activeProfile(list);
    co_await storeProfiles(std::move(list));
    if (!active)
        co_return;
    // Each item that was written is announced, even when a later one fails.
    const auto announce = qScopeGuard([this] { emit legacyCredentialsChanged(); });
    // Each value in memory follows its own write, so if a later write throws, the values already
    // assigned match their items. The guard was created after the Turn and therefore signals while
    // the turn is still held; an operation started by a receiver waits for its place.
    co_await writeItem(QString(apiKeyName), active->privateKey.toUtf8());
    m_apiKey = active->privateKey;
    co_await writeItem(QString(apiKeyIDName), active->keyID.toUtf8());
    m_apiKeyID = active->keyID;
    co_await writeItem(QString(apiKeyIssuerName), active->issuerID.toUtf8());
    m_apiKeyIssuer = active->issuerID;
}

QCoro::Task<void> UserSettings::saveLegacyCredentials(QString keyID, QString issuerID, QString privateKey)
{
    co_await waitForTurn();
    Turn turn(*this);
    const auto announce = qScopeGuard([this] { emit legacyCredentialsChanged(); });
    co_await writeItem(QString(apiKeyIDName), keyID.toUtf8());
    m_apiKeyID = keyID;
    co_await writeItem(QString(apiKeyIssuerName), issuerID.toUtf8());
    m_apiKeyIssuer = issuerID;
    co_await writeItem(QString(apiKeyName), privateKey.toUtf8());
    m_apiKey = privateKey;
}

QCoro::Task<void> UserSettings::clearLegacyCredentials()
{
    co_await waitForTurn();
    Turn turn(*this);
    // Each value is dropped right after its item was removed, so a throw leaves the remaining ones
    // as they were.
    for (const QLatin1StringView account : {apiKeyName, apiKeyIDName, apiKeyIssuerName}) {
        co_await m_store.remove(QString(account));
        if (account == apiKeyName)
            m_apiKey.reset();
        else if (account == apiKeyIDName)
            m_apiKeyID.reset();
        else
            m_apiKeyIssuer.reset();
    }
    emit legacyCredentialsChanged();
}

std::optional<QString> unreadableProfilesNotice(const UserSettings &settings)
{
    const std::optional<QString> failure = settings.profilesReadFailure();
    if (!failure)
        return std::nullopt;
    return QCoreApplication::translate("UserSettings",
                                       "Your stored API keys could not be read from the keychain (%1). Nothing was "
                                       "changed or removed: they are still stored there. Unlock the keychain or allow "
                                       "access to it, then start the app again to use them.")
        .arg(*failure);
}

std::optional<QString> undecodedProfilesNotice(const UserSettings &settings)
{
    const std::optional<QString> failure = settings.profilesDecodeFailure();
    if (!failure)
        return std::nullopt;
    // The failure stays recorded after the copy is made, so this notice remains while the app
    // runs, even once new keys are stored. The two-argument arg() fills both places in one pass,
    // so a "%2" within the failure text is not taken for a place marker.
    if (const std::optional<QString> backup = settings.profilesBackupAccount())
        return QCoreApplication::translate("UserSettings",
                                           "Your earlier API keys could not be read (%1). Their stored data is kept "
                                           "unchanged in your keychain, in the item \"%2\".")
            .arg(*failure, *backup);
    return QCoreApplication::translate("UserSettings",
                                       "Your earlier API keys could not be read (%1), and no copy of them could be "
                                       "made in the keychain. They are left as stored; keys cannot be saved until a "
                                       "copy is made.")
        .arg(*failure);
}

void UserSettings::setKeyNotice(const QString &text)
{
    // An equal text emits nothing, which spares the screens listening to it a needless rebuild.
    if (m_keyNotice == text)
        return;
    m_keyNotice = text;
    emit keyNoticeChanged();
}

} // namespace tessaro
