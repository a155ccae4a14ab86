#pragma once

#include "completion_status.h"
#include "submission_protocols.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace vantro {

inline char *toString(const CompletionStatus &status)
{
    return QTest::toString(status.toString());
}

} // namespace vantro

namespace testing {

inline vantro::CompletionItem item(const QString &id, vantro::CompletionItem::CompletionStatus status,
                                   vantro::CompletionItem::Priority priority,
                                   std::optional<QString> category = std::nullopt)
{
    return {id, id + QStringLiteral(" title"), id + QStringLiteral(" description"), status, priority, category};
}

inline QStringList ids(const QList<vantro::CompletionItem> &items)
{
    QStringList result;
    for (const auto &entry : items)
        result.append(entry.id);
    return result;
}

// An error a fake save throws; `tag` proves which save threw it.
class SaveFailure : public std::runtime_error {
public:
    explicit SaveFailure(const QString &tag)
        : std::runtime_error(tag.toStdString())
        , tag(tag)
    {
    }
    QString tag;
};

// A feature whose answers the test sets directly, recording what is asked of it.
class FakeFeature : public vantro::SubmissionFeature, public std::enable_shared_from_this<FakeFeature> {
public:
    explicit FakeFeature(QString id, QList<vantro::CompletionItem> items = {})
        : id(std::move(id))
        , items(std::move(items))
    {
    }

    QString entityId() const override { return id; }
    bool hasUnsavedChanges() const override
    {
        ++changeReads;
        return changed;
    }
    QString changeDescription() const override { return description; }
    QCoro::Task<void> saveChanges() override
    {
        if (saveLog)
            saveLog->append(id);
        if (failSave)
            throw SaveFailure(id);
        changed = false;
        co_return;
    }
    void discardChanges() override
    {
        ++discards;
        changed = false;
    }
    QString featureId() const override { return QStringLiteral("feature-") + id; }
    bool hasUpdates() const override { return changed; }
    QList<vantro::CompletionItem> createCompletionItems() const override { return items; }
    QList<vantro::SubmissionValidationRule<FakeFeature>> createValidationRules() const
    {
        ++ruleRequests;
        return {};
    }
    vantro::SubmissionChangeTracker<FakeFeature> createChangeTracker() const
    {
        return vantro::SubmissionChangeTracker<FakeFeature>(std::const_pointer_cast<FakeFeature>(shared_from_this()));
    }

    QString id;
    QList<vantro::CompletionItem> items;
    bool changed = false;
    QString description;
    bool failSave = false;
    QStringList *saveLog = nullptr;
    mutable int changeReads = 0;
    mutable int ruleRequests = 0;
    int discards = 0;
};

} // namespace testing
