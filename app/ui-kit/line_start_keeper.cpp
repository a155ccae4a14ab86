#include "line_start_keeper.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace tessaro::kit {

LineStartKeeper::LineStartKeeper(QLineEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &LineStartKeeper::textSet);
}

void LineStartKeeper::textSet()
{
    if (!m_edit->hasFocus())
        showStart();
}

void LineStartKeeper::showStart()
{
    m_caret = m_edit->cursorPosition();
    m_edit->setCursorPosition(0);
}

void LineStartKeeper::returnCaret()
{
    const int caret = std::exchange(m_caret, -1);
    // A caret placed or a text selected meanwhile is where typing goes.
    if (caret < 0 || m_edit->cursorPosition() != 0 || m_edit->hasSelectedText())
        return;
    m_edit->setCursorPosition(std::min(caret, int(m_edit->text().size())));
}

bool LineStartKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A field deleted while it has the focus is told it lost it from inside
    // its base class's destructor, when it is no longer a line edit.
    if (watched != m_edit || !qobject_cast<QLineEdit *>(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            showStart();
        break;
    }
    // Before the field's own handling, which may place the caret anew (a
    // click, or Tab selecting the whole text).
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::InputMethod: returnCaret(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro::kit
