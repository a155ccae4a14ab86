// Shows the release editor over a sample version in one of its states, for
// looking at it by eye.
//   release_preview [--state clean|edited|scheduled|undated|readonly|empty|failed] [--grab out.png]
#include "kit_style.h"
#include "model_fixtures.h"
#include "modern_detail_view.h"
#include "pending_changes_indicator.h"
#include "tinted_button.h"
#include "tracked_form_container.h"
#include "version_release.h"
#include "version_release_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QStyleFactory>
#include <QScreen>
#include <QTimer>

#include <algorithm>

using namespace tessaro;

namespace {

// Answers every save with a refusal, to show the error alert.
class RefusingRepository final : public VersionReleaseRepository {
public:
    QCoro::Task<void> update(QString, VersionReleaseSnapshot) override
    {
        throw std::runtime_error("App Store Connect refused the change: the build is still processing");
        co_return;
    }
};

AppStore::Build build(const QString &id, const QString &number, bool primary, int uploadedDaysAgo, int expiresInDays,
                      const QString &state)
{
    AppStore::Build b;
    b.id = id;
    b.version = number;
    b.isPrimary = primary;
    b.uploadedDate = QDateTime::currentDateTime().addDays(-uploadedDaysAgo);
    b.expirationDate = QDateTime::currentDateTime().addDays(expiresInDays);
    b.processingState = state;
    b.minOsVersion = QStringLiteral("17.0");
    b.buildAudienceType = QStringLiteral("APP_STORE_ELIGIBLE");
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(theme::applicationPalette(Appearance::Light));
    QCommandLineParser parser;
    const QCommandLineOption state(QStringLiteral("state"), QStringLiteral("State to show."), QStringLiteral("name"),
                                   QStringLiteral("clean"));
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save a picture and quit."),
                                  QStringLiteral("file"));
    parser.addOptions({state, grab});
    parser.addHelpOption();
    parser.process(application);
    const QString which = parser.value(state);

    QList<AppStore::Build> builds;
    if (which != u"empty")
        builds = {build(QStringLiteral("b9"), QStringLiteral("9"), false, 0, 89, QStringLiteral("PROCESSING")),
                  build(QStringLiteral("b8"), QStringLiteral("8"), true, 2, 5, QStringLiteral("VALID")),
                  build(QStringLiteral("b7"), QStringLiteral("7"), false, 12, 78, QStringLiteral("INVALID"))};
    auto version = std::make_shared<AppStore::AppStoreVersion>(
        QStringLiteral("v-1"), QStringLiteral("2.0"), QStringLiteral("IOS"), QStringLiteral("© 2026 Alpine Labs"),
        QStringLiteral("PREPARE_FOR_SUBMISSION"), ReleaseType::Scheduled,
        which == u"undated" ? std::optional<QDateTime>() : std::optional(QDateTime::currentDateTime().addDays(-3)),
        QList<AppStore::AppStoreVersionLocalization>{}, builds, std::nullopt);
    AppStore::AppPtr app = fixtures::app({version});
    app->setSelectedVersion(version);
    std::shared_ptr<VersionReleaseRepository> repository = std::make_shared<MockVersionReleaseRepository>();
    if (which == u"failed")
        repository = std::make_shared<RefusingRepository>();
    VersionRelease entity(app, repository);

    // On a page as App Information's: the page keeps what is under a still
    // pointer where it is as the editor grows and shrinks.
    auto *page = makeVersionReleaseSectionView(&entity, which != u"readonly");
    kit::ModernDetailView window(QStringLiteral("App Information"), QString(), QStringLiteral("info.circle"), page);
    // Within the screen's free room, frame included: a window wider or taller
    // than the screen is cut and cannot be moved to see the rest.
    const QRect room = window.screen()->availableGeometry();
    window.resize(std::min(1000, room.width()), std::min(1250, room.height()));
    window.move(room.topLeft());
    window.show();
    const auto fitFrame = [&window, room] {
        const QSize frame = window.frameGeometry().size() - window.size();
        const QSize fits(std::min(window.width(), room.width() - frame.width()),
                         std::min(window.height(), room.height() - frame.height()));
        if (fits != window.size())
            window.resize(fits);
        if (!room.contains(window.frameGeometry()))
            window.move(room.topLeft());
    };
    // The window manager tells the frame's size only once the window is mapped.
    QTimer::singleShot(200, &window, fitFrame);
    auto *editor = page->findChild<VersionReleaseView *>();

    if (which == u"edited" || which == u"failed" || which == u"scheduled") {
        entity.selectBuild(entity.availableBuilds().at(0));
        entity.versionNumber.setWrappedValue(which == u"failed" ? QStringLiteral("2.0.1") : QStringLiteral("2.0.1a"));
        entity.copyright.setWrappedValue(QString());
    }
    if (which == u"edited")
        entity.releaseType.setWrappedValue(ReleaseType::AfterApproval);
    if (which == u"failed")
        QTimer::singleShot(300, editor, [editor] { editor->container()->pendingChanges()->saveButton()->click(); });

    if (parser.isSet(grab)) {
        QTimer::singleShot(900, &window, [&] {
            window.grab().save(parser.value(grab));
            // An alert is a window of its own: saved beside the page.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                    box->grab().save(
                        QString(parser.value(grab)).replace(QStringLiteral(".png"), QStringLiteral("-alert.png")));
            QCoreApplication::quit();
        });
    }
    return application.exec();
}
