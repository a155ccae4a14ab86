#pragma once

#include "theme.h"

#include <QColor>
#include <QPair>
#include <QRectF>
#include <QString>

#include <functional>

class QLabel;
class QPainter;
class QWidget;

namespace tessaro::readiness {

// Every word's first letter upper case and its other letters lower case:
// "app name" -> "App Name", "appName" -> "Appname".
QString capitalized(const QString &text);

// How an issue calls a field: the title the editor shows for it (`titles`),
// else its name made readable ("appName" -> "App Name").
QString fieldTitle(const std::function<QString(const QString &)> &titles, const QString &fieldName);

// The two colours of the filled submit cards; white text reads on both.
QPair<QColor, QColor> greenGradient();
QPair<QColor, QColor> blueGradient();
QPair<QColor, QColor> redGradient();
QPair<QColor, QColor> orangeGradient();

// A rounded panel filled top-leading to bottom-trailing with a gradient.
void paintGradientPanel(QPainter &painter, const QRectF &rect, qreal radius, const QPair<QColor, QColor> &colors,
                        const QColor &stroke, qreal strokeWidth);

// A small capsule with text: badges such as "URGENT" or an issue count.
QLabel *makeCapsule(const QString &text, const QColor &textColor, const QColor &fill, TextStyle style,
                    QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

// Only web addresses are handed to the system's handler.
bool isWebAddress(const QUrl &url);

} // namespace tessaro::readiness
