#pragma once

#include "theme.h"

#include <QColor>
#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace testing {

// How far the ink of `button`'s label and symbol stands from its fill, drawn
// on the card's colour: the sum of the channel differences of the pixel
// farthest from the fill under its top edge.
inline int inkOnFill(QPushButton *button)
{
    QImage shown(button->size(), QImage::Format_ARGB32);
    shown.fill(tessaro::theme::color(tessaro::ColorRole::CardBackground));
    button->render(&shown);
    const QColor fill = shown.pixelColor(shown.width() / 2, 3);
    int most = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor at = shown.pixelColor(x, y);
            most = std::max(most, std::abs(at.red() - fill.red()) + std::abs(at.green() - fill.green()) +
                                      std::abs(at.blue() - fill.blue()));
        }
    return most;
}

} // namespace testing
