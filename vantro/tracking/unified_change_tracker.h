#pragma once

#include "change_tracking_error.h"
#include "trackable_entity.h"
#include "validation_result.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

namespace vantro {

// The registry of the entities of one editing context. It answers whether
// anything changed, whether everything is valid and what the status line
// says, lists every field's finding, and submits or discards the entities.
//
// Lives on the main thread; so do the entities, whose saves run there as
// coroutines. Entities are listed in registration order (a replaced entity
// keeps its place), their fields in declaration order.
//
// The aggregate answers are kept current from each entity's changed()
// signal, so they cost the same at 10 000 entities as at 10. Call
// notifyChange() after changing an entity in a way that does not emit it.
class UnifiedChangeTracker : public QObject, public std::enable_shared_from_this<UnifiedChangeTracker> {
    Q_OBJECT
    Q_PROPERTY(qint64 stateVersion READ stateVersion NOTIFY stateVersionChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)
    Q_PROPERTY(bool isValid READ isValid NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY submittingChanged)
public:
    struct Configuration {
        qint64 maxEntities;
        bool enableLogging; // "ChangeTracker: " lines on the console
    };

    struct FieldValidationResult {
        QString fieldName;
        ValidationResult result;
    };

    struct ValidationSummary {
        // Fields whose result has a blocker impact, valid or not.
        qint64 totalRequiredFields = 0;
        // Those of them that are valid, in listing order.
        QStringList validRequiredFields;
        // Every field whose result is invalid, in listing order.
        QList<FieldValidationResult> allValidationIssues;
    };

    explicit UnifiedChangeTracker(const Configuration &configuration, QObject *parent = nullptr);
    ~UnifiedChangeTracker() override;

    Configuration configuration() const { return m_configuration; }

    // Registers under entity->entityId(), replacing (in place) an entity
    // already registered under that id. Refused, returning false, when the
    // registry already holds maxEntities entities. The tracker shares
    // ownership of the entity until it is unregistered or the tracker reset,
    // so a registered entity must not have a QObject parent.
    bool registerEntity(const std::shared_ptr<TrackableEntity> &entity);
    template<typename Entity> void registerEntities(const QList<std::shared_ptr<Entity>> &entities)
    {
        for (const auto &entity : entities)
            registerEntity(entity);
    }
    void unregisterEntity(const QString &entityId);
    template<typename Entity> std::shared_ptr<Entity> getEntity(const QString &id) const
    {
        return std::dynamic_pointer_cast<Entity>(entity(id));
    }
    std::shared_ptr<TrackableEntity> entity(const QString &id) const;
    QList<std::shared_ptr<TrackableEntity>> registeredEntities() const;
    // Empties the registry and sets stateVersion back to 0.
    void reset();
    // Adds 1 to stateVersion and re-reads every entity's answers.
    void notifyChange();

    // Grows whenever registration, a submission or a discard changes the
    // tracker; back to 0 on reset().
    qint64 stateVersion() const { return m_stateVersion; }
    bool isSubmitting() const { return m_submitting; }
    // Whether the running submission sends (or reads back) this entity; an
    // entity with changes that it does not send is only held back by it.
    bool isSaving(const QString &entityId) const { return m_savingIds.contains(entityId); }
    // Those entities, in registration order.
    QList<std::shared_ptr<TrackableEntity>> entitiesBeingSaved() const;

    bool hasUnsavedChanges() const { return m_changedCount > 0; }
    bool isValid() const { return m_invalidCount == 0; }
    bool canSubmit() const { return hasUnsavedChanges() && isValid(); }
    QString changeDescription() const;
    // "<entity name>: <message>" for every invalid entity.
    QStringList validationErrors() const;
    QList<std::shared_ptr<TrackableEntity>> entitiesWithChanges() const;
    QList<std::shared_ptr<TrackableEntity>> entitiesWithErrors() const;
    QString statusText() const;

    // Per-entity answers; an unknown id gives false, "Entity not found" or none.
    bool hasChanges(const QString &entityId) const;
    bool isValid(const QString &entityId) const;
    QString getChangeDescription(const QString &entityId) const;
    std::optional<ValidationResult> getValidationResult(const QString &entityId) const;
    QString getStatusText(const QString &entityId) const;

    // A submission its caller holds open past the entities' own saves, for
    // work that still belongs to them (reading back what a save whose answer
    // never came did): until it is dropped the tracker stays submitting and
    // refuses every other submission, so nothing is sent or discarded twice
    // while the fate of the first send is unknown.
    class Submission {
    public:
        ~Submission();
        Submission(const Submission &) = delete;
        Submission &operator=(const Submission &) = delete;
        // How the work held ended, for whoever looks once the tracker lets go.
        void setSucceeded(bool succeeded);
        // What the submission could keep only in part of what went through,
        // in the user's words, for whoever tells how it ended.
        void setNote(const QString &note) { m_note = note; }

    private:
        friend class UnifiedChangeTracker;
        explicit Submission(UnifiedChangeTracker *tracker);
        QPointer<UnifiedChangeTracker> m_tracker;
        std::optional<bool> m_succeeded;
        QString m_note;
    };

    // How one entity's save ended: `error` is empty when it succeeded.
    struct SaveResult {
        std::shared_ptr<TrackableEntity> entity;
        std::exception_ptr error;
    };

