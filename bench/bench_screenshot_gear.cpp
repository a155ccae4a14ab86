// The cost of a screenshot that App Store Connect is still processing, in sight, in a window
// the size of a small screen, on the page's card: its gear turns for as long as the processing takes (minutes),
// so what a frame costs is paid all that time. Measured as the share of one core the process
// uses while the gear turns, over wall time, and how many paint events each frame brings to
// the widgets under the gear (the card and every ancestor up to the window), and how much
// memory a frame allocates (and frees again): a frame should need no more than its square.
// Under the address sanitizer, run it with ASAN_OPTIONS=quarantine_size_mb=0, so that what a
// frame frees is not held back and counted against the process.
#include "base_card.h"
#include "screenshot_bench_fixture.h"
#include "screenshot_card.h"
#include "screenshots_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#define TESSARO_BENCH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARO_BENCH_ASAN 1
#endif
#endif

namespace {

// Every byte the process asks the allocator for (what realloc grows to included).
std::atomic<unsigned long long> allocatedBytes{0};

} // namespace

#ifdef TESSARO_BENCH_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, std::size_t),
                                                         void (*)(const volatile void *));

namespace {

void countAllocation(const volatile void *, std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
}

void countFree(const volatile void *) {}

const bool hooked = __sanitizer_install_malloc_and_free_hooks(countAllocation, countFree) != 0;

} // namespace
#else
// Without the sanitizer's hooks the allocator's entry points are taken over here, handing
// each request on to the C library's own.
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);

void *malloc(std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    allocatedBytes.fetch_add(count * size, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void free(void *pointer)
{
    __libc_free(pointer);
}
}

namespace {
const bool hooked = true;
}
#endif

using namespace tessaro;

namespace {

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
    auto entity = bench::entityShowing(ScreenshotDisplayType::APP_IPHONE_67, list);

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
    if (!hooked) {
        state.SkipWithError("the allocator's hooks could not be installed");
        return;
    }
    double cpu = 0;
    double wall = 0;
    const unsigned long long allocatedBefore = allocatedBytes.load();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = processSeconds();
        runFor(1000);
        cpu += processSeconds() - before;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    const double allocated = double(allocatedBytes.load() - allocatedBefore);
    qApp->removeEventFilter(&paints);
    state.counters["core_percent"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["frames_per_second"] = wall > 0 ? double(paints.frames) / wall : 0;
    state.counters["KiB_allocated_per_frame"] = paints.frames > 0 ? allocated / 1024 / double(paints.frames) : 0;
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
