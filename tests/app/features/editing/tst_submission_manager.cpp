/*
 * Exercises how a submission manager reports, blocks, sends, cancels and discards the edits of
 * registered entities. Entities built around one validated text feed a tracker, which the manager
 * consults before it saves or calls the release service. That service is replaced by a recorder
 * which keeps its arguments and can be told to fail, so a test sees both what was sent and how a
 * failure comes back. Asynchronous calls are run to their end by waitFor, and the caught helpers
 * turn the expected error into a value. Console output is compared too, so the moment a capture
 * starts decides which lines a test sees.
 */
#include "console.h"
#include "submission_event_publisher.h"
#include "submission_manager.h"
#include "tracked.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace tessaro;

namespace {

// One text field that must not be empty; stands for the app (as the app
// essentials do) when given one.
class NoteEntity : public vantro::TrackableEntity, public SubmissionAppSource {
public:
    NoteEntity(QString id, QString name, AppStore::AppPtr app = {})
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_app(std::move(app))
    {
    }
    QString entityId() const override { return m_id; }
    QString entityName() const override { return m_name; }
    bool hasUnsavedChanges() const override { return text.hasChanged(); }
    QString changeDescription() const override { return m_name.toLower(); }
    vantro::ValidationResult validationResult() const override { return text.validationResult(); }
    // The co_return makes this a coroutine although nothing is awaited; without it there would be
    // no task to return. The counter lets a test prove that a refused submission never got as far
    // as saving.
    QCoro::Task<void> saveChanges() override
    {
        // The value is copied once and that same copy is marked as saved, so what counts as saved
        // is what was sent.
        const QString sent = text.wrappedValue();
        ++saves;
        text.markSaved(sent);
        co_return;
    }
    void discardChanges() override { text.discardChanges(); }
    AppStore::AppPtr submissionApp() const override { return m_app; }

