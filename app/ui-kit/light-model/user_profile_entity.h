#pragma once

#include "base_change_tracking_entity.h"
#include "numeric_property.h"
#include "string_property.h"

#include <chrono>

namespace tessaro::kit::light {

class UserProfileValidationError : public std::runtime_error {
public:
    enum class Kind { invalidData, requiredFieldMissing, invalidFormat };

    static UserProfileValidationError invalidData(const QStringList &messages);
    static UserProfileValidationError requiredFieldMissing(const QString &field);
    static UserProfileValidationError invalidFormat(const QString &field);

    Kind kind() const { return m_kind; }
    QStringList messages() const { return m_messages; }

private:
    UserProfileValidationError(Kind kind, const QString &text, QStringList messages = {});
    Kind m_kind;
    QStringList m_messages;
};

// The sample subclass: five validated properties and a simulated save.
class UserProfileEntity : public BaseChangeTrackingEntity {
    Q_OBJECT
public:
    UserProfileEntity(const QString &entityId, const QString &firstName, const QString &lastName, const QString &email,
                      qint64 age, const QString &website, std::chrono::milliseconds saveDelay = std::chrono::seconds(1),
                      QObject *parent = nullptr);

    const std::shared_ptr<StringProperty> firstName;
    const std::shared_ptr<StringProperty> lastName;
    const std::shared_ptr<EmailProperty> email;
    const std::shared_ptr<IntProperty> age;
    const std::shared_ptr<URLProperty> website;

    // Validates, pauses, then marks every property saved. Refuses an invalid
    // profile, required fields included.
    QCoro::Task<void> saveChanges() override;
    // Ends a save in its pause with SaveCancelled; nothing is marked saved.
    void cancelSave() { m_cancelRequested = true; }

private:
    std::chrono::milliseconds m_saveDelay;
    bool m_cancelRequested = false;
};

} // namespace tessaro::kit::light
