#pragma once

#include "app_store_app.h"
#include "submission_manager.h"
#include "trackable_entity.h"
#include "tracked.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QDateTime>

#include <exception>
#include <memory>
#include <optional>

namespace tessaro {

class SettingsStore;

// What must be set up in App Store Connect itself before a submission.
enum class SubmissionRequirementType { screenshots, pricing, privacy };

namespace SubmissionRequirement {
QList<SubmissionRequirementType> allCases();
QString rawValue(SubmissionRequirementType type);
// Exact, case-sensitive.
std::optional<SubmissionRequirementType> fromRawValue(const QString &raw);
QString title(SubmissionRequirementType type);
QString instructions(SubmissionRequirementType type);
QString icon(SubmissionRequirementType type);
QColor color(SubmissionRequirementType type);
} // namespace SubmissionRequirement

// The stored form of one app's checklist.
struct SubmissionConfirmationState {
    bool hasValidScreenshots = false;
    bool hasPricingConfigured = false;
    bool hasDataUsageAnswers = false;
    QDateTime lastUpdated;

    // UTF-8 JSON with the four members; the date as seconds since
    // 2001-01-01 00:00:00 UTC.
    QByteArray toJson() const;
    // All four members with their types are required; others are ignored.
    static std::optional<SubmissionConfirmationState> fromJson(const QByteArray &json, QString *error = nullptr);

    bool operator==(const SubmissionConfirmationState &) const = default;
};

class SubmissionConfirmationError : public std::exception {
public:
    explicit SubmissionConfirmationError(const QString &underlying);
    QString errorDescription() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

class SubmissionConfirmationRepository {
public:
    virtual ~SubmissionConfirmationRepository() = default;
    // Stores the three flags of `appId` with the current time.
    virtual QCoro::Task<void> saveState(QString appId, bool hasValidScreenshots, bool hasPricingConfigured,
                                        bool hasDataUsageAnswers) = 0;
    // Never fails: a missing or unreadable entry gives nothing.
    virtual QCoro::Task<std::optional<SubmissionConfirmationState>> loadState(QString appId) = 0;
};

// One entry per app in the per-user defaults, under
// "submission_confirmation_<app id>".
class LocalSubmissionConfirmationRepository final : public SubmissionConfirmationRepository {
public:
    explicit LocalSubmissionConfirmationRepository(std::shared_ptr<SettingsStore> userDefaults);
    static QString key(const QString &appId);
    QCoro::Task<void> saveState(QString appId, bool hasValidScreenshots, bool hasPricingConfigured,
                                bool hasDataUsageAnswers) override;
    QCoro::Task<std::optional<SubmissionConfirmationState>> loadState(QString appId) override;

private:
    std::shared_ptr<SettingsStore> m_userDefaults;
};

// In memory, for previews.
class MockSubmissionConfirmationRepository final : public SubmissionConfirmationRepository {
public:
    QCoro::Task<void> saveState(QString appId, bool hasValidScreenshots, bool hasPricingConfigured,
                                bool hasDataUsageAnswers) override;
    QCoro::Task<std::optional<SubmissionConfirmationState>> loadState(QString appId) override;
    QHash<QString, SubmissionConfirmationState> savedStates;
};

// The three confirmations of one app, tracked like any other edit and kept in
// the per-user defaults. Unconfirmed requirements hold back a submission for
// review, never the saving of this or any other section.
class SubmissionConfirmation final : public vantro::TrackableEntity, public SubmissionPrecondition {
    Q_OBJECT
public:
    SubmissionConfirmation(AppStore::AppPtr app, std::unique_ptr<SubmissionConfirmationRepository> repository);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return tr("Submission Confirmation"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    // Valid whether confirmed or not, so the checklist can be saved with
    // boxes unticked; while something is unconfirmed the result carries a
    // blocker and the fields stay invalid for the readiness report.
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    QList<UnmetRequirement> unmetSubmissionRequirements() const override;

    bool allConfirmed() const { return confirmedCount() == 3; }
    int confirmedCount() const;
    void confirmAll();
    void clearAll();
    QString currentLanguage() const;
    AppStore::AppPtr app() const { return m_app; }
    // Reads the stored state and makes it the saved one.
    QCoro::Task<void> loadSavedState();

    vantro::Tracked<bool> &field(SubmissionRequirementType type);

    vantro::Tracked<bool> hasValidScreenshots;
    vantro::Tracked<bool> hasPricingConfigured;
    vantro::Tracked<bool> hasDataUsageAnswers;

private:
    QString m_entityId;
    AppStore::AppPtr m_app;
    std::shared_ptr<SubmissionConfirmationRepository> m_repository;
};

} // namespace tessaro
