/*
 * Lets a test script how a save ends and then see what was asked of the entity: the flags are set
 * before or during saveChanges(), the counters and events are read afterwards. The overrides for
 * changes and validity answer from the one tracked name, so an edit to it moves them together.
 */
#pragma once

#include "save_discard_flow.h"
#include "trackable_entity.h"
#include "tracked.h"

#include <QCoroSignal>

#include <optional>
#include <stdexcept>

// One tracked name (empty is invalid) whose save can be held open, made to
// fail, or left to the framework's default (which stores nothing).
class FakeEntity : public vantro::TrackableEntity {
    Q_OBJECT
public:
    static vantro::ValidationResult rule(const QString &v)
    {
        if (v.isEmpty())
            return vantro::ValidationResult::invalid(vantro::ValidationSeverity::error,
                                                     QStringLiteral("Name is required"));
        return vantro::ValidationResult::valid();
    }

    vantro::Tracked<QString> name{this, QStringLiteral("_name"), QStringLiteral("Old"), {&FakeEntity::rule}};

    QString entityId() const override { return QStringLiteral("fake"); }
    QString entityName() const override { return QStringLiteral("Fake"); }
    bool hasUnsavedChanges() const override { return name.hasChanged(); }
    QString changeDescription() const override { return name.changeDescription(); }
    vantro::ValidationResult validationResult() const override { return name.validationResult(); }

    QCoro::Task<void> saveChanges() override
    {
        // Counted ahead of the exits below, so a held, failed or default save counts as well.
        ++saveCalls;
        if (useDefaultSave) {
            co_await vantro::TrackableEntity::saveChanges();
            co_return;
        }
        // The signal is not remembered: a release() emitted before the save has come to wait here
        // is lost, and the save stays held.
        if (gated)
            co_await qCoro(this, &FakeEntity::release);
        // Read after the gate, so a test can still set the failure while the save is held. The
        // optional itself is asked, so an empty message also throws.
        if (failure)
            throw std::runtime_error(failure->toStdString());
        if (endedByChoice)
            throw tessaro::kit::SaveEndedByChoice();
        name.markSaved();
    }

    void discardChanges() override
    {
        ++discardCalls;
        events << QStringLiteral("discard");
        name.discardChanges();
    }

    int saveCalls = 0;
    int discardCalls = 0;
    bool gated = false;
    bool useDefaultSave = false;
    std::optional<QString> failure;
    // Stops as a save does whose own question the user answered "store nothing".
    bool endedByChoice = false;
    QStringList events;

signals:
    void release();
};
