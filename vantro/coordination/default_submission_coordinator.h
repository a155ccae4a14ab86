#pragma once

#include "aggregate_validator.h"
#include "submission_protocols.h"

#include <QMap>
#include <QObject>

#include <memory>

namespace vantro {

// Answers for a fixed list of features: whether any has changes, what they
// are; saves them one after another and discards them.
class DefaultChangeTracker : public QObject, public ChangeTrackable {
    Q_OBJECT
public:
    explicit DefaultChangeTracker(QList<std::shared_ptr<SubmissionFeature>> entities);

    bool hasUnsavedChanges() const override;
    bool canSubmit() const override { return hasUnsavedChanges(); }
    bool isSubmitting() const override { return false; }
    QString changeDescription() const override;
    // Saves the changed features in list order; the first failing save ends
    // the submission and its error propagates unchanged.
    QCoro::Task<void> submit() override;
    void discard() override { reset(); }
    void reset() override;

private:
    QList<std::shared_ptr<SubmissionFeature>> m_entities;
};

// Gathers the checklists of a fixed list of features afresh on every query.
class PureSwiftUICompletionGuide : public QObject, public CompletionGuidable {
    Q_OBJECT
public:
    explicit PureSwiftUICompletionGuide(QList<std::shared_ptr<SubmissionFeature>> entities);

    QList<CompletionItem> requiredItems() const override;
    QList<CompletionItem> optionalItems() const override;
    // notStarted without required items; readyForSubmission once every
    // required item is done; inProgress over the required items otherwise.
    CompletionStatus completionStatus() const override;
    CompletionProgress completionProgress() const override;
    bool canComplete() const override;
    QCoro::Task<void> refreshCompletion() override { co_return; }
    // Does not wait, so there is nothing to cancel.
    QCoro::Task<void> executeCompletion(CancellationToken cancellation = {}) override;

private:
    QList<CompletionItem> gather() const;

    QList<std::shared_ptr<SubmissionFeature>> m_entities;
};

// One per editing context: keeps the registered features by entity id,
// registers them with its validator and hands out a change tracker and a
// completion guide over them. The companions are snapshots of the features
// registered when they are read.
class DefaultSubmissionCoordinator : public QObject, public SubmissionCoordinating {
    Q_OBJECT
public:
    explicit DefaultSubmissionCoordinator(const SubmissionConfiguration &configuration, QObject *parent = nullptr);

    SubmissionConfiguration configuration() const override { return m_configuration; }
    std::shared_ptr<ChangeTrackable> changeTracker() const override;
    Validatable *validator() const override { return m_aggregateValidator.get(); }
    AggregateValidator *aggregateValidator() const { return m_aggregateValidator.get(); }
    std::shared_ptr<CompletionGuidable> completionGuide() const override;

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> teardown() override;

    QStringList registeredEntityIds() const { return m_registeredEntities.keys(); }
    qsizetype entityCount() const { return m_registeredEntities.size(); }
    bool isRegistered(const QString &entityId) const { return m_registeredEntities.contains(entityId); }
    bool isInitialized() const { return m_isInitialized; }

signals:
    void registeredEntitiesChanged();
    void initializedChanged();

protected:
    void registerErased(const FeatureRegistration &registration) override;
    void unregisterErased(const std::shared_ptr<SubmissionFeature> &feature) override;

private:
    SubmissionConfiguration m_configuration;
    QMap<QString, std::shared_ptr<SubmissionFeature>> m_registeredEntities;
    std::unique_ptr<AggregateValidator> m_aggregateValidator;
    bool m_isInitialized = false;
};

} // namespace vantro
