#pragma once

#include <QSize>

class QWidget;

namespace tessaro::kit {

// Gives a sheet (a dialog over the window) the size it would like where
// there is room for it, and otherwise as much as the room holds, title bar
// and borders included: the room is the window it opens over, within that
// window's screen's available area (the screen's area alone while it has no
// window showing, and across a window too small to hold a usable sheet). As
// it opens it is moved wholly inside that room. The sheet keeps its size while it is open. Its content
// must scroll (or shrink) where the sheet comes out smaller than `preferred`.
// In place of setFixedSize(preferred):
//
//     kit::fitSheetToScreen(this, QSize(600, 600));
void fitSheetToScreen(QWidget *sheet, QSize preferred);

// The room a sheet's contents have by that rule, with an allowance for the
// sheet's frame until it has one.
QSize sheetRoom(const QWidget *widget);

} // namespace tessaro::kit