    // Starts at "ok", so a new entity is valid and unchanged until a test writes to it. An empty
    // string is then both a change and a validation failure. Members are built in declaration
    // order, so this one exists before m_id, m_name and m_app; the validator therefore relies on
    // nothing but its argument.
    vantro::Tracked<QString> text{this, QStringLiteral("_text"), QStringLiteral("ok"), {[](const QString &value) {
                                      return value.isEmpty()
                                                 ? vantro::ValidationResult::required(QStringLiteral("Text"))
                                                 : vantro::ValidationResult::valid();
                                  }}};
    int saves = 0;

private:
    QString m_id;
    QString m_name;
    AppStore::AppPtr m_app;
};

// Stands in for the release service. Each call stores its arguments first and only then looks at
// the failure text, so even a failing request leaves a trace. The exception is thrown inside a
// coroutine, so it reaches the caller when the task is awaited, not when the method is called.
class RecordingReleaseService final : public AppReleaseService {
public:
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview(AppVersion app, QString platform) override
    {
        submitted = app;
        submittedPlatform = platform;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        // The fixed id lets a test recognise that the reply it gets from the manager is this one.
        ReviewSubmissionDocument document;
        document.data.id = QStringLiteral("rs-new");
        co_return document;
    }
    QCoro::Task<ReviewSubmissionDocument> cancelReviewSubmission(QString id) override
    {
        cancelled = id;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        co_return ReviewSubmissionDocument{};
    }
    // Empty until a first submission arrives, which is how tests tell "never called" from "called
    // with some version".
    std::optional<AppVersion> submitted;
    QString submittedPlatform;
    QString cancelled;
    // Empty means success. Any other text becomes the message of the exception, and it stays in
    // force for later calls of both methods until it is changed.
    QString failure;
};

// Builds an app with one version, or with none when the platform is missing; the state is then
// ignored and the selected version stays null. A platform of "IOS" without a state gives version
// 2.1 on IOS whose state is absent.
AppStore::AppPtr makeApp(const std::optional<QString> &platform, const std::optional<QString> &state)
{
    QList<AppStore::AppStoreVersionPtr> versions;
    AppStore::AppStoreVersionPtr selected;
    if (platform) {
        selected = std::make_shared<AppStore::AppStoreVersion>(
            QStringLiteral("ver-1"), QStringLiteral("2.1"), *platform, std::nullopt, state, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        // The list and the selection share one object, so the selected version is also one of the
        // app's versions.
        versions.append(selected);
    }
    auto info =
        std::make_shared<AppStore::AppInfo>(QStringLiteral("info-1"), QList<AppStore::AppInfoLocalization>{},
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return std::make_shared<AppStore::App>(QStringLiteral("app-1"), QStringLiteral("Calm"), QStringLiteral("com.calm"),
                                           QStringLiteral("SKU"), QStringLiteral("en-US"), std::nullopt, info, selected,
                                           versions);
}

// Runs a task that must fail and hands back a copy of its error, so a test can compare its parts
// after the handler has ended. An exception of another type passes through to the test, and a task
// that succeeds aborts the whole run through qFatal, which does not return.
vantro::ChangeTrackingError caught(QCoro::Task<void> task)
{
    try {
        testing::waitFor(std::move(task));
    } catch (const vantro::ChangeTrackingError &error) {
        return error;
    }
    qFatal("expected a ChangeTrackingError");
}

// The same for tasks that yield a result; the result is dropped, since reaching it already means
// the expected error did not come.
template<typename T> vantro::ChangeTrackingError caught(QCoro::Task<T> task)
{
    try {
        testing::waitFor(std::move(task));
    } catch (const vantro::ChangeTrackingError &error) {
        return error;
    }
    qFatal("expected a ChangeTrackingError");
}

// Gives the text of the cause wrapped in an error. Rethrowing is the way to get at the type behind
// an exception pointer, and the pointer must not be null, so callers compare the error's kind
// first. The more specific handler stands first, so a tracking error is described by
// errorDescription and other standard exceptions by what().
QString underlyingText(const vantro::ChangeTrackingError &error)
{
    try {
        std::rethrow_exception(error.underlyingError());
    } catch (const vantro::ChangeTrackingError &inner) {
        return inner.errorDescription();
    } catch (const std::exception &inner) {
        return QString::fromUtf8(inner.what());
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot whose name ends in _data fills the
// table for the test of the same name, which then runs once per row.
class TstSubmissionManager : public QObject {
    Q_OBJECT

private slots:
    void aNewManagerOwnsALargeQuietTracker()
    {
        SubmissionManager manager;
        QCOMPARE(manager.changeTracker()->configuration().maxEntities, 10000);
        QVERIFY(!manager.changeTracker()->configuration().enableLogging);
        QVERIFY(!manager.appReleaseService());
        QCOMPARE(manager.statusText(), QStringLiteral("No changes to submit"));

        // The capture starts here and its lines add up, so the first comparison expects exactly
        // one line while the one after reset looks at the last line only.
        ConsoleCapture console;
        manager.discardAll();
        QCOMPARE(console.lines(), QStringList{QStringLiteral("ℹ️ No changes to discard")});
        manager.reset();
        QCOMPARE(console.lines().last(), QStringLiteral("✅ Submission manager reset"));
    }

    // Walks through the order of precedence: one valid change names its entity, but a single
    // invalid entity replaces that text by a count of issues, even though Alpha is still ready to
    // go.
    void statusTextFollowsTheTracker()
    {
        SubmissionManager manager;
        auto a = std::make_shared<NoteEntity>(QStringLiteral("a"), QStringLiteral("Alpha"));
        auto b = std::make_shared<NoteEntity>(QStringLiteral("b"), QStringLiteral("Beta"));
        auto c = std::make_shared<NoteEntity>(QStringLiteral("c"), QStringLiteral("Gamma"));
        for (const auto &entity : {a, b, c})
            manager.registerEntity(entity);

        a->text.setWrappedValue(QStringLiteral("changed"));
        QCOMPARE(manager.statusText(), QStringLiteral("Ready to submit: Alpha has changes"));
        b->text.setWrappedValue(QString());
        QCOMPARE(manager.statusText(), QStringLiteral("1 issue to fix"));
        // Invalid entities count whether or not they changed.
        c->text.setWrappedValue(QString());
        QCOMPARE(manager.statusText(), QStringLiteral("2 issues to fix"));

        // All three texts differ from "ok" by now, the two empty ones included, hence the count of
        // 3. Discarding needs no valid values.
        ConsoleCapture console;
        manager.discardAll();
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("🗑️ Discarding changes in 3 entities"),
                                               QStringLiteral("✅ Successfully discarded all changes")}));
        QVERIFY(!manager.hasUnsavedChanges());
    }

    // Follows one entity through the refusals to a save. An unknown id and a known entity without
    // changes end in the same kind of error.
    void submittingOneEntity()
    {
        SubmissionManager manager;
        auto a = std::make_shared<NoteEntity>(QStringLiteral("a"), QStringLiteral("Alpha"));
        manager.registerEntity(a);

        QCOMPARE(caught(manager.submit(QStringLiteral("nobody"))).kind(),
                 vantro::ChangeTrackingError::Kind::nothingToSubmit);
        QCOMPARE(caught(manager.submit(QStringLiteral("a"))).kind(),
                 vantro::ChangeTrackingError::Kind::nothingToSubmit);
        a->text.setWrappedValue(QString());
        const auto blocked = caught(manager.submit(QStringLiteral("a")));
        QCOMPARE(blocked.kind(), vantro::ChangeTrackingError::Kind::submissionBlocked);
        QCOMPARE(blocked.details(), QStringList{QStringLiteral("Fix issues in Alpha")});
        // "fine" is valid and differs from the initial "ok", so this submission goes through. The
        // count of 1 afterwards also shows that the refused attempts saved nothing.
        a->text.setWrappedValue(QStringLiteral("fine"));
        testing::waitFor(manager.submit(QStringLiteral("a")));
        QCOMPARE(a->saves, 1);
        QVERIFY(!manager.hasUnsavedChanges());
    }

    // The sent columns hold what the service should receive. A platform that is not recognised
    // goes out as MAC_OS, and a state that is unknown or absent as READY_FOR_REVIEW: WATCH_OS with
    // REJECTED is sent as MAC_OS with REJECTED.
    void submitForReviewDescribesTheSelectedVersion_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("sentPlatform");
        QTest::addColumn<QString>("sentState");
        QTest::newRow("ios") << "IOS"
                             << "PREPARE_FOR_SUBMISSION"
                             << "IOS"
                             << "PREPARE_FOR_SUBMISSION";
        QTest::newRow("unknown platform") << "WATCH_OS"
                                          << "REJECTED"
                                          << "MAC_OS"
                                          << "REJECTED";
        QTest::newRow("unknown state") << "TV_OS"
                                       << "PROCESSING_FOR_DISTRIBUTION"
                                       << "TV_OS"
                                       << "READY_FOR_REVIEW";
        QTest::newRow("no state") << "VISION_OS" << QString() << "VISION_OS"
                                  << "READY_FOR_REVIEW";
    }

    void submitForReviewDescribesTheSelectedVersion()
    {
        QFETCH(QString, platform);
        QFETCH(QString, state);
        QFETCH(QString, sentPlatform);
        QFETCH(QString, sentState);
        auto service = std::make_shared<RecordingReleaseService>();
        SubmissionManager manager(
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false}),
            service);
        // A null string in the table stands for a version without a state; isNull is used because
        // an empty string would be a state, only a blank one.
        const auto app = makeApp(platform, state.isNull() ? std::nullopt : std::optional(state));
        // The entity without an app is registered first, so the manager has to look past it to
        // find the app. Neither entity has changes, which shows that a review can be submitted
        // without any.
        manager.registerEntity(std::make_shared<NoteEntity>(QStringLiteral("plain"), QStringLiteral("Plain")));
        manager.registerEntity(std::make_shared<NoteEntity>(QStringLiteral("ess"), QStringLiteral("Essentials"), app));

