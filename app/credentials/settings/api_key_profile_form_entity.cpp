#include "api_key_profile_form_entity.h"

#include "api_key_checker.h"
#include "api_key_profile_repository.h"
#include "credential_forms.h"

#include <QCoreApplication>
#include <QPointer>

namespace tessaro {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A field rule from one of the form checks: what is expected, shown under the field.
vantro::Tracked<QString>::Rule formRule(std::optional<QString> (*problem)(const QString &))
{
    return [problem](const QString &value) {
        const std::optional<QString> found = problem(value);
        return found ? vantro::ValidationResult::invalid(vantro::ValidationSeverity::error, *found)
                     : vantro::ValidationResult::valid();
    };
}

// Whether typing on could still make `value` fit `pattern`, one character of
// the pattern per character typed ('h': a hexadecimal digit, 'k': an upper-case
// letter or a digit, anything else: itself).
bool couldBecome(const QString &value, QStringView pattern)
{
    const QString typed = value.trimmed();
    if (typed.size() > pattern.size())
        return false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        const QChar p = pattern.at(i);
        const bool fits = p == u'h'   ? (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'))
                          : p == u'k' ? ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                                      : c == p;
        if (!fits)
            return false;
    }
    return true;
}

// The form rule of an ID typed a character at a time. A value on its way to
// the right form gets no complaint under its row: the complaint would come
// with the first character and go with the last, and the room it leaves would
// close only as the focus moves on, shifting the form on Tab. The strip under
// the form still says what stands in Save's way.
vantro::Tracked<QString>::Rule typedIDRule(std::optional<QString> (*problem)(const QString &), QStringView pattern)
{
    return [problem, pattern](const QString &value) {
        const std::optional<QString> found = problem(value);
        return found && !couldBecome(value, pattern)
                   ? vantro::ValidationResult::invalid(vantro::ValidationSeverity::error, *found)
                   : vantro::ValidationResult::valid();
    };
}

} // namespace

