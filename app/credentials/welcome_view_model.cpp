#include "welcome_view_model.h"

#include "api_key_checker.h"
#include "credential_forms.h"
#include "private_key_text.h"
#include "secret_store.h"
#include "statistics_log.h"
#include "user_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <utility>
#include <QStringDecoder>

#include <algorithm>

namespace tessaro {

WelcomeViewModel::WelcomeViewModel(UserSettings &userSettings, APIKeyChecker &checker, QObject *parent)
    : QObject(parent)
    , m_userSettings(userSettings)
    , m_checker(checker)
    , m_profileRepository(userSettings, checker)
{
    connect(&m_userSettings, &UserSettings::profilesBackupChanged, this, &WelcomeViewModel::changed);
    // The flow may be built while the stored keys are still being read.
    connect(&m_userSettings, &UserSettings::profilesLoaded, this, &WelcomeViewModel::changed);
}

std::optional<QString> WelcomeViewModel::undecodedKeysNotice() const
{
    return undecodedProfilesNotice(m_userSettings);
}

bool WelcomeViewModel::isFormIncomplete() const
{
    return m_key.isEmpty() || m_keyID.isEmpty() || m_keyIssuerID.isEmpty();
}

std::optional<QString> WelcomeViewModel::keyIDProblem() const
{
    return keyIDFormProblem(m_keyID);
}

std::optional<QString> WelcomeViewModel::issuerIDProblem() const
{
    return issuerIDFormProblem(m_keyIssuerID);
}

void WelcomeViewModel::credentialsEdited()
{
    ++m_checkGeneration;
    m_credentialsValidated = false;
    m_validationError.reset();
    emit changed();
}

void WelcomeViewModel::setKey(const QString &key)
{
    m_key = key;
    credentialsEdited();
}

void WelcomeViewModel::setKeyID(const QString &keyID)
{
    m_keyID = keyID;
    credentialsEdited();
}

void WelcomeViewModel::setKeyIssuerID(const QString &issuerID)
{
    m_keyIssuerID = issuerID;
    credentialsEdited();
}

void WelcomeViewModel::resetValidation()
{
    m_credentialsValidated = false;
    m_validationError.reset();
    emit changed();
}

void WelcomeViewModel::setShowingFileImporter(bool showing)
{
    if (m_isShowingFileImporter == showing)
        return;
    m_isShowingFileImporter = showing;
    emit changed();
}

void WelcomeViewModel::setFileBeingDropped(bool dropped)
{
    if (m_isFileBeingDropped == dropped)
        return;
    m_isFileBeingDropped = dropped;
    emit changed();
}

void WelcomeViewModel::dismissError()
{
    if (!m_isShowingError)
        return;
    m_isShowingError = false;
    emit changed();
}

void WelcomeViewModel::showError(const QString &title, const QString &message)
{
    m_errorTitle = title;
    m_errorMessage = message;
    m_isShowingError = true;
    emit changed();
    emit errorRaised(message);
}

void WelcomeViewModel::returnToImportStep()
{
    m_currentStep = WelcomeStep::importKey;
    m_key.clear();
    m_keyID.clear();
    credentialsEdited();
}

void WelcomeViewModel::handleFileImport(const QUrl &location)
{
    setShowingFileImporter(false);
    loadKeyFile({location});
}

void WelcomeViewModel::handleFileImportError(const QString &description)
{
    setShowingFileImporter(false);
    showError(tr("API Key Not Imported"), tr("Failed to import file: ") + description);
}

bool WelcomeViewModel::loadKeyFile(const QList<QUrl> &locations)
{
    if (locations.isEmpty())
        return false;
    const QUrl location = locations.first();

    const auto fail = [this](const QString &description) {
        showError(tr("API Key Not Imported"), tr("There was a problem reading the key file: ") + description);
        qCCritical(lcStatistics).noquote() << description;
        return false;
    };
    if (!location.isLocalFile())
        return fail(tr("Only files on this computer can be imported."));
    QFile file(location.toLocalFile());
    const QFileInfo info(file);
    if (info.isDir())
        return fail(tr("The selected item is a folder, not a key file."));
    // Devices and pipes could block or never end; a key file is a plain file.
    if (info.exists() && !info.isFile())
        return fail(tr("The selected item is not a regular file."));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Read one byte past the limit so an oversized file is noticed without reading it all.
    const QByteArray bytes = file.read(kMaximumKeyFileSize + 1);
    if (bytes.size() > kMaximumKeyFileSize)
        return fail(tr("The file is larger than 64 KB, too large to be an API key file."));
    if (bytes.trimmed().isEmpty())
        return fail(tr("The file is empty. An API key file holds the private key App Store Connect gave you."));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(tr("The file is not UTF-8 text."));
    return processKeyContent(text, location);
}

bool WelcomeViewModel::handleDroppedData(const QList<QByteArray> &blocks)
{
    if (blocks.isEmpty())
        return false;
    const QByteArray &bytes = blocks.first();
    if (bytes.size() > kMaximumKeyFileSize) {
        showError(tr("API Key Not Imported"), tr("There was a problem reading the key file: ") +
                  tr("The dropped data is larger than 64 KB, too large to be an API key."));
        return false;
    }
    return processKeyContent(QString::fromUtf8(bytes), std::nullopt);
}

bool WelcomeViewModel::processKeyContent(const QString &text, const std::optional<QUrl> &sourceURL)
{
    if (const std::optional<QString> problem = privateKeyLabelProblem(text)) {
        showError(tr("API Key Not Imported"), *problem);
        return false;
    }
    if (!isValidPrivateKey(text)) {
        showError(tr("API Key Not Imported"), tr("The file you selected does not appear to be a valid App Store Connect API key. Please ensure "
                     "it's a .p8 file containing a private key."));
        return false;
    }
    // Labels alone do not make an App Store Connect key: an RSA key carries
    // them too. Say so now rather than greet it and refuse it later.
    if (const std::optional<QString> problem = privateKeyFormProblem(text)) {
        showError(tr("API Key Not Imported"), *problem);
        return false;
    }
    applyKeyContent(text, sourceURL);
    m_currentStep = WelcomeStep::configureCredentials;
    emit changed();
    return true;
}

void WelcomeViewModel::applyKeyContent(const QString &text, const std::optional<QUrl> &sourceURL)
{
    setKey(text);
    if (!sourceURL)
        return;
    const QString path = sourceURL->isLocalFile() ? sourceURL->toLocalFile() : sourceURL->path();
    if (const std::optional<QString> keyID = keyIDFromFilePath(path))
        setKeyID(*keyID);
    else
        qCInfo(lcStatistics).noquote() << "Could not automatically extract Key ID from filename:"
                                       << QFileInfo(path).completeBaseName();
}

QCoro::Task<void> WelcomeViewModel::validateCredentials()
{
    if (isFormIncomplete()) {
        m_validationError = tr("Please fill in all credential fields");
        emit changed();
        co_return;
    }
    if (const std::optional<QString> problem = keyIDProblem() ? keyIDProblem() : issuerIDProblem()) {
        m_validationError = *problem;
        emit changed();
        co_return;
    }
    const quint64 generation = ++m_checkGeneration;
    ++m_runningChecks;
    m_isValidatingCredentials = true;
    m_credentialsValidated = false;
    m_validationError.reset();
    emit changed();
    // Masked as the key page and the status card show it, so a line in the
    // log can be matched to the key on screen.
    qCInfo(lcStatistics).noquote() << QStringLiteral("Validating credentials with Key ID: %1 and Issuer ID: %2")
                                          .arg(profiles::maskedForDisplay(profiles::Identifier::keyID, m_keyID),
                                               profiles::maskedForDisplay(profiles::Identifier::issuerID, m_keyIssuerID));

    const QPointer<WelcomeViewModel> alive(this);
    std::optional<QString> failure;
    try {
        // Named first: g++ 12 destroys a braced temporary inside co_await twice.
        KeyCredentials credentials{m_keyIssuerID, m_keyID, normalizedPrivateKey(m_key)};
        co_await m_checker.check(std::move(credentials));
    } catch (const std::exception &error) {
        failure = describeFailedKeyCheck(error);
    }
    if (!alive)
        co_return;
    if (generation != m_checkGeneration) {
        // The fields changed (or another check started) while this one ran: its
        // result says nothing about the values now shown.
        qCInfo(lcStatistics).noquote() << "Credential check result dropped: the credentials changed meanwhile";
        m_isValidatingCredentials = --m_runningChecks > 0;
        emit changed();
        co_return;
    }
    m_isValidatingCredentials = --m_runningChecks > 0;
    if (failure) {
        m_credentialsValidated = false;
        m_validationError = *failure;
        qCCritical(lcStatistics).noquote() << "Credential validation failed:" << *failure;
    } else {
        m_credentialsValidated = true;
        qCInfo(lcStatistics).noquote() << "Credentials validated successfully";
    }
    emit changed();
}

QCoro::Task<void> WelcomeViewModel::saveProfile()
{
    if (isFormIncomplete())
        co_return;
    if (!m_credentialsValidated) {
        showError(tr("Credentials Not Validated"), tr("Please validate your credentials before saving"));
        co_return;
    }
    if (m_isSaving)
        co_return;
    m_isSaving = true;
    emit changed();
    const QPointer<WelcomeViewModel> alive(this);
    qCInfo(lcStatistics).noquote() << "Creating API key profile from welcome flow";

    APIKeyProfile profile =
        APIKeyProfile::create(QStringLiteral("Default API Key"), m_keyID, m_keyIssuerID, m_key, true);
    profile.markValidated(true);

    std::optional<QString> failure;
    QUuid storedId;
    std::optional<StoredKeyUpdate> offered;
    try {
        storedId = co_await m_profileRepository.addProfile(profile);
        if (storedId != profile.id) {
            const auto &list = m_userSettings.apiKeyProfiles();
            const auto it =
                std::find_if(list.cbegin(), list.cend(), [&](const APIKeyProfile &p) { return p.id == storedId; });
            if (it != list.cend()) {
                // Stored with other values: the user decides which stand, as
                // in the key settings. The same values take the check just made.
                offered = storedKeyUpdate(*it, profile, false);
                // A key stored without its issuer is what the welcome asked
                // to complete: filling in what was missing overwrites nothing.
                if (offered && it->issuerID.trimmed().isEmpty()) {
                    APIKeyProfile completed = offered->replacement;
                    completed.markValidated(true);
                    offered.reset();
                    co_await m_profileRepository.updateProfile(completed);
                } else if (!offered) {
                    APIKeyProfile existing = *it;
                    existing.markValidated(true);
                    co_await m_profileRepository.updateProfile(existing);
                }
            }
        }
        if (!offered)
            co_await m_userSettings.setActiveAPIKeyProfile(storedId);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!alive)
        co_return;
    m_isSaving = false;
    emit changed();
    if (failure) {
        qCCritical(lcStatistics).noquote() << "Failed to save the API key profile:" << *failure;
        showError(tr("API Key Not Saved"), tr("The API key could not be saved in the keychain: ") + *failure);
        co_return;
    }
    if (offered) {
        qCInfo(lcStatistics).noquote() << "API key already stored with other values, asking which to keep:"
                                       << offered->stored.describe();
        m_offeredUpdate = offered;
        emit storedKeyUpdateOffered(*offered);
        co_return;
    }
    qCInfo(lcStatistics).noquote() << "API key profile created and saved successfully";
    emit setupCompleted(storedId);
}

QCoro::Task<void> WelcomeViewModel::answerStoredKeyUpdate(bool apply)
{
    if (!m_offeredUpdate || m_isSaving)
        co_return;
    const StoredKeyUpdate update = *std::exchange(m_offeredUpdate, std::nullopt);
    m_isSaving = true;
    emit changed();
    const QPointer<WelcomeViewModel> alive(this);
    std::optional<QString> failure;
    try {
        if (apply) {
            qCInfo(lcStatistics).noquote() << "Updating a stored API key with the values imported again:"
                                           << update.replacement.describe();
            co_await m_profileRepository.updateProfile(update.replacement);
        }
        co_await m_userSettings.setActiveAPIKeyProfile(update.stored.id);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!alive)
        co_return;
    m_isSaving = false;
    emit changed();
    if (failure) {
        qCCritical(lcStatistics).noquote() << "Failed to save the API key profile:" << *failure;
        showError(tr("API Key Not Saved"), tr("The API key could not be saved in the keychain: ") + *failure);
        co_return;
    }
    qCInfo(lcStatistics).noquote() << (apply ? "Updated the stored API key and made it active"
                                             : "Kept the stored API key's values and made it active");
    emit setupCompleted(update.stored.id);
}

} // namespace tessaro
