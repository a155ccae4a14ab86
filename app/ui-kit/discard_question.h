#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace tessaro::kit {

// A save on its way cannot be discarded: `discard` is off while `saving`,
// and says why where the user looks rather than asking and then refusing.
void holdDiscardWhileSaving(QAbstractButton *discard, bool saving);

// The one question every Discard asks before unsaved edits go, as they cannot
// be brought back: the same title, text and buttons wherever it is asked,
// with what it throws away named. It opens window-modal over `parent`'s
// window, Enter and Escape keep the edits, and `discard` runs only on
// "Discard Changes", never once `parent` is gone. A `note`, when given, says
// below the question what else goes with the changes. Kept edits get the
// focus back on `askedBy` (the Discard pressed), or where that has gone, on
// the field being edited when it was pressed. Discarded, the focus goes to
// the field, brought into sight as the input that pressed `askedBy` lets:
// by keys it comes into sight, a click leaves the page still under the
// pointer.
// After a save whose outcome is not known, for the sections named in
// `outcomeUnknownOf`, those changes may be stored already: the question says
// that App Store Connect is checked first for them and what arrived there
// stays, not that all of it goes for good. Only they are named for the
// check: a section whose save was refused holds nothing of it.
// `discard` says whether it was done: the tracker refuses while a save runs
// (one may start while the question is open), and the user is then told to
// wait for it, with nothing discarded.
QMessageBox *askToDiscard(QWidget *parent, const QString &changesTo, std::function<bool()> discard,
                          const QString &note = {}, QWidget *askedBy = nullptr,
                          const QString &outcomeUnknownOf = {});

} // namespace tessaro::kit
