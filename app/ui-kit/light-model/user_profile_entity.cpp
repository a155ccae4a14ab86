#include "user_profile_entity.h"

#include <QCoroTimer>
#include <QPointer>

namespace tessaro::kit::light {

namespace {
// What was stored is what the save saw; an edit made during the pause stays a change.
template<typename T> void markSavedAs(ValidatedProperty<T> &property, const T &stored)
{
    if (property.value() == stored) {
        property.markAsSaved();
        return;
    }
    property.setOriginalValue(stored);
    property.setHasChanged(true);
}
} // namespace

UserProfileValidationError::UserProfileValidationError(Kind kind, const QString &text, QStringList messages)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_messages(std::move(messages))
{
}

UserProfileValidationError UserProfileValidationError::invalidData(const QStringList &messages)
{
    return {Kind::invalidData, QStringLiteral("Validation failed: ") + messages.join(QStringLiteral(", ")), messages};
}

UserProfileValidationError UserProfileValidationError::requiredFieldMissing(const QString &field)
{
    return {Kind::requiredFieldMissing, field + QStringLiteral(" is required")};
}

UserProfileValidationError UserProfileValidationError::invalidFormat(const QString &field)
{
    return {Kind::invalidFormat, field + QStringLiteral(" has invalid format")};
}

UserProfileEntity::UserProfileEntity(const QString &entityId, const QString &firstNameValue,
                                     const QString &lastNameValue, const QString &emailValue, qint64 ageValue,
                                     const QString &websiteValue, std::chrono::milliseconds saveDelay, QObject *parent)
    : BaseChangeTrackingEntity(entityId, tr("User Profile"), parent)
    , firstName(std::make_shared<StringProperty>(firstNameValue, true, 1, 50))
    , lastName(std::make_shared<StringProperty>(lastNameValue, true, 1, 50))
    , email(std::make_shared<EmailProperty>(emailValue, true))
    , age(std::make_shared<IntProperty>(ageValue, true, 13, 120))
    , website(std::make_shared<URLProperty>(websiteValue, false))
    , m_saveDelay(saveDelay)
{
    addProperty(firstName, QStringLiteral("firstName"));
    addProperty(lastName, QStringLiteral("lastName"));
    addProperty(email, QStringLiteral("email"));
    addProperty(age, QStringLiteral("age"));
    addProperty(website, QStringLiteral("website"));
}

QCoro::Task<void> UserProfileEntity::saveChanges()
{
    // The rules alone pass an empty e-mail or names of blanks; the required
    // rule must hold too, or an incomplete profile would be marked saved.
    const bool rulesPassed = validate();
    if (!rulesPassed || !isValid())
        throw UserProfileValidationError::invalidData(validationErrors());

    m_cancelRequested = false;
    const QString savedFirst = firstName->value();
    const QString savedLast = lastName->value();
    const QString savedEmail = email->value();
    const qint64 savedAge = age->value();
    const QString savedWebsite = website->value();
    QPointer<UserProfileEntity> self(this);
    co_await QCoro::sleepFor(m_saveDelay);
    if (!self)
        throw SaveCancelled();
    if (m_cancelRequested) {
        m_cancelRequested = false;
        throw SaveCancelled();
    }
    markSavedAs(*firstName, savedFirst);
    markSavedAs(*lastName, savedLast);
    markSavedAs(*email, savedEmail);
    markSavedAs(*age, savedAge);
    markSavedAs(*website, savedWebsite);
}

} // namespace tessaro::kit::light
