// Backtab from below the File Storage list into a folder of many entries,
// of which only the first batch of rows is built: how long the window
// stands still in one go (the key's own handling, and the longest stretch
// without a turn of the event loop after it) and how long until the last
// row has the focus. The folder is listed by a loopback store that answers
// at once, so the figures are the screen's alone.
//
// Counters: key_ms (the key press itself), longest_still_ms (the longest
// time between two turns of the event loop, the key's included),
// to_last_row_ms, for a folder of `range` entries.
#include "console.h"
#include "file_list_section.h"
#include "file_row_view.h"
#include "file_upload_section_manager.h"
#include "file_upload_view.h"
#include "focus_walk.h"
#include "memory_secret_store.h"
#include "r2_manager.h"
#include "scripted_store.h"
#include "settings_store.h"
#include "upload_options_view.h"
#include "wait_for.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tessaro;

namespace {

class DiscardingSink final : public ConsoleSink {
public:
    void writeLine(const QString &) override {}
};

QByteArray listing(int entries)
{
    QByteArray contents;
    for (int i = 0; i < entries; ++i)
        contents += "<Contents><Key>f" + QByteArray::number(i).rightJustified(5, '0') +
                    ".txt</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                    "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
           "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
           contents + "</ListBucketResult>";
}

void BM_BacktabIntoALongList(benchmark::State &state)
{
    DiscardingSink quiet;
    console::setSink(&quiet);
    const int entries = int(state.range(0));
    const QByteArray body = listing(entries);
    ScriptedStore store([&body](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        return {"200 OK", body};
    });
    QTemporaryDir folder;
    MemorySecretStore secrets;
    testing::waitFor(secrets.write(QStringLiteral("r2_secret_access_key"), QByteArrayLiteral("secret")));
    SettingsStore settings(folder.filePath(QStringLiteral("settings.ini")));
    settings.setValue(QStringLiteral("r2_endpoint"), store.endpoint());
    settings.setValue(QStringLiteral("r2_access_key_id"), QStringLiteral("key"));
    settings.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("uploads"));
    R2Manager manager(secrets, settings);
    testing::waitFor(manager.loadSettings());

    double keyMs = 0;
    double longestMs = 0;
    double toLastMs = 0;
    for (auto _ : state) {
        FileUploadView view(manager);
        view.resize(900, 780);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view))
            qFatal("the screen did not show");
        if (!QTest::qWaitFor([&] { return !view.fileManager().isBusy() && !view.fileList()->rows().isEmpty(); }))
            qFatal("the folder was not listed");
        if (!testing::tabTo(view.uploadOptions()->uploadFilesButton(), Qt::Key_Backtab))
            qFatal("the Upload button took no focus");

        // A turn of the event loop every time it is free: the gaps between
        // them are the times the window could not answer.
        QElapsedTimer turns;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        ticker.callOnTimeout([&] {
            longest = std::max(longest, double(turns.nsecsElapsed()) / 1e6);
            turns.restart();
        });
        const auto onLastRow = [&view] {
            const QList<FileRowView *> rows = view.fileList()->rows();
            return rows.size() == view.fileManager().files().size() &&
                   QApplication::focusWidget() == static_cast<QWidget *>(rows.constLast()->deleteButton());
        };
        QElapsedTimer clock;
        clock.start();
        turns.start();
        ticker.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        keyMs += double(clock.nsecsElapsed()) / 1e6;
        while (!onLastRow())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        toLastMs += double(clock.nsecsElapsed()) / 1e6;
        ticker.stop();
        longestMs = std::max(longestMs, std::max(longest, double(turns.nsecsElapsed()) / 1e6));
    }
    const double runs = double(state.iterations());
    state.counters["key_ms"] = keyMs / runs;
    state.counters["longest_still_ms"] = longestMs;
    state.counters["to_last_row_ms"] = toLastMs / runs;
    console::setSink(nullptr);
}
BENCHMARK(BM_BacktabIntoALongList)->Arg(500)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
