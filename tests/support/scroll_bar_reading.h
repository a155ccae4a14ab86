#pragma once

#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstdlib>

namespace testing {

inline QStyleOptionSlider barOption(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// Where a vertical bar's style lays out its thumb and its track, in the bar.
inline QRect thumbOf(const QScrollBar *bar)
{
    const QStyleOptionSlider option = barOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

inline QRect trackOf(const QScrollBar *bar)
{
    const QStyleOptionSlider option = barOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
}

// What the eye takes for the thumb of a vertical `bar` as drawn, if it is
// not the thumb: the thumb has to stand out from the window further than the
// track beside it does, or the track's rest is what reads as the thumb.
// Empty when the thumb reads as the thumb.
inline QString misreadThumb(QScrollBar *bar)
{
    const QImage drawn = bar->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRect thumb = thumbOf(bar);
    const QRect track = trackOf(bar);
    const int x = qRound(bar->width() / 2.0 * ratio);
    const auto lightness = [&](int from, int to) {
        long sum = 0;
        int count = 0;
        for (int y = qRound(from * ratio); y < qRound(to * ratio); ++y, ++count)
            sum += QColor(drawn.pixel(x, y)).lightness();
        return count ? int(sum / count) : -1;
    };
    // Clear of the thumb's ends, where the drawing may round off.
    const int inThumb = lightness(thumb.top() + 5, thumb.bottom() - 4);
    const int above = lightness(track.top() + 2, thumb.top() - 3);
    const int below = lightness(thumb.bottom() + 4, track.bottom() - 1);
    const int window = bar->palette().color(QPalette::Window).lightness();
    for (const int rest : {above, below}) {
        if (rest < 0)
            continue;
        if (std::abs(inThumb - window) < std::abs(rest - window) + 20)
            return QStringLiteral("thumb %1-%2 lightness %3, track beside it %4, window %5")
                .arg(thumb.top())
                .arg(thumb.bottom())
                .arg(inThumb)
                .arg(rest)
                .arg(window);
    }
    return {};
}

// Drags the thumb of a vertical `bar` by `down` with the left button, as a hand does.
inline void dragThumb(QScrollBar *bar, int down)
{
    const QPoint from = thumbOf(bar).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(bar, from + QPoint(0, down * step / 4));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, down));
}

// What is wrong with how a vertical `bar` reads as a hand scrolls by it: the
// thumb at the top of the track and standing out there at first, the list
// moving on as the thumb is dragged a little, and the thumb at the track's
// bottom and standing out there once dragged to the end. Empty when all holds.
inline QString thumbReadingFault(QScrollBar *bar)
{
    if (thumbOf(bar).top() != trackOf(bar).top())
        return QStringLiteral("at the top: thumb from %1, track from %2").arg(thumbOf(bar).top()).arg(trackOf(bar).top());
    if (const QString misread = misreadThumb(bar); !misread.isEmpty())
        return QStringLiteral("at the top: ") + misread;
    dragThumb(bar, 12);
    if (!QTest::qWaitFor([bar] { return bar->value() > 0; }))
        return QStringLiteral("dragged a little, the list stayed at %1").arg(bar->value());
    dragThumb(bar, trackOf(bar).height());
    if (!QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }))
        return QStringLiteral("dragged to the end, the list stands at %1 of %2").arg(bar->value()).arg(bar->maximum());
    if (thumbOf(bar).bottom() != trackOf(bar).bottom())
        return QStringLiteral("at the end: thumb to %1, track to %2")
            .arg(thumbOf(bar).bottom())
            .arg(trackOf(bar).bottom());
    if (const QString misread = misreadThumb(bar); !misread.isEmpty())
        return QStringLiteral("at the end: ") + misread;
    return {};
}

} // namespace testing
