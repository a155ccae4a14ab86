// The screenshots screen offscreen against the fake App Store Connect and a loopback upload
// host: load, drop files, watch them upload and get processed, reorder by drag, save the
// order, delete; and the failures the screen has to show.
#include "destructive_answer.h"
#include "list_text.h"
#include "add_screenshot_card.h"
#include "app_screenshots.h"
#include "app_screenshots_standalone_view.h"
#include "app_screenshots_store.h"
#include "app_screenshots_view.h"
#include "app_store_connect_app_screenshots_repository.h"
#include "device_and_screen_size_picker.h"
#include "event_turns.h"
#include "idle_work.h"
#include "app_languages.h"
#include "language_switcher.h"
#include "mock_application_service.h"
#include "local_image_loader.h"
#include "focus_walk.h"
#include "model_fixtures.h"
#include "modern_detail_view.h"
#include "pointer_anchor.h"
#include "pointer_events.h"
#include "save_discard_flow.h"
#include "screen_size_option.h"
#include "screenshot_card.h"
#include "screenshot_fixture.h"
#include "screenshot_management_section.h"
#include "screenshots_grid.h"
#include "layout_now.h"
#include "tween.h"
#include "wait_for.h"

#include "analytics_client.h"
#include "application_state.h"
#include "focus_ring.h"
#include "kit_style.h"
#include "tracked_form_container.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QSettings>
#include <QTime>
#include <QFontInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>
#include <QToolButton>
#include <QScopeGuard>
#include <QTranslator>
#include <QWheelEvent>

#include <algorithm>

using namespace tessaro;
using T = ScreenshotDisplayType;

class TestScreenshotsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::ScreenshotFixture> f;
    std::shared_ptr<ApplicationState> state;
    RecordingAnalyticsClient analytics;
    std::unique_ptr<AppScreenshotsStandaloneView> screen;
    // What the shell keeps for the screen beyond each showing of it.
    std::shared_ptr<AppScreenshotsStore> store;

    AppScreenshotsStandaloneView *open(AppStore::AppPtr app)
    {
        state = std::make_shared<ApplicationState>(app);
        return showAgain();
    }

    // The screen built anew for the same selection, as the shell does when the user comes
    // back to it from another section.
    AppScreenshotsStandaloneView *showAgain()
    {
        screen.reset();
        EnvironmentValues environment;
        environment.apiProvider = f->provider;
        environment.applicationState = state;
        screen = std::make_unique<AppScreenshotsStandaloneView>(
            environment, &analytics, [](std::shared_ptr<AscRequestProvider> provider) {
                // Processing pauses cost no time here.
                return AppScreenshotsStandaloneView::Repositories{
                    std::make_shared<AppStoreConnectAppScreenshotsRepository>(
                        provider, nullptr, [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; }),
                    std::make_shared<AppStoreConnectAppStoreVersionsRepository>(provider)};
            },
            store);
        screen->resize(1200, 1400);
        screen->show();
        return screen.get();
    }

    static AppStore::AppPtr editableApp(const QString &state = QStringLiteral("PREPARE_FOR_SUBMISSION"))
    {
        // No localizations loaded: the entity fetches them from the service.
        return fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"), state)});
    }

    ScreenshotsGrid *grid() const { return screen->editor()->management()->grid(); }

    // Whether every card the grid shows now passes `test`. The cards are read afresh each
    // time: an upload's end rebuilds the grid, which deletes the cards it shows no more, so a
    // card taken from an earlier reading may be gone by the next.
    template <typename Test>
    bool everyCard(Test test) const
    {
        const QList<ScreenshotCard *> cards = grid()->cards();
        return std::all_of(cards.begin(), cards.end(), test);
    }

    static void drop(QWidget *target, const QList<QUrl> &urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
    }

    QStringList setOrder(const QString &setId) const
    {
        QStringList ids;
        const auto set = f->server->resource(QStringLiteral("appScreenshotSets"), setId);
        for (const QJsonValue &item :
             set->value(u"relationships").toObject()[u"appScreenshots"].toObject()[u"data"].toArray())
            ids.append(item.toObject()[u"id"].toString());
        return ids;
    }

    QList<fakes::RecordedRequest> requestsExactly(const QString &method, const QString &path) const
    {
        QList<fakes::RecordedRequest> result;
        for (const auto &request : f->server->requests())
            if (request.method == method && request.path == path)
                result.append(request);
        return result;
    }

    // The file chooser the add card opened, showing the test's folder.
    QFileDialog *shownChooser() const
    {
        QFileDialog *dialog = nullptr;
        const auto find = [&] {
            return dialog = screen->window()->findChild<QFileDialog *>(QStringLiteral("add-screenshots-dialog"));
        };
        if (!QTest::qWaitFor([&] { return find() && dialog->isVisible(); }))
            return nullptr;
        return goToFolder(dialog, f->files.path()) ? dialog : nullptr;
    }

    // Types `folder` into the chooser's name field and presses Return, as the user takes it
    // to a folder; true once it shows that folder's files.
    static bool goToFolder(QFileDialog *dialog, const QString &folder)
    {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!field || !model)
            return false;
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        // The field must have the keys as each character comes: the chooser marks in its list
        // every folder the path typed so far names ("/", "/tmp", ...), and unmarks the one
        // before only while the field has the focus. Without it, Return opened the first one
        // marked, "/". The system window active is not enough: the dialog's widgets learn of it
        // a moment later, and a click before then leaves the focus in the window below.
        dialog->activateWindow();
        if (!QTest::qWaitFor([&] { return dialog->isActiveWindow(); }, 5000))
            return false;
        QTest::mouseClick(field, Qt::LeftButton);
        if (!field->hasFocus())
            return false;
        QTest::keyClicks(field, folder);
        QTest::keyClick(field, Qt::Key_Return);
        const QString wanted = QDir(folder).canonicalPath();
        if (!QTest::qWaitFor([&] { return QDir(dialog->directory()).canonicalPath() == wanted; }, 5000)) {
            qWarning("goToFolder: the chooser shows %s, its field holds \"%s\"", qPrintable(dialog->directory().path()),
                     qPrintable(field->text()));
            return false;
        }
        // Shown before (a chooser opened again), the folder's files are listed at once.
        return QTest::qWaitFor(
            [&] { return (!loaded.isEmpty() || model->rowCount(model->index(folder)) > 0) && field->text().isEmpty(); },
            5000);
    }

    // Types the names into the chooser's field and presses Open.
    static void choose(QFileDialog *dialog, const QStringList &names)
    {
        QStringList quoted;
        for (const QString &name : names)
            quoted.append(u'"' + name + u'"');
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, quoted.join(u' '));
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open),
            Qt::LeftButton);
    }

    // Clicks `widget` as the user does a control that has just slid open below what is in
    // sight: scrolled to, and only once a click on it lands on it. The pending changes bar
    // opens from nothing: until it has room, a click on its Save presses nothing.
    static bool clickInSight(QWidget *widget)
    {
        const QPointer<QWidget> target(widget);
        const bool inSight = QTest::qWaitFor(
            [&] {
                if (!target)
                    return false;
                // The wheel brings it no nearer while it has no room yet: tried again then.
                testing::wheelIntoView(target);
                return target && testing::reachable(target);
            },
            10000);
        if (inSight)
            QTest::mouseClick(target, Qt::LeftButton);
        return inSight;
    }

    // Counts the times a widget was hidden: what lay below it moved up each time.
    struct Hidings : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                ++count;
            return false;
        }
    };

    // Counts the times a widget was shown.
    struct Showings : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++count;
            return false;
        }
    };

