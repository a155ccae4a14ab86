#pragma once

#include "submission_protocols.h"

#include <QMap>
#include <QObject>

#include <chrono>
#include <optional>

namespace vantro {

// Collects the checklists of several entities under their ids and answers,
// over all of them, what is required, how far the whole is and what to do
// next. Used from one thread at a time; nothing derived is cached.
class AggregateCompletionGuide : public QObject, public CompletionGuidable {
    Q_OBJECT
public:
    // `completionDelay` is the pause of executeCompletion(); tests pass zero.
    explicit AggregateCompletionGuide(const SubmissionConfiguration &configuration,
                                      std::chrono::milliseconds completionDelay = std::chrono::milliseconds(500),
                                      QObject *parent = nullptr);

    SubmissionConfiguration configuration() const { return m_configuration; }

    // Replaces the list stored under the entity's id.
    void add(const QList<CompletionItem> &items, const SubmissionEntity &entity);
    void remove(const QString &entityId);
    void reset();

    QList<CompletionItem> getItems(const QString &entityId) const;
    QStringList registeredEntityIds() const;
    QList<CompletionItem> requiredItems() const override;
    QList<CompletionItem> optionalItems() const override;
    CompletionStatus completionStatus() const override { return m_completionStatus; }
    CompletionProgress completionProgress() const override;
    bool canComplete() const override;
    double completionPercentage() const;
    QStringList entitiesWithIncompleteItems() const;
    bool hasIncompleteItems(const QString &entityId) const;
    // The first not-done item of the highest priority present.
    std::optional<CompletionItem> nextActionItem() const;
    // Items without a category go under "General"; each group highest priority first.
    QMap<QString, QList<CompletionItem>> getItemsByCategory() const;

    QCoro::Task<void> refreshCompletion() override;
    // Refuses with CompletionError::requirementsNotMet; rethrows CancelledError
    // unchanged when cancelled during its pause.
    QCoro::Task<void> executeCompletion(CancellationToken cancellation = {}) override;

signals:
    // After every write of the status, also when it kept its value.
    void completionStatusChanged();
    void itemsChanged();

private:
    QList<CompletionItem> allItems() const;
    void setCompletionStatus(const CompletionStatus &status);
    void updateCompletionStatus();

    QMap<QString, QList<CompletionItem>> m_entityCompletionItems;
    CompletionStatus m_completionStatus = CompletionStatus::notStarted();
    SubmissionConfiguration m_configuration;
    std::chrono::milliseconds m_completionDelay;
};

} // namespace vantro