APIKeyProfileFormEntity::APIKeyProfileFormEntity(UserSettings &userSettings, APIKeyChecker &checker,
                                                 std::optional<APIKeyProfile> editingProfile, QObject *parent)
    : vantro::TrackableEntity(parent)
    , m_entityId(QStringLiteral("api-key-profile-form-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_settings(userSettings)
    , m_checker(checker)
    , m_editingProfile(std::move(editingProfile))
{
    // Malformed values are caught as they are typed, before anything is sent.
    keyID.addValidation(typedIDRule(&keyIDFormProblem, u"kkkkkkkkkk"));
    issuerID.addValidation(typedIDRule(&issuerIDFormProblem, u"hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh"));
    privateKey.addValidation(formRule(&privateKeyFormProblem));
    if (m_editingProfile) {
        name.load(m_editingProfile->name);
        keyID.load(m_editingProfile->keyID);
        issuerID.load(m_editingProfile->issuerID);
        privateKey.load(m_editingProfile->privateKey);
    }
}

QString APIKeyProfileFormEntity::entityName() const
{
    // Read in sentences such as "Your changes to … are not saved yet".
    if (m_editingProfile)
        return tr("the API key \"%1\"").arg(m_editingProfile->name);
    return tr("the new API key");
}

bool APIKeyProfileFormEntity::isComplete() const
{
    return !blank(name.wrappedValue()) && !blank(keyID.wrappedValue()) && !blank(issuerID.wrappedValue()) &&
           !blank(privateKey.wrappedValue());
}

std::optional<QString> APIKeyProfileFormEntity::missingFields() const
{
    // Every field that stops the save, in the form's order: a value of the
    // wrong form stops it as much as an empty one. A single malformed value
    // is told by its own words (formProblem()), which say what is expected.
    struct Field {
        QString label;
        const vantro::Tracked<QString> &value;
        std::optional<QString> (*problem)(const QString &);
    };
    const Field fields[] = {{tr("Profile Name"), name, nullptr},
                            {tr("Key ID"), keyID, &keyIDFormProblem},
                            {tr("Issuer ID"), issuerID, &issuerIDFormProblem},
                            {tr("Private Key"), privateKey, &privateKeyFormProblem}};
    QStringList stopping;
    bool anyEmpty = false;
    for (const Field &field : fields) {
        if (blank(field.value.wrappedValue())) {
            anyEmpty = true;
            stopping << field.label;
        } else if (field.problem && field.problem(field.value.wrappedValue())) {
            stopping << tr("%1 (not in the right form)").arg(field.label);
        }
    }
    if (stopping.isEmpty() || (!anyEmpty && stopping.size() == 1))
        return std::nullopt;
    return tr("Still needed before saving: %1.").arg(stopping.join(QStringLiteral(", ")));
}

std::optional<QString> APIKeyProfileFormEntity::formProblem() const
{
    if (auto problem = keyIDFormProblem(keyID.wrappedValue()))
        return problem;
    if (auto problem = issuerIDFormProblem(issuerID.wrappedValue()))
        return problem;
    return privateKeyFormProblem(privateKey.wrappedValue());
}

bool APIKeyProfileFormEntity::needsCheck() const
{
    // A stored key keeps its check result under a new name; only what signs
    // the requests needs the service's word again.
    return !m_editingProfile || keyID.wrappedValue() != m_editingProfile->keyID ||
           issuerID.wrappedValue() != m_editingProfile->issuerID ||
           privateKey.wrappedValue() != m_editingProfile->privateKey;
}

std::optional<QString> APIKeyProfileFormEntity::checkReminder() const
{
    if (m_validated || !needsCheck() || !isComplete() || formProblem())
        return std::nullopt;
    return tr("Validate the credentials before saving.");
}

APIKeyProfileFormEntity::Values APIKeyProfileFormEntity::currentValues() const
{
    return {name.wrappedValue(), keyID.wrappedValue(), issuerID.wrappedValue(), privateKey.wrappedValue()};
}

void APIKeyProfileFormEntity::setCheckState(bool validating, bool validated, std::optional<QString> error,
                                            bool errorJudged)
{
    m_isValidating = validating;
    m_validated = validated;
    m_validationError = std::move(error);
    m_validationErrorJudged = errorJudged;
    emit validationStateChanged();
    emit changed();
}

void APIKeyProfileFormEntity::resetValidationState()
{
    // A check still running belongs to values that are no longer entered.
    ++m_checkGeneration;
    m_checkedValues.reset();
    setCheckState(m_isValidating, false, std::nullopt);
}

QCoro::Task<void> APIKeyProfileFormEntity::validateCredentials()
{
    if (!isComplete()) {
        setCheckState(false, m_validated, tr("Please fill in all credential fields"));
        co_return;
    }
    if (std::optional<QString> problem = formProblem()) {
        setCheckState(false, false, std::move(problem));
        co_return;
    }
    setCheckState(true, false, std::nullopt);
    const quint64 generation = ++m_checkGeneration;
    const Values checked = currentValues();

    // The values go out under an id of their own: the repository records a
    // check on the stored profile of the same id, and an edit form's values
    // must reach the stored profile only through Save.
    APIKeyProfile probe =
        APIKeyProfile::create(checked.name, checked.keyID, checked.issuerID, checked.privateKey, false);
    APIKeyProfileRepository repository(m_settings, m_checker);
    QPointer<APIKeyProfileFormEntity> self(this);
    const KeyCheckResult result = co_await repository.validateProfile(std::move(probe));
    if (!self)
        co_return;
    if (generation != m_checkGeneration) {
        // The values changed while the check ran; its outcome is not theirs.
        if (m_isValidating)
            setCheckState(false, false, m_validationError, m_validationErrorJudged);
        co_return;
    }
    if (result.success) {
        m_checkedValues = checked;
        m_checkedAt = fromReferenceSeconds(toReferenceSeconds(QDateTime::currentDateTimeUtc()));
    }
    setCheckState(false, result.success, result.message, result.judged);
}

APIKeyProfile APIKeyProfileFormEntity::makeProfile() const
{
    const Values values = currentValues();
    APIKeyProfile profile;
    if (m_editingProfile) {
        profile = *m_editingProfile;
        profile.name = values.name;
        profile.keyID = values.keyID;
        profile.issuerID = values.issuerID;
        profile.privateKey = values.privateKey;
        // Renamed only: the stored check result still holds (the store keeps
        // a newer one than the form opened with).
        if (needsCheck()) {
            profile.isValid = false;
            profile.lastValidated.reset();
        }
    } else {
        profile = APIKeyProfile::create(values.name, values.keyID, values.issuerID, values.privateKey, false);
    }
    // The name is no part of the check: a key renamed after its check keeps it.
    if (m_validated && m_checkedValues && m_checkedValues->keyID == values.keyID &&
        m_checkedValues->issuerID == values.issuerID && m_checkedValues->privateKey == values.privateKey) {
        profile.isValid = true;
        profile.lastValidated = m_checkedAt;
        // A new key was checked before Save made it a profile: it was there to
        // be checked, so it is not shown as created after its check.
        if (!m_editingProfile && m_checkedAt < profile.createdAt)
            profile.createdAt = m_checkedAt;
    }
    return profile;
}

bool APIKeyProfileFormEntity::hasUnsavedChanges() const
{
    return name.hasChanged() || keyID.hasChanged() || issuerID.hasChanged() || privateKey.hasChanged();
}

QString APIKeyProfileFormEntity::changeDescription() const
{
    QStringList changed;
    if (name.hasChanged())
        changed << tr("Profile Name");
    if (keyID.hasChanged())
        changed << tr("Key ID");
    if (issuerID.hasChanged())
        changed << tr("Issuer ID");
    if (privateKey.hasChanged())
        changed << tr("Private Key");
    return changed.isEmpty() ? QStringLiteral("no changes") : changed.join(QStringLiteral(", "));
}

vantro::ValidationResult APIKeyProfileFormEntity::validationResult() const
{
    for (const vantro::Tracked<QString> *field : {&name, &keyID, &issuerID, &privateKey}) {
        if (!field->validationResult().isValid())
            return field->validationResult();
    }
    // Keeps Save off until every field is filled and the values passed their
    // check, rather than offering it and refusing afterwards. An untouched
    // form has nothing to save anyway.
    if (hasUnsavedChanges()) {
        if (const std::optional<QString> missing = missingFields())
            return vantro::ValidationResult::invalid(vantro::ValidationSeverity::error, *missing);
        // An ID still on its way to its form says so only here, not under its row.
        if (const std::optional<QString> problem = formProblem())
            return vantro::ValidationResult::invalid(vantro::ValidationSeverity::error, *problem);
        // A check that was refused is the reason itself, not a reminder to check.
        if (const std::optional<QString> reminder = checkReminder())
            return vantro::ValidationResult::invalid(
                vantro::ValidationSeverity::error,
                m_validationError ? failedKeyCheckWords(*m_validationError).sentence : *reminder);
    }
    return vantro::ValidationResult::valid();
}

QCoro::Task<void> APIKeyProfileFormEntity::saveChanges()
{
    QPointer<APIKeyProfileFormEntity> self(this);
    if (const std::optional<QString> missing = missingFields()) {
        setCheckState(false, m_validated, *missing);
        throw std::runtime_error(missing->toStdString());
    }
    const bool checkNeeded = needsCheck();
    if (checkNeeded && !m_validated)
        co_await validateCredentials();
    if (!self)
        co_return;
    if (const std::optional<QString> missing = missingFields()) {
        setCheckState(false, m_validated, *missing);
        throw std::runtime_error(missing->toStdString());
    }
    if (checkNeeded && !m_validated)
        throw ValidationError();
    const Values sent = currentValues();
    APIKeyProfile profile = makeProfile();
    if (onSaveCompleted) {
        // Copied: the callback may close the form and destroy this entity.
        const SaveCallback callback = onSaveCompleted;
        co_await callback(std::move(profile));
        if (!self)
            co_return;
    }
    name.markSaved(sent.name);
    keyID.markSaved(sent.keyID);
    issuerID.markSaved(sent.issuerID);
    privateKey.markSaved(sent.privateKey);
}

void APIKeyProfileFormEntity::discardChanges()
{
    name.discardChanges();
    keyID.discardChanges();
    issuerID.discardChanges();
    privateKey.discardChanges();
    resetValidationState();
    if (onDiscardCompleted) {
        const auto callback = onDiscardCompleted;
        callback();
    }
}

QCoro::Task<void> APIKeyProfileFormEntity::willSave()
{
    co_return;
}

QCoro::Task<void> APIKeyProfileFormEntity::didSave()
{
    co_return;
}

} // namespace tessaro