    // Starts a submission that ends when the returned object is dropped;
    // none while another submission runs. `name` says, in the user's words,
    // what it saves when that is not the entities being sent.
    std::unique_ptr<Submission> beginSubmission(const QString &name = {});
    // What the running submission was started for; empty when none runs or
    // it was not named.
    const QString &submissionName() const { return m_submissionName; }
    // How the last submission ended: none while one runs, nor when whoever
    // held it did not say.
    std::optional<bool> lastSubmissionSucceeded() const { return m_lastSucceeded; }
    // The note of the last submission, however it ended; empty while one runs.
    const QString &lastSubmissionNote() const { return m_lastNote; }
    // Within `submission`: saves every changed entity, or only those of
    // `entityIds`, concurrently, and tells how each save ended, in
    // registration order, once all have. Throws nothingToSubmit, or
    // submissionBlocked as submitAll() does (with `entityIds`, only those
    // entities are checked); a failing save throws nothing here.
    QCoro::Task<QList<SaveResult>> submitEach(const Submission &submission,
                                              std::optional<QStringList> entityIds = std::nullopt);

    // Saves every changed entity concurrently on this thread. Throws
    // ChangeTrackingError (nothingToSubmit, submissionBlocked when any
    // registered entity is invalid, submissionInProgress while another
    // submission runs) or, when saves fail, the first failing save's own
    // error, unchanged, after every save has finished.
    QCoro::Task<void> submitAll();
    // Saves one entity; throws entityNotFound, nothingToSubmit,
    // submissionBlocked, submissionInProgress or the save's own error.
    QCoro::Task<void> submit(const QString &entityId);
    // Discards the changed entities. Refused (false) while a submission
    // runs: what it sent is neither saved nor discarded until it has ended.
    bool discardAll();
    bool discard(const QString &entityId);
    // Discards one entity's changed fields, field by field, all but those in
    // `kept` (TrackableEntity::discardFieldsExcept()): an entity's own
    // discard may restore every field, which would go over the kept edits.
    // Refused (false) while a submission runs, or for no such entity.
    bool discardFields(const QString &entityId, const QList<const ChangeDetectable *> &kept);

    // Runs `change`, something that moves the entities off what they show
    // (another language, what the service holds afresh), and returns true;
    // while a submission runs it is refused and false returned, so no
    // change overtakes edits whose fate is not known yet.
    bool changeUnlessSubmitting(const std::function<void()> &change);

    // Field listings: every tracked field of every entity with its stored
    // result. Walking them names the fields (PropertyDiscovery).
    QList<FieldValidationResult> allFieldValidationResults() const;
    ValidationSummary getValidationSummary() const;
    QStringList validatedFieldNames() const;
    qint64 totalTrackedFieldCount() const;

    // The entities' overall results grouped by impact, in registry order.
    QList<ValidationResult> blockers() const;
    QList<ValidationResult> rejectionRisks() const;
    QList<ValidationResult> optimizations() const;
    QList<ValidationResult> opportunities() const;
    // The four groups in that order, stably sorted by display priority,
    // most urgent first.
    QList<ValidationResult> enhancedValidationResults() const;

signals:
    void stateVersionChanged(qint64 version);
    void registryChanged();
    // Any aggregate answer may have changed: the registry, stateVersion or a
    // registered entity changed.
    void changed();
    void submittingChanged(bool submitting);

private:
    struct Entry {
        std::shared_ptr<TrackableEntity> entity;
        QString id;
        bool changed = false;
        bool valid = true;
        QMetaObject::Connection connection;
    };

    void log(const QString &message) const;
    void bumpVersion();
    // A discard of one entity, by `discarding`, refused while a submission
    // runs; then its entry and the version follow.
    bool discardEntity(const QString &entityId, const std::function<void(TrackableEntity &)> &discarding);
    void attach(Entry &entry);
    void detach(Entry &entry);
    void refresh(Entry &entry);
    void refreshAll();
    void onEntityChanged(const QString &id, const TrackableEntity *entity);
    void rebuildIndex(std::size_t from);
    const Entry *find(const QString &id) const;
    QList<ValidationResult> entityResults() const;
    void setSubmitting(bool submitting);
    void setSaving(const QList<std::shared_ptr<TrackableEntity>> &entities);
    void claim(TrackableEntity &entity);
    void release(TrackableEntity &entity);

    static QCoro::Task<void> saveCollecting(std::shared_ptr<TrackableEntity> entity,
                                            std::shared_ptr<std::exception_ptr> firstError,
                                            std::shared_ptr<std::vector<std::exception_ptr>> each = {},
                                            std::size_t index = 0);
    QList<std::shared_ptr<TrackableEntity>> checkedForSubmission(const std::optional<QStringList> &entityIds);

    const Configuration m_configuration;
    std::vector<Entry> m_entries;
    QHash<QString, std::size_t> m_index;
    qint64 m_stateVersion = 0;
    qint64 m_changedCount = 0;
    qint64 m_invalidCount = 0;
    bool m_submitting = false;
    QString m_submissionName;
    std::optional<bool> m_lastSucceeded;
    QString m_lastNote;
    QSet<QString> m_savingIds;
};

} // namespace vantro