private slots:
    void init()
    {
        f = std::make_unique<fixtures::ScreenshotFixture>();
        QVERIFY(f->start(64 * 1024));
        store = std::make_shared<AppScreenshotsStore>();
        // The pointer starts away from the screen: one left where an earlier test rested it
        // would rest on whatever the screen shows there first.
        QCursor::setPos(QPoint(-2000, -2000));
        // These lay out their own sets.
        const QByteArray test(QTest::currentTestFunction());
        if (test == "aVersionWithoutSetsGetsItsFirstScreenshot" || test == "aReadOnlyVersionOffersNothingThatWrites" ||
            test == "aDeviceTabShowsThatDevicesScreenshots" || test == "theStripKeepsItsOrderAcrossDevices" ||
            test == "theAddCardStaysUnderAPointerAtRestWhileTheTypesComeIn" ||
            test == "aSetMadeWhileAwayTakesTheUploadsOnReturn" ||
            test == "theAddCardStaysUnderAPointerAtRestWhileTheCardsComeIn")
            return;
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                  {QStringLiteral("s1"), QStringLiteral("s2")});
        f->putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"), {});
        analytics = {};
    }
    void cleanup()
    {
        screen.reset();
        store.reset();
        state.reset();
        f->uploads.stop();
        f->stop();
        f.reset();
    }

    void uploadReorderSaveAndDelete()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        QCOMPARE(screen->editor()->management()->title(), QStringLiteral("Your Screenshots (2 of 10)"));
        QVERIFY(!entity->hasUnsavedChanges());
        // The localizations were fetched once and kept on the shared version.
        QCOMPARE(entity->app()->currentVersion()->appStoreVersionLocalizations().size(), 1);
        QCOMPARE(analytics.events().size(), 1);
        QCOMPARE(analytics.events().first().name, QStringLiteral("app_screenshots_view_appear"));
        QCOMPARE(analytics.events().first().parameters.value(QStringLiteral("display_type")).toString(),
                 QStringLiteral("APP_IPHONE_67"));

        // Two files dropped on the add card upload side by side, each with its own progress.
        const QUrl first = f->pngFile(QStringLiteral("first.png"));
        const QUrl second = f->pngFile(QStringLiteral("second.png"));
        // Each new entry is watched from the moment it joins the list.
        QMap<QString, QList<double>> progress;
        QList<AppScreenshotPtr> watched;
        connect(&entity->screenshots, &vantro::TrackedBase::valueChanged, this, [&] {
            for (const AppScreenshotPtr &entry : entity->screenshots.wrappedValue())
                if (entry->fileURL() && !watched.contains(entry)) {
                    watched.append(entry);
                    connect(entry.get(), &AppScreenshot::changed, this,
                            [&progress, entry] { progress[entry->fileName()].append(entry->uploadProgress()); });
                }
        });
        // Nothing is left to save at any moment of an upload, its last step included: the
        // Save bar never opens for one.
        auto *pendingBar = screen->editor()->form()->findChild<QWidget *>(QStringLiteral("pendingChangesHolder"));
        QVERIFY(pendingBar && !pendingBar->isVisible());
        Showings barShown;
        pendingBar->installEventFilter(&barShown);
        drop(grid()->addCard(), {first, second});
        QTRY_COMPARE(entity->screenshots.wrappedValue().size(), 4);
        QTRY_COMPARE(grid()->cards().size(), 4);
        QCOMPARE(grid()->cards().at(2)->overlayTitle(), QStringLiteral("Uploading"));
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(entity->screenshots.wrappedValue().begin(),
                                             entity->screenshots.wrappedValue().end(),
                                             [](const AppScreenshotPtr &s) { return s->isCompleted(); }),
                                 20000);
        for (const QString &name : {QStringLiteral("first.png"), QStringLiteral("second.png")}) {
            const QList<double> seen = progress.value(name);
            QVERIFY2(std::any_of(seen.begin(), seen.end(), [](double p) { return p > 0 && p < 1; }),
                     qPrintable(name + QStringLiteral(": no progress between 0 and 1")));
            QCOMPARE(seen.last(), 1.0);
        }
        QCOMPARE(f->server->verifiedCommits(), 2);
        QCOMPARE(grid()->cards().at(3)->overlay(), ScreenshotCard::Overlay::none);
        QVERIFY(!entity->hasUnsavedChanges()); // uploads reach the server as they happen
        QCOMPARE(barShown.count, 0);
        pendingBar->removeEventFilter(&barShown);
        QVERIFY(entity->validationResult().isValid());
        QCOMPARE(setOrder(QStringLiteral("set-iphone")).size(), 4);
        const QString uploadedFirst = *entity->screenshots.wrappedValue().at(2)->serverId();

        // Drag the first card onto the last: an unsaved change of the order.
        QVERIFY(grid()->dragCard(0, 3));
        QStringList order;
        for (const AppScreenshotPtr &s : entity->screenshots.wrappedValue())
            order.append(*s->serverId());
        QCOMPARE(order.first(), QStringLiteral("s2"));
        QCOMPARE(order.last(), QStringLiteral("s1"));
        QTRY_VERIFY(entity->hasUnsavedChanges());
        QCOMPARE(entity->changeDescription(), QStringLiteral("screenshots"));

        // Save through the form's own button sends the whole list in the new order.
        QPushButton *save = nullptr;
        for (QPushButton *button : screen->editor()->form()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Save") && button->isVisible())
                save = button;
        QVERIFY(save);
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(clickInSight(save));
        QTRY_VERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), order);
        QCOMPARE(order.at(1), uploadedFirst);

        // Delete the card now first, through its own button: only once the user confirms.
        ScreenshotCard *card = grid()->cards().first();
        card->setHovered(true);
        QVERIFY(card->deleteButton()->isVisible());
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QVERIFY(grid()->deleteConfirmation()->text().contains(card->screenshot()->fileName()));
        QTest::keyClick(grid()->deleteConfirmation(), Qt::Key_Escape);
        QTRY_VERIFY(!grid()->deleteConfirmation());
        QTest::qWait(50);
        QCOMPARE(grid()->cards().size(), 4);
        QVERIFY(f->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/")).isEmpty());
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QTest::mouseClick(grid()->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDelete")),
                          Qt::LeftButton);
        QTRY_COMPARE(grid()->cards().size(), 3);
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), order.mid(1));
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(screen->editor()->management()->title(), QStringLiteral("Your Screenshots (3 of 10)"));

        // A discard keeps what the server holds: neither the deleted one back nor an upload gone.
        entity->discardChanges();
        QCOMPARE(entity->screenshots.wrappedValue().size(), 3);
    }

    void refusedDropsAndFailuresAreShown()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();

        // Each batch adds to the report: a later one does not hide what an earlier one refused.
        drop(grid()->addCard(), {f->rawFile(QStringLiteral("notes.txt"), "hello")});
        QTRY_COMPARE(section->failureMessage(), QStringLiteral("\"notes.txt\" is not a PNG or JPEG image."));
        drop(grid()->addCard(), {QUrl(QStringLiteral("https://example.com/a.png"))});
        QTRY_COMPARE(section->failureMessage(),
                     QStringLiteral("\"notes.txt\" is not a PNG or JPEG image.\n\"a.png\" is not on this computer: "
                                    "only files on this computer can be uploaded."));
        drop(grid()->addCard(), {f->rawFile(QStringLiteral("huge.png"), QByteArray(10 * 1024 * 1024 + 1, 'x'))});
        QTRY_VERIFY(section->failureMessage().endsWith(QStringLiteral("\n\"huge.png\" is larger than 10 MB.")));
        QList<QUrl> nine;
        for (int i = 0; i < 9; ++i)
            nine.append(f->pngFile(QStringLiteral("n%1.png").arg(i), 10, 10));
        drop(grid()->addCard(), nine);
        // Files of one wrong size share a line, which names the sizes taken once; with
        // earlier batches' files named above it, no heading counts this batch alone.
        QStringList names;
        for (int i = 0; i < 9; ++i)
            names.append(QStringLiteral("\"n%1.png\"").arg(i));
        const QString sizeLine = listText(names) + QStringLiteral(" are 10 \u00d7 10 pixels; ");
        QTRY_VERIFY2(section->failureMessage().contains(u'\n' + sizeLine), qPrintable(section->failureMessage()));
        QVERIFY2(!section->failureMessage().contains(QStringLiteral("added")), qPrintable(section->failureMessage()));
        QCOMPARE(section->failureMessage().count(QStringLiteral("1290 \u00d7 2796")), 1);
        QCOMPARE(entity->screenshots.wrappedValue().size(), 2);
        QVERIFY(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).isEmpty());

        // A part refused by the upload host: the card shows the failure and offers a retry.
        f->uploads.failNext(403, "Request has expired");
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("late.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        // The card's title and the report's words say that it failed; the reason says why, once.
        QCOMPARE(card->overlayMessage(), QStringLiteral("Request has expired"));
        QTRY_VERIFY2(section->failureMessage().endsWith(
                         QStringLiteral("\n\"late.png\" could not be uploaded: Request has expired")),
                     qPrintable(section->failureMessage()));
        QVERIFY(!entity->validationResult().isValid()); // revalidated when the upload failed
        QVERIFY(!entity->hasUnsavedChanges());          // nothing reached the set, nothing to save
        QVERIFY(card->retryButton()->isVisible());
        // Saving now would drop nothing: the failed entry was never on the server.
        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(card->screenshot()->uploadState(), ScreenshotUploadState::completed);
        QCOMPARE(f->server->verifiedCommits(), 1);
        QTRY_VERIFY(entity->validationResult().isValid());

        // A delete the service refuses stays on screen, with the reason.
        f->server->failNext(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/s1"), 409);
        ScreenshotCard *firstCard = grid()->cards().first();
        firstCard->setHovered(true);
        QTest::mouseClick(firstCard->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(grid()->deleteConfirmation());
        QTest::mouseClick(grid()->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDelete")),
                          Qt::LeftButton);
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshot could not be deleted")));
        QCOMPARE(grid()->cards().size(), 3);
    }

    // A host that failed or is busy judged nothing: the card and the report say so, and that
    // trying later may help; only a refusal is told as one. The hosts answer with no body.
    void aPartTheHostCouldNotTakeSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unavailable") << 503
                                     << "App Store Connect's upload service is unavailable at the moment (HTTP 503); "
                                        "trying again later may help";
        QTest::newRow("busy") << 429
                              << "App Store Connect's upload service is receiving too many requests (HTTP 429); "
                                 "trying again later may help";
        QTest::newRow("refused") << 403 << "App Store Connect's upload service refused the part (HTTP 403)";
    }
    void aPartTheHostCouldNotTakeSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        f->uploads.failNext(status, QByteArray());
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("late.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        QCOMPARE(card->overlayMessage(), reason);
        QTRY_COMPARE(screen->editor()->management()->failureMessage(),
                     QStringLiteral("\"late.png\" could not be uploaded: ") + reason);
    }

    // The localizations could not be read: the screen says so instead of showing a set
    // without screenshots, and an upload meanwhile fails visibly instead of pending for ever.
    void aFailedLocalizationReadIsShown()
    {
        const QString localizations = QStringLiteral("/v1/appStoreVersions/ver-1/appStoreVersionLocalizations");
        f->server->failNext(QStringLiteral("GET"), localizations, 500, {}, {}, 2);
        // The file is given while the first read is out: once a load failed, nothing more
        // is taken until the list is known.
        f->server->holdReplies(QStringLiteral("GET"), localizations);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QVERIFY(grid()->addCard()->isEnabled());
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("early.png"))});
        f->server->stopHolding();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QVERIFY(entity->hasLoadFailed());
        QVERIFY(f->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations/")).isEmpty());

        QTRY_COMPARE(grid()->cards().size(), 1);
        ScreenshotCard *card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        QVERIFY(card->retryButton()->isVisible());
        QVERIFY(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).isEmpty());
        QCOMPARE(f->requestsTo(QStringLiteral("GET"), localizations).size(), 2);
        // The file's own failure does not take the place of the load's, nor its Retry.
        QVERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QVERIFY(section->findChild<QPushButton *>(QStringLiteral("retryLoad"))->isVisible());
    }

    // A load that failed is retried from where the failure is told.
    void aFailedLoadIsRetried()
    {
        f->server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets"),
                            500);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        auto *retry = section->findChild<QPushButton *>(QStringLiteral("retryLoad"));
        QVERIFY(retry && retry->isVisible());
        // The list is not known: no count is claimed, and nothing is added to it until it is.
        QCOMPARE(section->title(), QStringLiteral("Your Screenshots"));
        AddScreenshotCard *add = grid()->addCard();
        QVERIFY(!add->isEnabled());
        QVERIFY(!add->heldReason().isEmpty());
        QCOMPARE(add->toolTip(), add->heldReason());
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::keyClick(add, Qt::Key_Return);
        testing::runQueuedWork();
        QVERIFY(!screen->window()->findChild<QFileDialog *>(QStringLiteral("add-screenshots-dialog")));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_COMPARE(section->failureMessage(), QString());
        QVERIFY(!screen->appScreenshots()->hasLoadFailed());
        QCOMPARE(section->title(), QStringLiteral("Your Screenshots (2 of 10)"));
        QVERIFY(grid()->addCard()->isEnabled());
        QVERIFY(grid()->addCard()->heldReason().isEmpty());
    }

    // With the sets unlisted, no display type is known to have a set or to lack one: no
    // option offers to create one or shows as chosen, each says it cannot be loaded and why,
    // and a press asks nothing; a Retry that lists them brings the real options back.
    void optionsOfUnlistedSetsOfferNothing()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->failNext(QStringLiteral("GET"), sets, 500, {}, {}, 2);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        DeviceAndScreenSizePicker *picker = screen->editor()->picker();
        const auto shown = [picker] {
            QList<ScreenSizeOption *> options;
            for (auto *option : picker->findChildren<ScreenSizeOption *>())
                if (option->isVisible())
                    options.append(option);
            return options;
        };
        QTRY_VERIFY(!shown().isEmpty());
        for (ScreenSizeOption *option : shown()) {
            const QString name = displaytypes::shortName(option->displayType());
            QVERIFY2(option->isUnknown(), qPrintable(name));
            QVERIFY2(!option->isEnabled(), qPrintable(name));
            QVERIFY2(!option->isSelected(), qPrintable(name));
            QVERIFY2(!option->accessibleName().startsWith(QStringLiteral("Create")), qPrintable(name));
            QVERIFY2(option->toolTip().startsWith(QStringLiteral("The screenshots could not be loaded")),
                     qPrintable(option->toolTip()));
        }
        ScreenSizeOption *first = shown().first();
        QVERIFY(testing::wheelIntoView(first));
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        testing::runQueuedWork();
        QVERIFY(!picker->createSetAlert());

        // The second read fails too: still nothing is offered.
        QVERIFY(testing::clickWhenReachable(section->findChild<QPushButton *>(QStringLiteral("retryLoad"))));
        QTRY_VERIFY(section->failureMessage().contains(QStringLiteral("Tried again")));
        for (ScreenSizeOption *option : shown())
            QVERIFY(option->isUnknown() && !option->isEnabled());

        QVERIFY(testing::clickWhenReachable(section->findChild<QPushButton *>(QStringLiteral("retryLoad"))));
        QTRY_COMPARE(section->failureMessage(), QString());
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_67) && visibleOption(T::APP_IPHONE_67)->isAvailable());
        for (ScreenSizeOption *option : shown())
            QVERIFY(!option->isUnknown() && option->isEnabled());
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_67)->isSelected());
        QVERIFY(visibleOption(T::APP_IPHONE_65) && !visibleOption(T::APP_IPHONE_65)->isAvailable());
    }

    // A Retry that fails for another reason than the first: every option tells the latest
    // reason, in the tiles kept from before the Retry as in those made since, and none the
    // reason that is no longer true.
    void unlistedOptionsTellTheLatestFailure_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("then");
        QTest::newRow("unavailable, then refused") << 503 << 403;
        QTest::newRow("too many requests, then unavailable") << 429 << 503;
    }
    void unlistedOptionsTellTheLatestFailure()
    {
        QFETCH(int, first);
        QFETCH(int, then);
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->failNext(QStringLiteral("GET"), sets, first);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        DeviceAndScreenSizePicker *picker = screen->editor()->picker();
        const auto shown = [picker] {
            QList<ScreenSizeOption *> options;
            for (auto *option : picker->findChildren<ScreenSizeOption *>())
                if (option->isVisible())
                    options.append(option);
            return options;
        };
        const auto allTell = [&shown](const QString &failure, const QString &gone) {
            const QList<ScreenSizeOption *> options = shown();
            if (options.isEmpty())
                return QStringLiteral("no option shown");
            for (ScreenSizeOption *option : options) {
                const QString tip = option->toolTip();
                if (!tip.startsWith(failure) || (!gone.isEmpty() && tip.contains(gone)))
                    return displaytypes::shortName(option->displayType()) + QStringLiteral(": ") + tip;
            }
            return QString();
        };
        QVERIFY(entity->loadFailure());
        const QString before = *entity->loadFailure();
        QTRY_COMPARE(allTell(before, QString()), QString());

        f->server->failNext(QStringLiteral("GET"), sets, then);
        QVERIFY(testing::clickWhenReachable(section->findChild<QPushButton *>(QStringLiteral("retryLoad"))));
        QTRY_VERIFY(section->failureMessage().contains(QStringLiteral("Tried again")));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QVERIFY(entity->loadFailure());
        const QString latest = *entity->loadFailure();
        QVERIFY2(latest != before, qPrintable(latest));
        QVERIFY2(section->failureMessage().startsWith(latest), qPrintable(section->failureMessage()));
        QCOMPARE(allTell(latest, before), QString());

        // Another family's tiles, made since, and this family's again tell it too.
        QTRY_VERIFY(tab(QStringLiteral("iPad")) && tab(QStringLiteral("iPhone")));
        for (const QString &family : {QStringLiteral("iPad"), QStringLiteral("iPhone")}) {
            QVERIFY(testing::clickWhenReachable(tab(family)));
            QTRY_VERIFY2(tab(family)->isChecked(), qPrintable(family));
            testing::runQueuedWork();
            QCOMPARE(allTell(latest, before), QString());
        }

        QVERIFY(testing::clickWhenReachable(section->findChild<QPushButton *>(QStringLiteral("retryLoad"))));
        QTRY_COMPARE(section->failureMessage(), QString());
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_67) && visibleOption(T::APP_IPHONE_67)->isAvailable());
        for (ScreenSizeOption *option : shown())
            QVERIFY(!option->isUnknown() && option->isEnabled());
    }

    // The Add card held until the screenshots have loaded looks it under the pointer too:
    // it neither grows nor brightens, offers no hand and takes no press, and once the list
    // is known it answers the pointer again.
    void aHeldAddCardDoesNotAnswerThePointer()
    {
        f->server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets"),
                            500);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        AddScreenshotCard *add = grid()->addCard();
        QVERIFY(!add->heldReason().isEmpty());
        QVERIFY(testing::wheelIntoView(add));
        QVERIFY(testing::enter(add));
        QVERIFY(add->underMouse());
        QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
        QVERIFY(!add->isHovered());
        QCOMPARE(add->cursor().shape(), Qt::ArrowCursor);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(add);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QCOMPARE(add->cardScale(), 1.0);
        QVERIFY(!add->graphicsEffect());
        QCOMPARE(add->shadow().blur, grid()->gridLayout().cardLayout.shadowRadius);
        QTest::mouseRelease(add, Qt::LeftButton, {}, add->rect().center());

        auto *retry = section->findChild<QPushButton *>(QStringLiteral("retryLoad"));
        QVERIFY(testing::clickWhenReachable(retry));
        QTRY_VERIFY(add->heldReason().isEmpty());
        QTRY_VERIFY(add->isEnabled());
        QVERIFY(testing::wheelIntoView(add));
        QVERIFY(testing::enter(add));
        QTRY_VERIFY(add->isHovered());
        QCOMPARE(add->cursor().shape(), Qt::PointingHandCursor);
        QTRY_VERIFY(qFuzzyCompare(add->cardScale(), 1.01));
    }

    // A Retry tells that it runs while it does, held meanwhile, and one that fails too says
    // it failed again (and when it last tried) rather than the same words as before; the
    // button stays where the pointer pressed it throughout, also in a font that grew after
    // it was first laid out.
    void aRetryTellsThatItRanAndFailedAgain_data()
    {
        QTest::addColumn<int>("fontGrowth"); // points added once the failure is shown
        QTest::newRow("its first font") << 0;
        QTest::newRow("a larger font since") << 6;
    }
    void aRetryTellsThatItRanAndFailedAgain()
    {
        QFETCH(int, fontGrowth);
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->failNext(QStringLiteral("GET"), sets, 500, {}, {}, 3);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        const QString failure = section->failureMessage();
        auto *retry = section->findChild<QPushButton *>(QStringLiteral("retryLoad"));
        QTRY_VERIFY(retry->isVisible() && retry->isEnabled());
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        if (fontGrowth > 0) {
            QFont larger = retry->font();
            larger.setPointSizeF(QFontInfo(retry->font()).pointSizeF() + fontGrowth);
            retry->setFont(larger);
        }
        const testing::IdleOutcome settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        const auto place = [retry] { return QRect(retry->mapTo(retry->window(), QPoint()), retry->size()); };
        const QRect pressed = place();
        // The line a failed Retry adds moves nothing below it: the Add card stays put.
        AddScreenshotCard *add = grid()->addCard();
        const auto addPlace = [add] { return QRect(add->mapTo(add->window(), QPoint()), add->size()); };
        const QRect addWas = addPlace();

        const QStringList afterward{QStringLiteral("Tried again at "), QStringLiteral("Tried again 2 times, last at ")};
        QStringList told;
        for (const QString &said : afterward) {
            f->server->holdReplies(QStringLiteral("GET"), sets);
            QVERIFY(testing::clickWhenReachable(retry));
            QTRY_COMPARE(f->server->heldReplies(), 1);
            QVERIFY(!retry->isEnabled());
            QCOMPARE(retry->text(), QStringLiteral("Trying Again\u2026"));
            kit::layOutNow(screen.get());
            QCOMPARE(place(), pressed);
            f->server->stopHolding();
            QTRY_VERIFY(retry->isEnabled());
            QCOMPARE(retry->text(), QStringLiteral("Retry"));
            const QString message = section->failureMessage();
            QVERIFY2(message.startsWith(failure + u'\n' + said), qPrintable(message));
            QVERIFY2(message.endsWith(QStringLiteral(": it failed again.")), qPrintable(message));
            QVERIFY(!told.contains(message));
            told.append(message);
            kit::layOutNow(screen.get());
            QCOMPARE(place(), pressed);
            QCOMPARE(addPlace(), addWas);
        }

        QVERIFY(testing::clickWhenReachable(retry));
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_COMPARE(section->failureMessage(), QString());
        QVERIFY(!screen->appScreenshots()->hasLoadFailed());
    }

    // Back on the screen after a failed load, a slow load runs again: the screen tells the
    // failure with its Retry and never a spinner beside it, as if the types were on their way.
    void aFailedLoadShowsNoSpinnerBesideIt()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->failNext(QStringLiteral("GET"), sets, 500, {}, {}, 2);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto spinnerShown = [this] {
            auto *loading = screen->findChild<QLabel *>(QStringLiteral("loadingAvailableTypes"));
            return loading && loading->isVisible();
        };
        QTRY_VERIFY(screen->editor()->management()->failureMessage().startsWith(
            QStringLiteral("The screenshots could not be loaded")));
        QVERIFY(!spinnerShown());

        f->server->setLatency(std::chrono::milliseconds(600), sets);
        showAgain();
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        ScreenshotManagementSection *section = screen->editor()->management();
        QVERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QVERIFY(screen->appScreenshots()->isLoadingAvailableTypes());
        QVERIFY(!spinnerShown());
        auto *retry = section->findChild<QPushButton *>(QStringLiteral("retryLoad"));
        QVERIFY(retry && retry->isVisible());
        QVERIFY(!retry->isEnabled()); // the load under way is the retry
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        QVERIFY(!spinnerShown());
        QVERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QVERIFY(retry->isVisible() && retry->isEnabled());
    }

    // While the device types load, the status beside the spinner is one line where there is
    // room for it, not broken in two in the middle of an empty area.
    void theLoadingStatusIsOneLineWhereThereIsRoom()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->holdReplies(QStringLiteral("GET"), sets);
        open(editableApp());
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QLabel *loading = nullptr;
        QTRY_VERIFY((loading = screen->findChild<QLabel *>(QStringLiteral("loadingAvailableTypes"))) &&
                    loading->isVisible());
        kit::layOutNow(screen.get());
        const QFontMetrics metrics(loading->font());
        QVERIFY2(loading->parentWidget()->width() > 2 * metrics.horizontalAdvance(loading->text()),
                 "the picker has room for the status");
        QVERIFY2(loading->width() >= metrics.horizontalAdvance(loading->text()),
                 qPrintable(QStringLiteral("%1 px for the status").arg(loading->width())));
        // The row is taller than the status: the lines it takes are those of its text at its width.
        const int textHeight = loading->heightForWidth(loading->width());
        QVERIFY2(textHeight < 2 * metrics.lineSpacing(), qPrintable(QStringLiteral("%1 px tall").arg(textHeight)));
        f->server->stopHolding();
        QTRY_VERIFY(!loading->isVisible());
    }

    // The failed listing is about every device: another family shown is no better known, and
    // its empty grid must not pass for one without screenshots. The failure and its Retry
    // stay told through each family change, until a Retry lists the sets.
    void aFailedLoadStaysToldThroughFamilyChanges()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->failNext(QStringLiteral("GET"), sets, 503);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        ScreenshotManagementSection *section = screen->editor()->management();
        QTRY_VERIFY(section->failureMessage().startsWith(QStringLiteral("The screenshots could not be loaded")));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        const QString failure = section->failureMessage();
        auto *retry = section->findChild<QPushButton *>(QStringLiteral("retryLoad"));
        QTRY_VERIFY(tab(QStringLiteral("iPhone")) && tab(QStringLiteral("iPad")));

        for (const auto &[family, platform] : {std::pair{QStringLiteral("iPad"), ScreenshotPlatform::iPad},
                                              std::pair{QStringLiteral("iPhone"), ScreenshotPlatform::iPhone}}) {
            QVERIFY(testing::clickWhenReachable(tab(family)));
            QTRY_VERIFY2(tab(family)->isChecked(), qPrintable(family));
            QTRY_COMPARE(displaytypes::platform(entity->displayType.wrappedValue()), platform);
            testing::runQueuedWork();
            QVERIFY2(section->failureMessage().startsWith(failure), qPrintable(QString(family + QStringLiteral(": ") + section->failureMessage())));
            QVERIFY2(retry->isVisible() && retry->isEnabled(), qPrintable(family));
            QCOMPARE(section->title(), QStringLiteral("Your Screenshots"));
            QVERIFY2(!grid()->addCard()->heldReason().isEmpty(), qPrintable(family));
            // Each option tells why it takes no press in sentences: the failure's own words
            // (a stop added where they end without one), then what lists the sets again.
            bool anyOption = false;
            for (auto *option : screen->editor()->picker()->findChildren<ScreenSizeOption *>()) {
                if (!option->isVisible())
                    continue;
                anyOption = true;
                const QStringList lines = option->toolTip().split(u'\n');
                QVERIFY2(lines.size() == 2 && lines.first().startsWith(failure) &&
                             lines.first().endsWith(u'.') &&
                             lines.last() == QStringLiteral("Retry, below, lists them again."),
                         qPrintable(option->toolTip()));
            }
            QVERIFY2(anyOption, qPrintable(family));
        }

        QVERIFY(testing::clickWhenReachable(retry));
        QTRY_COMPARE(section->failureMessage(), QString());
        QTRY_COMPARE(grid()->cards().size(), 2);
        QVERIFY(!entity->hasLoadFailed());
    }

    // The Add chooser opens where the user last chose screenshots from, also on a screen
    // opened anew and once the app has started again (the setting is read afresh each time).
    void theAddChooserOpensWhereTheUserLastChose()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        const QString key = QString(AppScreenshots::chooserFolderKey);
        QSettings().remove(key);
        const QString picked = f->files.filePath(QStringLiteral("picked"));
        QVERIFY(QDir().mkpath(picked));
        QVERIFY(QFile::copy(f->pngFile(QStringLiteral("chosen.png")).toLocalFile(), picked + QStringLiteral("/chosen.png")));
        const auto openChooser = [this] {
            QPointer<QFileDialog> dialog;
            const auto find = [this] {
                return screen->window()->findChild<QFileDialog *>(QStringLiteral("add-screenshots-dialog"));
            };
            [&] {
                // The one closed before is gone first.
                QTRY_VERIFY(!find());
                QTest::mouseClick(grid()->addCard(), Qt::LeftButton);
                QTRY_VERIFY((dialog = find()));
                QTRY_VERIFY(dialog && dialog->isVisible());
            }();
            return dialog;
        };
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QPointer<QFileDialog> dialog = openChooser();
        QVERIFY(dialog);
        QVERIFY(QDir(dialog->directory()).canonicalPath() != QDir(picked).canonicalPath());
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(goToFolder(dialog, picked));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("chosen.png"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QTRY_COMPARE(grid()->cards().size(), 3);
        QCOMPARE(QSettings().value(key).toString(), QFileInfo(picked + QStringLiteral("/chosen.png")).absolutePath());
        // The entity keeps it, not the card that opened the chooser: any card opens there.
        QCOMPARE(screen->appScreenshots()->chooserFolder(),
                 QFileInfo(picked + QStringLiteral("/chosen.png")).absolutePath());

        // A screen opened anew: its chooser opens there.
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(grid()->cards().size() >= 2);
        dialog = openChooser();
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(picked).canonicalPath());
        dialog->reject();
        QTRY_VERIFY(!dialog || !dialog->isVisible());

        // The folder gone since: the chooser opens where it would by itself, and nothing fails.
        QVERIFY(QDir(picked).removeRecursively());
        dialog = openChooser();
        QVERIFY(dialog);
        QVERIFY(dialog->directory().exists());
        dialog->reject();
    }

    void filesChosenInTheDialogGoWhereDropsGo_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("refusal");
        const QStringList three{QStringLiteral("one.png"), QStringLiteral("three.png"), QStringLiteral("two.png")};
        QTest::newRow("typed names, Return") << three << "type, Return" << QString();
        QTest::newRow("typed names, Open") << three << "type, Open" << QString();
        QTest::newRow("shift-selected, Open") << three << "shift-select, Open" << QString();
        QTest::newRow("the good one added, the refused one named")
            << QStringList{QStringLiteral("one.png"), QStringLiteral("huge.png")} << "type, Open"
            << QStringLiteral("1 file added, 1 not:\n\"huge.png\" is larger than 10 MB.");
    }
    void filesChosenInTheDialogGoWhereDropsGo()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, how);
        QFETCH(QString, refusal);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        for (const QString &name : names) {
            if (name == u"huge.png") {
                f->rawFile(name, QByteArray(10 * 1024 * 1024 + 1, 'x'));
            } else {
                f->pngFile(name); // each its own picture: the same one twice would be refused
            }
        }
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();

        QTest::mouseClick(grid()->addCard(), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = screen->window()->findChild<QFileDialog *>(QStringLiteral("add-screenshots-dialog"))));
        QTRY_VERIFY(dialog->isVisible());
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(goToFolder(dialog, f->files.path()));
        if (how.startsWith(u"type")) {
            QStringList quoted;
            for (const QString &name : names)
                quoted.append(u'"' + name + u'"');
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, quoted.join(u' '));
        } else {
            // The list shows the files sorted by name: click the first, shift-click the last.
            auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
            QVERIFY(list);
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), names.size());
            const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
            const QModelIndex last = list->model()->index(int(names.size()) - 1, 0, list->rootIndex());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, list->visualRect(last).center());
        }
        if (how.endsWith(u"Open")) {
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QVERIFY(buttons);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        QTRY_VERIFY(!dialog || !dialog->isVisible());

        if (!refusal.isEmpty()) {
            QTRY_COMPARE(section->failureMessage(), refusal);
            QTRY_COMPARE(grid()->cards().size(), 3);
            QCOMPARE(grid()->cards().last()->screenshot()->fileName(), QStringLiteral("one.png"));
            QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);
            QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 1);
            return;
        }
        QTRY_COMPARE(grid()->cards().size(), 5);
        QStringList added;
        for (int i = 2; i < 5; ++i)
            added.append(grid()->cards().at(i)->screenshot()->fileName());
        added.sort();
        QCOMPARE(added, names);
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 3);
    }

    // "kind:name" as a file: good (a size iPhone 6.7" takes), small (1000 x 1000), cut (a
    // good PNG cut in half), text (plain text under a .png name).
    QUrl makeFile(const QString &spec)
    {
        const QString kind = spec.section(u':', 0, 0);
        const QString name = spec.section(u':', 1);
        if (kind == u"small")
            return f->pngFile(name, 1000, 1000);
        if (kind == u"text")
            return f->rawFile(name, "just some notes, not an image");
        const QUrl good = f->pngFile(name);
        if (kind == u"cut") {
            QFile file(good.toLocalFile());
            file.open(QIODevice::ReadWrite);
            file.resize(file.size() / 2);
        }
        return good;
    }

    void eachFileIsCheckedBeforeItIsReserved_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("1000 x 1000 PNG")
            << QStringList{QStringLiteral("small:square.png")} << QStringList()
            << QStringList{QStringLiteral("\"square.png\" is 1000 \u00d7 1000 pixels; iPhone 6.7\" takes 1290 \u00d7 "
                                          "2796")};
        QTest::newRow("truncated PNG") << QStringList{QStringLiteral("cut:cut.png")} << QStringList()
                                       << QStringList{QStringLiteral("\"cut.png\" is damaged")};
        QTest::newRow("text renamed .png") << QStringList{QStringLiteral("text:notes.png")} << QStringList()
                                           << QStringList{QStringLiteral("\"notes.png\" is not a PNG or JPEG image.")};
        QTest::newRow("a batch: the good ones go ahead in their order, the others are named")
            << QStringList{QStringLiteral("good:a.png"), QStringLiteral("text:b.png"), QStringLiteral("good:c.png"),
                           QStringLiteral("small:d.png")}
            << QStringList{QStringLiteral("a.png"), QStringLiteral("c.png")}
            << QStringList{QStringLiteral("2 files added, 2 not:"), QStringLiteral("\"b.png\" is not a PNG"),
                           QStringLiteral("\"d.png\" is 1000 \u00d7 1000 pixels")};
    }
    void eachFileIsCheckedBeforeItIsReserved()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, added);
        QFETCH(QStringList, named);
        QList<QUrl> urls;
        for (const QString &spec : files)
            urls.append(makeFile(spec));
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();

        drop(grid()->addCard(), urls);
        QTRY_VERIFY(!section->failureMessage().isEmpty());
        const QString refusal = section->failureMessage();
        for (const QString &text : named)
            QVERIFY2(refusal.contains(text), qPrintable(refusal));
        // Said once, in the section: the card keeps its own look and no copy of it.
        for (QWidget *child : grid()->addCard()->findChildren<QWidget *>())
            QVERIFY2(!child->isVisible(), qPrintable(child->objectName()));
        QTRY_COMPARE(grid()->cards().size(), 2 + added.size());
        for (qsizetype i = 0; i < added.size(); ++i)
            QCOMPARE(grid()->cards().at(2 + i)->screenshot()->fileName(), added.at(i));
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), added.size());
    }

    // The refused files stay named until dismissed, but a later batch leaves no heading
    // that counts the earlier one: each line names its file and why.
    void aLaterBatchLeavesNoStaleHeading()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();

        drop(grid()->addCard(), {makeFile(QStringLiteral("good:a.png")), makeFile(QStringLiteral("text:b.png")),
                                 makeFile(QStringLiteral("small:d.png"))});
        QTRY_VERIFY2(section->failureMessage().startsWith(QStringLiteral("1 file added, 2 not:\n")),
                     qPrintable(section->failureMessage()));
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);

        drop(grid()->addCard(), {makeFile(QStringLiteral("good:c.png"))});
        QTRY_COMPARE(grid()->cards().size(), 4);
        QTRY_VERIFY2(section->failureMessage().startsWith(QStringLiteral("\"b.png\" is not a PNG")),
                     qPrintable(section->failureMessage()));
        QVERIFY2(section->failureMessage().contains(QStringLiteral("\"d.png\" is 1000")),
                 qPrintable(section->failureMessage()));

        drop(grid()->addCard(), {makeFile(QStringLiteral("text:e.png"))});
        // The earlier lines already stand: wait for the new one, then look at the whole.
        QTRY_VERIFY2(section->failureMessage().endsWith(QStringLiteral("\"e.png\" is not a PNG or JPEG image.")),
                     qPrintable(section->failureMessage()));
        QVERIFY2(section->failureMessage().startsWith(QStringLiteral("\"b.png\" is not a PNG")),
                 qPrintable(section->failureMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);
    }

    void localImagesAreDecodedAwayFromTheUiThreadAndKept()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        const QString path = f->files.filePath(QStringLiteral("tall.png"));
        QImage full(1290, 2796, QImage::Format_RGB32);
        full.fill(QColor(200, 80, 40));
        QVERIFY(full.save(path, "PNG"));

        // The card comes without its image: the decoding has not held up the UI thread.
        std::optional<bool> imageAtFirst;
        connect(&entity->screenshots, &vantro::TrackedBase::valueChanged, this, [&] {
            if (!imageAtFirst && grid()->cards().size() == 3)
                imageAtFirst = !grid()->cards().last()->image().isNull();
        });
        drop(grid()->addCard(), {QUrl::fromLocalFile(path)});
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *card = grid()->cards().last();
        QCOMPARE(imageAtFirst, std::optional<bool>(false));
        QTRY_VERIFY(!card->image().isNull());
        QVERIFY(card->image().width() <= 2 * card->width() && card->image().height() <= 2 * card->height());
        QCOMPARE(card->image().toImage().pixelColor(card->image().width() / 2, card->image().height() / 2),
                 QColor(200, 80, 40));
        QTRY_VERIFY_WITH_TIMEOUT(card->screenshot()->isCompleted(), 20000);

        // Relayouts keep the decoded image: with the file gone, one decoded again would be lost.
        QVERIFY(QFile::remove(path));
        for (const int width : {700, 1000, 760}) {
            const int before = grid()->width();
            screen->resize(width, 1400);
            QTRY_VERIFY(grid()->width() != before);
            QVERIFY(!card->image().isNull());
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!card->image().isNull());
    }

    // Files of every pixel format come out in their own colours, scaled down: a 1-bit or
    // 8-bit palette as well as true colour.
    void aScaledThumbnailKeepsItsColours_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("1-bit palette") << int(QImage::Format_Mono);
        QTest::newRow("8-bit palette") << int(QImage::Format_Indexed8);
        QTest::newRow("true colour") << int(QImage::Format_RGB32);
    }
    void aScaledThumbnailKeepsItsColours()
    {
        QFETCH(int, format);
        const QColor skyBlue(135, 206, 235);
        QImage full(1242, 2688, QImage::Format(format));
        if (format != QImage::Format_RGB32) {
            full.setColorTable({skyBlue.rgb(), qRgb(20, 20, 20)});
            full.fill(0);
        } else {
            full.fill(skyBlue);
        }
        const QString path = f->files.filePath(QStringLiteral("palette.png"));
        QVERIFY(full.save(path, "PNG"));
        LocalImageLoader loader;
        QSignalSpy finished(&loader, &LocalImageLoader::finished);
        loader.request(path, QSize(200, 430));
        QVERIFY(finished.wait(10000));
        const QImage shown = loader.image(path).toImage();
        QVERIFY(!shown.isNull() && shown.height() <= 430);
        for (const QPoint at : {QPoint(shown.width() / 2, shown.height() / 2), QPoint(3, 3),
                                QPoint(shown.width() - 4, shown.height() - 4)})
            QCOMPARE(shown.pixelColor(at), skyBlue);
    }

    void savingTheOrderWaitsForUploads()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        f->server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appScreenshots"));
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("slow.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QVERIFY(grid()->dragCard(0, 1));
        try {
            testing::waitFor(entity->saveChanges());
            QFAIL("the order was saved while an upload ran");
        } catch (const AppScreenshotsError &error) {
            QCOMPARE(error.kind(), AppScreenshotsError::Kind::uploadsInProgress);
        }
        QVERIFY(f->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(entity->screenshots.wrappedValue().last()->isCompleted(), 20000);
        f->server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appScreenshots"));
        testing::waitFor(entity->saveChanges());
        QCOMPARE(setOrder(QStringLiteral("set-iphone")).size(), 3);
    }

    // A file dropped while a save waits on the order of another display type is reserved in
    // the shown set by the time that set's order would go: the save stops there rather than
    // send an order without it, which would take it out of the set.
    void aFileDroppedDuringASaveStaysInItsSet()
    {
        f->putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"),
                  {QStringLiteral("p1"), QStringLiteral("p2")});
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(tab(QStringLiteral("iPad")));
        QVERIFY(testing::clickWhenReachable(tab(QStringLiteral("iPad"))));
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QTRY_COMPARE(shownOrder(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
        QVERIFY(grid()->dragCard(0, 1));
        QVERIFY(testing::clickWhenReachable(tab(QStringLiteral("iPhone"))));
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPHONE_67);
        QTRY_COMPARE(shownOrder(), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        QVERIFY(grid()->dragCard(0, 1));

        f->server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/set-ipad/"));
        f->server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshots/"));
        QTRY_VERIFY(saveButton() && saveButton()->isEnabled());
        QVERIFY(clickInSight(saveButton()));
        QTRY_COMPARE(f->server->heldReplies(), 1); // the iPad order, answered late
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("late.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_COMPARE(f->server->heldReplies(), 2); // the new file's upload, still on its way
        f->server->releaseReplies(1);
        QTRY_COMPARE(f->server->heldReplies(), 1);
        // The save goes on from the iPad order's answer and stops at the iPhone order, the new
        // file still on its way.
        const kit::SaveDiscardFlow *flow = screen->editor()->form()->flow();
        QTRY_VERIFY(!flow->isSaving());
        QVERIFY(flow->saveError());
        QVERIFY2(flow->saveError()->contains(QStringLiteral("Wait until every upload has finished")),
                 qPrintable(*flow->saveError()));
        f->server->stopHolding();
        f->server->releaseReplies();
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        const QString late = *grid()->cards().last()->screenshot()->serverId();
        testing::runQueuedWork();
        QTRY_VERIFY2(setOrder(QStringLiteral("set-iphone")).contains(late),
                     qPrintable(setOrder(QStringLiteral("set-iphone")).join(u' ')));
        QCOMPARE(setOrder(QStringLiteral("set-ipad")), (QStringList{QStringLiteral("p2"), QStringLiteral("p1")}));

        // The order left unsaved goes with the next Save, the new file in it.
        QTRY_VERIFY(saveButton() && saveButton()->isEnabled());
        QVERIFY(clickInSight(saveButton()));
        QTRY_VERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), (QStringList{QStringLiteral("s2"), QStringLiteral("s1"), late}));
    }

    void pickersSwitchAndCreateSets()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        DeviceAndScreenSizePicker *picker = screen->editor()->picker();
        QCOMPARE(entity->availableDisplayTypes(), (QList<T>{T::APP_IPAD_PRO_3GEN_129, T::APP_IPHONE_67}));

        // The iPad tab switches to the first iPad type that has a set.
        picker->setSelectedPlatform(ScreenshotPlatform::iPad);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QTRY_VERIFY(grid()->cards().isEmpty());
        QCOMPARE(screen->editor()->findChild<QLabel *>(QStringLiteral("title"))->text(),
                 QStringLiteral("iPad Pro 12.9\" (3rd gen+) Screenshots"));

        // Back on iPhone, a create option makes the missing 6.5" set once, however often pressed.
        picker->setSelectedPlatform(ScreenshotPlatform::iPhone);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPHONE_67);
        ScreenSizeOption *create = nullptr;
        QTRY_VERIFY((create = [&]() -> ScreenSizeOption * {
            for (auto *option : picker->findChildren<ScreenSizeOption *>())
                if (!option->isAvailable() && option->displayType() == T::APP_IPHONE_65 && option->isVisible())
                    return option;
            return nullptr;
        }()));
        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_VERIFY(picker->createSetAlert());
        QCOMPARE(picker->createSetAlert()->text(),
                 QStringLiteral("Do you want to create a new screenshot set for iPhone 6.5\"?"));
        auto *confirm = picker->createSetAlert()->findChild<QPushButton *>(QStringLiteral("create"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        entity->createScreenshotSet(T::APP_IPHONE_65); // a second press while the first runs
        QTRY_VERIFY(entity->availableDisplayTypes().contains(T::APP_IPHONE_65));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QCOMPARE(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).size(), 1);
    }

    QList<QWidget *> visibleTabs() const
    {
        QList<QWidget *> tabs;
        for (auto *tab : screen->editor()->picker()->findChildren<QPushButton *>(QStringLiteral("deviceTab")))
            if (tab->isVisible())
                tabs.append(tab);
        return tabs;
    }
    QPushButton *tab(const QString &name) const
    {
        for (QWidget *tab : visibleTabs())
            if (static_cast<QPushButton *>(tab)->text() == name)
                return static_cast<QPushButton *>(tab);
        return nullptr;
    }
    ScreenSizeOption *visibleOption(T type) const
    {
        for (auto *option : screen->editor()->picker()->findChildren<ScreenSizeOption *>())
            if (option->displayType() == type && option->isVisible())
                return option;
        return nullptr;
    }

    // The options change in place: picking one, and the uploads that follow, leave the
    // strip scrolled where the user put it, and the picked option eases into its look.
    void theOptionStripKeepsItsPlace()
    {
        for (const QString &type : {QStringLiteral("APP_IPHONE_65"), QStringLiteral("APP_IPHONE_61"),
                                    QStringLiteral("APP_IPHONE_58"), QStringLiteral("APP_IPHONE_55")})
            f->putSet(QStringLiteral("set-") + type, type, {});
        open(editableApp());
        screen->resize(800, 1400);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        QScrollArea *strip = screen->editor()->picker()->optionsStrip();
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_55) && strip->horizontalScrollBar()->maximum() > 0);
        const QPointer<ScreenSizeOption> picked = visibleOption(T::APP_IPHONE_55);
        const auto inView = [&] {
            const QRect shown(picked->mapTo(strip->viewport(), QPoint()), picked->size());
            return strip->viewport()->rect().contains(shown);
        };
        for (int notch = 0; notch < 40 && !inView(); ++notch) {
            const QPointF at(strip->viewport()->width() / 2.0, strip->viewport()->height() / 2.0);
            QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip->viewport(), &wheel);
        }
        QVERIFY(inView());
        const int scrolled = strip->horizontalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QSignalSpy moved(strip->horizontalScrollBar(), &QScrollBar::valueChanged);

        // The pick takes effect at once; its look eases in from there.
        QTest::mouseClick(picked, Qt::LeftButton);
        QCOMPARE(entity->displayType.wrappedValue(), T::APP_IPHONE_55);
        QVERIFY(picked->isSelected());
        QVERIFY2(picked->selectionTween()->isRunning() && picked->selectionProgress() < 1,
                 "the selection jumped instead of easing");
        QTRY_COMPARE(picked->selectionProgress(), 1.0);

        drop(grid()->addCard(), {f->pngFile(QStringLiteral("small.png"), 1242, 2208)});
        QTRY_COMPARE(grid()->cards().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().first()->screenshot()->isCompleted(), 20000);
        QVERIFY(picked);
        QCOMPARE(visibleOption(T::APP_IPHONE_55), picked.data());
        QCOMPARE(strip->horizontalScrollBar()->value(), scrolled);
        QCOMPARE(moved.count(), 0);
    }

    // A vertical wheel turned over the page, the pointer at rest, keeps scrolling the page
    // as the page brings the option strip under the pointer; the strip stays where it was.
    // Moved along the strip's bar, the pointer turns the strip as before.
    void aWheelTurnedOnThePageStaysThePages_data()
    {
        // Where on the strip the pointer rests: its options, or its slim scroll bar below them.
        QTest::addColumn<bool>("onBar");
        QTest::newRow("options") << false;
        QTest::newRow("scroll bar") << true;
    }
    void aWheelTurnedOnThePageStaysThePages()
    {
        QFETCH(bool, onBar);
        for (const QString &type : {QStringLiteral("APP_IPHONE_65"), QStringLiteral("APP_IPHONE_61"),
                                    QStringLiteral("APP_IPHONE_58"), QStringLiteral("APP_IPHONE_55")})
            f->putSet(QStringLiteral("set-") + type, type, {});
        open(editableApp());
        screen->resize(800, 500);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        kit::layOutNow(screen.get());
        QScrollArea *strip = screen->editor()->picker()->optionsStrip();
        QTRY_VERIFY(strip->horizontalScrollBar()->maximum() > 0);
        QScrollArea *page = nullptr;
        for (QWidget *up = strip->parentWidget(); up && !page; up = up->parentWidget())
            page = qobject_cast<QScrollArea *>(up);
        QVERIFY(page && page->verticalScrollBar()->value() == 0);
        QWidget *window = screen->window();
        // Where the strip stands with the page at its top: the pointer rests there.
        QWidget *restOn = onBar ? static_cast<QWidget *>(strip->horizontalScrollBar()) : strip->viewport();
        QVERIFY(restOn->isVisible());
        const QPoint stripAt = restOn->mapTo(window, restOn->rect().center());
        QPoint rest = window->mapToGlobal(stripAt);

        const auto turn = [&](int notches) {
            QWidget *under = window->childAt(window->mapFromGlobal(rest));
            if (!under)
                return false;
            const QPointF local = under->mapFromGlobal(QPointF(rest));
            // As the window hands it on: to what lies under the pointer, passed up from there
            // to what takes it.
            QWheelEvent wheel(local, QPointF(rest), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
            testing::runQueuedWork();
            return true;
        };
        const auto onStrip = [&] {
            QWidget *under = window->childAt(stripAt);
            return under && (under == restOn || restOn->isAncestorOf(under));
        };
        // Scrolled down from elsewhere, the pointer then brought to where the strip stood.
        testing::turnWheel(page, 4);
        QVERIFY(page->verticalScrollBar()->value() > strip->height());
        QVERIFY(!onStrip());
        QTest::mouseMove(window->windowHandle(), stripAt);
        QCursor::setPos(rest);

        // Turned back up with the pointer still: the page comes down to its top under it.
        QSignalSpy sideways(strip->horizontalScrollBar(), &QScrollBar::valueChanged);
        bool cameUnder = false;
        for (int notch = 0; notch < 40 && page->verticalScrollBar()->value() > 0; ++notch) {
            QVERIFY(turn(-1));
            cameUnder = cameUnder || onStrip();
        }
        QVERIFY(onStrip());
        QVERIFY(cameUnder);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        // Turned down again, still there, the page goes back down, and up to its top again.
        QVERIFY(turn(1));
        QVERIFY(page->verticalScrollBar()->value() > 0);
        QVERIFY(turn(-1));
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        QVERIFY(onStrip());
        QCOMPARE(sideways.count(), 0);
        QCOMPARE(strip->horizontalScrollBar()->value(), 0);

        // The pointer moved along the bar, its wheel turns the strip as before.
        if (onBar) {
            rest += QPoint(3, 0);
            QTest::mouseMove(window->windowHandle(), window->mapFromGlobal(rest));
            QCursor::setPos(rest);
            QVERIFY(turn(1));
            QVERIFY(strip->horizontalScrollBar()->value() > 0);
            QCOMPARE(page->verticalScrollBar()->value(), 0);
        }
    }

    QList<T> stripOrder() const
    {
        QList<ScreenSizeOption *> options;
        for (auto *option : screen->editor()->picker()->findChildren<ScreenSizeOption *>())
            if (option->isVisible())
                options.append(option);
        std::sort(options.begin(), options.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QList<T> types;
        for (ScreenSizeOption *option : options)
            types.append(option->displayType());
        return types;
    }

    // A set made from an option cut off at the strip's edge: the option is scrolled into
    // view, and keeps its place in the strip, also after another device was shown.
    void theStripKeepsItsOrderAcrossDevices()
    {
        f->putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"), {});
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QTRY_VERIFY(tab(QStringLiteral("iPhone")));
        QTest::mouseClick(tab(QStringLiteral("iPhone")), Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPHONE_67);
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_65));
        const QList<T> order = stripOrder();
        QCOMPARE(order.first(), T::APP_IPHONE_67);

        // The option the strip's trailing edge cuts, cut in half by a slightly narrower window.
        QScrollArea *strip = screen->editor()->picker()->optionsStrip();
        const auto shownPart = [&](QWidget *option) {
            return QRect(option->mapTo(strip->viewport(), QPoint()), option->size()) & strip->viewport()->rect();
        };
        ScreenSizeOption *create = nullptr;
        for (T type : order)
            if (ScreenSizeOption *option = visibleOption(type); shownPart(option).width() < option->width()) {
                create = option;
                break;
            }
        QVERIFY(create && create->displayType() != order.first() && !create->isAvailable());
        const T type = create->displayType();
        screen->resize(screen->width() - (strip->viewport()->width() - create->mapTo(strip->viewport(), QPoint()).x() -
                                          create->width() / 2),
                       screen->height());
        QTRY_VERIFY(shownPart(create).width() > 40 && shownPart(create).width() < create->width() - 40);
        QCOMPARE(strip->horizontalScrollBar()->value(), 0);

        QTest::mouseClick(create, Qt::LeftButton, {}, QPoint(20, create->height() / 2));
        QTRY_VERIFY(screen->editor()->picker()->createSetAlert());
        QTest::mouseClick(
            screen->editor()->picker()->createSetAlert()->findChild<QPushButton *>(QStringLiteral("create")),
            Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), type);
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        ScreenSizeOption *made = visibleOption(type);
        QVERIFY(made && made->isAvailable() && made->isSelected());
        QTRY_COMPARE(shownPart(made).size(), made->size());
        QCOMPARE(stripOrder(), order);

        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QTest::mouseClick(tab(QStringLiteral("iPhone")), Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), type);
        QTRY_VERIFY(visibleOption(type));
        QCOMPARE(stripOrder(), order);
        QTRY_COMPARE(shownPart(visibleOption(type)).size(), visibleOption(type)->size());
    }

    // A card picked up turns faint and a little smaller, and the card under the drag takes
    // its highlight, each easing in and out rather than jumping.
    void aDraggedCardAndItsTargetEase()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotCard *dragged = grid()->cards().at(0);
        ScreenshotCard *target = grid()->cards().at(1);
        // Offscreen there is no platform drag loop: the drag begins as the card's drag would
        // begin it, and its events then reach the grid as the platform would send them.
        QVERIFY(grid()->dragController()->beginDrag(0, dragged->screenshot()->id(), true, true));
        QVERIFY(dragged->dragProgress() < 1);
        QTRY_COMPARE(dragged->dragProgress(), 1.0);

        QMimeData mime;
        mime.setData(QLatin1String(ScreenshotsGrid::kDragMimeType), dragged->screenshot()->id().toUtf8());
        const QPoint over = target->geometry().center();
        QDragEnterEvent enter(over, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid(), &enter);
        QDragMoveEvent move(over, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid(), &move);
        QVERIFY(target->dropTargetProgress() < 1);
        QTRY_COMPARE(target->dropTargetProgress(), 1.0);
        QDragLeaveEvent leave;
        QApplication::sendEvent(grid(), &leave);
        QVERIFY(target->dropTargetProgress() > 0);
        QTRY_COMPARE(target->dropTargetProgress(), 0.0);

        // Released between the cards: nothing moves, and the card comes back to its look.
        QApplication::sendEvent(grid(), &enter);
        QDropEvent between(QPointF(grid()->width() - 2, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid(), &between);
        QVERIFY(dragged->dragProgress() > 0);
        QTRY_COMPARE(dragged->dragProgress(), 0.0);
        QCOMPARE(grid()->cards().at(0), dragged);
        // The cards fetch the thumbnails of the uploaded screenshots: the screen rests once
        // those requests have ended, each way.
        QTRY_VERIFY(everyCard([](ScreenshotCard *card) { return !card->isLoadingImage(); }));
        const testing::IdleOutcome settled = testing::waitUntilIdle(grid());
        QVERIFY2(settled.idle, qPrintable(QStringLiteral("the grid still works after the drag: ") + settled.report));
    }

    // Under the pointer in edit mode the card lifts: its shadow widens from the layout's own
    // radius, the details rise and fade in, the delete button pops in; all go back after.
    void aHoveredCardLiftsAndOffersItsActions()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotCard *card = grid()->cards().at(0);
        const qreal radius = grid()->gridLayout().cardLayout.shadowRadius;
        QCOMPARE(card->shadow().blur, radius);
        QVERIFY(!card->deleteButton()->isVisible());

        testing::enter(card);
        QVERIFY(card->deleteButton()->isVisible());
        QVERIFY2(card->deleteButton()->graphicsEffect(), "the delete button appeared without popping in");
        QVERIFY(card->infoPanelProgress() < 1);
        QTRY_VERIFY(!card->isEasing() && !card->deleteButton()->graphicsEffect());
        QCOMPARE(card->infoPanelProgress(), 1.0);
        QVERIFY(qFuzzyCompare(card->shadow().blur, 1.8 * radius));
        QCOMPARE(card->shadow().offset, QPointF(0, 4));
        // The grid draws the shadow past the card, and has room for it.
        QVERIFY(grid()->rect().contains(card->shadow().area().translated(card->pos()).toAlignedRect()));

        testing::leave(card, grid()->addCard());
        QVERIFY(card->deleteButton()->isVisible());
        QTRY_VERIFY(!card->deleteButton()->isVisible());
        QTRY_COMPARE(card->infoPanelProgress(), 0.0);
        QTRY_COMPARE(card->shadow().blur, radius);
    }

    // Each overlay of a dropped file's card fades in and out as the upload goes on; once
    // the file is in, the card rests.
    void overlaysFadeAsAnUploadGoesOn()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/appScreenshots"));
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("slow.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *card = grid()->cards().last();
        QCOMPARE(card->overlay(), ScreenshotCard::Overlay::uploadProgress);
        QList<ScreenshotCard::Overlay> changes;
        bool allFaded = true;
        ScreenshotCard::Overlay last = card->overlay();
        QObject watching;
        connect(card->screenshot().get(), &AppScreenshot::changed, &watching, [&] {
            if (card->overlay() == last)
                return;
            last = card->overlay();
            changes.append(last);
            allFaded = allFaded && card->isEasing();
        });
        QTRY_VERIFY_WITH_TIMEOUT(card->screenshot()->isCompleted(), 20000);
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::none);
        QVERIFY(!changes.isEmpty());
        QVERIFY2(allFaded, "an overlay changed without fading");
        QTRY_VERIFY(!card->isAnimating() && !card->isEasing());
        QTRY_VERIFY(everyCard([](ScreenshotCard *shown) { return !shown->isLoadingImage(); }));
        const testing::IdleOutcome outcome = testing::waitUntilIdle(grid());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // A card added while the pointer rests on the first card is not hovered where it
    // lands: the hover, and the delete button with it, stays with what the pointer is on.
    void aCardAddedUnderAStillPointerTakesNoHover()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotCard *first = grid()->cards().first();
        const QPoint rest = first->mapToGlobal(QPoint(first->width() / 4, first->height() / 4));
        QTest::mouseMove(first, first->mapFromGlobal(rest));
        QTRY_COMPARE(QCursor::pos(), rest);
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("added.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *added = grid()->cards().last();
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), rest);
        QVERIFY(!added->geometry().contains(added->parentWidget()->mapFromGlobal(rest)));
        QVERIFY(!added->isHovered());
        QVERIFY(!added->deleteButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(added->screenshot()->isCompleted(), 20000);
        QVERIFY(!added->isHovered());
    }

    // Dropped on the card the pointer is on, the dragged card takes that place and the
    // pointer's hover with it: the delete button shows on the card under the pointer, the one
    // a click there deletes, and the card that made way leaves with none.
    void theDroppedCardTakesTheHoverWhereItLands()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(everyCard([](ScreenshotCard *card) { return !card->isLoadingImage(); }));
        QPointer<ScreenshotCard> target = grid()->cards().at(0);
        QPointer<ScreenshotCard> dragged = grid()->cards().at(1);
        QVERIFY(testing::enter(target));
        QTRY_VERIFY(target->isHovered() && target->deleteButton()->isVisible());
        const QPoint rest = QCursor::pos();

        QVERIFY(grid()->dragCard(1, 0));
        QCOMPARE(grid()->cards().at(0), dragged.data());
        QTRY_VERIFY(dragged && dragged->geometry().contains(grid()->mapFromGlobal(rest)));
        QTRY_VERIFY(!grid()->findChild<QPropertyAnimation *>(QStringLiteral("gridMove")));
        QCOMPARE(QCursor::pos(), rest);
        QVERIFY(!target->isHovered());
        QTRY_VERIFY(!target->deleteButton()->isVisible());
        QVERIFY(dragged->isHovered());
        QTRY_VERIFY(dragged->deleteButton()->isVisible());

        const QString name = dragged->screenshot()->fileName();
        QVERIFY(testing::clickWhenReachable(dragged->deleteButton()));
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QVERIFY2(grid()->deleteConfirmation()->text().contains(name), qPrintable(grid()->deleteConfirmation()->text()));
    }

    // The focused card deleted hands the focus on without the page scrolling to show where it
    // went (the Add card, below and out of sight): the page stays still under the pointer
    // resting where the question was answered.
    void aDeleteLeavesThePageUnderThePointer_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");
        // Asked for by the card's delete button under the pointer, else by Delete on the card.
        QTest::addColumn<bool>("byButton");
        QTest::newRow("the second of two, by Delete") << 2 << 1 << false;
        QTest::newRow("one of five in two rows, by its button") << 5 << 1 << true;
        QTest::newRow("one of five in two rows, by Delete") << 5 << 1 << false;
        QTest::newRow("the last of five, by its button") << 5 << 4 << true;
        QTest::newRow("the last of five, by Delete") << 5 << 4 << false;
        // The focus has no card left to go to: it goes to the Add card, out of sight.
        QTest::newRow("the last one, by Delete") << 1 << 0 << false;
        QTest::newRow("the last one, by its button") << 1 << 0 << true;
    }
    void aDeleteLeavesThePageUnderThePointer()
    {
        QFETCH(int, count);
        QFETCH(int, deleted);
        QFETCH(bool, byButton);
        QStringList ids;
        for (int i = 1; i <= count; ++i)
            ids.append(QStringLiteral("s%1").arg(i));
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), ids);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), count);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        screen->resize(900, 600);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        kit::layOutNow(screen.get());
        QPointer<ScreenshotCard> card = grid()->cards().at(deleted);
        const QString id = card->screenshot()->id();
        QVERIFY(testing::wheelIntoView(card));
        kit::layOutNow(screen.get());
        QTRY_VERIFY(testing::reachable(card));
        QScrollArea *view = nullptr;
        for (QWidget *up = grid()->parentWidget(); up && !view; up = up->parentWidget())
            view = qobject_cast<QScrollArea *>(up);
        QVERIFY(view);
        const auto whole = [&](QWidget *shown) {
            return view->viewport()->rect().contains(QRect(shown->mapTo(view->viewport(), QPoint()), shown->size()));
        };
        // With no card left for the focus, the Add card takes it: the wheel comes back up
        // while the card's middle stays in sight, leaving the Add card below the view's foot.
        for (int notch = 0; count == 1 && notch < 20 && whole(grid()->addCard()); ++notch) {
            testing::turnWheel(view, -1);
            kit::layOutNow(screen.get());
            if (!testing::reachable(card)) {
                testing::turnWheel(view, 1);
                break;
            }
        }
        kit::layOutNow(screen.get());
        QTRY_VERIFY(testing::reachable(card));
        if (count == 1)
            QVERIFY(!whole(grid()->addCard()));
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), card.data());

        f->server->holdReplies(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/") + id);
        if (byButton) {
            QVERIFY(testing::enter(card));
            QTRY_VERIFY(card->deleteButton()->isVisible());
            QVERIFY(testing::clickWhenReachable(card->deleteButton()));
        } else {
            QTest::keyClick(card, Qt::Key_Delete);
        }
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QVERIFY(testing::clickWhenReachable(
            grid()->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDelete"))));
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QTRY_VERIFY(!grid()->deleteConfirmation());
        // The window active again once the question is gone, the card has its keys back.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(QApplication::focusWidget(), card.data());

        // The pointer rests on the page, where the question stood.
        QWidget *window = screen->window();
        QScrollArea *area = nullptr;
        for (QWidget *up = grid()->parentWidget(); up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        QVERIFY(area);
        const QPoint at = window->mapToGlobal(window->rect().center());
        QTest::mouseMove(window->windowHandle(), window->rect().center());
        QCursor::setPos(at);
        const auto rested = testing::waitUntilIdle(screen.get());
        QVERIFY2(rested.idle, qPrintable(rested.report));
        const int scrolled = area->verticalScrollBar()->value();
        const QPoint gridAt = grid()->mapTo(window, QPoint());

        f->server->stopHolding();
        QTRY_COMPARE(grid()->cards().size(), count - 1);
        QVERIFY(!card);
        const auto done = testing::waitUntilIdle(screen.get());
        QVERIFY2(done.idle, qPrintable(done.report));
        QCOMPARE(area->verticalScrollBar()->value(), scrolled);
        QCOMPARE(grid()->mapTo(window, QPoint()), gridAt);
        // The focus stays with the cards, where the delete was asked for; with none left,
        // it goes to the Add card, wherever that lies.
        QCOMPARE(QApplication::focusWidget(),
                 count > 1 ? static_cast<QWidget *>(grid()->cards().at(std::min(deleted, count - 2)))
                           : static_cast<QWidget *>(grid()->addCard()));
    }

    // A card waiting for its upload to start shimmers as one uploading does, and the
    // shimmer stops with the wait, however it ends.
    void aPendingCardShimmersUntilItEnds_data()
    {
        QTest::addColumn<ScreenshotUploadState>("ending");
        // Under the pointer, the card eases its hover look even as it goes away.
        QTest::addColumn<bool>("underPointer");
        QTest::newRow("uploaded") << ScreenshotUploadState::completed << false;
        QTest::newRow("failed") << ScreenshotUploadState::failed << false;
        QTest::newRow("uploaded, under the pointer") << ScreenshotUploadState::completed << true;
    }
    void aPendingCardShimmersUntilItEnds()
    {
        QFETCH(ScreenshotUploadState, ending);
        QFETCH(bool, underPointer);
        const auto shot = std::make_shared<AppScreenshot>(QStringLiteral("local"), QStringLiteral("wait.png"),
                                                          f->pngFile(QStringLiteral("wait.png")), T::APP_IPHONE_67,
                                                          ScreenshotUploadState::pending);
        const CardLayout layout{240, 480, 12, 4};
        ScreenshotCard card(shot, layout, true, {}, {}, nullptr, nullptr);
        card.move(40, 40);
        QCursor::setPos(underPointer ? QPoint(160, 280) : QPoint(1000, 1000));
        card.show();
        if (underPointer)
            QTRY_VERIFY(card.isHovered());
        QTRY_VERIFY(card.isShimmering());
        QCOMPARE(card.overlayTitle(), QStringLiteral("Preparing"));
        shot->setUploadState(ending);
        QTRY_VERIFY(!card.isShimmering() && !card.isAnimating() && !card.isEasing());
        const testing::IdleOutcome outcome = testing::waitUntilIdle(&card);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // A screenshot App Store Connect still processes may stay so for as long as the screen is
    // left open: the card says so with its ring, its still gear and its words, and the screen,
    // the card in sight and the pointer resting on it, does nothing at all and keeps nothing
    // more from one moment to the next.
    void aProcessingCardInSightCostsNothing()
    {
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                  {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")});
        QJsonObject processing = *f->server->resource(QStringLiteral("appScreenshots"), QStringLiteral("s1"));
        QJsonObject attributes = processing[u"attributes"].toObject();
        attributes[u"assetDeliveryState"] = QJsonObject{{QStringLiteral("state"), QStringLiteral("PROCESSING")}};
        processing[u"attributes"] = attributes;
        f->server->put(processing);
        f->server->setDeliveryStates({QStringLiteral("PROCESSING")});
        open(editableApp());
        screen->resize(900, 500);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 3);
        QPointer<ScreenshotCard> card = grid()->cards().first();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::processing);
        QCOMPARE(card->overlayTitle(), QStringLiteral("Processing"));
        // The card is taller than the view: the wheel turns until its middle, where the
        // gear stands, is in sight.
        QScrollArea *area = nullptr;
        for (QWidget *w = card->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        QVERIFY(area);
        for (int notch = 0; notch < 40; ++notch) {
            const QPoint middle = card->mapTo(area->viewport(), card->rect().center());
            if (area->viewport()->rect().adjusted(0, 40, 0, -40).contains(middle))
                break;
            testing::turnWheel(area, middle.y() < 40 ? -1 : 1);
        }
        QVERIFY(area->viewport()->rect().contains(card->mapTo(area->viewport(), card->rect().center())));
        QTest::mouseMove(card, card->rect().center());
        QTRY_VERIFY(card->isHovered());

        // Past the hover's ease, nothing runs: no frame, no timer, no layout.
        const testing::IdleOutcome settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(card->overlay(), ScreenshotCard::Overlay::processing);
        QVERIFY(!card->isAnimating());
        QVERIFY(card->spinnerArea().isEmpty());
        const qsizetype objects = screen->findChildren<QObject *>().size();
        const qsizetype everything = QApplication::allWidgets().size();
        for (int turn = 0; turn < 3; ++turn) {
            const testing::IdleOutcome still =
                testing::waitUntilIdle(screen.get(), std::chrono::milliseconds(600), 0, std::chrono::milliseconds(600));
            QVERIFY2(still.idle, qPrintable(still.report));
        }
        QCOMPARE(screen->findChildren<QObject *>().size(), objects);
        QCOMPARE(QApplication::allWidgets().size(), everything);
        QCOMPARE(card->overlay(), ScreenshotCard::Overlay::processing);
    }

    // The add card grows a little under the pointer and a little more under dragged files,
    // and its deeper drag-over shadow has room to be drawn whole.
    void theAddCardGrowsUnderThePointerAndADrag()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        // The device picker grows as the display types come in, and moves the card below it:
        // the pointer comes to the card once the screen has what it shows.
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        AddScreenshotCard *add = grid()->addCard();
        QTRY_VERIFY(add->isVisible());
        for (QWidget *w = add->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w))
                area->ensureWidgetVisible(add, 0, 0);
        const qreal radius = grid()->gridLayout().cardLayout.shadowRadius;
        QCOMPARE(add->cardScale(), 1.0);

        testing::enter(add);
        QVERIFY(add->cardScale() < 1.01);
        // The spring passes its end on the way to its overshoot: wait until it rests there.
        QTRY_VERIFY(qFuzzyCompare(add->cardScale(), 1.01));
        QVERIFY(qFuzzyCompare(add->shadow().blur, 2 * radius));

        QMimeData mime;
        mime.setUrls({f->pngFile(QStringLiteral("over.png"))});
        QDragEnterEvent enter(add->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(add, &enter);
        QVERIFY(enter.isAccepted());
        QTRY_VERIFY(qFuzzyCompare(add->cardScale(), 1.02));
        QVERIFY(qFuzzyCompare(add->shadow().blur, 2.5 * radius));
        QCOMPARE(add->shadow().offset, QPointF(0, 6));
        QVERIFY(add->shadow().shape.height() > add->height()); // drawn around the grown card
        QVERIFY2(grid()->rect().contains(add->shadow().area().translated(add->pos()).toAlignedRect()),
                 "the grid cuts the add card's shadow");

        QDragLeaveEvent leave;
        QApplication::sendEvent(add, &leave);
        testing::leave(add, screen->editor()->picker());
        QTRY_COMPARE(add->cardScale(), 1.0);
        QCOMPARE(add->shadow().blur, radius);
    }

    // The display types of a version without sets come in while the pointer rests on the add
    // card: the picker above it takes its loaded shape, and the card stays under the pointer
    // in every frame, hovered, so that the click the user aimed at it opens its file chooser.
    void theAddCardStaysUnderAPointerAtRestWhileTheTypesComeIn()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->setLatency(std::chrono::milliseconds(1500), sets);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QVERIFY(screen->appScreenshots()->isLoadingAvailableTypes());
        QTRY_VERIFY(grid()->addCard() && grid()->addCard()->isVisible());
        QPointer<AddScreenshotCard> add = grid()->addCard();
        // A window of a laptop's size, the card scrolled into sight as the user does.
        screen->resize(900, 600);
        kit::layOutNow(screen.get());
        QVERIFY(testing::wheelIntoView(add));
        kit::layOutNow(screen.get());
        const QPoint at = add->mapToGlobal(add->rect().center());
        // Moved there through the window, as the system moves it: a move to where the
        // pointer is already is none.
        QTest::mouseMove(screen->window()->windowHandle(), screen->window()->mapFromGlobal(at));
        QCursor::setPos(at);
        QTRY_VERIFY(add->isHovered());
        QVERIFY2(screen->appScreenshots()->isLoadingAvailableTypes(), "the types came in before the pointer rested");

        // Every frame painted from here on shows the card under the pointer, as high as it was
        // (sideways it eases along as it grows under the pointer).
        struct Frames : QObject {
            QPointer<AddScreenshotCard> card;
            QPoint place;
            QStringList strays;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::Paint || !card || !card->isVisible())
                    return false;
                const QPoint middle = card->mapToGlobal(card->rect().center());
                const QString stray = QStringLiteral("its middle at %1,%2").arg(middle.x()).arg(middle.y());
                const bool under = card->rect().contains(card->mapFromGlobal(place));
                if ((!under || std::abs(middle.y() - place.y()) > 1) && (strays.isEmpty() || strays.last() != stray))
                    strays.append(stray);
                return false;
            }
        } frames;
        frames.card = add;
        frames.place = at;
        qApp->installEventFilter(&frames);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->appScreenshots()->isLoadingAvailableTypes(), 10000);
        QTRY_VERIFY(screen->editor()->picker()->optionsStrip()->isVisible());
        const testing::IdleOutcome outcome = testing::waitUntilIdle(screen.get());
        qApp->removeEventFilter(&frames);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY2(frames.strays.isEmpty(), qPrintable(frames.strays.join(u", ")));
        QVERIFY(add && add == grid()->addCard());
        QVERIFY(add->isHovered());

        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QWidget *window = screen->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(at));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QFileDialog *>(QStringLiteral("add-screenshots-dialog"))));
        QTRY_VERIFY(dialog->isVisible());
        dialog->reject();
    }

    // The screenshots a set already holds come in while the pointer rests on the add card:
    // they take their places around it, and it stays under the pointer, hovered, in every
    // frame, so that the click the user aimed at it opens its file chooser.
    void theAddCardStaysUnderAPointerAtRestWhileTheCardsComeIn_data()
    {
        QTest::addColumn<int>("held");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 5;
    }
    void theAddCardStaysUnderAPointerAtRestWhileTheCardsComeIn()
    {
        QFETCH(int, held);
        QStringList ids;
        for (int i = 1; i <= held; ++i)
            ids.append(QStringLiteral("s%1").arg(i));
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), ids);
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->setLatency(std::chrono::milliseconds(1500), sets);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(grid()->addCard() && grid()->addCard()->isVisible());
        QPointer<AddScreenshotCard> add = grid()->addCard();
        screen->resize(900, 600);
        kit::layOutNow(screen.get());
        QVERIFY(testing::wheelIntoView(add));
        kit::layOutNow(screen.get());
        const QPoint at = add->mapToGlobal(add->rect().center());
        QTest::mouseMove(screen->window()->windowHandle(), screen->window()->mapFromGlobal(at));
        QCursor::setPos(at);
        QTRY_VERIFY(add->isHovered());
        QVERIFY2(grid()->cards().isEmpty() && screen->appScreenshots()->isLoadingAvailableTypes(),
                 "the screenshots came in before the pointer rested");

        struct Frames : QObject {
            QPointer<AddScreenshotCard> card;
            QPoint place;
            QStringList strays;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::Paint || !card || !card->isVisible())
                    return false;
                const QPoint middle = card->mapToGlobal(card->rect().center());
                const QString stray = QStringLiteral("its middle at %1,%2").arg(middle.x()).arg(middle.y());
                const bool under = card->rect().contains(card->mapFromGlobal(place));
                if ((!under || std::abs(middle.y() - place.y()) > 1) && (strays.isEmpty() || strays.last() != stray))
                    strays.append(stray);
                return false;
            }
        } frames;
        frames.card = add;
        frames.place = at;
        qApp->installEventFilter(&frames);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->appScreenshots()->isLoadingAvailableTypes(), 10000);
        QTRY_COMPARE(grid()->cards().size(), held);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(screen.get());
        qApp->removeEventFilter(&frames);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY2(frames.strays.isEmpty(), qPrintable(frames.strays.join(u", ")));
        QVERIFY(add && add == grid()->addCard());
        QVERIFY(add->isHovered());
        // No card lies under the add card.
        for (ScreenshotCard *card : grid()->cards())
            QVERIFY(!card->geometry().intersects(add->geometry()));

        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QWidget *window = screen->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(at));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QFileDialog *>(QStringLiteral("add-screenshots-dialog"))));
        QTRY_VERIFY(dialog->isVisible());
        dialog->reject();
    }

    // No set at all: every device of the iOS version can get its set, and the first file
    // dropped creates the set of the display type shown before it is reserved.
    void aVersionWithoutSetsGetsItsFirstScreenshot()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QTRY_VERIFY(tab(QStringLiteral("iPhone")) && tab(QStringLiteral("iPad")));
        // Nothing is offered as if its set existed; the current type is one to create.
        for (auto *option : screen->editor()->picker()->findChildren<ScreenSizeOption *>())
            QVERIFY2(!option->isVisible() || !option->isAvailable(), qPrintable(option->accessibleName()));
        QVERIFY(visibleOption(T::APP_IPHONE_67));

        drop(grid()->addCard(), {f->pngFile(QStringLiteral("first.png"))});
        QTRY_COMPARE(grid()->cards().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().first()->screenshot()->isCompleted(), 20000);
        const auto sets = f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets"));
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.first().body[u"data"][u"attributes"][u"screenshotDisplayType"].toString(),
                 QStringLiteral("APP_IPHONE_67"));
        QCOMPARE(f->server->resources(QStringLiteral("appScreenshotSets")).size(), 1);
        const QString setId = f->server->resources(QStringLiteral("appScreenshotSets")).first()[u"id"].toString();
        QCOMPARE(setOrder(setId), QStringList{*grid()->cards().first()->screenshot()->serverId()});
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_67) && visibleOption(T::APP_IPHONE_67)->isAvailable());

        // With an iPhone set in place the iPad tab stays, and its sets can be created.
        QTRY_VERIFY(tab(QStringLiteral("iPad")));
        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QTRY_VERIFY(visibleOption(T::APP_IPAD_PRO_3GEN_129));
        QVERIFY(!visibleOption(T::APP_IPAD_PRO_3GEN_129)->isAvailable());
        QTest::mouseClick(visibleOption(T::APP_IPAD_PRO_3GEN_129), Qt::LeftButton);
        QTRY_VERIFY(screen->editor()->picker()->createSetAlert());
        QTest::mouseClick(
            screen->editor()->picker()->createSetAlert()->findChild<QPushButton *>(QStringLiteral("create")),
            Qt::LeftButton);
        QTRY_VERIFY(entity->availableDisplayTypes().contains(T::APP_IPAD_PRO_3GEN_129));
        QCOMPARE(f->server->resources(QStringLiteral("appScreenshotSets")).size(), 2);
    }

    // A failed upload leaves nothing in the set, and its retry reserves once; a reservation
    // left by an earlier session shows as the unfinished upload it is.
    void failedUploadsLeaveNoReservationBehind()
    {
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                  {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("ghost")});
        f->server->put(QStringLiteral("appScreenshots"), QStringLiteral("ghost"),
                       QJsonObject{{QStringLiteral("fileName"), QStringLiteral("ghost.png")},
                                   {QStringLiteral("fileSize"), 1000},
                                   {QStringLiteral("assetDeliveryState"),
                                    QJsonObject{{QStringLiteral("state"), QStringLiteral("AWAITING_UPLOAD")}}}},
                       f->to(QStringLiteral("appScreenshotSet"), QStringLiteral("appScreenshotSets"),
                             QStringLiteral("set-iphone")));
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *ghost = grid()->cards().last();
        QCOMPARE(ghost->overlay(), ScreenshotCard::Overlay::incompleteUpload);
        QCOMPARE(ghost->overlayTitle(), QStringLiteral("Upload Incomplete"));

        f->uploads.failNext(403, "Request has expired");
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("late.png"))});
        QTRY_COMPARE(grid()->cards().size(), 4);
        ScreenshotCard *card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        QCOMPARE(setOrder(QStringLiteral("set-iphone")),
                 (QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("ghost")}));
        QCOMPARE(f->server->resources(QStringLiteral("appScreenshots")).size(), 3);

        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(card->screenshot()->isCompleted(), 20000);
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 2);
        QCOMPARE(setOrder(QStringLiteral("set-iphone")).size(), 4);
        QCOMPARE(f->server->resources(QStringLiteral("appScreenshots")).size(), 4);
    }

    // A file that went away while its upload was held fails, told with its name once; put
    // back, it is retried with a click on its card's Retry, the pointer resting there. Neither
    // while the retry runs nor once it got in does anything move under the pointer (the
    // page does not go to the Add card below), and the old failure is no longer told while
    // the retry runs.
    void aRetryLeavesThePageUnderThePointer()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        ScreenshotManagementSection *management = screen->editor()->management();
        f->server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"));
        const QUrl url = f->pngFile(QStringLiteral("maps.png"));
        const QString path = url.toLocalFile();
        const QString away = f->files.filePath(QStringLiteral("moved-away.png"));
        drop(grid()->addCard(), {url});
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QVERIFY(QFile::rename(path, away));
        f->server->releaseReplies();
        QTRY_COMPARE(grid()->cards().size(), 3);
        QPointer<ScreenshotCard> card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        QCOMPARE(card->overlayMessage(), QStringLiteral("The file cannot be read."));
        QTRY_COMPARE(management->failureMessage(),
                     QStringLiteral("\"maps.png\" could not be uploaded: The file cannot be read."));
        QVERIFY(QFile::rename(away, path));

        // A window of a laptop's size, Retry scrolled into sight as the user does, the
        // pointer brought there through the window and resting.
        screen->resize(900, 600);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        kit::layOutNow(screen.get());
        QVERIFY(testing::wheelIntoView(card->retryButton()));
        kit::layOutNow(screen.get());
        QTRY_VERIFY(testing::reachable(card->retryButton()));
        QWidget *window = screen->window();
        const QPoint at = card->retryButton()->mapToGlobal(card->retryButton()->rect().center());
        QTest::mouseMove(window->windowHandle(), window->mapFromGlobal(at));
        QCursor::setPos(at);
        const auto rested = testing::waitUntilIdle(screen.get());
        QVERIFY2(rested.idle, qPrintable(rested.report));
        const QPoint cardAt = card->mapTo(window, QPoint());
        const auto onCard = [&] {
            QWidget *hit = window->childAt(window->mapFromGlobal(at));
            return card && hit && (hit == card || card->isAncestorOf(hit));
        };
        const auto where = [&] {
            QWidget *hit = window->childAt(window->mapFromGlobal(at));
            return QStringLiteral("the card moved from %1,%2 to %3,%4; under the pointer: %5 \"%6\"")
                .arg(cardAt.x())
                .arg(cardAt.y())
                .arg(card ? card->mapTo(window, QPoint()).x() : -1)
                .arg(card ? card->mapTo(window, QPoint()).y() : -1)
                .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing"),
                     hit ? hit->objectName() : QString());
        };
        QVERIFY(onCard());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(at));

        // The retry's reservation is held: it runs, and is not told as the failure before it.
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QVERIFY(card && card->screenshot()->isUploading());
        QVERIFY2(onCard() && card->mapTo(window, QPoint()) == cardAt, qPrintable(where()));
        QCOMPARE(management->failureMessage(), QString());
        QVERIFY(!management->noteBesideAdd());
        QCOMPARE(QApplication::focusWidget(), card.data());

        f->server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(card && card->screenshot()->isCompleted(), 20000);
        const auto done = testing::waitUntilIdle(screen.get());
        QVERIFY2(done.idle, qPrintable(done.report));
        QVERIFY2(onCard() && card->mapTo(window, QPoint()) == cardAt, qPrintable(where()));
        QCOMPARE(management->failureMessage(), QString());
    }

    // A failed upload's file replaced on disk before its Retry is checked as a file given
    // now would be: one the set does not take is not sent and the card says why, naming the
    // file once with the report; one it takes goes, and the card shows the picture sent.
    void aRetryChecksTheFileAsAddingDoes_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a 10 x 10 picture")
            << QStringLiteral("small") << QStringLiteral("The file is 10 \u00d7 10 pixels; ");
        QTest::newRow("a text file") << QStringLiteral("text")
                                     << QStringLiteral("The file is not a PNG or JPEG image.");
        QTest::newRow("another picture of the size") << QStringLiteral("picture") << QString();
        QTest::newRow("a copy of a picture in the set")
            << QStringLiteral("copy") << QStringLiteral("The file is already in this set.");
        QTest::newRow("the file gone") << QStringLiteral("gone") << QStringLiteral("The file ");
    }
    void aRetryChecksTheFileAsAddingDoes()
    {
        QFETCH(QString, replacement);
        QFETCH(QString, reason);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        f->uploads.failNext(403, "Request has expired");
        const QUrl url = f->pngFile(QStringLiteral("maps.png"));
        drop(grid()->addCard(), {url});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QPointer<ScreenshotCard> card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        QTRY_VERIFY(!card->image().isNull());
        const QColor before(30, 90, 160);
        QCOMPARE(card->image().toImage().pixelColor(card->image().width() / 2, card->image().height() * 3 / 4), before);
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 1);

        const QColor after(200, 80, 40);
        if (replacement == u"copy") {
            // Another file got into the set since: App Store Connect knows it by its checksum.
            const QUrl other = f->pngFile(QStringLiteral("other.png"));
            drop(grid()->addCard(), {other});
            QTRY_COMPARE(grid()->cards().size(), 4);
            QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);
            QVERIFY(QFile::remove(url.toLocalFile()));
            QVERIFY(QFile::copy(other.toLocalFile(), url.toLocalFile()));
            card = grid()->cards().at(2);
            QCOMPARE(card->screenshot()->fileName(), QStringLiteral("maps.png"));
        } else if (replacement == u"gone") {
            QVERIFY(QFile::remove(url.toLocalFile()));
        } else if (replacement == u"small") {
            f->pngFile(QStringLiteral("maps.png"), 10, 10);
        } else if (replacement == u"text") {
            f->rawFile(QStringLiteral("maps.png"), "These are the release notes, not a screenshot.\n");
        } else {
            QImage picture(1290, 2796, QImage::Format_RGB32);
            picture.fill(after);
            QVERIFY(picture.save(url.toLocalFile(), "PNG"));
        }
        QVERIFY(clickInSight(card->retryButton()));

        if (reason.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(card && card->screenshot()->isCompleted(), 20000);
            QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 2);
            QTRY_VERIFY(!card->image().isNull() &&
                        card->image().toImage().pixelColor(card->image().width() / 2, card->image().height() * 3 / 4) ==
                            after);
            QCOMPARE(screen->editor()->management()->failureMessage(), QString());
            return;
        }
        // Refused at once, the card says it tried, and when: it does not look as before.
        const QString tried = QStringLiteral("Tried again at ");
        const auto says = [&](const QString &start) {
            const QString message = card->overlayMessage();
            return message.startsWith(start) && message.contains(QStringLiteral(": ") + reason);
        };
        QTRY_VERIFY2(card && card->overlay() == ScreenshotCard::Overlay::failedUpload && says(tried),
                     qPrintable(card ? QStringLiteral("%1 %2 %3")
                                           .arg(int(card->overlay()))
                                           .arg(card->overlayMessage())
                                           .arg(card->screenshot()->fileName())
                                     : QStringLiteral("no card")));
        // A set that holds the picture takes it no more on a second try: no Retry is offered,
        // the card can still be removed.
        QCOMPARE(card->retryButton()->isVisible(), replacement != u"copy");
        QCOMPARE(card->screenshot()->canRetry(), replacement != u"copy");
        QVERIFY(card->screenshot()->canDelete());
        if (replacement != u"copy") {
            // Pressed again, the Retry that fails again says so anew, with Retry where it was.
            const QPoint retryAt = card->retryButton()->mapTo(card->window(), QPoint());
            QVERIFY(clickInSight(card->retryButton()));
            QTRY_VERIFY2(card->overlay() == ScreenshotCard::Overlay::failedUpload &&
                             says(QStringLiteral("Tried again 2 times, last at ")),
                         qPrintable(card->overlayMessage()));
            QVERIFY(card->retryButton()->isVisible());
            QCOMPARE(card->retryButton()->mapTo(card->window(), QPoint()), retryAt);
        }
        // Nothing was reserved, sent or committed for it.
        const qsizetype reserved = replacement == u"copy" ? 2 : 1;
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), reserved);
        QCOMPARE(f->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshots/")).size(), reserved - 1);
        QTRY_COMPARE(screen->editor()->management()->failureMessage(),
                     QStringLiteral("\"maps.png\" could not be uploaded: ") + card->overlayMessage());
        // The card no longer shows the picture that was there before.
        QTRY_VERIFY(!card->isLoadingImage());
        if (replacement == u"small")
            QCOMPARE(card->image().size(), QSize(10, 10));
        else if (replacement == u"text")
            QVERIFY(card->image().isNull());
    }

    // A Retry refused because the set holds a copy of the file is offered again once that
    // copy is deleted: then the file goes up.
    void aRetryRefusedAsACopyComesBackOnceTheCopyIsDeleted()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        f->uploads.failNext(403, "Request has expired");
        const QUrl url = f->pngFile(QStringLiteral("maps.png"));
        drop(grid()->addCard(), {url});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QPointer<ScreenshotCard> card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        const QUrl other = f->pngFile(QStringLiteral("other.png"));
        drop(grid()->addCard(), {other});
        QTRY_COMPARE(grid()->cards().size(), 4);
        QPointer<ScreenshotCard> copy = grid()->cards().last();
        QTRY_VERIFY_WITH_TIMEOUT(copy->screenshot()->isCompleted(), 20000);
        QVERIFY(QFile::remove(url.toLocalFile()));
        QVERIFY(QFile::copy(other.toLocalFile(), url.toLocalFile()));
        QVERIFY(clickInSight(card->retryButton()));
        QTRY_VERIFY2(card->overlayMessage().contains(QStringLiteral("already in this set")),
                     qPrintable(card->overlayMessage()));
        QVERIFY(!card->retryButton()->isVisible());

        // The copy deleted through its own button, confirmed.
        QVERIFY(testing::wheelIntoView(copy));
        QVERIFY(testing::enter(copy));
        QTRY_VERIFY(copy->deleteButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(copy->deleteButton()));
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QTest::mouseClick(grid()->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDelete")),
                          Qt::LeftButton);
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_VERIFY(card && card->screenshot()->canRetry());
        QVERIFY(clickInSight(card->retryButton()));
        QTRY_VERIFY_WITH_TIMEOUT(card && card->screenshot()->isCompleted(), 20000);
        QCOMPARE(screen->editor()->management()->failureMessage(), QString());
    }

    // A Retry that fails again for a longer reason leaves Retry where it was, under the
    // pointer that pressed it: the reason keeps the room of its longest, the whole of it in
    // the card's tooltip.
    void aRetryFailingForALongerReasonLeavesRetryInPlace()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        f->uploads.failNext(403, "Expired");
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("maps.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QPointer<ScreenshotCard> card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        QCOMPARE(card->overlayMessageLines().size(), 1);

        // A window of a laptop's size, Retry scrolled into sight as the user does.
        screen->resize(900, 600);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        kit::layOutNow(screen.get());
        QVERIFY(testing::wheelIntoView(card->retryButton()));
        QTRY_VERIFY(testing::reachable(card->retryButton()));
        QWidget *window = screen->window();
        const QPoint at = card->retryButton()->mapToGlobal(card->retryButton()->rect().center());
        QTest::mouseMove(window->windowHandle(), window->mapFromGlobal(at));
        QCursor::setPos(at);
        const auto rested = testing::waitUntilIdle(screen.get());
        QVERIFY2(rested.idle, qPrintable(rested.report));
        const QRect retryAt(card->retryButton()->mapTo(window, QPoint()), card->retryButton()->size());
        const QPoint retryOnCard = card->retryButton()->pos();
        // The one line of the reason stands right above Retry: the room kept for a longer one
        // leaves no blank band between them that would read as something missing.
        const int lineSpacing = QFontMetrics(kit::font(TextStyle::Caption)).lineSpacing();
        QVERIFY2(blankAboveRetry(card) < lineSpacing,
                 qPrintable(QStringLiteral("%1 blank rows above Retry").arg(blankAboveRetry(card))));

        const QByteArray longer = "The request signature we calculated does not match the signature you provided; "
                                  "check your key and signing method";
        f->uploads.failNext(403, longer);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(at));
        QTRY_VERIFY_WITH_TIMEOUT(card && card->screenshot()->uploadError() &&
                                     card->overlay() == ScreenshotCard::Overlay::failedUpload &&
                                     card->overlayMessage() == QString::fromLatin1(longer),
                                 20000);
        const auto done = testing::waitUntilIdle(screen.get());
        QVERIFY2(done.idle, qPrintable(done.report));
        // The reason takes more lines now, cut at the last with the whole in the tooltip.
        QCOMPARE(card->overlayMessageLines().size(), 3);
        QVERIFY(card->toolTip().contains(QString::fromLatin1(longer)));
        QVERIFY(card->retryButton()->isVisible());
        QCOMPARE(card->retryButton()->pos(), retryOnCard);
        QCOMPARE(QRect(card->retryButton()->mapTo(window, QPoint()), card->retryButton()->size()), retryAt);
        QCOMPARE(window->childAt(window->mapFromGlobal(at)), card->retryButton());
        QVERIFY2(blankAboveRetry(card) < lineSpacing,
                 qPrintable(QStringLiteral("%1 blank rows above Retry").arg(blankAboveRetry(card))));
    }

    // How many rows of the card's panel right above its Retry, across Retry's width, show
    // nothing: a row of text there is not all one colour.
    static int blankAboveRetry(ScreenshotCard *card)
    {
        const QImage shot = card->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QRect retry = card->retryButton()->geometry();
        const auto same = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
        };
        int blank = 0;
        for (int y = retry.top() - 1; y >= 0; --y, ++blank) {
            const int row = int(y * ratio);
            const QColor first = shot.pixelColor(int(retry.left() * ratio), row);
            for (int x = retry.left(); x <= retry.right(); ++x)
                if (!same(shot.pixelColor(int(x * ratio), row), first))
                    return blank;
        }
        return blank;
    }

    // A card drawn while its file was missing shows the file once it is back: by itself when
    // the file comes back, and with the Retry pressed for it.
    void aMissingFileShowsOnceItIsBack_data()
    {
        QTest::addColumn<bool>("retried");
        QTest::newRow("put back") << false;
        QTest::newRow("put back and retried") << true;
    }
    void aMissingFileShowsOnceItIsBack()
    {
        QFETCH(bool, retried);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        f->server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"));
        const QUrl url = f->pngFile(QStringLiteral("maps.png"));
        const QString path = url.toLocalFile();
        const QString away = f->files.filePath(QStringLiteral("moved-away.png"));
        drop(grid()->addCard(), {url});
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QVERIFY(QFile::rename(path, away));
        f->server->stopHolding();
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_COMPARE(grid()->cards().last()->overlay(), ScreenshotCard::Overlay::failedUpload);

        // Built anew while the file is away: the card has nothing to show. The grid is built
        // again as the lists come in: the card is read afresh each time.
        showAgain();
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto shown = [this]() -> ScreenshotCard * {
            const QList<ScreenshotCard *> cards = grid()->cards();
            return cards.size() == 3 ? cards.last() : nullptr;
        };
        QTRY_VERIFY(shown() && shown()->overlay() == ScreenshotCard::Overlay::failedUpload &&
                    !shown()->isLoadingImage());
        const auto missing = testing::waitUntilIdle(screen.get());
        QVERIFY2(missing.idle, qPrintable(missing.report));
        QVERIFY(shown() && shown()->image().isNull());

        QVERIFY(QFile::rename(away, path));
        if (retried) {
            QVERIFY(clickInSight(shown()->retryButton()));
            QTRY_VERIFY_WITH_TIMEOUT(shown() && shown()->screenshot()->isCompleted(), 20000);
        }
        QTRY_VERIFY(shown() && !shown()->image().isNull());
        const QImage image = shown()->image().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() * 3 / 4), QColor(30, 90, 160));
    }

    // A file that cannot be read is told in one wording, in the user's language, whether the
    // upload found it so or the check before a Retry did; the words around it, that it was
    // tried again and how often, are in that language too.
    void aFileThatCannotBeReadIsToldOneWayInTheUsersLanguage()
    {
        struct Words final : QTranslator {
            QString translate(const char *context, const char *source, const char *, int) const override
            {
                if (qstrcmp(source, "The file") == 0)
                    return QStringLiteral("Le fichier");
                if (qstrcmp(source, "%1 cannot be read.") == 0)
                    return QStringLiteral("%1 ne peut pas \u00eatre lu.");
                if (qstrcmp(source, "%1 could not be uploaded: %2") == 0)
                    return QStringLiteral("%1 n\u2019a pas pu \u00eatre envoy\u00e9 : %2");
                if (qstrcmp(source, "Tried again at %1: %2") == 0)
                    return QStringLiteral("Essay\u00e9 de nouveau \u00e0 %1 : %2");
                // Counted: Qt puts the count for %n.
                if (qstrcmp(source, "Tried again %n time(s), last at %1: %2") == 0)
                    return QStringLiteral("Essay\u00e9 de nouveau %n fois, en dernier \u00e0 %1 : %2");
                Q_UNUSED(context);
                return {};
            }
            bool isEmpty() const override { return false; }
        };
        Words words;
        QCoreApplication::installTranslator(&words);
        const auto removed = qScopeGuard([&words] { QCoreApplication::removeTranslator(&words); });
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        f->server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"));
        const QUrl url = f->pngFile(QStringLiteral("maps.png"));
        drop(grid()->addCard(), {url});
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QVERIFY(QFile::remove(url.toLocalFile()));
        f->server->stopHolding();
        QTRY_COMPARE(grid()->cards().size(), 3);
        QPointer<ScreenshotCard> card = grid()->cards().last();
        QTRY_COMPARE(card->overlay(), ScreenshotCard::Overlay::failedUpload);
        const QString told = QStringLiteral("Le fichier ne peut pas \u00eatre lu.");
        QCOMPARE(card->overlayMessage(), told);

        // Retried with the file still gone: the check before the upload says the same, after
        // saying that it tried again.
        QVERIFY(clickInSight(card->retryButton()));
        QTRY_VERIFY(card && card->overlay() == ScreenshotCard::Overlay::failedUpload &&
                    card->screenshot()->uploadError());
        const QString failure =
            QStringLiteral("\"maps.png\" n\u2019a pas pu \u00eatre envoy\u00e9 : Essay\u00e9 de nouveau \u00e0 ");
        QTRY_VERIFY2(screen->editor()->management()->failureMessage().startsWith(failure),
                     qPrintable(screen->editor()->management()->failureMessage()));
        QVERIFY2(screen->editor()->management()->failureMessage().endsWith(QStringLiteral(" : ") + told),
                 qPrintable(screen->editor()->management()->failureMessage()));
        QVERIFY2(card->overlayMessage().startsWith(QStringLiteral("Essay\u00e9 de nouveau \u00e0 ")) &&
                     card->overlayMessage().endsWith(QStringLiteral(" : ") + told),
                 qPrintable(card->overlayMessage()));

        // Retried once more: the translation words the count.
        QVERIFY(clickInSight(card->retryButton()));
        const QString twice = QStringLiteral("Essay\u00e9 de nouveau 2 fois, en dernier \u00e0 ");
        QTRY_VERIFY2(card && card->overlayMessage().startsWith(twice), qPrintable(card->overlayMessage()));
        QVERIFY2(card->overlayMessage().endsWith(QStringLiteral(" : ") + told), qPrintable(card->overlayMessage()));
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 1);
    }

    QList<ScreenshotCard *> failedCards() const
    {
        QList<ScreenshotCard *> failed;
        for (ScreenshotCard *card : grid()->cards())
            if (card->overlay() == ScreenshotCard::Overlay::failedUpload)
                failed.append(card);
        return failed;
    }

    // Failed uploads keep their cards, their Retry and the report across a switch of version
    // and of section, until they are retried or deleted; two files of one name are two entries.
    void failedUploadsOutliveTheScreen()
    {
        const auto first = fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"),
                                             QStringLiteral("PREPARE_FOR_SUBMISSION"));
        const auto second = fixtures::version(QStringLiteral("ver-2"), QStringLiteral("1.9"),
                                              QStringLiteral("READY_FOR_SALE"));
        const AppStore::AppPtr app = fixtures::app({first, second});
        app->setSelectedVersion(first);
        open(app);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QDir(f->files.path()).mkpath(QStringLiteral("a"));
        QDir(f->files.path()).mkpath(QStringLiteral("b"));
        for (const QString &name : {QStringLiteral("a/shot.png"), QStringLiteral("b/shot.png")}) {
            const qsizetype failed = failedCards().size();
            f->uploads.failNext(403, "Request has expired");
            drop(grid()->addCard(), {f->pngFile(name)});
            QTRY_COMPARE(failedCards().size(), failed + 1);
        }
        const QString both = listText({QStringLiteral("\"shot.png\""), QStringLiteral("\"shot.png\"")}) +
                             QStringLiteral(" could not be uploaded: Request has expired");
        QTRY_COMPARE(screen->editor()->management()->failureMessage(), both);

        const auto stillThere = [&] {
            QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
            QTRY_COMPARE(grid()->cards().size(), 4);
            QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
            QCOMPARE(failedCards().size(), 2);
            QCOMPARE(screen->editor()->management()->title(), QStringLiteral("Your Screenshots (4 of 10, 2 failed)"));
            QCOMPARE(screen->editor()->management()->failureMessage(), both);
        };
        app->setSelectedVersion(second);
        QTRY_VERIFY(screen->appScreenshots() && screen->appScreenshots()->app()->currentVersion() == second);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        app->setSelectedVersion(first);
        stillThere();
        // Shown again while the service answers late: the cards are there before and after.
        f->server->setLatency(std::chrono::milliseconds(800),
                              QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets"));
        showAgain();
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QVERIFY(screen->appScreenshots()->isLoadingAvailableTypes());
        QCOMPARE(failedCards().size(), 2);
        stillThere();
        f->server->setLatency(std::chrono::milliseconds(0),
                              QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets"));

        // A retry that gets in leaves the report; the other file of that name stays in it.
        ScreenshotCard *retried = failedCards().first();
        retried->setHovered(true);
        QTest::mouseClick(retried->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(retried->screenshot()->isCompleted(), 20000);
        QTRY_COMPARE(screen->editor()->management()->failureMessage(),
                     QStringLiteral("\"shot.png\" could not be uploaded: Request has expired"));
        showAgain();
        QTRY_COMPARE(grid()->cards().size(), 4);
        QTRY_COMPARE(failedCards().size(), 1);
        QCOMPARE(screen->editor()->management()->failureMessage(),
                 QStringLiteral("\"shot.png\" could not be uploaded: Request has expired"));

        // A deleted card's file leaves the report, and with nothing left the bar goes.
        ScreenshotCard *deleted = failedCards().first();
        deleted->setHovered(true);
        QTest::mouseClick(deleted->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_COMPARE(screen->editor()->management()->failureMessage(), QString());
        showAgain();
        QTRY_COMPARE(grid()->cards().size(), 3);
        QCOMPARE(screen->editor()->management()->failureMessage(), QString());
    }

    QPushButton *saveButton() const
    {
        for (QPushButton *button : screen->editor()->form()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Save") && button->isVisible())
                return button;
        return nullptr;
    }

    void aDisabledSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a failed upload")
            << "failed upload"
            << QStringLiteral("Save is unavailable: 1 screenshot failed to upload \u2013 retry the failed uploads or "
                              "delete them.");
        QTest::newRow("an empty display size")
            << "empty"
            << QStringLiteral("Save is unavailable: iPad Pro 12.9\" (3rd gen+) has no screenshots \u2013 add one, or "
                              "choose a display size that has screenshots.");
    }
    void aDisabledSaveSaysWhy()
    {
        QFETCH(QString, situation);
        QFETCH(QString, reason);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        QLabel *why = screen->editor()->saveBlockedReason();
        QVERIFY(!why->isVisible());
        // A real change first: without one there is nothing to save, so no reason to give.
        QVERIFY(grid()->dragCard(0, 1));
        QTRY_VERIFY(entity->hasUnsavedChanges());
        if (situation == u"empty") {
            QTRY_VERIFY(tab(QStringLiteral("iPad")));
            QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
            QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        } else {
            f->uploads.failNext(403, "Request has expired");
            drop(grid()->addCard(), {f->pngFile(QStringLiteral("late.png"))});
            QTRY_COMPARE(grid()->cards().size(), 3);
            QTRY_COMPARE(grid()->cards().last()->overlay(), ScreenshotCard::Overlay::failedUpload);
        }
        QTRY_VERIFY(saveButton());
        QTRY_VERIFY(!saveButton()->isEnabled());
        QTRY_VERIFY(why->isVisible());
        QCOMPARE(why->text(), reason);
        QCOMPARE(saveButton()->toolTip(), reason);
    }

    void theLocalizationShownIsNamed_data()
    {
        QTest::addColumn<QString>("currentLocale");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("localizationId");
        QTest::newRow("primary language") << QString() << "Localization: English (United States) (en-US)"
                                          << "loc-en";
        QTest::newRow("German chosen elsewhere") << "de-DE"
                                                 << "Localization: Deutsch (Deutschland) (de-DE)"
                                                 << "loc-de";
    }
    void theLocalizationShownIsNamed()
    {
        QFETCH(QString, currentLocale);
        QFETCH(QString, named);
        QFETCH(QString, localizationId);
        f->server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("loc-de"),
            QJsonObject{{QStringLiteral("locale"), QStringLiteral("de-DE")}},
            f->to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("ver-1")));
        open(fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))}, {},
                           currentLocale.isEmpty() ? std::nullopt : std::optional<QString>(currentLocale)));
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QLabel *label = screen->editor()->localizationLabel();
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), named);
        QVERIFY(
            !f->requestsTo(QStringLiteral("GET"),
                           QStringLiteral("/v1/appStoreVersionLocalizations/%1/appScreenshotSets").arg(localizationId))
                 .isEmpty());
    }

    // A language this version has no store texts in yet (one only the app information has,
    // or one just added and not saved) has no screenshots either: nothing failed, so the
    // screen says that, once, with no failed load, no Retry and no words of the code.
    void aLanguageWithoutStoreTextsSaysSo_data()
    {
        QTest::addColumn<bool>("appInfoHasIt");
        QTest::addColumn<bool>("localizationsKnown");
        QTest::newRow("the app information's language, localizations fetched") << true << false;
        QTest::newRow("a language added, not saved, localizations known") << false << true;
    }
    void aLanguageWithoutStoreTextsSaysSo()
    {
        QFETCH(bool, appInfoHasIt);
        QFETCH(bool, localizationsKnown);
        QList<AppStore::AppInfoLocalization> info{fixtures::infoLocalization(QStringLiteral("il-en"), QStringLiteral("en-US"))};
        if (appInfoHasIt)
            info.append(fixtures::infoLocalization(QStringLiteral("il-de"), QStringLiteral("de-DE")));
        QList<AppStore::AppStoreVersionLocalization> known;
        if (localizationsKnown)
            known.append(fixtures::versionLocalization(QStringLiteral("loc-en"), QStringLiteral("en-US")));
        open(fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"),
                                              QStringLiteral("PREPARE_FOR_SUBMISSION"), known)},
                           info, QStringLiteral("de-DE")));
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QCOMPARE(entity->locale(), QStringLiteral("de-DE"));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QLabel *line = screen->editor()->noStoreTextsLine();
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("This version has no store texts in Deutsch (Deutschland) (de-DE) yet, so it "
                                              "has no screenshots in it: add or save the language first."));
        QVERIFY(!entity->hasLoadFailed());
        testing::runQueuedWork();
        // Nothing offers to add a screenshot or make a set, which could only fail.
        for (QWidget *offer : screen->findChildren<QWidget *>())
            if (qobject_cast<ScreenSizeOption *>(offer) || qobject_cast<AddScreenshotCard *>(offer))
                QVERIFY2(!offer->isVisibleTo(screen.get()), offer->metaObject()->className());
        // Said once: nothing else on the screen tells of a load, a Retry or the code's words.
        QStringList told;
        for (QWidget *widget : screen->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(screen.get()) || widget == line)
                continue;
            told << widget->toolTip() << widget->accessibleDescription();
            if (auto *label = qobject_cast<QLabel *>(widget))
                told << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                told << button->text();
            if (auto *text = qobject_cast<QTextEdit *>(widget))
                told << text->toPlainText();
        }
        for (const QString &words : std::as_const(told))
            for (const QString &wrong : {QStringLiteral("Retry"), QStringLiteral("loaded"), QStringLiteral("localization ID"),
                                         QStringLiteral("store texts")})
                QVERIFY2(!words.contains(wrong, Qt::CaseInsensitive), qPrintable(words));
        QVERIFY(f->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appScreenshotSets")).isEmpty());
    }

    // A failed upload retried after another one finished still sits where the user put it:
    // the set is told the user's order, not the order the reservations came in.
    void uploadsKeepTheUsersOrder()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        f->uploads.failNext(403, "Request has expired");
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("a.png"))});
        QTRY_COMPARE(grid()->cards().size(), 3);
        ScreenshotCard *first = grid()->cards().last();
        QTRY_COMPARE(first->overlay(), ScreenshotCard::Overlay::failedUpload);
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("b.png"))});
        QTRY_COMPARE(grid()->cards().size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);
        first->setHovered(true);
        QTest::mouseClick(first->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(first->screenshot()->isCompleted(), 20000);
        QStringList shown;
        for (ScreenshotCard *card : grid()->cards())
            shown.append(*card->screenshot()->serverId());
        QCOMPARE(grid()->cards().at(2)->screenshot()->fileName(), QStringLiteral("a.png"));
        QTRY_COMPARE(setOrder(QStringLiteral("set-iphone")), shown);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // A batch reads the localization's sets once at most, not once a file: each file is
    // reserved in the set the screen listed, even while that listing is slow to answer.
    void aBatchReadsTheSetsOnce()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->setLatency(std::chrono::milliseconds(300), sets);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        const qsizetype before = requestsExactly(QStringLiteral("GET"), sets).size();

        drop(grid()->addCard(),
             {f->pngFile(QStringLiteral("a.png")), f->pngFile(QStringLiteral("b.png")),
              f->pngFile(QStringLiteral("c.png"))});
        QTRY_COMPARE(grid()->cards().size(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 3);
        const qsizetype read = requestsExactly(QStringLiteral("GET"), sets).size() - before;
        QVERIFY2(read <= 1, qPrintable(QStringLiteral("the sets were read %1 times").arg(read)));
        QCOMPARE(setOrder(QStringLiteral("set-iphone")).size(), 5);
    }

    // The first file of a display type makes its set while the user is on another section; the
    // screen shown again reads the sets, its answer on the way while the set is made. The set
    // made is the one every later file goes into, without reading the sets or making another.
    void aSetMadeWhileAwayTakesTheUploadsOnReturn()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        f->server->holdReplies(QStringLiteral("GET"), sets);
        f->server->clearRequests();
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("first.png"))});
        // The set is made once the creation has read the sets; the screen comes back meanwhile,
        // and its read is answered only after the set was made: the set is not in that answer.
        QTRY_COMPARE(requestsExactly(QStringLiteral("GET"), sets).size(), 1);
        showAgain();
        QTRY_COMPARE(requestsExactly(QStringLiteral("GET"), sets).size(), 2);
        QTRY_COMPARE(f->server->heldReplies(), 2);
        QVERIFY(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).isEmpty());
        f->server->releaseReplies(1);
        QTRY_COMPARE(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).size(), 1);
        f->server->stopHolding();
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().size() == 1 && grid()->cards().first()->screenshot()->isCompleted(),
                                 20000);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        QCOMPARE(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).size(), 1);
        const QString setId = f->server->resources(QStringLiteral("appScreenshotSets")).first()[u"id"].toString();

        const qsizetype readBefore = requestsExactly(QStringLiteral("GET"), sets).size();
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("second.png"))});
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QCOMPARE(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).size(), 1);
        QCOMPARE(requestsExactly(QStringLiteral("GET"), sets).size() - readBefore, 0);
        QCOMPARE(f->server->resources(QStringLiteral("appScreenshotSets")).size(), 1);
        QCOMPARE(setOrder(setId).size(), 2);
    }

    // The set shown was deleted on App Store Connect: the files of one drop are refused by it,
    // and the batch reads the sets once for its successor, made once (or found, made elsewhere).
    void aDeletedSetIsLookedForOncePerBatch_data()
    {
        QTest::addColumn<bool>("madeElsewhere");
        QTest::newRow("gone") << false;
        QTest::newRow("made again elsewhere") << true;
    }
    void aDeletedSetIsLookedForOncePerBatch()
    {
        QFETCH(bool, madeElsewhere);
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        const asc::WireRequest removal{"DELETE", QStringLiteral("/v1/appScreenshotSets/set-iphone"), {}, std::nullopt};
        QCOMPARE(testing::waitFor(f->provider->perform(removal)).statusCode, 204);
        if (madeElsewhere)
            f->putSet(QStringLiteral("set-again"), QStringLiteral("APP_IPHONE_67"), {});
        // The look-up takes its time: every file of the batch is refused before it ends.
        f->server->setLatency(std::chrono::milliseconds(600), sets);
        f->server->clearRequests();

        drop(grid()->addCard(),
             {f->pngFile(QStringLiteral("a.png")), f->pngFile(QStringLiteral("b.png")),
              f->pngFile(QStringLiteral("c.png"))});
        QTRY_COMPARE(grid()->cards().size(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QCOMPARE(requestsExactly(QStringLiteral("GET"), sets).size(), 1);
        QCOMPARE(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).size(),
                 madeElsewhere ? 0 : 1);
        QStringList iphoneSets;
        for (const QJsonObject &set : f->server->resources(QStringLiteral("appScreenshotSets")))
            if (set[u"attributes"][u"screenshotDisplayType"].toString() == u"APP_IPHONE_67")
                iphoneSets.append(set[u"id"].toString());
        QCOMPARE(iphoneSets.size(), 1);
        const QStringList held = setOrder(iphoneSets.first());
        for (ScreenshotCard *card : grid()->cards())
            if (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")}.contains(
                    card->screenshot()->fileName()))
                QVERIFY2(held.contains(*card->screenshot()->serverId()), qPrintable(card->screenshot()->fileName()));
    }

    // After the set listing failed, uploads still go ahead, but the set's order is never
    // replaced by a list that holds only them: what was not loaded stays in the set.
    void anUnloadedSetIsNeverReordered()
    {
        const QString sets = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en/appScreenshotSets");
        f->server->failNext(QStringLiteral("GET"), sets, 500);
        // The files are given while the listing is out: once it failed, nothing more is
        // taken until the list is known.
        f->server->holdReplies(QStringLiteral("GET"), sets);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(f->server->heldReplies(), 1);
        QVERIFY(grid()->addCard()->isEnabled());
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("a.png")), f->pngFile(QStringLiteral("b.png"))});
        f->server->stopHolding();
        QTRY_VERIFY(entity->hasLoadFailed());
        QTRY_VERIFY(screen->editor()->management()->failureMessage().startsWith(
            QStringLiteral("The screenshots could not be loaded")));

        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QTest::qWait(100); // an order would be sent right after the last upload
        QVERIFY(f->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/")).isEmpty());
        QStringList expected{QStringLiteral("s1"), QStringLiteral("s2")};
        for (ScreenshotCard *card : grid()->cards())
            expected.append(*card->screenshot()->serverId());
        QStringList order = setOrder(QStringLiteral("set-iphone"));
        QCOMPARE(order.mid(0, 2), expected.mid(0, 2));
        std::sort(order.begin(), order.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(order, expected);
    }

    // A version that can no longer change shows that it has no sets and offers no way to make one.
    void aReadOnlyVersionOffersNothingThatWrites()
    {
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/appStoreVersionLocalizations/"));
        open(editableApp(QStringLiteral("READY_FOR_SALE")));
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        DeviceAndScreenSizePicker *picker = screen->editor()->picker();
        QWidget *noSets = picker->findChild<QWidget *>(QStringLiteral("noScreenshotSets"));
        QTRY_VERIFY(noSets->isVisible());
        QCOMPARE(picker->findChild<QLabel *>(QStringLiteral("noScreenshotSetsText"))->text(),
                 QStringLiteral("This version has no screenshots, and it can no longer be changed."));
        for (QPushButton *button : picker->findChildren<QPushButton *>())
            QVERIFY2(!button->isVisible(), qPrintable(button->text()));
        for (auto *option : picker->findChildren<ScreenSizeOption *>())
            QVERIFY(!option->isVisible() || option->isAvailable());
        QVERIFY(!grid() || !grid()->addCard());
        QVERIFY(!screen->editor()->saveBlockedReason()->isVisible());
        QVERIFY(!entity->hasUnsavedChanges());
        QVERIFY(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/")).isEmpty());
    }

    // The tab shown selected decides everything below it: heading, cards and the add card's
    // size. A device without a set shows its first display type, whose first upload creates
    // the set; a set made from the picker is the one then shown. None of it is a change to save.
    void aDeviceTabShowsThatDevicesScreenshots()
    {
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                  {QStringLiteral("s1"), QStringLiteral("s2")});
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        QLabel *title = screen->editor()->findChild<QLabel *>(QStringLiteral("title"));
        QCOMPARE(title->text(), QStringLiteral("iPhone 6.7\" Screenshots"));

        QTRY_VERIFY(tab(QStringLiteral("iPad")));
        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QTRY_COMPARE(title->text(), QStringLiteral("iPad Pro 12.9\" (3rd gen+) Screenshots"));
        QCOMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QTRY_VERIFY(grid()->cards().isEmpty());
        QTRY_VERIFY(grid()->addCard());
        QCOMPARE(grid()->addCard()->platformLabel(), QStringLiteral("iPad"));
        QCOMPARE(grid()->addCard()->sizeLine(), QStringLiteral("2064 \u00d7 2752"));
        QVERIFY(tab(QStringLiteral("iPad"))->isChecked());
        QVERIFY(!tab(QStringLiteral("iPhone"))->isChecked());
        QTRY_VERIFY(visibleOption(T::APP_IPAD_PRO_3GEN_129));
        QVERIFY(visibleOption(T::APP_IPAD_PRO_3GEN_129)->isSelected());
        QVERIFY(!entity->hasUnsavedChanges());
        QVERIFY(!screen->editor()->saveBlockedReason()->isVisible());

        // The 12.9" size of older iPads is taken for this type too, and its upload makes the set.
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("pad.png"), 2048, 2732)});
        QTRY_COMPARE(grid()->cards().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().first()->screenshot()->isCompleted(), 20000);
        const auto created = f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().body[u"data"][u"attributes"][u"screenshotDisplayType"].toString(),
                 QStringLiteral("APP_IPAD_PRO_3GEN_129"));
        QTRY_VERIFY(!entity->hasUnsavedChanges());

        QTest::mouseClick(tab(QStringLiteral("iPhone")), Qt::LeftButton);
        QTRY_COMPARE(title->text(), QStringLiteral("iPhone 6.7\" Screenshots"));
        QTRY_COMPARE(grid()->cards().size(), 2);
        QCOMPARE(grid()->addCard()->platformLabel(), QStringLiteral("iPhone"));

        // A set created from the iPad options is the one shown afterwards.
        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QTRY_VERIFY(visibleOption(T::APP_IPAD_PRO_129) && !visibleOption(T::APP_IPAD_PRO_129)->isAvailable());
        QTest::mouseClick(visibleOption(T::APP_IPAD_PRO_129), Qt::LeftButton);
        QTRY_VERIFY(screen->editor()->picker()->createSetAlert());
        QTest::mouseClick(
            screen->editor()->picker()->createSetAlert()->findChild<QPushButton *>(QStringLiteral("create")),
            Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_129);
        QTRY_COMPARE(title->text(), QStringLiteral("iPad Pro 12.9\" Screenshots"));
        QTRY_VERIFY(grid()->cards().isEmpty());
        QTRY_VERIFY(visibleOption(T::APP_IPAD_PRO_129) && visibleOption(T::APP_IPAD_PRO_129)->isSelected());
        QVERIFY(tab(QStringLiteral("iPad"))->isChecked());
        QVERIFY(!entity->hasUnsavedChanges());
        QVERIFY(!screen->editor()->saveBlockedReason()->isVisible());
    }

    // A file the set holds already is named instead of uploaded again: by its path while this
    // screen knows it, by its content (the checksum the service keeps) later and under any name.
    void aFileAlreadyInTheSetIsNamed()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        const QUrl a = f->pngFile(QStringLiteral("a.png"));
        drop(grid()->addCard(), {a});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);

        const QUrl b = f->pngFile(QStringLiteral("b.png"));
        ScreenshotManagementSection *section = screen->editor()->management();
        drop(grid()->addCard(), {a, b, b});
        QTRY_VERIFY(!section->failureMessage().isEmpty());
        QCOMPARE(section->failureMessage().split(u'\n').mid(1),
                 (QStringList{QStringLiteral("\"a.png\" is already in this set."),
                              QStringLiteral("\"b.png\" is already in this set.")}));
        QTRY_COMPARE(grid()->cards().size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);

        // Reopened, the set knows the files only by their checksums.
        screen.reset();
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 4);
        const QString copy = f->files.filePath(QStringLiteral("a copy.png"));
        QVERIFY(QFile::copy(a.toLocalFile(), copy));
        drop(grid()->addCard(), {QUrl::fromLocalFile(copy)});
        QTRY_COMPARE(screen->editor()->management()->failureMessage(),
                     QStringLiteral("\"a copy.png\" is already in this set."));
        QTest::qWait(50);
        QCOMPARE(requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 2);
    }

    // Files go to the display type shown when they were chosen, checked against its sizes,
    // though the user clicks another device's tab while they are being checked and the
    // service answers late; the batch's report of the file refused stays with that set.
    void chosenFilesGoWhereTheyWereChosenFor()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        f->pngFile(QStringLiteral("first.png"));
        f->pngFile(QStringLiteral("second.png"));
        f->pngFile(QStringLiteral("wrong.png"), 1000, 1000);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(tab(QStringLiteral("iPad")));
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/"));

        QTest::mouseClick(grid()->addCard(), Qt::LeftButton);
        QPointer<QFileDialog> dialog = shownChooser();
        QVERIFY(dialog);
        // The tab is clicked before the event loop turns again: the files' check, on a
        // worker, cannot have reported back yet, however quick the machine.
        choose(dialog, {QStringLiteral("first.png"), QStringLiteral("wrong.png"), QStringLiteral("second.png")});
        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QCOMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QCOMPARE(entity->allScreenshotsByType().value(T::APP_IPHONE_67).size(), 2); // none of the files yet
        QTRY_VERIFY(!dialog || !dialog->isVisible());

        // Both reach the iPhone set; nothing reaches the iPad one, and no set is made.
        QTRY_COMPARE_WITH_TIMEOUT(setOrder(QStringLiteral("set-iphone")).size(), 4, 20000);
        QCOMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QVERIFY(grid()->cards().isEmpty());
        QVERIFY(setOrder(QStringLiteral("set-ipad")).isEmpty());
        QVERIFY(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).isEmpty());
        for (const auto &request : requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")))
            QCOMPARE(request.body[u"data"][u"relationships"][u"appScreenshotSet"][u"data"][u"id"].toString(),
                     QStringLiteral("set-iphone"));
        // Seen on the iPad tab, the report says which set it is about.
        ScreenshotManagementSection *section = screen->editor()->management();
        const QString set = displaytypes::shortName(T::APP_IPHONE_67);
        QTRY_VERIFY(section->failureMessage().contains(u"wrong.png"));
        QVERIFY2(section->failureMessage().contains(set), qPrintable(section->failureMessage()));

        QTest::mouseClick(tab(QStringLiteral("iPhone")), Qt::LeftButton);
        QTRY_VERIFY2(section->failureMessage().contains(u"wrong.png"), qPrintable(section->failureMessage()));
        QTRY_COMPARE(grid()->cards().size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(
            everyCard([](ScreenshotCard *card) { return card->screenshot()->isCompleted(); }), 20000);
        QCOMPARE(grid()->cards().at(2)->screenshot()->fileName(), QStringLiteral("first.png"));
        QCOMPARE(grid()->cards().at(3)->screenshot()->fileName(), QStringLiteral("second.png"));
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // Files given to one version's screenshots in one store language go there, though the
    // user selects another version or language while they are checked and the service
    // answers late: nothing reaches the other set, and no set is made for them.
    void chosenFilesStayWithTheirVersionAndLanguage_data()
    {
        QTest::addColumn<bool>("switchVersion");
        QTest::addColumn<QString>("chosenSet");
        QTest::newRow("version") << true << QStringLiteral("set-older");
        QTest::newRow("language") << false << QStringLiteral("set-fr");
    }
    void chosenFilesStayWithTheirVersionAndLanguage()
    {
        QFETCH(bool, switchVersion);
        QFETCH(QString, chosenSet);
        // 1.8, rejected and so editable, in en-US; 2.0 in en-US (its set laid out by init)
        // and in fr-FR. Each localization has its own iPhone set.
        f->server->put(QStringLiteral("appStoreVersions"), QStringLiteral("ver-older"),
                       QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                                   {QStringLiteral("versionString"), QStringLiteral("1.8")},
                                   {QStringLiteral("appVersionState"), QStringLiteral("REJECTED")}},
                       f->to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-1")));
        f->server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("loc-older"),
            QJsonObject{{QStringLiteral("locale"), QStringLiteral("en-US")}},
            f->to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("ver-older")));
        f->server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("loc-fr"),
            QJsonObject{{QStringLiteral("locale"), QStringLiteral("fr-FR")}},
            f->to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("ver-1")));
        f->putSet(QStringLiteral("set-older"), QStringLiteral("APP_IPHONE_67"), {QStringLiteral("older1")},
                  QStringLiteral("loc-older"));
        f->putSet(QStringLiteral("set-fr"), QStringLiteral("APP_IPHONE_67"), {QStringLiteral("fr1")},
                  QStringLiteral("loc-fr"));
        const auto older =
            fixtures::version(QStringLiteral("ver-older"), QStringLiteral("1.8"), QStringLiteral("REJECTED"));
        const auto newer = fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"));
        const AppStore::AppPtr app =
            switchVersion ? fixtures::app({older, newer}) : fixtures::app({newer}, {}, QStringLiteral("fr-FR"));
        open(app);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 1);
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/"));

        // The selection moves before the event loop turns again: the files' check, on a
        // worker, cannot have reported back yet, however quick the machine.
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("first.png")), f->pngFile(QStringLiteral("second.png"))});
        if (switchVersion)
            QVERIFY(app->switchVersion(QStringLiteral("ver-1")));
        else
            app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        QCOMPARE(entity->screenshots.wrappedValue().size(), 1); // none of the files yet

        QTRY_COMPARE_WITH_TIMEOUT(setOrder(chosenSet).size(), 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(entity->screenshots.wrappedValue().begin(),
                                             entity->screenshots.wrappedValue().end(),
                                             [](const AppScreenshotPtr &s) { return s->isCompleted(); }),
                                 20000);
        QCOMPARE(entity->screenshots.wrappedValue().size(), 3);
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        QVERIFY(f->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).isEmpty());
        QVERIFY(f->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/set-iphone")).isEmpty());
        const auto reservations = requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"));
        QCOMPARE(reservations.size(), 2);
        for (const auto &request : reservations)
            QCOMPARE(request.body[u"data"][u"relationships"][u"appScreenshotSet"][u"data"][u"id"].toString(),
                     chosenSet);
        // The screen follows the version selected, showing that version's own screenshots.
        if (switchVersion)
            QTRY_COMPARE(grid()->cards().size(), 2);
    }

    // The screen shows the screenshots of the store language the rest of the app shows.
    // The user drops files, then switches the language in the switcher while the service
    // answers late: the screen shows the other language's set, and coming back shows the
    // first one again with the files that went on uploading into it meanwhile.
    void theScreenFollowsTheLanguageShown()
    {
        f->server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("loc-fr"),
            QJsonObject{{QStringLiteral("locale"), QStringLiteral("fr-FR")}},
            f->to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("ver-1")));
        f->putSet(QStringLiteral("set-fr"), QStringLiteral("APP_IPHONE_67"), {QStringLiteral("fr1")},
                  QStringLiteral("loc-fr"));
        const AppStore::AppPtr app =
            fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"),
                                             QStringLiteral("PREPARE_FOR_SUBMISSION"),
                                             {fixtures::versionLocalization(QStringLiteral("loc-en"), QStringLiteral("en-US")),
                                              fixtures::versionLocalization(QStringLiteral("loc-fr"), QStringLiteral("fr-FR"))})},
                          {fixtures::infoLocalization(QStringLiteral("il-en"), QStringLiteral("en-US")),
                           fixtures::infoLocalization(QStringLiteral("il-fr"), QStringLiteral("fr-FR"))},
                          QStringLiteral("en-US"));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(std::make_shared<MockApplicationService>()));
        QWidget switcher;
        auto *button = new LanguageSwitcherButton(languages, &switcher);
        switcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&switcher));

        open(app);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto english = screen->appScreenshots();
        QCOMPARE(english->locale(), QStringLiteral("en-US"));
        QTRY_VERIFY(!english->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/"));
        drop(grid()->addCard(), {f->pngFile(QStringLiteral("first.png")), f->pngFile(QStringLiteral("second.png"))});
        QTRY_COMPARE(english->screenshots.wrappedValue().size(), 4);

        const auto switchTo = [&](const QString &locale) {
            if (!button->sheet() || !button->sheet()->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
            // The sheet rebuilds its cards as the languages change: looked up right before the click.
            const auto card = [&]() -> ActiveLanguageCard * {
                for (ActiveLanguageCard *each : button->sheet()->activeCards())
                    if (each->locale() == locale)
                        return each;
                return nullptr;
            };
            QTRY_VERIFY(card());
            QTest::mouseClick(card(), Qt::LeftButton);
            QTRY_COMPARE(app->appInfo()->currentLocale(), std::optional(locale));
        };

        switchTo(QStringLiteral("fr-FR"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(screen->appScreenshots() && screen->appScreenshots()->locale() == QStringLiteral("fr-FR"));
        QCOMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 1);
        QTRY_COMPARE(grid()->cards().first()->screenshot()->id(), QStringLiteral("fr1"));

        switchTo(QStringLiteral("en-US"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(screen->appScreenshots(), english);
        QTRY_COMPARE(grid()->cards().size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(setOrder(QStringLiteral("set-iphone")).size(), 4, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(english->screenshots.wrappedValue().begin(),
                                             english->screenshots.wrappedValue().end(),
                                             [](const AppScreenshotPtr &s) { return s->isCompleted(); }),
                                 20000);
        QTRY_COMPARE(grid()->cards().size(), 4);
        // The files went where they were dropped, and nothing reached the other language.
        QCOMPARE(setOrder(QStringLiteral("set-fr")), QStringList{QStringLiteral("fr1")});
        const auto reservations = requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"));
        QCOMPARE(reservations.size(), 2);
        for (const auto &request : reservations)
            QCOMPARE(request.body[u"data"][u"relationships"][u"appScreenshotSet"][u"data"][u"id"].toString(),
                     QStringLiteral("set-iphone"));
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
    }

    // One drop, two reservations refused: the message names both files, not only the last
    // to fail; and a file whose upload failed is no file "already in this set": dropped
    // again it goes up in its own card's place.
    void aBatchNamesEveryFileThatDidNotGetIn()
    {
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();
        f->server->setLatency(std::chrono::milliseconds(200), QStringLiteral("/v1/appScreenshots"));
        f->server->failNextUnder(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"), 500, 2);
        const QList<QUrl> files{f->pngFile(QStringLiteral("a.png")), f->pngFile(QStringLiteral("b.png")),
                                f->pngFile(QStringLiteral("c.png"))};
        drop(grid()->addCard(), files);
        QTRY_COMPARE(grid()->cards().size(), 5);
        const auto ended = [this] {
            const QList<ScreenshotCard *> cards = grid()->cards();
            return std::all_of(cards.begin(), cards.end(), [](ScreenshotCard *card) {
                return card->screenshot()->isCompleted() || card->screenshot()->isFailed();
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 20000);
        QStringList failed;
        for (ScreenshotCard *card : grid()->cards())
            if (card->screenshot()->isFailed())
                failed.append(card->screenshot()->fileName());
        QCOMPARE(failed.size(), 2);
        // The two failed for the same reason: it is said once, for both, each named once.
        const auto namedOnceEach = [&] {
            const QString report = section->failureMessage();
            return report.count(QStringLiteral("could not be uploaded")) == 1 &&
                   std::all_of(failed.begin(), failed.end(),
                               [&report](const QString &name) { return report.count(u'"' + name + u'"') == 1; });
        };
        QTRY_VERIFY2(namedOnceEach(), qPrintable(section->failureMessage()));
        // The failed ones hold their places among the 10, but are not in the set.
        QCOMPARE(section->title(), QStringLiteral("Your Screenshots (5 of 10, 2 failed)"));

        // A retry that fails too, for another reason, adds to the report instead of replacing
        // it: the other file stays named under its reason, the retried one under its new one.
        ScreenshotCard *retried = nullptr;
        for (ScreenshotCard *card : grid()->cards())
            if (card->screenshot()->isFailed())
                retried = card;
        const QString retriedName = u'"' + retried->screenshot()->fileName() + u'"';
        f->uploads.failNext(403, "Request has expired");
        const QString before = section->failureMessage();
        QVERIFY(retried->retryButton()->isVisible());
        QTest::mouseClick(retried->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(retried->screenshot()->isUploading());
        QTRY_VERIFY_WITH_TIMEOUT(retried->screenshot()->isFailed(), 20000);
        QTRY_VERIFY(section->failureMessage() != before);
        const QStringList lines = section->failureMessage().split(u'\n');
        QCOMPARE(lines.size(), 2);
        for (const QString &name : failed) {
            QCOMPARE(section->failureMessage().count(u'"' + name + u'"'), 1);
            const bool isRetried = u'"' + name + u'"' == retriedName;
            QVERIFY2(lines.at(isRetried ? 1 : 0).startsWith(u'"' + name + QStringLiteral("\" could not be uploaded: ")),
                     qPrintable(section->failureMessage()));
        }
        QCOMPARE(section->title(), QStringLiteral("Your Screenshots (5 of 10, 2 failed)"));

        const QUrl again = files.at(failed.first() == u"a.png" ? 0 : failed.first() == u"b.png" ? 1 : 2);
        drop(grid()->addCard(), {again});
        const auto failedCount = [this] {
            const QList<ScreenshotCard *> cards = grid()->cards();
            return int(std::count_if(cards.begin(), cards.end(),
                                     [](ScreenshotCard *card) { return card->screenshot()->isFailed(); }));
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended() && failedCount() == 1, 20000);
        QVERIFY2(!screen->editor()->management()->failureMessage().contains(u"already in this set"),
                 qPrintable(screen->editor()->management()->failureMessage()));
        QCOMPARE(grid()->cards().size(), 5);
        QCOMPARE(entity->screenshots.wrappedValue().size(), 5);
        QCOMPARE(f->server->verifiedCommits(), 2);
    }

    // A file refused again is told once, as it was found the last time; another file refused
    // joins the report.
    void aRefusedFileIsToldOncePerFile_data()
    {
        QTest::addColumn<QStringList>("drops"); // one file per drop
        QTest::addColumn<QStringList>("named"); // the files the report names, a line each
        QTest::newRow("one refused file") << QStringList{QStringLiteral("wrong.png")}
                                          << QStringList{QStringLiteral("wrong.png")};
        QTest::newRow("the same file twice")
            << QStringList{QStringLiteral("wrong.png"), QStringLiteral("wrong.png")}
            << QStringList{QStringLiteral("wrong.png")};
        QTest::newRow("two different files")
            << QStringList{QStringLiteral("wrong.png"), QStringLiteral("other.png")}
            << QStringList{QStringLiteral("wrong.png"), QStringLiteral("other.png")};
        QTest::newRow("the first again after another")
            << QStringList{QStringLiteral("wrong.png"), QStringLiteral("other.png"), QStringLiteral("wrong.png")}
            << QStringList{QStringLiteral("other.png"), QStringLiteral("wrong.png")};
    }
    void aRefusedFileIsToldOncePerFile()
    {
        QFETCH(QStringList, drops);
        QFETCH(QStringList, named);
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();
        QSignalSpy reported(screen->appScreenshots().get(), &AppScreenshots::uploadReportChanged);
        QMap<QString, QUrl> files;
        for (const QString &name : drops)
            if (!files.contains(name))
                files.insert(name, f->pngFile(name, 1000, 1000));
        QString firstLine;
        for (const QString &name : std::as_const(drops)) {
            const qsizetype before = reported.size();
            drop(grid()->addCard(), {files.value(name)});
            QTRY_VERIFY(reported.size() > before);
            if (firstLine.isEmpty())
                firstLine = section->failureMessage();
        }
        QVERIFY(firstLine.startsWith(QStringLiteral("\"%1\" is 1000 \u00d7 1000 pixels").arg(drops.first())));
        QStringList expected;
        for (const QString &name : std::as_const(named))
            expected.append(QString(firstLine).replace(drops.first(), name));
        QCOMPARE(section->failureMessage(), expected.join(u'\n'));
        QVERIFY(grid()->cards().size() == 2);
    }

    // Files refused from the Add card scrolled into view are told beside it, and the page
    // does not move under the pointer resting on the card.
    void aRefusalIsToldBesideTheAddCardWithoutMovingIt()
    {
        open(editableApp());
        screen->resize(900, 600);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_VERIFY(!screen->appScreenshots()->isLoadingAvailableTypes());
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();
        AddScreenshotCard *add = grid()->addCard();
        // The cards take their places as the screen settles to its size.
        const testing::IdleOutcome laidOut = testing::waitUntilIdle(screen.get());
        QVERIFY2(laidOut.idle, qPrintable(laidOut.report));
        QVERIFY(testing::wheelIntoView(add));
        QTRY_VERIFY(testing::reachable(add));
        auto *bar = section->findChild<QWidget *>(QStringLiteral("failureBar"));
        QVERIFY(bar && !bar->isVisible());
        const QPoint rest = add->mapToGlobal(add->rect().center());
        QCursor::setPos(rest);
        QTRY_VERIFY(add->isHovered());
        const testing::IdleOutcome settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        const QPoint placed = add->mapToGlobal(QPoint());
        // Where the card stands as the report has been told, before the event loop turns
        // again: a repaint already waiting would show it there, under the pointer.
        std::optional<QPoint> toldAt;
        connect(screen->appScreenshots().get(), &AppScreenshots::uploadReportChanged, add, [&toldAt, add] {
            if (!toldAt)
                toldAt = add->mapToGlobal(QPoint());
        });
        drop(add, {f->pngFile(QStringLiteral("wrong.png"), 1000, 1000)});
        QTRY_VERIFY(section->failureMessage().contains(u"wrong.png"));
        QCOMPARE(toldAt, std::optional<QPoint>(placed));
        kit::layOutNow(screen.get());
        QCOMPARE(add->mapToGlobal(QPoint()), placed);
        const auto told = testing::waitUntilIdle(screen.get());
        QVERIFY2(told.idle, qPrintable(told.report));
        QCOMPARE(add->mapToGlobal(QPoint()), placed);
        QLabel *note = section->noteBesideAdd();
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), section->failureMessage());
        const QRect shown(note->mapToGlobal(QPoint()), note->size());
        QVERIFY(QRect(screen->mapToGlobal(QPoint()), screen->size()).intersects(shown));
        QVERIFY(!shown.contains(rest));
        // The place was held for the pointer resting on the card, no longer than it rests
        // there: gone from the grid, it leaves the page free to move as other parts change.
        kit::PointerAnchor *anchor = kit::ModernDetailView::around(section)->pointerAnchor();
        QVERIFY(anchor->holdsPlace());
        QWidget *viewport = kit::ModernDetailView::around(section)->viewport();
        const QPoint away = viewport->mapFromGlobal(rest) + QPoint(0, add->height());
        QTest::mouseMove(viewport, away);
        QTest::mouseMove(viewport, away + QPoint(12, 0));
        QTRY_VERIFY(!anchor->holdsPlace());
        // The report dismissed from its bar takes the note with it.
        QVERIFY(testing::wheelIntoView(bar));
        QTest::mouseClick(bar->findChild<QToolButton *>(), Qt::LeftButton);
        QTRY_VERIFY(!section->noteBesideAdd());
    }

    // A refused file with a long unbroken name wraps inside the name, in the section: the
    // page does not grow past the window, and the message is the text itself, copyable.
    void aLongRefusedNameStaysInsideTheWindow()
    {
        open(editableApp());
        screen->resize(700, 1400);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        ScreenshotManagementSection *section = screen->editor()->management();
        const int columns = grid()->cards().at(1)->y() == grid()->cards().at(0)->y() ? 2 : 1;
        const QString name =
            QStringLiteral("a_really_long_file_name_that_goes_on_and_on_and_on_wrong_size_image_file.png");
        drop(grid()->addCard(), {f->pngFile(name, 1000, 1000)});
        QTRY_VERIFY(section->failureMessage().contains(name));
        QWidget *bar = section->findChild<QWidget *>(QStringLiteral("failureBar"));
        auto *close = bar->findChild<QToolButton *>();
        QTRY_VERIFY(bar->isVisible() && close->isVisible());
        QTest::qWait(50);
        QVERIFY2(section->width() <= screen->width(), qPrintable(QString::number(section->width())));
        const QRect closeShown(close->mapTo(screen.get(), QPoint()), close->size());
        QVERIFY2(screen->rect().contains(closeShown), qPrintable(QString::number(closeShown.right())));
        QVERIFY(QRect(QPoint(), section->size()).contains(QRect(bar->mapTo(section, QPoint()), bar->size())));
        for (QWidget *at = section; at; at = at->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(at))
                QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(grid()->cards().at(1)->y() == grid()->cards().at(0)->y() ? 2 : 1, columns);
    }

    // A screenshot the store refused holds no file: a byte-identical copy of it goes up
    // rather than being called "already in this set".
    void aCopyOfARefusedScreenshotGoesUp()
    {
        const QUrl original = f->pngFile(QStringLiteral("refused.png"));
        QFile file(original.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString checksum =
            QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toBase64());
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                  {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("bad")});
        f->server->put(QStringLiteral("appScreenshots"), QStringLiteral("bad"),
                       QJsonObject{{QStringLiteral("fileName"), QStringLiteral("refused.png")},
                                   {QStringLiteral("sourceFileChecksum"), checksum},
                                   {QStringLiteral("assetDeliveryState"),
                                    QJsonObject{{QStringLiteral("state"), QStringLiteral("FAILED")}}}},
                       fixtures::ScreenshotFixture::to(QStringLiteral("appScreenshotSet"),
                                                       QStringLiteral("appScreenshotSets"),
                                                       QStringLiteral("set-iphone")));
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_VERIFY(grid()->cards().last()->screenshot()->hasDeliveryError());

        const QString copy = f->files.filePath(QStringLiteral("refused copy.png"));
        QVERIFY(QFile::copy(original.toLocalFile(), copy));
        drop(grid()->addCard(), {QUrl::fromLocalFile(copy)});
        QTRY_COMPARE(grid()->cards().size(), 4);
        QVERIFY2(!screen->editor()->management()->failureMessage().contains(u"already in this set"),
                 qPrintable(screen->editor()->management()->failureMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);
    }

    // The add card is reached by Tab, shows the focus ring, and opens the file chooser with
    // Space, Return or Enter.
    void theAddCardWorksFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void theAddCardWorksFromTheKeyboard()
    {
        QFETCH(int, key);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        FocusRings::install();
        f->pngFile(QStringLiteral("typed.png"));
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(tab(QStringLiteral("iPhone")));
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        // Another device and back: the display types are made anew, after the rest of the page.
        const auto entity = screen->appScreenshots();
        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
        QTest::mouseClick(tab(QStringLiteral("iPhone")), Qt::LeftButton);
        QTRY_COMPARE(entity->displayType.wrappedValue(), T::APP_IPHONE_67);
        QTRY_COMPARE(grid()->cards().size(), 2);

        // Tab goes down the page as it is shown, and Shift+Tab comes back up the same way.
        const QStringList expected = topToBottom();
        QStringList visited{name(tab(QStringLiteral("iPhone")))};
        tab(QStringLiteral("iPhone"))->setFocus(Qt::TabFocusReason);
        while (visited.size() < expected.size() + 2 && QApplication::focusWidget() != grid()->addCard()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(name(QApplication::focusWidget()));
        }
        QCOMPARE(visited.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        QStringList back{name(grid()->addCard())};
        while (back.size() < expected.size() + 2 && QApplication::focusWidget() != tab(QStringLiteral("iPhone"))) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            back.prepend(name(QApplication::focusWidget()));
        }
        QCOMPARE(back.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        for (int i = 1; i < expected.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid()->addCard());
        QCOMPARE(FocusRings::ringedWidget(), grid()->addCard());

        QTest::keyClick(grid()->addCard(), Qt::Key(key));
        QFileDialog *dialog = shownChooser();
        QVERIFY(dialog);
        choose(dialog, {QStringLiteral("typed.png")});
        QTRY_COMPARE(grid()->cards().size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(grid()->cards().last()->screenshot()->isCompleted(), 20000);
    }

    // What the focus lands on, as a keyboard user would name it.
    static QString name(QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("nothing");
        if (auto *card = qobject_cast<ScreenshotCard *>(widget))
            return QStringLiteral("card ") + card->screenshot()->fileName();
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
            return button->text();
        return widget->accessibleName().isEmpty()
                   ? QString::fromUtf8(widget->metaObject()->className()) + u' ' + widget->objectName()
                   : widget->accessibleName();
    }
    // The page's controls from top to bottom, leading to trailing: the device tabs, the
    // display types, the cards each with a shown retry, the add card.
    QStringList topToBottom() const
    {
        const auto byPlace = [](QWidget *a, QWidget *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        };
        QList<QWidget *> tabs = visibleTabs();
        std::sort(tabs.begin(), tabs.end(), byPlace);
        QList<QWidget *> options;
        for (auto *option : screen->editor()->picker()->findChildren<ScreenSizeOption *>())
            if (option->isVisible())
                options.append(option);
        std::sort(options.begin(), options.end(), byPlace);
        QStringList names;
        for (QWidget *widget : tabs + options)
            names.append(name(widget));
        for (ScreenshotCard *card : grid()->cards()) {
            names.append(name(card));
            if (card->retryButton()->isVisible())
                names.append(name(card->retryButton()));
        }
        names.append(name(grid()->addCard()));
        return names;
    }

    // Tab from the device tabs until `target` has the focus, as a keyboard user gets there.
    bool tabTo(QWidget *target)
    {
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get()) || !tab(QStringLiteral("iPhone")))
            return false;
        tab(QStringLiteral("iPhone"))->setFocus(Qt::TabFocusReason);
        return testing::tabTo(target);
    }
    QStringList shownOrder() const
    {
        QStringList ids;
        for (ScreenshotCard *card : grid()->cards())
            ids.append(card->screenshot()->serverId().value_or(QString()));
        return ids;
    }

    // A screenshot card is reached by Tab and shows the ring; Delete or Backspace asks the
    // question the card's delete button asks, and only a confirmed answer deletes.
    void aCardIsDeletedFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void aCardIsDeletedFromTheKeyboard()
    {
        QFETCH(int, key);
        FocusRings::install();
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(tab(QStringLiteral("iPhone")));
        ScreenshotCard *card = grid()->cards().first();
        QVERIFY(tabTo(card));
        QCOMPARE(FocusRings::ringedWidget(), card);

        QTest::keyClick(card, Qt::Key(key));
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QVERIFY(grid()->deleteConfirmation()->text().contains(card->screenshot()->fileName()));
        QTest::keyClick(grid()->deleteConfirmation(), Qt::Key_Escape);
        QTRY_VERIFY(!grid()->deleteConfirmation());
        QTest::qWait(50);
        QCOMPARE(shownOrder(), QStringList({QStringLiteral("s1"), QStringLiteral("s2")}));
        QVERIFY(f->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/")).isEmpty());

        // The card keeps the focus of its window once the question is gone.
        QCOMPARE(screen->focusWidget(), card);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(QApplication::focusWidget(), card);
        QTest::keyClick(card, Qt::Key(key));
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        QTest::mouseClick(grid()->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDelete")),
                          Qt::LeftButton);
        QTRY_COMPARE(shownOrder(), QStringList({QStringLiteral("s2")}));
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), QStringList({QStringLiteral("s2")}));
    }

    // Enter as the question before a delete opens answers with its safe
    // default: only a deliberate press deletes.
    void enterInTheDeleteQuestionDeletesNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterInTheDeleteQuestionDeletesNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        FocusRings::install();
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(tab(QStringLiteral("iPhone")));
        ScreenshotCard *card = grid()->cards().first();
        QVERIFY(tabTo(card));
        QTest::keyClick(card, Qt::Key_Delete);
        QTRY_VERIFY(grid()->deleteConfirmation() && grid()->deleteConfirmation()->isVisible());
        const QPointer<QMessageBox> box = grid()->deleteConfirmation();
        QVERIFY(box->findChild<QPushButton *>(QStringLiteral("confirmDelete")));
        QVERIFY(testing::pressInDestructiveQuestion(box, key, modifiers));
        QTRY_VERIFY(!box);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(shownOrder(), QStringList({QStringLiteral("s1"), QStringLiteral("s2")}));
        QVERIFY(f->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/")).isEmpty());
    }

    // Alt with an arrow moves the focused card one place as a drag onto its neighbour does:
    // the same unsaved order, eased the same way, saved by Save; the card keeps the focus and
    // Tab follows the new order. At either end nothing moves.
    void aCardMovesFromTheKeyboard_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("order");
        const QStringList swapped{QStringLiteral("s2"), QStringLiteral("s1")};
        const QStringList kept{QStringLiteral("s1"), QStringLiteral("s2")};
        QTest::newRow("later") << 0 << int(Qt::Key_Right) << swapped;
        QTest::newRow("earlier") << 1 << int(Qt::Key_Left) << swapped;
        QTest::newRow("past the end") << 1 << int(Qt::Key_Right) << kept;
        QTest::newRow("before the start") << 0 << int(Qt::Key_Left) << kept;
    }
    void aCardMovesFromTheKeyboard()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(QStringList, order);
        FocusRings::install();
        open(editableApp());
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        QTRY_COMPARE(grid()->cards().size(), 2);
        QTRY_VERIFY(tab(QStringLiteral("iPhone")));
        ScreenshotCard *card = grid()->cards().at(from);
        QVERIFY(tabTo(card));
        QVERIFY(card->toolTip().contains(QKeySequence(Qt::ALT | Qt::Key(key)).toString(QKeySequence::NativeText)));

        const bool moves = order != shownOrder();
        QTest::keyClick(card, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(shownOrder(), order);
        QCOMPARE(QApplication::focusWidget(), card);
        const auto entity = screen->appScreenshots();
        QCOMPARE(entity->hasUnsavedChanges(), moves);
        // The card eases to its new place as a dropped card does.
        QCOMPARE(bool(card->findChild<QPropertyAnimation *>(QStringLiteral("gridMove"))), moves);

        // Tab goes through the cards as they are shown now, one after the other, then to the
        // add card; Shift+Tab comes back the same way.
        QList<QWidget *> expected;
        for (ScreenshotCard *shown : grid()->cards())
            expected.append(shown);
        expected.append(grid()->addCard());
        QList<QWidget *> visited;
        tab(QStringLiteral("iPhone"))->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 60 && QApplication::focusWidget() != grid()->addCard(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (grid()->isAncestorOf(QApplication::focusWidget()))
                visited.append(QApplication::focusWidget());
        }
        QCOMPARE(visited, expected);
        QTest::keyClick(grid()->addCard(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), expected.at(1));
        QTest::keyClick(expected.at(1), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), expected.at(0));
        if (!moves)
            return;

        QTRY_VERIFY(saveButton() && saveButton()->isEnabled());
        QVERIFY(clickInSight(saveButton()));
        QTRY_VERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), order);
    }

    // A set made from a create option stays where the option was: the options stay shown
    // through the reload, the strip does not scroll, and the option under the pointer is
    // the new set's; also in a window too narrow for the strip, scrolled to the option.
    void aNewSetStaysUnderThePointer_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 560;
    }
    void aNewSetStaysUnderThePointer()
    {
        QFETCH(int, width);
        open(editableApp());
        screen->resize(width, 1400);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        DeviceAndScreenSizePicker *picker = screen->editor()->picker();
        QTRY_VERIFY(visibleOption(T::APP_IPHONE_61));
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/"));
        ScreenSizeOption *create = visibleOption(T::APP_IPHONE_61);
        QVERIFY(!create->isAvailable());
        QScrollArea *strip = picker->optionsStrip();
        const auto inView = [&] {
            const QRect shown(create->mapTo(strip->viewport(), QPoint()), create->size());
            return strip->viewport()->rect().contains(shown);
        };
        for (int notch = 0; notch < 40 && !inView(); ++notch) {
            const QPointF at(strip->viewport()->width() / 2.0, strip->viewport()->height() / 2.0);
            QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip->viewport(), &wheel);
        }
        QVERIFY(inView());
        if (width < 1000)
            QVERIFY(strip->horizontalScrollBar()->value() > 0);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QSignalSpy scrolled(strip->horizontalScrollBar(), &QScrollBar::valueChanged);
        // Measured within the strip: the page around the picker may still shift when the
        // new, empty set is shown, which is not yet mended.
        const QPoint pointer = create->mapTo(strip, create->rect().center());
        const QPoint place = create->mapTo(strip, QPoint());
        Hidings hidings;
        picker->optionsStrip()->installEventFilter(&hidings);

        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_VERIFY(picker->createSetAlert());
        QTest::mouseClick(picker->createSetAlert()->findChild<QPushButton *>(QStringLiteral("create")), Qt::LeftButton);
        QTRY_VERIFY(entity->isLoadingAvailableTypes());
        QTRY_COMPARE_WITH_TIMEOUT(entity->displayType.wrappedValue(), T::APP_IPHONE_61, 10000);
        QVERIFY(!entity->isLoadingAvailableTypes());
        // Where the option is drawn (a focus ring may lie over it, taking no clicks).
        ScreenSizeOption *under = visibleOption(T::APP_IPHONE_61);
        QVERIFY(under);
        QVERIFY2(QRect(under->mapTo(strip, QPoint()), under->size()).contains(pointer),
                 qPrintable(QStringLiteral("%1 moved to %2")
                                .arg(pointer.x())
                                .arg(under->mapTo(strip, under->rect().center()).x())));
        // Not even a little: a shift short of leaving the pointer is still a jump.
        QCOMPARE(under->mapTo(strip, QPoint()), place);
        QVERIFY(under->isAvailable() && under->isSelected());
        QCOMPARE(hidings.count, 0);
        QCOMPARE(scrolled.count(), 0);
    }

    // A failure too long for its card is cut at the end of the third line with an ellipsis,
    // words too long for a line broken inside; the card's tooltip holds all of it.
    void aLongFailureEndsInAnEllipsis_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("sentences") << QStringLiteral(
            "The upload host refused the part because the request had expired long before it arrived, "
            "and every later part of the same file was refused for the same reason as well.");
        QTest::newRow("one long word") << QStringLiteral(
            "https://upload.fake.invalid/assets/0123456789abcdef0123456789abcdef/parts/0000000000000001?"
            "signature=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
    }
    void aLongFailureEndsInAnEllipsis()
    {
        QFETCH(QString, error);
        const auto shot = std::make_shared<AppScreenshot>(QStringLiteral("local"), QStringLiteral("long.png"),
                                                          f->pngFile(QStringLiteral("long.png")), T::APP_IPHONE_67,
                                                          ScreenshotUploadState::pending);
        shot->startUpload();
        shot->markFailed(error);
        const CardLayout layout{200, 430, 12, 4};
        ScreenshotCard card(shot, layout, true, {}, {}, nullptr, nullptr);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.overlay(), ScreenshotCard::Overlay::failedUpload);
        const QStringList lines = card.overlayMessageLines();
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.join(u'|')));
        const QFontMetricsF metrics(kit::font(TextStyle::Caption));
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= std::min(card.width() - 16, 210) - 20, qPrintable(line));
        QVERIFY(error.startsWith(lines.first()));
        QVERIFY(card.toolTip().startsWith(card.overlayMessage() + u'\n'));
    }

    void readOnlyVersionsAndNoSelection()
    {
        open(editableApp(QStringLiteral("READY_FOR_SALE")));
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::content);
        const auto entity = screen->appScreenshots();
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QCOMPARE(screen->editor()->form()->mode(), kit::TrackedFormContainer::Mode::readonly);
        QVERIFY(!grid()->addCard());
        QVERIFY(!grid()->dragCard(0, 1));
        for (auto *option : screen->editor()->picker()->findChildren<ScreenSizeOption *>())
            QVERIFY(option->isAvailable());
        // An empty set of a version that can no longer change invites no upload.
        QTRY_VERIFY(tab(QStringLiteral("iPad")));
        QTest::mouseClick(tab(QStringLiteral("iPad")), Qt::LeftButton);
        QLabel *line = nullptr;
        QTRY_VERIFY(
            (line = screen->editor()->management()->findChild<QLabel *>(QStringLiteral("emptyScreenshotsLine"))) &&
            line->isVisible());
        QCOMPARE(line->text(),
                 QStringLiteral("This version can no longer be changed, so no screenshots can be added to it."));

        // Another app reloads; clearing the selection shows the empty view.
        const int events = int(analytics.events().size());
        auto other = std::make_shared<AppStore::App>(
            QStringLiteral("app-2"), QStringLiteral("Other"), QStringLiteral("com.example.other"),
            QStringLiteral("SKU2"), QStringLiteral("en-US"), std::nullopt, entity->app()->appInfo(), nullptr,
            QList<AppStore::AppStoreVersionPtr>{fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))});
        state->setSelectedApp(entity->app());
        QCOMPARE(screen->appScreenshots(), entity); // the same app again: no reload
        state->setSelectedApp(other);
        QTRY_VERIFY(screen->appScreenshots() != entity);
        QTRY_COMPARE(int(analytics.events().size()), events + 1);
        state->setSelectedApp(nullptr);
        QTRY_COMPARE(screen->state(), AppScreenshotsStandaloneView::State::empty);
        QCOMPARE(int(analytics.events().size()), events + 1);
    }
};

QTEST_MAIN(TestScreenshotsScreen)
#include "tst_screenshots_screen.moc"
