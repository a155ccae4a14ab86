#pragma once

#include "trackable_entity.h"
#include "tracked.h"

#include <QCoroTimer>
#include <QThread>

#include <chrono>
#include <stdexcept>

// A store entity with two text fields, a save that takes a while and may
// fail, and counters of what happened to it.
class FakeEntity : public vantro::TrackableEntity {
    Q_OBJECT
public:
    FakeEntity(QString id, QString name, QString title = QStringLiteral("Title"))
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_title(this, QStringLiteral("_title"), title,
                  {vantro::textRule(vantro::ValidationRequirement::required, {vantro::ValidationCheck::tooLong(30)},
                                    std::nullopt, QStringLiteral("Title"))})
        , m_subtitle(this, QStringLiteral("__subtitle"), QStringLiteral("Sub"))
    {
    }

    QString entityId() const override { return m_id; }
    QString entityName() const override { return m_name; }
    bool hasUnsavedChanges() const override { return m_title.hasChanged() || m_subtitle.hasChanged(); }
    QString changeDescription() const override
    {
        QStringList parts;
        for (const auto *field : {&m_title, &m_subtitle}) {
            if (field->hasChanged())
                parts << field->changeDescription();
        }
        return parts.join(QStringLiteral(", "));
    }
    vantro::ValidationResult validationResult() const override
    {
        if (overrideResult)
            return *overrideResult;
        return m_title.validationResult().isValid() ? m_subtitle.validationResult() : m_title.validationResult();
    }

    QCoro::Task<void> saveChanges() override
    {
        ++savesStarted;
        ++sharedInFlight;
        maxInFlight = std::max(maxInFlight, sharedInFlight);
        onMainThread = QThread::currentThread() == thread();
        // What is sent is what the fields hold now; edits typed while the
        // save runs are not part of it.
        const QString sentTitle = m_title.wrappedValue();
        const QString sentSubtitle = m_subtitle.wrappedValue();
        co_await QCoro::sleepFor(saveDuration);
        --sharedInFlight;
        ++savesFinished;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        m_title.markSaved(sentTitle);
        m_subtitle.markSaved(sentSubtitle);
    }

    void discardChanges() override
    {
        ++discards;
        m_title.discardChanges();
        m_subtitle.discardChanges();
    }

    // Shared by all entities of one test to see how many saves overlap.
    static inline int sharedInFlight = 0;

    std::chrono::milliseconds saveDuration{1};
    QString failure;
    std::optional<vantro::ValidationResult> overrideResult;
    int savesStarted = 0;
    int savesFinished = 0;
    int discards = 0;
    int maxInFlight = 0;
    bool onMainThread = false;

private:
    QString m_id;
    QString m_name;

public:
    vantro::Tracked<QString> m_title;
    vantro::Tracked<QString> m_subtitle;
    int plainNumber = 7;
};
