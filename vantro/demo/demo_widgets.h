#pragma once

#include "theme.h"

#include <QLabel>
#include <QString>

class QFrame;
class QWidget;

namespace vantro::demo {

// Small builders shared by the demonstration screens.
QLabel *textLabel(const QString &text, tessaro::TextStyle style, QWidget *parent = nullptr);
QFont styledFont(tessaro::TextStyle style, QFont::Weight weight);
void setTextColor(QLabel *label, tessaro::ColorRole role);
void setTextColor(QLabel *label, const QColor &color);
// A symbol image at the size of the given text style.
void setSymbol(QLabel *label, const QString &symbolName, const QColor &tint, tessaro::TextStyle style);
QFrame *divider(QWidget *parent = nullptr);
// A filled circle of the given diameter.
QLabel *dot(int diameter, QWidget *parent = nullptr);
void setDotColor(QLabel *dot, const QColor &color);

} // namespace vantro::demo
