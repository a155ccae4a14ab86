#pragma once

#include "unified_change_tracker.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <memory>

namespace tessaro::kit {

// How a save ended, in words for the user. A save never ends in silence: it
// either went through, was refused before anything was sent (what blocks it
// is named), or failed on the way (why, and that the changes are kept).
struct SaveOutcome {
    enum class Kind { saved, refused, failed };

    Kind kind = Kind::saved;
    QString message;
    // Refused: one line per field that blocks saving.
    QStringList problems;

    bool succeeded() const { return kind == Kind::saved; }
    // The message, then one line per problem: the body of a failure notice.
    QString details() const;
    static SaveOutcome saved() { return {}; }
    static SaveOutcome refused(const QString &message, const QStringList &problems);
    static SaveOutcome failed(std::exception_ptr error);
};

// An entity whose save can reach the service although its answer never came
// back. After such a save it reads back what the service holds and marks
// saved each field holding exactly the value that was sent; every other
// edit stays pending. Throws when the service cannot be read.
class ConfirmsUnansweredSave {
public:
    struct Confirmation {
        int confirmed = 0;
        int pending = 0;

        // One field after the read-back: saved when the value sent is what
        // the service holds. A value typed on after the send is still to be
        // sent, so it counts as pending whether or not the sent one arrived.
        template<typename Field, typename Value>
        void settle(Field &field, bool wasSent, bool arrived, const Value &sentValue)
        {
            if (wasSent && arrived) {
                field.markSaved(sentValue);
                ++confirmed;
            }
            if (field.hasChanged())
                ++pending;
        }
    };
    virtual ~ConfirmsUnansweredSave() = default;
    virtual QCoro::Task<Confirmation> confirmUnansweredSave() = 0;
};

// Why a save failed, for the user, with what they can do about it.
QString describeSaveFailure(std::exception_ptr error);

// Whether a request failed for want of an answer: App Store Connect may
// have applied it all the same.
bool timedOut(std::exception_ptr error);

// The one road by which an editor's changes reach the service: validated
// first, so nothing a rule refuses is sent, then every changed entity (or
// only `entityIds`, when given) through the tracker. Never throws.
QCoro::Task<SaveOutcome> saveTrackedChanges(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                            std::optional<QStringList> entityIds = std::nullopt);

// Runs the saves of one editor and tells whoever listens how each ended: the
// editor's Save button and every question that offers saving share it, so a
// save started in one place is seen in all. The save belongs to the tracker,
// not to this object: destroyed meanwhile, the save still finishes, and a
// failure nobody is left to show is shown over the active window.
class TrackerSaver final : public QObject {
    Q_OBJECT
public:
    explicit TrackerSaver(std::shared_ptr<vantro::UnifiedChangeTracker> tracker, QObject *parent = nullptr);

    const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker() const { return m_tracker; }
    bool isSaving() const { return m_saving; }
    // Starts saving every change; ignored while a save runs or nothing is unsaved.
    void save();

signals:
    void started();
    void finished(const tessaro::kit::SaveOutcome &outcome);

private:
    static QCoro::Task<void> run(QPointer<TrackerSaver> self, std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                 QString names);

    std::shared_ptr<vantro::UnifiedChangeTracker> m_tracker;
    bool m_saving = false;
};

// The changed entities by name, as a sentence reads them: "App Essentials",
// "App Essentials and Store Text", "App Essentials, Store Text and Categories".
QString changedEntityNames(const vantro::UnifiedChangeTracker &tracker);

} // namespace tessaro::kit

Q_DECLARE_METATYPE(tessaro::kit::SaveOutcome)
