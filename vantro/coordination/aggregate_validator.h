#pragma once

#include "submission_protocols.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace vantro {

// The coordination layer's validator: keeps the registered features in
// registration order and one issue-producing function per entity id, and
// answers every query afresh from those functions.
class AggregateValidator : public QObject, public Validatable {
    Q_OBJECT
public:
    using IssueSource = std::function<QList<SubmissionValidationIssue>()>;

    explicit AggregateValidator(QObject *parent = nullptr);

    template<SubmissionFeatureType F> void registerFeature(std::shared_ptr<F> feature)
    {
        registerFeature(FeatureRegistration::of(std::move(feature)));
    }
    // Appends the feature (no duplicate check), requests its rules and files
    // a function that reports no issues under its id.
    void registerFeature(const FeatureRegistration &registration);
    // Removes every feature with the same entity id and the function under it.
    void unregisterFeature(const std::shared_ptr<SubmissionFeature> &feature);

    // Files `source` under `entityId`, replacing what was there.
    void setIssueSource(const QString &entityId, IssueSource source);

    QList<std::shared_ptr<SubmissionFeature>> entities() const { return m_entities; }

    bool isValid() const override;
    QList<SubmissionValidationIssue> blockingIssues() const override;
    QList<SubmissionValidationIssue> warningIssues() const override;
    SubmissionValidationState validationState() const override;
    QCoro::Task<SubmissionValidationResult> validate() override;
    SubmissionValidationSummary getValidationSummary() const override;

signals:
    void entitiesChanged();
    void entityValidatorsChanged();

private:
    void touchChangeState() const;
    QList<SubmissionValidationIssue> collectIssues() const;

    QList<std::shared_ptr<SubmissionFeature>> m_entities;
    std::map<QString, IssueSource> m_entityValidators;
};

// One rule bound to one entity, its type erased. Keeps the entity alive.
class AnySubmissionValidationRule {
public:
    template<typename Entity>
    AnySubmissionValidationRule(const SubmissionValidationRule<Entity> &rule, std::shared_ptr<Entity> entity)
        : m_id(rule.id)
        , m_validate([check = rule.validate, entity = std::move(entity)] { return run(check, entity); })
    {
    }

    QString id() const { return m_id; }
    QCoro::Task<SubmissionValidationResult> validate() const { return m_validate(); }

private:
    template<typename Entity, typename Check>
    static QCoro::Task<SubmissionValidationResult> run(Check check, std::shared_ptr<Entity> entity)
    {
        co_return co_await check(*entity);
    }

    QString m_id;
    std::function<QCoro::Task<SubmissionValidationResult>()> m_validate;
};

} // namespace vantro
