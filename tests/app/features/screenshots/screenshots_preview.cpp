// Runs the screenshots screen against the loopback fake service and upload host, walks it
// through loading, uploading, a hover, a failure and the iPad tab, and saves a picture of
// each step, for looking at it by eye:
//   screenshots_preview [<output folder>] [--fail-set-listing]   (--help lists the options)
// With --stay-open it runs no script and stays open in a window that fits the screen, for
// trying it by hand: uploads go to the fake upload host (held back by --upload-latency), and
// a folder of screenshot files to drop or choose is printed.
#include "add_screenshot_card.h"
#include "analytics_client.h"
#include "app_screenshots.h"
#include "app_screenshots_standalone_view.h"
#include "app_screenshots_view.h"
#include "app_store_connect_app_screenshots_repository.h"
#include "application_setup.h"
#include "application_state.h"
#include "device_and_screen_size_picker.h"
#include "model_fixtures.h"
#include "screenshot_card.h"
#include "screenshot_fixture.h"
#include "screenshot_management_section.h"
#include "screenshots_grid.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <httplib.h>

#include <thread>

using namespace tessaro;

namespace {

// Draws a small captioned picture and returns it as JPEG bytes held in memory. main serves these
// bytes as the thumbnails of the seeded screenshots, so nothing is written to disk here.
QByteArray screenshotJpeg(const QColor &color, const QString &caption)
{
    // The size keeps the proportions of a 1290 x 2796 phone screenshot: at height 400 the width is
    // 400 * 1290 / 2796, about 184.5, rounded to 185.
    QImage image(185, 400, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, 185, 400);
    gradient.setColorAt(0, color.lighter(130));
    gradient.setColorAt(1, color.darker(130));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(0, 40, 0, 0), Qt::AlignHCenter | Qt::AlignTop, caption);
    // Alpha 60 out of 255 lets the gradient show through, and NoPen below keeps the white text pen
    // from outlining the panel.
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(20, 140, 145, 200), 16, 16);
    // Painting ends before the image is encoded, so the painter is no longer attached to the image
    // when it is read.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Writes a full-size PNG to `path`, replacing any file already there, and returns it as a local
// file URL, the form drop() puts in its mime data. The folder must already exist, because saving
// does not create it.
QUrl phoneShot(const QString &path, const QColor &color, const QString &caption)
{
    QImage image(1290, 2796, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), color);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(140);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, caption);
    painter.end();
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

// Pending events are handled first, so that layout and repaints already queued reach the picture.
// It does not wait for network replies or timers; callers do that with QTest before calling.
void grab(QWidget *widget, const QString &folder, const QString &name)
{
    QApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(name));
    qInfo("saved %s", qPrintable(name));
}

