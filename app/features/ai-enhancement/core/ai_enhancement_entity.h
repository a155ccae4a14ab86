#pragma once

#include "trackable_entity.h"
#include "tracked.h"

#include <memory>
#include <optional>

namespace tessaro {

class LocalAIEnhancementRepository;

// The editable AI service connection: base URL and API key, tracked against the
// values last loaded or saved. A new entity holds the defaults until
// LocalAIEnhancementRepository::load() fills it (the keychain answers
// asynchronously).
class AIEnhancementEntity final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    explicit AIEnhancementEntity(std::shared_ptr<LocalAIEnhancementRepository> repository = {},
                                 QObject *parent = nullptr);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return tr("AI Enhancement"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    // Saves through the repository; on success exactly the values sent become saved.
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

    QString openaiBaseURL() const { return _openaiBaseURL.wrappedValue(); }
    void setOpenaiBaseURL(const QString &value) { _openaiBaseURL.setWrappedValue(value); }
    QString openaiAPIKey() const { return _openaiAPIKey.wrappedValue(); }
    void setOpenaiAPIKey(const QString &value) { _openaiAPIKey.setWrappedValue(value); }

    // The base URL trimmed, or the default endpoint when that leaves nothing.
    QString effectiveBaseURL() const;
    bool hasAPIKey() const { return !openaiAPIKey().trimmed().isEmpty(); }

    // Set by the last load when the keychain could not be read: the empty key
    // then means "unknown", and a save leaves the stored key alone unless the
    // user typed a new one.
    bool isAPIKeyUnavailable() const { return m_keyUnavailable; }
    void setAPIKeyUnavailable(bool unavailable);

    // The key that the settings file of an older version still holds in
    // the clear, its only copy; nullopt once the keychain holds it. Each
    // load and save tries to move it again.
    struct KeyLeftInTheClear {
        // Why the keychain did not take it; nullopt while no attempt has said.
        std::optional<QString> reason;
        bool operator==(const KeyLeftInTheClear &) const = default;
    };
    const std::optional<KeyLeftInTheClear> &keyLeftInTheClear() const { return m_keyLeftInTheClear; }
    void setKeyLeftInTheClear(std::optional<KeyLeftInTheClear> left);

    bool isLoaded() const { return m_loaded; }
    void setLoaded();

    vantro::Tracked<QString> _openaiBaseURL;
    vantro::Tracked<QString> _openaiAPIKey;

signals:
    void loadedChanged();
    void keyLeftInTheClearChanged();

private:
    std::shared_ptr<LocalAIEnhancementRepository> m_repository;
    QString m_entityId;
    bool m_keyUnavailable = false;
    std::optional<KeyLeftInTheClear> m_keyLeftInTheClear;
    bool m_loaded = false;
};

// The address the public service answers at (scheme and host).
QString defaultOpenAIEndpoint();

} // namespace tessaro
