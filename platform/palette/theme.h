#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPalette>

namespace tessaro {

// The named colours the screens use. Translucent materials of the original
// design become flat tinted panels (CardBackground, ControlBackground).
enum class ColorRole {
    PrimaryText,
    SecondaryText,
    TertiaryText,
    Accent,
    Red,
    Orange,
    Yellow,
    Green,
    Blue,
    Purple,
    Pink,
    Teal,
    Indigo,
    Mint,
    Gray,
    WindowBackground,
    CardBackground,
    ControlBackground,
    Separator,
};

// The type scale, from the largest title down to the smallest caption.
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Subheadline,
    Body,
    Callout,
    Footnote,
    Caption,
    Caption2,
};

enum class Appearance { Light, Dark };

namespace theme {

// The appearance the running application shows, read from its palette.
Appearance currentAppearance();

QColor color(ColorRole role, Appearance appearance);
// In the current appearance.
QColor color(ColorRole role);

// `color` at `opacity` (0–1), for tinted backgrounds such as a red field at 10 %.
QColor withOpacity(const QColor &color, qreal opacity);

QFont font(TextStyle style);

// Fills that carry white text: filled buttons, count badges and the filled
// cards' gradients. Each keeps its tint's hue, deepened where needed so that
// white text, and white at 90 %, read at 4.5:1 or better on it, also under
// the 10 % white a hovered fill lays over it, in either appearance.
QList<ColorRole> filledRoles();
QColor filledColor(ColorRole tint, Appearance appearance);
QColor filledColor(ColorRole tint);
// Any colour deepened in its hue the same way.
QColor filledColor(const QColor &tint);
// The lighter and the deeper stop of a filled card's diagonal gradient.
QPair<QColor, QColor> filledGradient(ColorRole tint, Appearance appearance);
QPair<QColor, QColor> filledGradient(ColorRole tint);
// The lowest contrast of white text (and white at 90 %) on `fill`, plain or
// under a hovered fill's 10 % white.
double whiteTextContrast(const QColor &fill);

// The Fusion palette of the whole application in the given appearance.
QPalette applicationPalette(Appearance appearance);

} // namespace theme

} // namespace tessaro
