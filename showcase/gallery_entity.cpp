#include "gallery_entity.h"

#include <QCoroTimer>

#include <stdexcept>

namespace tessaro::gallery {

using vantro::ValidationResult;
using vantro::ValidationSeverity;

namespace {

ValidationResult nameRule(const QString &v)
{
    const qint64 n = vantro::graphemeCount(v);
    if (v.trimmed().isEmpty())
        return ValidationResult::invalid(ValidationSeverity::error, QStringLiteral("App name is required"),
                                         QStringLiteral("Enter the name shown on the store"));
    if (n > 60)
        return ValidationResult::invalid(ValidationSeverity::critical,
                                         QStringLiteral("App name is %1 characters; the limit is 30").arg(n),
                                         QStringLiteral("Shorten the name"));
    if (n > 30)
        return ValidationResult::invalid(ValidationSeverity::error,
                                         QStringLiteral("App name is %1 characters; the limit is 30").arg(n),
                                         QStringLiteral("Shorten the name"));
    return ValidationResult::valid();
}

ValidationResult subtitleRule(const QString &v)
{
    if (v.isEmpty())
        return ValidationResult::info(QStringLiteral("A subtitle helps people find your app"),
                                      QStringLiteral("Add a short subtitle"));
    return ValidationResult::valid();
}

ValidationResult descriptionRule(const QString &v)
{
    const qint64 n = vantro::graphemeCount(v);
    if (n > 160)
        return ValidationResult::invalid(ValidationSeverity::critical,
                                         QStringLiteral("Description is far over the limit (%1 of 80)").arg(n),
                                         QStringLiteral("Cut it to 80 characters"));
    if (n > 80)
        return ValidationResult::invalid(ValidationSeverity::error, QStringLiteral("Description is too long"));
    return ValidationResult::valid();
}

ValidationResult keywordsRule(const QString &v)
{
    if (v.split(QLatin1Char(','), Qt::SkipEmptyParts).size() < 3)
        return ValidationResult::invalid(ValidationSeverity::warning, QStringLiteral("Use at least three keywords"));
    return ValidationResult::valid();
}

ValidationResult dateRule(const std::optional<QDateTime> &v)
{
    if (!v)
        return ValidationResult::valid();
    if (v->date().dayOfWeek() >= 6)
        return ValidationResult::invalid(ValidationSeverity::critical,
                                         QStringLiteral("Releases on a weekend are not reviewed in time"),
                                         QStringLiteral("Pick a weekday"));
    return ValidationResult::valid();
}

} // namespace

GalleryEntity::GalleryEntity(const QString &id, const QString &name, std::chrono::milliseconds saveDelay,
                             QObject *parent)
    : vantro::TrackableEntity(parent)
    , appName(this, QStringLiteral("_appName"), QStringLiteral("Tessaro Notes"), {nameRule})
    , subtitle(this, QStringLiteral("_subtitle"), QString(), {subtitleRule})
    , description(this, QStringLiteral("_description"), QStringLiteral("Notes that sync everywhere."),
                  {descriptionRule})
    , keywords(this, QStringLiteral("_keywords"), QStringLiteral("notes, sync, markdown"), {keywordsRule})
    , apiKey(this, QStringLiteral("_apiKey"), QStringLiteral("sk-test-1234567890"))
    , privateKey(
          this, QStringLiteral("_privateKey"),
          QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIGTAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBHkwdwIBAQQg\n-----END "
                         "PRIVATE KEY-----"))
    , releaseDate(this, QStringLiteral("_releaseDate"), std::nullopt, {dateRule})
    , m_id(id)
    , m_name(name)
    , m_delay(saveDelay)
{
}

bool GalleryEntity::hasUnsavedChanges() const
{
    for (const NamedField &f : registeredFields())
        if (f.field->hasChanged())
            return true;
    return false;
}

QString GalleryEntity::changeDescription() const
{
    QStringList parts;
    for (const NamedField &f : registeredFields())
        if (f.field->hasChanged())
            parts << f.name;
    return parts.isEmpty() ? QString() : QStringLiteral("Changed: ") + parts.join(QStringLiteral(", "));
}

ValidationResult GalleryEntity::validationResult() const
{
    return ValidationResult::combine({appName.validationResult(), subtitle.validationResult(),
                                      description.validationResult(), keywords.validationResult(),
                                      releaseDate.validationResult()});
}

QCoro::Task<void> GalleryEntity::saveChanges()
{
    co_await QCoro::sleepFor(m_delay);
    if (m_failNext) {
        m_failNext = false;
        throw std::runtime_error("The server refused the change (409 Conflict).");
    }
    for (const NamedField &f : registeredFields())
        f.field->markSaved();
    emit changed();
}

void GalleryEntity::discardChanges()
{
    for (const NamedField &f : registeredFields())
        f.field->discardChanges();
}

} // namespace tessaro::gallery
