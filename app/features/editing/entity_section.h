#pragma once

#include "app_store_section.h"

#include <QString>

#include <memory>

namespace tessaro {

// A section over one entity: holds the id, order, title and entity it hands
// the screen; the section itself only makes its view.
template <typename Entity>
class EntitySection : public AppStoreSection {
public:
    EntitySection(QString id, int displayOrder, QString title, std::shared_ptr<Entity> entity)
        : m_entity(std::move(entity))
        , m_id(std::move(id))
        , m_displayOrder(displayOrder)
        , m_title(std::move(title))
    {
    }

    QString id() const override { return m_id; }
    int displayOrder() const override { return m_displayOrder; }
    QString title() const override { return m_title; }
    std::shared_ptr<vantro::TrackableEntity> entity() const override { return m_entity; }

protected:
    std::shared_ptr<Entity> m_entity;

private:
    QString m_id;
    int m_displayOrder;
    QString m_title;
};

} // namespace tessaro
