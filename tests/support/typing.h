#pragma once

#include "pointer_events.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace testing {

// Where typed text goes in a field: after what it holds, or over all of it.
enum class Typed { atEnd, overAll };

// Types `text` into `field` as the user does: a click on it where a click
// reaches it (the caller has brought it into sight), the caret to the end of
// what it holds (or all of it selected), then the keys one by one. False when
// the click never reached the field or the field never took the focus.
inline bool type(QWidget *field, const QString &text, Typed where = Typed::atEnd)
{
    if (!field->hasFocus()) {
        if (!clickWhenReachable(field))
            return false;
        if (!QTest::qWaitFor([field] { return field->hasFocus(); }, 5000))
            return false;
    }
    if (where == Typed::overAll) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    } else if (qobject_cast<QTextEdit *>(field) || qobject_cast<QPlainTextEdit *>(field)) {
        // The end of the whole text in a field of many lines.
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    } else {
        // A line field has no use for Ctrl+End: it would reach the window's
        // shortcuts and the widgets around the field, which a user's End
        // never does.
        QTest::keyClick(field, Qt::Key_End);
    }
    QTest::keyClicks(field, text);
    return true;
}

} // namespace testing
