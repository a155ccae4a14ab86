// The cost of a screenshot that App Store Connect is still processing, in sight, in a window
// the size of a small screen, on the page's card: its gear turns for as long as the processing takes (minutes),
// so what a frame costs is paid all that time. Measured as the share of one core the process
// uses while the gear turns, over wall time, and how many paint events each frame brings to
// the widgets under the gear (the card and every ancestor up to the window).
#include "app_screenshots.h"
#include "base_card.h"
#include "screenshot_card.h"
#include "screenshots_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace tessaro;

namespace {

// Nothing behind it: the grid only reads the entity's list.
class NoRepository final : public AppScreenshotsRepository, public AppStoreVersionsRepository {
public:
    QCoro::Task<AppScreenshotList> loadScreenshots(ScreenshotDisplayType, QString) override { co_return {}; }
    QCoro::Task<ScreenshotsByType> loadAllScreenshots(QString) override { co_return {}; }
    QCoro::Task<AppScreenshotPtr> uploadScreenshot(AppScreenshotPtr screenshot, ScreenshotDisplayType, QString,
                                                   UploadProgressHandler) override
    {
        co_return screenshot;
    }
    QCoro::Task<void> deleteScreenshot(QString) override { co_return; }
    QCoro::Task<void> reorderScreenshots(AppScreenshotList, ScreenshotDisplayType, QString) override { co_return; }
    QCoro::Task<void> createScreenshotSet(ScreenshotDisplayType, QString) override { co_return; }
    QCoro::Task<QList<asc::AppStoreVersionLocalization>> fetchLocalizations(QString) override { co_return {}; }
};

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Paint events of the gear's own widgets (within the card), and of the card and what
// lies under it.
struct Paints : QObject {
    QPointer<ScreenshotCard> card;
    qint64 frames = 0;
    qint64 under = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !card || !widget)
            return false;
        if (card->isAncestorOf(widget))
            ++frames;
        else if (widget == card || widget->isAncestorOf(card))
            ++under;
        return false;
    }
};

void BM_ProcessingGearInSight(benchmark::State &state)
{
    AppScreenshotList list;
    for (int i = 0; i < 3; ++i) {
        std::optional<AssetDeliveryState> delivery;
        if (i == 0)
            delivery = AssetDeliveryState{DeliveryState::processing, {}, {}};
        else
            delivery = AssetDeliveryState{DeliveryState::complete, {}, {}};
        list.append(std::make_shared<AppScreenshot>(QStringLiteral("s%1").arg(i), QStringLiteral("shot-%1.png").arg(i),
                                                    ScreenshotDisplayType::APP_IPHONE_67, std::nullopt, std::nullopt,
                                                    std::nullopt, i, delivery));
    }
    auto repository = std::make_shared<NoRepository>();
    auto entity = AppScreenshots::create(nullptr, repository, repository);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    entity->displayType.load(ScreenshotDisplayType::APP_IPHONE_67);
    entity->screenshots.load(list);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *inside = new QVBoxLayout(page);
    // On the page as the app shows it: in a card on a rounded panel with its shadow.
    auto *panel = new kit::BaseCard(page);
    auto *grid = new ScreenshotsGrid(entity, true, panel);
    panel->addContent(grid);
    inside->addWidget(panel);
    inside->addStretch();
    area->setWidget(page);
    column->addWidget(area);
    window.resize(900, 600);
    window.show();
    runFor(500);
    ScreenshotCard *card = grid->cards().isEmpty() ? nullptr : grid->cards().first();
    if (!card || card->overlay() != ScreenshotCard::Overlay::processing || !card->isAnimating()) {
        state.SkipWithError("the processing card does not turn its gear");
        return;
    }

    Paints paints;
    paints.card = card;
    qApp->installEventFilter(&paints);
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = processSeconds();
        runFor(1000);
        cpu += processSeconds() - before;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    qApp->removeEventFilter(&paints);
    state.counters["core_percent"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["frames_per_second"] = wall > 0 ? double(paints.frames) / wall : 0;
    state.counters["paints_under_gear_per_frame"] = paints.frames > 0 ? double(paints.under) / double(paints.frames) : 0;
}

} // namespace

BENCHMARK(BM_ProcessingGearInSight)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
