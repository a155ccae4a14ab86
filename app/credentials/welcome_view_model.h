#pragma once

#include "api_key_profile_repository.h"
#include "stored_key_update.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <optional>

namespace tessaro {

class APIKeyChecker;
class UserSettings;

enum class WelcomeStep { importKey = 0, configureCredentials = 1 };

// State and logic of the first-run flow: bring in a key file, complete and
// check the credentials, store them as the first active profile. Main thread only.
class WelcomeViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(QString keyID READ keyID WRITE setKeyID NOTIFY changed)
    Q_PROPERTY(QString keyIssuerID READ keyIssuerID WRITE setKeyIssuerID NOTIFY changed)
    Q_PROPERTY(bool isFormIncomplete READ isFormIncomplete NOTIFY changed)
    Q_PROPERTY(bool isValidatingCredentials READ isValidatingCredentials NOTIFY changed)
    Q_PROPERTY(bool credentialsValidated READ credentialsValidated NOTIFY changed)

public:
    // Key files are a few hundred bytes; anything past this is not one.
    static constexpr qint64 kMaximumKeyFileSize = 64 * 1024;

    WelcomeViewModel(UserSettings &userSettings, APIKeyChecker &checker, QObject *parent = nullptr);

    const QString &key() const { return m_key; }
    const QString &keyID() const { return m_keyID; }
    const QString &keyIssuerID() const { return m_keyIssuerID; }
    WelcomeStep currentStep() const { return m_currentStep; }
    bool isShowingFileImporter() const { return m_isShowingFileImporter; }
    bool isFileBeingDropped() const { return m_isFileBeingDropped; }
    bool isShowingError() const { return m_isShowingError; }
    const QString &errorMessage() const { return m_errorMessage; }
    // What went wrong in a few words, for the alert's title.
    const QString &errorTitle() const { return m_errorTitle; }
    bool isValidatingCredentials() const { return m_isValidatingCredentials; }
    bool credentialsValidated() const { return m_credentialsValidated; }
    const std::optional<QString> &validationError() const { return m_validationError; }
    bool isSaving() const { return m_isSaving; }
    bool isFormIncomplete() const;
    // What the typed key ID or issuer ID lacks to have its form; nothing when
    // it is empty or well formed. Nothing is sent while either is set.
    std::optional<QString> keyIDProblem() const;
    std::optional<QString> issuerIDProblem() const;
    bool hasFormProblem() const { return keyIDProblem() || issuerIDProblem(); }
    // Set when the stored keys could not be decoded: that they could not be
    // read, and where their data is kept.
    std::optional<QString> undecodedKeysNotice() const;

    // Every write of the three credential fields drops the last check result
    // and makes a running check's result stale.
    void setKey(const QString &key);
    void setKeyID(const QString &keyID);
    void setKeyIssuerID(const QString &issuerID);
    void setShowingFileImporter(bool showing);
    void setFileBeingDropped(bool dropped);
    void dismissError();
    void resetValidation();
    // Back from the credentials step: an empty key and key ID, no check result.
    void returnToImportStep();

    void handleFileImport(const QUrl &location);
    void handleFileImportError(const QString &description);
    // Reads the first location only; true when it held a usable key.
    bool loadKeyFile(const QList<QUrl> &locations);
    bool handleDroppedData(const QList<QByteArray> &blocks);
    bool processKeyContent(const QString &text, const std::optional<QUrl> &sourceURL);
    void applyKeyContent(const QString &text, const std::optional<QUrl> &sourceURL);

    QCoro::Task<void> validateCredentials();
    QCoro::Task<void> saveProfile();
    // The answer to storedKeyUpdateOffered(): with true the stored key takes
    // the checked values, with false it keeps its own; either way it becomes
    // the active key and the setup completes.
    QCoro::Task<void> answerStoredKeyUpdate(bool apply);

signals:
    void changed();
    // An error for the alert; raised anew for every error, even the same text.
    void errorRaised(const QString &message);
    // The first profile is stored and active.
    void setupCompleted(const QUuid &profileId);
    // The key saved is stored already with other values: the setup waits
    // for answerStoredKeyUpdate().
    void storedKeyUpdateOffered(const tessaro::StoredKeyUpdate &update);

private:
    void showError(const QString &title, const QString &message);
    void credentialsEdited();

    UserSettings &m_userSettings;
    APIKeyChecker &m_checker;
    APIKeyProfileRepository m_profileRepository;

    QString m_key;
    QString m_keyID;
    QString m_keyIssuerID;
    WelcomeStep m_currentStep = WelcomeStep::importKey;
    bool m_isShowingFileImporter = false;
    bool m_isFileBeingDropped = false;
    bool m_isShowingError = false;
    QString m_errorMessage;
    QString m_errorTitle;
    bool m_isValidatingCredentials = false;
    bool m_credentialsValidated = false;
    std::optional<QString> m_validationError;
    bool m_isSaving = false;
    std::optional<StoredKeyUpdate> m_offeredUpdate;
    // Bumped by every credential edit and every new check; a check whose
    // number is no longer current has its result dropped.
    quint64 m_checkGeneration = 0;
    int m_runningChecks = 0;
};

} // namespace tessaro
