#pragma once

#include "change_tracking_entity.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <memory>

namespace tessaro::kit::light {

class RepositoryError : public std::runtime_error {
public:
    enum class Kind { entityNotFound, saveFailed, deleteFailed };

    RepositoryError(Kind kind, const QString &payload)
        : std::runtime_error(describe(kind, payload).toStdString())
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

    static QString describe(Kind kind, const QString &payload)
    {
        switch (kind) {
        case Kind::entityNotFound: return QStringLiteral("Entity with ID %1 not found").arg(payload);
        case Kind::saveFailed: return QStringLiteral("Save failed: ") + payload;
        case Kind::deleteFailed: return QStringLiteral("Delete failed: ") + payload;
        }
        return {};
    }

private:
    Kind m_kind;
};

// Storage for entities of the lightweight model; every operation can fail.
template<typename Entity> class EntityRepository {
public:
    virtual ~EntityRepository() = default;
    virtual QCoro::Task<std::shared_ptr<Entity>> load(QString id) = 0;
    virtual QCoro::Task<void> save(std::shared_ptr<Entity> entity) = 0;
    virtual QCoro::Task<void> remove(QString id) = 0; // "delete" is a keyword
    virtual QCoro::Task<QList<std::shared_ptr<Entity>>> loadAll() = 0;
};

// Keeps references, not copies: an entity edited after saving is loaded edited.
// Meant for one thread; calls never wait, so they cannot overlap.
template<typename T> class InMemoryEntityRepository : public EntityRepository<T> {
public:
    QCoro::Task<std::shared_ptr<T>> load(QString id) override
    {
        auto found = m_entities.value(id);
        if (!found)
            throw RepositoryError(RepositoryError::Kind::entityNotFound, id);
        co_return found;
    }
    QCoro::Task<void> save(std::shared_ptr<T> entity) override
    {
        m_entities.insert(entity->entityId(), entity);
        co_return;
    }
    QCoro::Task<void> remove(QString id) override
    {
        m_entities.remove(id);
        co_return;
    }
    QCoro::Task<QList<std::shared_ptr<T>>> loadAll() override { co_return m_entities.values(); }

    const QHash<QString, std::shared_ptr<T>> &entities() const { return m_entities; }

private:
    QHash<QString, std::shared_ptr<T>> m_entities;
};

} // namespace tessaro::kit::light
