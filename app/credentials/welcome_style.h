#pragma once

#include "theme.h"

#include <QColor>
#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace tessaro::welcome_style {

// The shared look of the welcome screens. Colours come from the theme; the
// faint "quaternary" fills are the primary text colour at low opacity.
QColor quaternaryFill();

QLabel *textLabel(const QString &text, TextStyle style, ColorRole color, QWidget *parent, bool bold = false);
QLabel *symbolLabel(const QString &symbol, int pointSize, const QColor &tint, QWidget *parent);
void setTextColor(QWidget *widget, const QColor &color);

// Whether the welcome screens animate. Off, they show their final state at
// once (tests and screenshots switch them off).
bool animationsEnabled();
void setAnimationsEnabled(bool enabled);

// Whether the user can be watching `widget`: it is shown and its window is the
// active one. Ambient motion runs only then, so a window in the background, or
// minimised, or hidden costs nothing.
bool isWatched(const QWidget *widget);


// `widget` as wide as offered up to `maxWidth`, centred in wider space.
QHBoxLayout *centered(QWidget *widget, int maxWidth);

} // namespace tessaro::welcome_style
