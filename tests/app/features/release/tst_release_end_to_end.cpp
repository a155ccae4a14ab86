#include "app_information_fixture.h"
#include "app_store_information_view.h"
#include "app_store_section_container.h"
#include "build_views.h"
#include "business_editing_indicator.h"
#include "cancel_review_floating_button.h"
#include "default_app_release_service.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "release_type_option_row.h"
#include "submission_confirmation.h"
#include "submission_manager.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "tinted_button.h"
#include "tracked_date_picker.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "vantro_save_prompt.h"
#include "version_release_view.h"

#include <QDateTimeEdit>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <ctime>

using namespace tessaro;

namespace {

QStringList writes(const fakes::FakeAscServer &server)
{
    QStringList lines;
    for (const fakes::RecordedRequest &request : server.requests())
        if (request.method != u"GET" || request.path.contains(u"reviewSubmissions"))
            lines << request.method + u' ' + request.path;
    return lines;
}

} // namespace

// The App Information screen over the fake service, as the user drives it:
// the release section edits and saves the version, and the screen's
// submission button goes through the live release service.
class TstReleaseEndToEnd : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;

    void seedBuilds()
    {
        auto &s = *m_asc.server;
        s.put(u"preReleaseVersions"_qs, u"pre-2.0"_qs, QJsonObject{{"version", "2.0"}, {"platform", "IOS"}});
        for (const char *number : {"7", "8"}) {
            QJsonObject relationships = fixtures::AppInformationFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            relationships.insert("preReleaseVersion",
                                 fakes::FakeAscServer::toOne(u"preReleaseVersions"_qs, u"pre-2.0"_qs));
            s.put(u"builds"_qs, u"b"_qs + QLatin1String(number),
                  QJsonObject{{"version", number},
                              {"processingState", "VALID"},
                              {"expired", false},
                              {"uploadedDate", "2026-03-01T10:00:00Z"},
                              {"buildAudienceType", "APP_STORE_ELIGIBLE"}},
                  relationships);
        }
        auto version = *s.resource(u"appStoreVersions"_qs, u"v-next"_qs);
        QJsonObject relationships = version.value("relationships").toObject();
        relationships.insert("build", fakes::FakeAscServer::toOne(u"builds"_qs, u"b7"_qs));
        version.insert("relationships", relationships);
        s.put(version);
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    void init()
    {
        QVERIFY(m_asc.start());
        seedBuilds();
    }
    void cleanup() { m_asc.stop(); }

    // The first load after sign-in has no version chosen yet: the review the
    // screen offers to cancel is the one on the shown version's platform,
    // though the app has another platform's under review as well.
    void theFirstLoadOffersToCancelTheReviewOnTheShownVersionsPlatform()
    {
        for (const auto &[id, platform] : {std::pair{"rs-a-mac", "MAC_OS"}, std::pair{"rs-b-ios", "IOS"}})
            m_asc.server->put(u"reviewSubmissions"_qs, QString::fromLatin1(id),
                              QJsonObject{{"platform", platform},
                                          {"state", "WAITING_FOR_REVIEW"},
                                          {"submittedDate", "2026-03-02T09:00:00Z"}},
                              fixtures::AppInformationFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        const AppStore::AppPtr app = m_asc.select(u"app-1"_qs);
        QVERIFY(!app->selectedVersion());
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::make_shared<DefaultAppReleaseService>(m_asc.provider);
        AppStoreInformationView screen(environment, m_asc.settings);
        screen.resize(1300, 1000);
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(screen.viewState(), AppStoreInformationView::ViewState::loaded, 10000);
        QCOMPARE(app->selectedVersion()->platform(), u"IOS"_qs);

        SubmissionReadinessView *readiness = nullptr;
        CancelReviewFloatingButton *cancel = nullptr;
        QTRY_VERIFY((readiness = qobject_cast<SubmissionReadinessView *>(screen.moduleFrame()->readinessElement())) &&
                    (cancel = readiness->cancelButton()) && cancel->isVisible() &&
                    cancel->titleText() == u"Cancel Review");
        QCOMPARE(app->selectedVersion()->reviewSubmission()->id, u"rs-b-ios"_qs);
    }

    void editSaveAndSubmitFromTheAppInformationScreen()
    {
        m_asc.select(u"app-1"_qs, u"v-next"_qs);
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::make_shared<DefaultAppReleaseService>(m_asc.provider);
        AppStoreInformationView screen(environment, m_asc.settings);
        screen.resize(1300, 1000);
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(screen.viewState(), AppStoreInformationView::ViewState::loaded, 10000);

        auto *editor =
            screen.sectionContainer()->viewOf(u"version-release-section"_qs)->findChild<VersionReleaseView *>();
        QVERIFY(editor);
        QCOMPARE(editor->currentBuildTitle(), u"Current Build: 7"_qs);
        QTRY_COMPARE(editor->buildCards().size(), 2);
        m_asc.server->clearRequests();

        // Pick build 8: its card is selected and the section's pending bar appears.
        SelectableBuildColumn *eight = editor->buildCards().at(1);
        QCOMPARE(eight->build().id, u"b8"_qs);
        editor->buildCards().at(1)->ensurePolished();
        QTest::mouseClick(eight, Qt::LeftButton, {}, QPoint(40, 20));
        QTRY_VERIFY(editor->buildCards().size() == 2 && editor->buildCards().at(1)->isSelected());
        kit::PendingChangesIndicator *bar = editor->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY(screen.moduleFrame()->savePrompt()->isVisible());
        QVERIFY(screen.moduleFrame()->savePrompt()->messageText().contains(u"Version & Release"_qs));

        auto *version = qobject_cast<QLineEdit *>(editor->versionNumberRow()->inputWidget());
        version->selectAll();
        QTest::keyClicks(version, u"2.1"_qs);
        auto *copyright = qobject_cast<QLineEdit *>(editor->copyrightRow()->inputWidget());
        copyright->selectAll();
        QTest::keyClicks(copyright, u"© 2026 Calm Co."_qs);
        QTest::mouseClick(editor->releaseTypeRows().at(2), Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(editor->datePicker()->isVisible());
        const QDateTime date = QDateTime::currentDateTime().addDays(10);
        editor->datePicker()->dateEdit()->setDateTime(date);

        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!bar->isVisible());
        const QJsonObject expectedDate{
            {"earliestReleaseDate",
             QDateTime(date.date(), QTime(date.time().hour(), 0)).toUTC().toString(Qt::ISODate)}};
        QJsonObject attributes{
            {"versionString", "2.1"}, {"copyright", "© 2026 Calm Co."}, {"releaseType", "SCHEDULED"}};
        attributes.insert("earliestReleaseDate", expectedDate.value("earliestReleaseDate"));
        const auto requests = m_asc.server->requests();
        QCOMPARE(writes(*m_asc.server), QStringList{u"PATCH /v1/appStoreVersions/v-next"_qs});
        QCOMPARE(
            requests.last().body.toObject(),
            (QJsonObject{
                {"data", QJsonObject{{"type", "appStoreVersions"},
                                     {"id", "v-next"},
                                     {"attributes", attributes},
                                     {"relationships",
                                      QJsonObject{{"build", fakes::FakeAscServer::toOne(u"builds"_qs, u"b8"_qs)}}}}}}));
        QTRY_VERIFY(!screen.moduleFrame()->savePrompt() || !screen.moduleFrame()->savePrompt()->isVisible());

        // A second edit goes through the screen's save prompt, which saves every changed section.
        copyright->selectAll();
        QTest::keyClick(copyright, Qt::Key_Delete);
        QTRY_VERIFY(screen.moduleFrame()->savePrompt()->isVisible());
        m_asc.server->clearRequests();
        QTest::mouseClick(screen.moduleFrame()->savePrompt()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(writes(*m_asc.server), QStringList{u"PATCH /v1/appStoreVersions/v-next"_qs});
        QCOMPARE(m_asc.server->requests().last().body["data"]["attributes"].toObject(),
                 (QJsonObject{{"copyright", QJsonValue::Null}}));
        // The fake answers late: the save has ended only once the prompt has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.moduleFrame()->savePrompt()->isVisible(), 10000);

        // Submit for Review: the live release service creates the submission, adds the version, submits.
        // The checklist holds a submission back until its three boxes are ticked.
        for (const auto &entity : screen.submissionManager()->registeredEntities()) {
            if (auto *checklist = dynamic_cast<SubmissionConfirmation *>(entity.get())) {
                checklist->confirmAll();
                testing::waitFor(checklist->saveChanges());
            }
        }
        m_asc.server->clearRequests();
        auto *readiness = qobject_cast<SubmissionReadinessView *>(screen.moduleFrame()->readinessElement());
        QVERIFY(readiness);
        QTRY_VERIFY(readiness->controller()->provider()->readinessReport()->isReadyForSubmission);
        // The button follows the report on its own turn, and under load the save prompt may still sit
        // over it: wait until it offers submission, then press it.
        QTRY_VERIFY(readiness->floatingButton()->canSubmit() && readiness->floatingButton()->isEnabled());
        // Down the page, where the user was when they chose to submit.
        QScrollBar *scroll = screen.moduleFrame()->page()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 400);
        // As a click on the scroll bar's track does.
        scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const int down = scroll->value();
        QVERIFY(down > 0);
        // The version's state is read back a moment after the submission: by
        // then the page has long been read-only.
        const AppStore::AppStoreVersionPtr submitted = m_asc.state->selectedApp()->selectedVersion();
        bool editingOfferedAtReadBack = false;
        connect(submitted.get(), &AppStore::AppStoreVersion::appVersionStateChanged, &screen, [&] {
            for (const auto *indicator : screen.findChildren<kit::BusinessEditingIndicator *>())
                editingOfferedAtReadBack |= indicator->isVisible();
        });
        QVERIFY(testing::clickWhenReachable(readiness->floatingButton()));
        // Rejection risks left: the bar shows them first, on its own turn, or the submission starts.
        QTRY_VERIFY_WITH_TIMEOUT(readiness->confirmation() || !writes(*m_asc.server).isEmpty(), 10000);
        if (QMessageBox *question = readiness->confirmation())
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirmProceed")), Qt::LeftButton);
        // Four round trips in a row: give a busy machine room.
        QTRY_COMPARE_WITH_TIMEOUT(writes(*m_asc.server).mid(0, 4),
                                  (QStringList{"GET /v1/apps/app-1/reviewSubmissions", "POST /v1/reviewSubmissions",
                                               "POST /v1/reviewSubmissionItems", "PATCH /v1/reviewSubmissions/fake-1"}),
                                  20000);
        const auto submission = m_asc.server->resource(u"reviewSubmissions"_qs, u"fake-1"_qs);
        QCOMPARE(submission->value("attributes")["state"].toString(), u"WAITING_FOR_REVIEW"_qs);

        // The states are read back from the service: the version waits for
        // review, so the screen stops offering edits.
        QTRY_COMPARE_WITH_TIMEOUT(submitted->appVersionState(), u"WAITING_FOR_REVIEW"_qs, 10000);
        QVERIFY(!editingOfferedAtReadBack);
        // Read-only now, the page stays where the user was.
        QTRY_COMPARE(screen.moduleFrame()->page()->verticalScrollBar()->value(),
                     std::min(down, screen.moduleFrame()->page()->verticalScrollBar()->maximum()));
        QTRY_VERIFY(screen.findChildren<kit::BusinessEditingIndicator *>().isEmpty());
        QCOMPARE(m_asc.state->selectedApp()->versionStatusText(), u"Read-only (Waiting for Review)"_qs);

        // Cancel Review sends `canceled` for that submission.
        m_asc.server->clearRequests();
        CancelReviewFloatingButton *cancel = nullptr;
        QTRY_VERIFY((readiness = qobject_cast<SubmissionReadinessView *>(screen.moduleFrame()->readinessElement())) &&
                    (cancel = readiness->cancelButton())->isVisible() && cancel->titleText() == u"Cancel Review" &&
                    cancel->isEnabled());
        // The states read back after the submission may still be on their
        // way: a look-up is no write, and nothing is written before the
        // user confirms.
        const auto firstWrite = [this] {
            for (const QString &line : writes(*m_asc.server))
                if (!line.startsWith(u"GET "))
                    return line;
            return QString();
        };
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(readiness->confirmation());
        QVERIFY(firstWrite().isEmpty());
        QTest::mouseClick(readiness->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmProceed")),
                          Qt::LeftButton);
        // A busy machine may look the submission up again first; the first
        // write is still the cancel.
        QTRY_COMPARE(firstWrite(), u"PATCH /v1/reviewSubmissions/fake-1"_qs);
        const QList<fakes::RecordedRequest> sent = m_asc.server->requests();
        const auto patch = std::find_if(sent.begin(), sent.end(),
                                        [](const fakes::RecordedRequest &r) { return r.method == u"PATCH"; });
        QVERIFY(patch != sent.end());
        QCOMPARE(patch->body["data"]["attributes"].toObject(), (QJsonObject{{"canceled", true}}));
        // Withdrawn: the version is the developer's again, and says so.
        QTRY_COMPARE_WITH_TIMEOUT(submitted->appVersionState(), u"DEVELOPER_REJECTED"_qs, 10000);
        QCOMPARE(m_asc.state->selectedApp()->versionStatusText(), u"Editable (Developer Rejected)"_qs);
        QTRY_VERIFY(!screen.findChildren<kit::BusinessEditingIndicator *>().isEmpty());
    }
};

QTEST_MAIN(TstReleaseEndToEnd)
#include "tst_release_end_to_end.moc"
