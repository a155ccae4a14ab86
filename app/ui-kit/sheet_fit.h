#pragma once

#include <QSize>

class QWidget;

namespace tessaro::kit {

// Gives a sheet (a dialog over the window) the size it would like where the
// screen has room for it, and otherwise as much as the screen's available
// area holds, title bar and borders included; as it opens it is moved wholly
// inside that area. The sheet keeps its size while it is open. Its content
// must scroll (or shrink) where the sheet comes out smaller than `preferred`.
// In place of setFixedSize(preferred):
//
//     kit::fitSheetToScreen(this, QSize(600, 600));
void fitSheetToScreen(QWidget *sheet, QSize preferred);

// The room the screen that `widget` is on (or would open on) offers a window's
// contents, with an allowance for the window's frame until it has one.
QSize sheetRoom(const QWidget *widget);

} // namespace tessaro::kit
