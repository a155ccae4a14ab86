#pragma once

#include "app_release_service.h"
#include "app_store_app.h"
#include "submission_manager.h"
#include "tracked.h"

#include <QCoroTimer>

#include <chrono>
#include <stdexcept>

namespace fixtures {

// An app name that must not be empty and a subtitle, standing for the app
// as the app essentials do.
class EssentialsEntity : public vantro::TrackableEntity, public tessaro::SubmissionAppSource {
public:
    explicit EssentialsEntity(tessaro::AppStore::AppPtr app = {})
        : m_app(std::move(app))
    {
    }
    QString entityId() const override { return QStringLiteral("essentials"); }
    QString entityName() const override { return QStringLiteral("App Essentials"); }
    bool hasUnsavedChanges() const override { return appName.hasChanged() || subtitle.hasChanged(); }
    QString changeDescription() const override { return QStringLiteral("app name"); }
    vantro::ValidationResult validationResult() const override { return appName.validationResult(); }
    QCoro::Task<void> saveChanges() override
    {
        const QString sentName = appName.wrappedValue();
        const QString sentSubtitle = subtitle.wrappedValue();
        ++saves;
        if (!saveFailure.isEmpty())
            throw std::runtime_error(saveFailure.toStdString());
        appName.markSaved(sentName);
        subtitle.markSaved(sentSubtitle);
        co_return;
    }
    void discardChanges() override
    {
        appName.discardChanges();
        subtitle.discardChanges();
    }
    tessaro::AppStore::AppPtr submissionApp() const override { return m_app; }

    vantro::Tracked<QString> appName{
        this, QStringLiteral("_appName"), QStringLiteral("Calm Notes"), {[](const QString &value) {
            return value.isEmpty() ? vantro::ValidationResult::required(QStringLiteral("App name"))
                                   : vantro::ValidationResult::validRequired(QStringLiteral("App name"));
        }}};
    vantro::Tracked<QString> subtitle{this, QStringLiteral("_subtitle"), QStringLiteral("Quiet")};
    int saves = 0;
    QString saveFailure;

private:
    tessaro::AppStore::AppPtr m_app;
};

// Records what it is asked; answers with a submission waiting for review.
class RecordingReleaseService final : public tessaro::AppReleaseService {
public:
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview(tessaro::AppVersion app,
                                                                         QString platform) override
    {
        ++submits;
        submitted = app;
        submittedPlatform = platform;
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        ReviewSubmissionDocument document;
        document.data.id = QStringLiteral("rs-") + app.id;
        tessaro::asc::ReviewSubmissionAttributes attributes;
        attributes.state = QStringLiteral("WAITING_FOR_REVIEW");
        attributes.platform = platform;
        attributes.submittedDate = QDateTime::currentDateTimeUtc();
        document.data.attributes = attributes;
        co_return document;
    }
    QCoro::Task<ReviewSubmissionDocument> cancelReviewSubmission(QString id) override
    {
        ++cancels;
        cancelled = id;
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        ReviewSubmissionDocument document;
        document.data.id = id;
        co_return document;
    }
    int submits = 0;
    int cancels = 0;
    std::optional<tessaro::AppVersion> submitted;
    QString submittedPlatform;
    QString cancelled;
    QString failure;
};

inline tessaro::AppStore::AppPtr makeApp(const QString &appId = QStringLiteral("app-1"),
                                         const QString &versionId = QStringLiteral("ver-1"))
{
    using namespace tessaro;
    auto selected = std::make_shared<AppStore::AppStoreVersion>(
        versionId, QStringLiteral("2.1"), QStringLiteral("IOS"), std::nullopt, QStringLiteral("PREPARE_FOR_SUBMISSION"),
        std::nullopt, std::nullopt, QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{},
        std::nullopt);
    auto info =
        std::make_shared<AppStore::AppInfo>(QStringLiteral("info-1"), QList<AppStore::AppInfoLocalization>{},
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return std::make_shared<AppStore::App>(appId, QStringLiteral("Calm"), QStringLiteral("com.calm"),
                                           QStringLiteral("SKU"), QStringLiteral("en-US"), std::nullopt, info, selected,
                                           QList<AppStore::AppStoreVersionPtr>{selected});
}

} // namespace fixtures