// Plays a file drop on the centre of `target` without a real mouse drag. The enter event has to
// come first: Qt gives a drop to the widget that accepted the enter. sendEvent returns only after
// delivery, so the mime data can live on the stack, but a handler must not keep a pointer to it.
void drop(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    LoggingAnalyticsClient analytics;
    setUpApplication(application, analytics);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Where the pictures go (default: the current folder)."));
    const QCommandLineOption failSetListing(QStringLiteral("fail-set-listing"),
                                            QStringLiteral("Listing the screenshot sets fails."));
    parser.addOption(failSetListing);
    const QCommandLineOption stayOpen(QStringLiteral("stay-open"),
                                      QStringLiteral("No script and no pictures: the screen stays open to be tried."));
    const QCommandLineOption uploadLatency(
        QStringLiteral("upload-latency"),
        QStringLiteral("With --stay-open, how long each upload request is held back, so that an upload can be "
                       "watched and the device switched meanwhile (default 1500)."),
        QStringLiteral("ms"), QStringLiteral("1500"));
    parser.addOptions({stayOpen, uploadLatency});
    parser.addHelpOption();
    // Exits the program by itself for --help or an unknown option, which is why it runs before any
    // server or thread is started.
    parser.process(application);
    const QStringList positional = parser.positionalArguments();
    const QString folder = positional.isEmpty() ? QDir::currentPath() : positional.first();
    // Creates missing parent folders too and does nothing harmful when the folder exists.
    QDir().mkpath(folder);

    // A second small HTTP server, just for thumbnails: the addresses putSet stores are refused at
    // once, so cards would otherwise have no picture to show.
    httplib::Server images;
    const QList<QPair<QColor, QString>> looks{{QColor(0x2b, 0x7c, 0xe0), QStringLiteral("Forecast")},
                                              {QColor(0x2e, 0xa0, 0x5a), QStringLiteral("Radar")},
                                              {QColor(0xe0, 0x7b, 0x2b), QStringLiteral("Alerts")}};
    std::map<std::string, std::string> jpegs;
    // Keys are the exact paths the screen has to request. With i = 0 the key is
    // "/s1/300x400bb.jpg", which is the template "/s1/{w}x{h}bb.{f}" filled with 300, 400 and jpg.
    // If the screen asks for another size or format, the handler answers 404, so these keys must
    // follow such a change.
    for (qsizetype i = 0; i < looks.size(); ++i)
        jpegs["/s" + std::to_string(i + 1) + "/300x400bb.jpg"] =
            screenshotJpeg(looks[i].first, looks[i].second).toStdString();
    // Runs on the server's own threads. The map is completely filled before listening starts and
    // only read afterwards, so it needs no lock.
    images.Get(".*", [&](const httplib::Request &request, httplib::Response &response) {
        const auto found = jpegs.find(request.path);
        if (found == jpegs.end()) {
            response.status = 404;
            return;
        }
        response.set_content(found->second, "image/jpeg");
    });
    // The port is picked by the system and must be known before the screenshots are seeded, since
    // their template addresses contain it.
    const int imagePort = images.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until images.stop() is called, hence the separate thread. Stop has
    // to come before join, or join would wait forever.
    std::thread imageThread([&] { images.listen_after_bind(); });

    fixtures::ScreenshotFixture f;
    if (!f.start(256 * 1024))
        return 1;
    // All five start as complete with unreachable thumbnails. The loops below then change s4 and
    // s5 to other delivery states and give s1 to s3 real pictures.
    f.putSet(
        QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
        {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s4"), QStringLiteral("s5")});
    // One still being processed and one the service refused, to see their overlays.
    for (const auto &[id, delivery] :
         {std::pair{QStringLiteral("s4"), QJsonObject{{QStringLiteral("state"), QStringLiteral("PROCESSING")}}},
          std::pair{QStringLiteral("s5"),
                    QJsonObject{{QStringLiteral("state"), QStringLiteral("FAILED")},
                                {QStringLiteral("errors"),
                                 QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("IMAGE_TOO_SMALL")},
                                                        {QStringLiteral("description"),
                                                         QStringLiteral("The image is smaller than required")}}}}}}}) {
        // Dereferencing relies on putSet having stored this id already. The resource is copied,
        // changed and put back whole, so its relationships and other attributes survive.
        auto shot = *f.server->resource(QStringLiteral("appScreenshots"), id);
        QJsonObject attributes = shot[u"attributes"].toObject();
        attributes.insert(QStringLiteral("assetDeliveryState"), delivery);
        // toObject() returned a copy, so the changed attributes must be inserted back before the
        // resource is stored.
        shot.insert(QStringLiteral("attributes"), attributes);
        f.server->put(shot);
    }
    // Ids count from 1 but `looks` from 0: i = 2 edits s2 with looks[1], giving it the name
    // "radar.png" and an address under "/s2/". Adding a seeded picture means extending both this
    // bound and `looks`.
    for (int i = 1; i <= 3; ++i) {
        auto shot = *f.server->resource(QStringLiteral("appScreenshots"), QStringLiteral("s%1").arg(i));
        QJsonObject attributes = shot[u"attributes"].toObject();
        attributes.insert(QStringLiteral("fileName"), QStringLiteral("%1.png").arg(looks[i - 1].second.toLower()));
        attributes.insert(QStringLiteral("imageAsset"),
                          QJsonObject{{QStringLiteral("templateUrl"),
                                       QStringLiteral("http://127.0.0.1:%1/s%2/{w}x{h}bb.{f}").arg(imagePort).arg(i)},
                                      {QStringLiteral("width"), 1290},
                                      {QStringLiteral("height"), 2796}});
        shot.insert(QStringLiteral("attributes"), attributes);
        f.server->put(shot);
    }
    // An empty set, so the iPad tab has a listed set without any screenshots in it.
    f.putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"), {});
    if (parser.isSet(failSetListing))
        f.server->failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations/"), 503, 5);

    // The version id repeats the "ver-1" the fixture stored; the two must stay equal for the
    // version's seeded localization to be found.
    auto state = std::make_shared<ApplicationState>(
        fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))}));
    EnvironmentValues environment;
    environment.apiProvider = f.provider;
    environment.applicationState = state;
    // Declared after the fixture and the state, so it is destroyed before them.
    AppScreenshotsStandaloneView screen(environment, &analytics);
    if (parser.isSet(stayOpen)) {
        const QList<QPair<QColor, QString>> files{{QColor(0x8e, 0x44, 0xad), QStringLiteral("Widgets")},
                                                  {QColor(0x16, 0xa0, 0x85), QStringLiteral("Settings")},
                                                  {QColor(0xc0, 0x39, 0x2b), QStringLiteral("Maps")},
                                                  {QColor(0x55, 0x55, 0x55), QStringLiteral("Night")}};
        // The files go into the fixture's temporary folder, which is removed when the fixture is
        // destroyed, so the printed path is usable only while the program runs.
        for (const auto &[color, caption] : files)
            phoneShot(f.files.filePath(caption.toLower() + QStringLiteral(".png")), color, caption);
        // Text that is not a number becomes 0 through toInt(), and a negative value is raised to
        // 0, so "abc" and "-5" both mean no delay.
        const std::chrono::milliseconds latency(std::max(0, parser.value(uploadLatency).toInt()));
        f.server->setLatency(latency, QStringLiteral("/v1/appScreenshots"));
        qInfo("screenshot files to drop or choose: %s", qPrintable(f.files.path()));
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        // Caps the size at the free screen area: with 1920 x 1040 available the window becomes
        // 1400 x 1040.
        screen.resize(std::min(1400, room.width()), std::min(1500, room.height()));
        screen.move(room.topLeft());
        screen.setWindowTitle(QStringLiteral("Tessaro"));
        screen.show();
        const int code = application.exec();
        images.stop();
        imageThread.join();
        return code;
    }
    // A fixed size, whatever the screen, keeps the pictures comparable between runs.
    screen.resize(1400, 1500);
    screen.show();

    (void)QTest::qWaitFor([&] { return screen.editor() && !screen.appScreenshots()->isLoadingAvailableTypes(); },
                          10000);
    // The wait above covers the list of types only; this one keeps the event loop running so
    // thumbnails can arrive and be drawn.
    QTest::qWait(800);
    grab(&screen, folder, QStringLiteral("01-loaded.png"));

    // Two files dropped: hold the service back a little so the upload can be seen.
    f.server->setLatency(std::chrono::milliseconds(1200), QStringLiteral("/v1/appScreenshots"));
    // Taken before the drop, as the baseline for deciding whether both files were added.
    const qsizetype before = screen.appScreenshots()->screenshots.wrappedValue().size();
    ScreenshotsGrid *grid = screen.editor()->management()->grid();
    drop(grid->addCard(), {phoneShot(f.files.filePath(QStringLiteral("widgets.png")), QColor(0x8e, 0x44, 0xad),
                                     QStringLiteral("Widgets")),
                           phoneShot(f.files.filePath(QStringLiteral("settings.png")), QColor(0x16, 0xa0, 0x85),
                                     QStringLiteral("Settings"))});
    // Shorter than the 1200 ms delay, so the next picture catches the upload under way.
    QTest::qWait(400);
    qInfo("after drop: %d entries, message: %s", int(screen.appScreenshots()->screenshots.wrappedValue().size()),
          qPrintable(screen.editor()->management()->failureMessage()));
    grab(&screen, folder, QStringLiteral("02-uploading.png"));
    // The pictures after it are only worth looking at where the upload went
    // through: one that did not fails the run.
    const bool uploaded = QTest::qWaitFor(
        [&] {
            const auto &list = screen.appScreenshots()->screenshots.wrappedValue();
            // The count is needed besides the completed check, which could pass on the old entries
            // alone, or on an empty list. With five entries before, it waits for seven.
            return list.size() == before + 2 &&
                   std::all_of(list.begin(), list.end(), [](const AppScreenshotPtr &s) { return s->isCompleted(); });
        },
        30000);
    qInfo("upload: %s, %d entries, message: %s", uploaded ? "completed" : "not completed",
          int(screen.appScreenshots()->screenshots.wrappedValue().size()),
          qPrintable(screen.editor()->management()->failureMessage()));
    // Removes the delay so that the later steps are not slowed by it.
    f.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appScreenshots"));
    QTest::qWait(300);
    // With the sets unlisted nothing was added: there is no card to hover or move.
    if (grid->cards().size() > 2) {
        // Index 2 is used below, so the check above asks for at least three cards.
        grid->cards().at(1)->setHovered(true);
        grid->dragCard(0, 2);
    }
    QTest::qWait(300);
    grab(&screen, folder, QStringLiteral("03-uploaded-hover-reordered.png"));
    // Clears every card, because the reordering may have moved the hovered one away from index 1.
    for (ScreenshotCard *card : grid->cards())
        card->setHovered(false);

    // Set on the upload host rather than the service, and before the drop, so that it is the
    // transfer of the file's bytes that is refused.
    f.uploads.failNext(403, "Request has expired");
    drop(grid->addCard(),
         {phoneShot(f.files.filePath(QStringLiteral("late.png")), QColor(0x55, 0x55, 0x55), QStringLiteral("Late"))});
    (void)QTest::qWaitFor([&] { return !screen.editor()->management()->failureMessage().isEmpty(); }, 10000);
    QTest::qWait(300);
    grab(&screen, folder, QStringLiteral("04-failed-upload.png"));
    // Renders the grid alone at its full size, including what the window may clip.
    grab(grid, folder, QStringLiteral("05-grid.png"));

    // The steps after this fetch the grid from the editor again instead of reusing `grid`.
    screen.editor()->picker()->setSelectedPlatform(ScreenshotPlatform::iPad);
    QTest::qWait(500);
    grab(&screen, folder, QStringLiteral("06-ipad.png"));

    // Files the card refuses: the reasons sit under the card's own lines.
    drop(screen.editor()->management()->grid()->addCard(),
         {f.pngFile(QStringLiteral("tiny.png"), 10, 10), f.rawFile(QStringLiteral("notes.txt"), "notes")});
    (void)QTest::qWaitFor([&] { return !screen.editor()->management()->failureMessage().isEmpty(); }, 10000);
    QTest::qWait(300);
    grab(screen.editor()->management(), folder, QStringLiteral("06b-refused.png"));

    // Comes last because the earlier steps need the editor of a selected app.
    state->setSelectedApp(nullptr);
    QTest::qWait(200);
    grab(&screen, folder, QStringLiteral("07-no-app.png"));

    images.stop();
    imageThread.join();
    // The exit code reflects the two-file upload only; the failures provoked later do not affect
    // it.
    return uploaded ? 0 : 1;
}
