#pragma once

#include "completion_item.h"
#include "completion_status.h"
#include "submission_configuration.h"
#include "submission_validation.h"
#include "task_cancellation.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>

namespace vantro {

// An entity that takes part in a submission. Implementations report their
// changes through whatever signals they offer; the interface adds none.
class SubmissionEntity {
public:
    virtual ~SubmissionEntity() = default;

    virtual QString entityId() const = 0;
    virtual bool hasUnsavedChanges() const = 0;
    virtual QString changeDescription() const = 0;
    virtual QCoro::Task<void> saveChanges() = 0;
    virtual void discardChanges() = 0;
};

// A check of one entity type; the callable may be called any number of times.
template<typename Entity> struct SubmissionValidationRule {
    QString id;
    std::function<QCoro::Task<SubmissionValidationResult>(const Entity &)> validate;
};

// A thin handle that forwards to one shared entity. `entityId` is a copy taken
// when the handle is made.
template<typename Entity> class SubmissionChangeTracker {
public:
    explicit SubmissionChangeTracker(std::shared_ptr<Entity> entity)
        : m_entity(std::move(entity))
        , m_entityId(m_entity->entityId())
    {
    }

    std::shared_ptr<Entity> entity() const { return m_entity; }
    QString entityId() const { return m_entityId; }
    bool hasUnsavedChanges() const { return m_entity->hasUnsavedChanges(); }
    bool canSubmit() const { return m_entity->hasUnsavedChanges(); }
    QString changeDescription() const { return m_entity->changeDescription(); }
    // Passes the entity's save error on unchanged.
    QCoro::Task<void> submit() const { return save(m_entity); }
    void discard() const { m_entity->discardChanges(); }

private:
    // Holds its own reference so the entity outlives the save even when the
    // handle does not.
    static QCoro::Task<void> save(std::shared_ptr<Entity> entity) { co_await entity->saveChanges(); }

    std::shared_ptr<Entity> m_entity;
    QString m_entityId;
};

// An entity that also supplies its checklist. Its rules and its change tracker
// are typed on the concrete class, so they are required by the
// SubmissionFeatureType concept below rather than declared here.
class SubmissionFeature : public SubmissionEntity {
public:
    virtual QString featureId() const = 0;
    virtual bool hasUpdates() const = 0;
    virtual QList<CompletionItem> createCompletionItems() const = 0;
};

template<typename F>
concept SubmissionFeatureType = std::derived_from<F, SubmissionFeature> && requires(const F &feature)
{
    {
        feature.createValidationRules()
        } -> std::same_as<QList<SubmissionValidationRule<F>>>;
    {
        feature.createChangeTracker()
        } -> std::same_as<SubmissionChangeTracker<F>>;
};

// A feature seen through the interface, together with the one operation of
// its concrete type that registration needs.
struct FeatureRegistration {
    std::shared_ptr<SubmissionFeature> feature;
    std::function<void()> requestValidationRules;

    template<SubmissionFeatureType F> static FeatureRegistration of(std::shared_ptr<F> feature)
    {
        F *concrete = feature.get();
        return {std::move(feature), [concrete] { (void)concrete->createValidationRules(); }};
    }
};

class ChangeTrackable {
public:
    virtual ~ChangeTrackable() = default;

    virtual bool hasUnsavedChanges() const = 0;
    virtual bool canSubmit() const = 0;
    virtual bool isSubmitting() const = 0;
    virtual QString changeDescription() const = 0;
    virtual QCoro::Task<void> submit() = 0;
    virtual void discard() = 0;
    virtual void reset() = 0;
};

class Validatable {
public:
    virtual ~Validatable() = default;

    virtual bool isValid() const = 0;
    virtual QList<SubmissionValidationIssue> blockingIssues() const = 0;
    virtual QList<SubmissionValidationIssue> warningIssues() const = 0;
    virtual SubmissionValidationState validationState() const = 0;
    virtual QCoro::Task<SubmissionValidationResult> validate() = 0;
    virtual SubmissionValidationSummary getValidationSummary() const = 0;
};

class CompletionGuidable {
public:
    virtual ~CompletionGuidable() = default;

    virtual QList<CompletionItem> requiredItems() const = 0;
    virtual QList<CompletionItem> optionalItems() const = 0;
    virtual CompletionStatus completionStatus() const = 0;
    virtual CompletionProgress completionProgress() const = 0;
    virtual bool canComplete() const = 0;
    virtual QCoro::Task<void> refreshCompletion() = 0;
    // A guide that waits during completion stops waiting and throws
    // CancelledError when `cancellation` is cancelled.
    virtual QCoro::Task<void> executeCompletion(CancellationToken cancellation = {}) = 0;
};

class SubmissionCoordinating {
public:
    virtual ~SubmissionCoordinating() = default;

    virtual std::shared_ptr<ChangeTrackable> changeTracker() const = 0;
    virtual Validatable *validator() const = 0;
    virtual std::shared_ptr<CompletionGuidable> completionGuide() const = 0;
    virtual SubmissionConfiguration configuration() const = 0;

    template<SubmissionFeatureType F> void registerFeature(std::shared_ptr<F> feature)
    {
        registerErased(FeatureRegistration::of(std::move(feature)));
    }
    template<SubmissionFeatureType F> void unregisterFeature(const std::shared_ptr<F> &feature)
    {
        unregisterErased(std::static_pointer_cast<SubmissionFeature>(feature));
    }

    virtual QCoro::Task<void> initialize() = 0;
    virtual QCoro::Task<void> teardown() = 0;

protected:
    virtual void registerErased(const FeatureRegistration &registration) = 0;
    virtual void unregisterErased(const std::shared_ptr<SubmissionFeature> &feature) = 0;
};

} // namespace vantro
