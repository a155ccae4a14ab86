// From a click on a sidebar row to the first frame of that section's screen,
// for every section, in the signed-in window against the fake App Store
// Connect holding the preview account. The section change's fade starts at
// that frame, so this is the pause a user sees before it.
#include "signed_in_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace tessaro;

fixtures::SignedInWindow *shell = nullptr;

// Notes when the watched screen has been painted.
class FirstFrame final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// One turn of the event loop as the application's own loop takes it. Outside
// a running QEventLoop, what is deleted later (the screen just left) waits
// for a loop that never comes: the screens left behind would pile up hidden,
// each still following the model and answering every load, a cost the app
// never pays, since its loop frees them on the next turn.
void turn(int milliseconds)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets a screen finish what it started (its late answers, its fade) so the
// next click starts from rest.
void settle()
{
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 400)
        turn(50);
}

void BM_SectionFirstFrame(benchmark::State &state)
{
    const auto item = SidebarItem(state.range(0));
    // From a section other than the one measured.
    const SidebarItem from = item == SidebarItem::aiChat ? SidebarItem::screenshots : SidebarItem::aiChat;
    state.SetLabel(sidebarItemTitle(item).toStdString());
    // Widgets alive once the measured section has been left, after the third
    // visit (what a screen caches for the whole window has been made by then)
    // and after the last: a visit that leaves something behind makes every
    // later one slower, and the mean would hide it.
    int visitsLeft = 0;
    qsizetype leftAfterThird = -1;
    qsizetype leftAfterLast = -1;
    for (auto _ : state) {
        state.PauseTiming();
        shell->open(from);
        settle();
        leftAfterLast = QApplication::allWidgets().size();
        if (++visitsLeft == 4)
            leftAfterThird = leftAfterLast;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(shell->view()->sidebar()->row(item), Qt::LeftButton);
        FirstFrame frame;
        if (QWidget *screen = shell->view()->detail()->screen())
            screen->installEventFilter(&frame);
        // Each turn of the loop ends after the paint it ran is done.
        while (!frame.painted && clock.elapsed() < 10000)
            turn(5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (QWidget *screen = shell->view()->detail()->screen())
            screen->removeEventFilter(&frame);
        if (!frame.painted)
            state.SkipWithError("the section never painted");
    }
    shell->open(from);
    settle();
    leftAfterLast = QApplication::allWidgets().size();
    state.counters["widgets_left"] = double(leftAfterLast);
    // Seven visits after the third: even one widget left by each of them is
    // more than the little a cache may still vary by.
    if (leftAfterThird >= 0 && leftAfterLast > leftAfterThird + 3) {
        const std::string leak = QStringLiteral("visits leave widgets behind: %1 after the third, %2 after the last")
                                     .arg(leftAfterThird)
                                     .arg(leftAfterLast)
                                     .toStdString();
        state.SkipWithError(leak.c_str());
    }
}

void everySection(benchmark::internal::Benchmark *benchmark)
{
    for (const SidebarItem item : allSidebarItems())
        benchmark->Arg(int(item));
}

} // namespace

BENCHMARK(BM_SectionFirstFrame)->Apply(everySection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    benchmark::Initialize(&argc, argv);
    auto window = std::make_unique<fixtures::SignedInWindow>();
    if (!window->start(QSize(1200, 780))) {
        fprintf(stderr, "the window did not sign in\n");
        return 1;
    }
    shell = window.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shell = nullptr;
    window->stop();
    return 0;
}
