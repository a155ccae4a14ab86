#pragma once

#include <QColor>
#include <QFont>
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

// The Fusion palette of the whole application in the given appearance.
QPalette applicationPalette(Appearance appearance);

} // namespace theme

} // namespace tessaro
