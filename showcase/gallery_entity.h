#pragma once

#include "trackable_entity.h"
#include "tracked.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace tessaro::gallery {

// A store-listing entity with a few rule-carrying fields, saved after a delay.
class GalleryEntity : public vantro::TrackableEntity {
    Q_OBJECT
public:
    GalleryEntity(const QString &id, const QString &name, std::chrono::milliseconds saveDelay,
                  QObject *parent = nullptr);

    QString entityId() const override { return m_id; }
    QString entityName() const override { return m_name; }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

    void failNextSave() { m_failNext = true; }

    vantro::Tracked<QString> appName;
    vantro::Tracked<QString> subtitle;
    vantro::Tracked<QString> description;
    vantro::Tracked<QString> keywords;
    vantro::Tracked<QString> apiKey;
    vantro::Tracked<QString> privateKey;
    vantro::Tracked<std::optional<QDateTime>> releaseDate;

private:
    QString m_id;
    QString m_name;
    std::chrono::milliseconds m_delay;
    bool m_failNext = false;
};

} // namespace tessaro::gallery