        const auto reply = testing::waitFor(manager.submitToAppStore());

        QVERIFY(reply);
        QCOMPARE(reply->data.id, QStringLiteral("rs-new"));
        QCOMPARE(service->submittedPlatform, sentPlatform);
        QCOMPARE(service->submitted->id, QStringLiteral("ver-1"));
        QCOMPARE(service->submitted->appId, QStringLiteral("app-1"));
        QCOMPARE(service->submitted->version, QStringLiteral("2.1"));
        // The record keeps the version's own platform text.
        QCOMPARE(service->submitted->platform, platform);
        QCOMPARE(service->submitted->status, QStringLiteral("NOT_APPLICABLE"));
        QCOMPARE(service->submitted->state, sentState);
    }

    // Each row takes away one thing the submission needs, or lets the service itself fail, and
    // names the text expected from the wrapped cause.
    void submitForReviewRefusals_data()
    {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<bool>("withAppSource");
        QTest::addColumn<bool>("withVersion");
        QTest::addColumn<QString>("serviceFailure");
        QTest::addColumn<QString>("inner");
        QTest::newRow("no release service")
            << false << true << true << QString() << "Cannot submit: appReleaseService not ready (0 issues)";
        QTest::newRow("no app") << true << false << true << QString()
                                << "Cannot submit: No app version available (0 issues)";
        QTest::newRow("no selected version")
            << true << true << false << QString() << "Cannot submit: No app version selected (0 issues)";
        QTest::newRow("service fails") << true << true << true << "Request failed with statuscode: 409"
                                       << "Request failed with statuscode: 409";
    }

    void submitForReviewRefusals()
    {
        QFETCH(bool, withService);
        QFETCH(bool, withAppSource);
        QFETCH(bool, withVersion);
        QFETCH(QString, serviceFailure);
        QFETCH(QString, inner);
        auto service = std::make_shared<RecordingReleaseService>();
        service->failure = serviceFailure;
        SubmissionManager manager(
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false}),
            withService ? service : nullptr);
        const auto app = makeApp(withVersion ? std::optional(QStringLiteral("IOS")) : std::nullopt, std::nullopt);
        // In the "no app" row the app is still built but withheld from the entity, so only its
        // source is missing.
        manager.registerEntity(std::make_shared<NoteEntity>(QStringLiteral("ess"), QStringLiteral("Essentials"),
                                                            withAppSource ? app : nullptr));
        ConsoleCapture console;

        const auto error = caught(manager.submitToAppStore());

        // Every row ends in the same outer kind; what went wrong is told apart by the underlying
        // error alone.
        QCOMPARE(error.kind(), vantro::ChangeTrackingError::Kind::submissionFailed);
        QCOMPARE(underlyingText(error), inner);
        // One line precedes the failure line. Only the beginning of the latter is compared, as the
        // error text after it depends on the row.
        QCOMPARE(console.lines().size(), 2);
        QVERIFY(console.lines().last().startsWith(QStringLiteral("❌ App Store submission failed: ")));
        // Nothing is ever sent for a version that is not selected.
        if (!withVersion)
            QVERIFY(!service->submitted);
    }

    // An invalid entity gives submissionBlocked rather than submissionFailed. The silent console
    // and the untouched service show that the check comes before the first progress line and
    // before any request.
    void submitForReviewRefusesInvalidEntitiesBeforeAnything()
    {
        auto service = std::make_shared<RecordingReleaseService>();
        SubmissionManager manager(
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false}),
            service);
        auto entity = std::make_shared<NoteEntity>(QStringLiteral("ess"), QStringLiteral("Essentials"),
                                                   makeApp(QStringLiteral("IOS"), std::nullopt));
        manager.registerEntity(entity);
        entity->text.setWrappedValue(QString());
        ConsoleCapture console;

        const auto error = caught(manager.submitToAppStore());

        QCOMPARE(error.kind(), vantro::ChangeTrackingError::Kind::submissionBlocked);
        QCOMPARE(error.reason(), QStringLiteral("Fix these issues"));
        // The detail joins the entity's name with the message its validator produced for the field
        // called "Text".
        QCOMPARE(error.details(), QStringList{QStringLiteral("Essentials: Text is required")});
        QVERIFY(console.lines().isEmpty());
        QVERIFY(!service->submitted);
    }

    // Without a service a cancellation is blocked, whereas submitToAppStore reports the same lack
    // as a failed submission.
    void cancellingAReview()
    {
        SubmissionManager withoutService;
        ConsoleCapture console;
        const auto refused = caught(withoutService.cancelReviewSubmission(QStringLiteral("rs-1")));
        QCOMPARE(refused.kind(), vantro::ChangeTrackingError::Kind::submissionBlocked);
        QVERIFY(console.lines().isEmpty());

        // The capture from above is still running; since the refusal printed nothing, the two
        // lines compared below belong to this cancellation alone.
        auto service = std::make_shared<RecordingReleaseService>();
        SubmissionManager manager(
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false}),
            service);
        testing::waitFor(manager.cancelReviewSubmission(QStringLiteral("rs-1")));
        QCOMPARE(service->cancelled, QStringLiteral("rs-1"));
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("🛑 Canceling review submission: rs-1"),
                                               QStringLiteral("✅ Successfully canceled review submission")}));
        // Set on the service the manager already holds, so the next call fails while the one
        // before succeeded.
        service->failure = QStringLiteral("Cancel review failed with statuscode: 409");
        const auto failed = caught(manager.cancelReviewSubmission(QStringLiteral("rs-2")));
        QCOMPARE(failed.kind(), vantro::ChangeTrackingError::Kind::submissionFailed);
        QVERIFY(console.lines().last().startsWith(QStringLiteral("❌ Failed to cancel review submission: ")));
    }

    // The publisher is one shared object, so the spies must exist before the events are sent, and
    // they count only from here on. Both events reach the general signal, but just one of them the
    // submission signal.
    void submissionEventsReachEveryListenerOnce()
    {
        QSignalSpy events(&SubmissionEventPublisher::shared(), &SubmissionEventPublisher::eventSent);
        QSignalSpy submissions(&SubmissionEventPublisher::shared(), &SubmissionEventPublisher::reviewSubmissionChanged);
        QCOMPARE(&SubmissionEventPublisher::shared(), &SubmissionEventPublisher::shared());
        SubmissionEventPublisher::shared().send(SubmissionEvent::cancelled(QStringLiteral("rs-1")));
        SubmissionEventPublisher::shared().send(SubmissionEvent::created(
            {QStringLiteral("rs-2"), QStringLiteral("WAITING_FOR_REVIEW"), std::nullopt, std::nullopt},
            QStringLiteral("app-1"), QStringLiteral("ver-1")));
        QCOMPARE(events.size(), 2);
        QCOMPARE(submissions.size(), 1);
        // Index 1 is the second event sent, the created one, which is tied to its app and version
        // and so rejects "ver-2".
        const auto created = events.at(1).first().value<SubmissionEvent>();
        QVERIFY(created.concerns(QStringLiteral("app-1"), QStringLiteral("ver-1")));
        QVERIFY(!created.concerns(QStringLiteral("app-1"), QStringLiteral("ver-2")));
        // A cancellation is made from a review id alone, with no app or version to compare, so it
        // concerns whichever pair is asked about.
        QVERIFY(SubmissionEvent::cancelled(QStringLiteral("x")).concerns(QStringLiteral("any"), QStringLiteral("v")));
    }
};

// The moc include after this is needed because the class with Q_OBJECT is declared in a source
// file, not in a header.
QTEST_MAIN(TstSubmissionManager)
#include "tst_submission_manager.moc"
