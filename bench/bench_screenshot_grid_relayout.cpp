// One relayout of the screenshot grid in edit mode holding ten local 1290 × 2796 PNGs, as a
// window resize causes it: the grid recomputes its columns and every card takes its new
// size. Timed on the UI thread, with the events the resize posts; the images were decoded
// once before timing, as they are after the screen has been open for a moment.
// Beside it, the same relayout of ten plain images (widgets that only draw a picture of
// their size, laid out in the same cells): what a relayout costs without the cards.
#include "layout_calculation_service.h"
#include "screenshot_bench_fixture.h"
#include "screenshots_grid.h"

#include <QApplication>
#include <QPainter>
#include <QColor>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaro;
using tessaro::bench::settle;

namespace {

// A picture drawn at its widget's size from a copy kept at that size.
class PlainImage final : public QWidget {
public:
    PlainImage(QImage image, QWidget *parent)
        : QWidget(parent)
        , m_image(QPixmap::fromImage(std::move(image)))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QSize device = size() * devicePixelRatioF();
        if (m_copy.size() != device) {
            m_copy = m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_copy.setDevicePixelRatio(devicePixelRatioF());
        }
        painter.drawPixmap(0, 0, m_copy);
    }

private:
    QPixmap m_image;
    QPixmap m_copy;
};

// Ten plain images in the cells the screenshot grid gives them at each width.
class PlainGrid final : public QWidget {
public:
    explicit PlainGrid(const QList<QImage> &images)
    {
        for (const QImage &image : images)
            m_cells.append(new PlainImage(image, this));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const ResponsiveGridLayout layout = LayoutCalculationService::calculateLayout(
            ScreenshotPlatform::iPhone, ScreenshotDisplayType::APP_IPHONE_67, width());
        const int columns = std::max<int>(1, int(layout.columns.size()));
        const double spacing = layout.columns.isEmpty() ? 16 : layout.columns.first().spacing;
        for (int i = 0; i < m_cells.size(); ++i) {
            const int column = i % columns;
            const int row = i / columns;
            m_cells.at(i)->setGeometry(int(column * (layout.cardLayout.width + spacing)),
                                       int(row * (layout.cardLayout.height + spacing)),
                                       int(layout.cardLayout.width), int(layout.cardLayout.height));
        }
    }

private:
    QList<PlainImage *> m_cells;
};

QImage fullSizeImage(int i)
{
    // Noise in a few bands keeps the files realistically large without ten seconds of encoding.
    QImage image(1290, 2796, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i * 36, 160, 220));
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 31 + y) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff));
    return image;
}

void BM_GridRelayoutTenFullSizePngs(benchmark::State &state)
{
    QTemporaryDir folder;
    AppScreenshotList list;
    for (int i = 0; i < 10; ++i) {
        const QImage image = fullSizeImage(i);
        const QString path = folder.filePath(QStringLiteral("shot-%1.png").arg(i));
        image.save(path, "PNG");
        list.append(std::make_shared<AppScreenshot>(QStringLiteral("local-%1").arg(i), QStringLiteral("shot.png"),
                                                    QUrl::fromLocalFile(path), ScreenshotDisplayType::APP_IPHONE_67,
                                                    ScreenshotUploadState::completed));
    }
    auto entity = bench::entityShowing(ScreenshotDisplayType::APP_IPHONE_67, list);
    ScreenshotsGrid grid(entity, true);
    grid.resize(1200, grid.heightForWidth(1200));
    grid.show();
    settle();
    // Both widths once, so that each holds its images before timing.
    grid.resize(900, grid.heightForWidth(900));
    settle();
    grid.resize(1200, grid.heightForWidth(1200));
    settle();

    bool wide = false;
    for (auto _ : state) {
        const int width = wide ? 1200 : 900;
        wide = !wide;
        grid.resize(width, grid.heightForWidth(width));
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(grid.cards().size());
    settle();
}

void BM_GridRelayoutTenPlainImages(benchmark::State &state)
{
    QList<QImage> images;
    for (int i = 0; i < 10; ++i)
        // Decoded as the cards decode them: at twice the largest card's size.
        images.append(fullSizeImage(i).scaled(QSize(600, 1300), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    PlainGrid grid(images);
    grid.resize(1200, 2400);
    grid.show();
    settle();
    grid.resize(900, 2400);
    settle();
    grid.resize(1200, 2400);
    settle();
    bool wide = false;
    for (auto _ : state) {
        const int width = wide ? 1200 : 900;
        wide = !wide;
        grid.resize(width, 2400);
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(images.size());
    settle();
}

} // namespace

BENCHMARK(BM_GridRelayoutTenFullSizePngs)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GridRelayoutTenPlainImages)->Unit(benchmark::kMillisecond)->MinTime(2);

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
