#pragma once

// tracked.h formats numbers with QLocale without including it.
#include <QLocale>

#include "task_cancellation.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "unified_change_tracker.h"

#include <QPointer>
#include <QStringList>

#include <chrono>

namespace vantro {

// Sample store texts of an app, edited on the change-tracking showcase screen.
// Its save only waits and marks the fields saved; nothing is stored.
class ShowcaseAppEntity final : public TrackableEntity {
    Q_OBJECT
public:
    // `saveDelay` is the pause of saveChanges(); tests pass zero.
    explicit ShowcaseAppEntity(std::chrono::milliseconds saveDelay = std::chrono::milliseconds(500),
                               QObject *parent = nullptr);

    QString entityId() const override { return QStringLiteral("showcase-app-entity"); }
    QString entityName() const override { return QStringLiteral("Showcase App Entity"); }
    bool hasUnsavedChanges() const override;
    // "No changes", or "Changed: " and the changed fields' names.
    QString changeDescription() const override;
    // Combines fresh validations of the ruled fields.
    ValidationResult validationResult() const override;
    // Marks saved the values it started with: edits made during the pause
    // stay changes. Throws CancelledError, changing nothing, when
    // cancelPendingSave() is called during the pause.
    QCoro::Task<void> saveChanges() override;
    void cancelPendingSave();
    void discardChanges() override;

    // Weak: reads as null once the tracker is gone.
    UnifiedChangeTracker *changeTracker() const { return m_changeTracker; }
    void setChangeTracker(UnifiedChangeTracker *tracker);

    QString appName() const { return m_appName.wrappedValue(); }
    void setAppName(const QString &value) { m_appName.setWrappedValue(value); }
    QString subtitle() const { return m_subtitle.wrappedValue(); }
    void setSubtitle(const QString &value) { m_subtitle.setWrappedValue(value); }
    QString appDescription() const { return m_appDescription.wrappedValue(); }
    void setAppDescription(const QString &value) { m_appDescription.setWrappedValue(value); }
    QString version() const { return m_version.wrappedValue(); }
    void setVersion(const QString &value) { m_version.setWrappedValue(value); }
    QStringList keywords() const { return m_keywords.wrappedValue(); }
    void setKeywords(const QStringList &value) { m_keywords.setWrappedValue(value); }

    Tracked<QString> &appNameField() { return m_appName; }
    Tracked<QString> &subtitleField() { return m_subtitle; }
    Tracked<QString> &appDescriptionField() { return m_appDescription; }
    Tracked<QString> &versionField() { return m_version; }
    Tracked<QStringList> &keywordsField() { return m_keywords; }

    static ValidationResult appNameRule(const QString &value);
    static ValidationResult subtitleRule(const QString &value);
    static ValidationResult versionRule(const QString &value);
    static ValidationResult keywordsRule(const QStringList &value);

signals:
    void changeTrackerChanged();

private:
    QPointer<UnifiedChangeTracker> m_changeTracker;
    Tracked<QString> m_appName{this, QStringLiteral("_appName"), QString()};
    Tracked<QString> m_subtitle{this, QStringLiteral("_subtitle"), QString()};
    Tracked<QString> m_appDescription{this, QStringLiteral("_appDescription"), QString()};
    Tracked<QString> m_version{this, QStringLiteral("_version"), QStringLiteral("1.0.0")};
    Tracked<QStringList> m_keywords{this, QStringLiteral("_keywords"), QStringList()};
    std::chrono::milliseconds m_saveDelay;
    CancellationSource m_saveCancellation;
};

// A sample user profile; linked to the showcase's tracker but not shown.
class ShowcaseUserEntity final : public TrackableEntity {
    Q_OBJECT
public:
    explicit ShowcaseUserEntity(std::chrono::milliseconds saveDelay = std::chrono::milliseconds(200),
                                QObject *parent = nullptr);

    QString entityId() const override { return QStringLiteral("showcase-user-entity"); }
    QString entityName() const override { return QStringLiteral("User Profile"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void cancelPendingSave();
    void discardChanges() override;

    UnifiedChangeTracker *changeTracker() const { return m_changeTracker; }
    void setChangeTracker(UnifiedChangeTracker *tracker);

    QString name() const { return m_name.wrappedValue(); }
    void setName(const QString &value) { m_name.setWrappedValue(value); }
    QString email() const { return m_email.wrappedValue(); }
    void setEmail(const QString &value) { m_email.setWrappedValue(value); }
    Tracked<QString> &nameField() { return m_name; }
    Tracked<QString> &emailField() { return m_email; }

    static ValidationResult nameRule(const QString &value);
    static ValidationResult emailRule(const QString &value);

signals:
    void changeTrackerChanged();

private:
    QPointer<UnifiedChangeTracker> m_changeTracker;
    Tracked<QString> m_name{this, QStringLiteral("_name"), QString()};
    Tracked<QString> m_email{this, QStringLiteral("_email"), QString()};
    std::chrono::milliseconds m_saveDelay;
    CancellationSource m_saveCancellation;
};

} // namespace vantro
