#pragma once

#include "theme.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

namespace tessaro::kit {

// A floating card that keeps room around its shape for a shadow records that
// room (a QMargins) under this property, so whatever hosts it can tell the
// drawn card from the shadow around it.
inline constexpr char kShadowMarginsProperty[] = "shadowMargins";

// The colour a validation presentation names: "green", "blue", "orange" and
// "red" exactly as written; anything else (other letter case, empty) is gray.
QColor colorFromName(const QString &name);

// `base` with its own alpha multiplied by `opacity`, so a translucent role
// (the quaternary fill) keeps its translucency when tinted further.
QColor faded(const QColor &base, qreal opacity);

// The faint neutral fill of fields and information rows: the primary text
// colour at 10 %, which reads as a light wash on light and dark panels alike.
QColor quaternaryFill(qreal opacity);

// How much of its colours a button keeps while it cannot be pressed: the
// same for every button of a bar or prompt, so an unavailable one reads as
// unavailable beside one that is not, in its label as much as its fill.
inline constexpr qreal kUnavailableOpacity = 0.5;

// The look of a filled push button of a bar or prompt (no frame, rounded):
// `fill` under a `text` label, and while it cannot be pressed both faded by
// kUnavailableOpacity. A button that is off while it works (a Save while it
// saves) shows that state instead, in `busyFill` under `busyText`. The
// application's focus ring stays the one sign of the focus: the style's own
// focus frame is not drawn inside it.
QString filledButtonStyle(const QColor &fill, const QColor &text, const QColor &busyFill = {},
                          const QColor &busyText = {});

// The rule a push button's own style sheet ends with for while it cannot be
// pressed: its `fill`, `text` and, where it has one, `border` faded by
// kUnavailableOpacity, as those of a filled button are.
QString unavailableButtonRule(const QColor &fill, const QColor &text, const QColor &border = {});

QFont font(TextStyle style, QFont::Weight weight = QFont::Normal, bool italic = false);
QFont monospacedFont(TextStyle style);

// A word-wrapping label with the given style and colour; texts from data are
// shown as plain text, never as rich text.
QLabel *makeLabel(const QString &text, TextStyle style, const QColor &color, QWidget *parent = nullptr,
                  QFont::Weight weight = QFont::Normal);
void setTextColor(QWidget *widget, const QColor &color);

// A rounded panel: fill, then a stroke of `strokeWidth` inside the rectangle.
// `dirty`, the part being repainted (a paint event's bounding rectangle), lets
// a repaint that lies wholly on the flat inside skip the rounded outline.
void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &stroke,
                qreal strokeWidth = 1.0, const QRect &dirty = QRect());
// The card look: a faint shadow 2 below, the card fill and a hairline at 8 %.
void paintCard(QPainter &painter, const QRectF &rect, qreal radius = 16.0, const QRect &dirty = QRect());

// Space a card leaves around its panel for its shadow.
inline constexpr int kShadowMargin = 4;

} // namespace tessaro::kit
