#include "save_key.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace tessaro::kit {

namespace {
const QString kWindowKeyName = QStringLiteral("windowSaveKey");

QWidget *windowOf(const QShortcut *key)
{
    auto *holder = qobject_cast<QWidget *>(key->parent());
    return holder ? holder->window() : nullptr;
}

// A window taken into another keeps its key, which then serves the window
// it is in: one is looked for anywhere in the window before one is made.
QShortcut *windowKeyOf(QWidget *window)
{
    for (QShortcut *key : window->findChildren<QShortcut *>(kWindowKeyName))
        if (windowOf(key) == window)
            return key;
    return nullptr;
}
} // namespace

SaveKey::SaveKey(QWidget *editor, Editor parts)
    : QObject(editor)
    , m_parts(std::move(parts))
{
    editor->installEventFilter(this);
    if (editor->isVisible())
        joinWindowKey();
}

QWidget *SaveKey::editor() const
{
    return static_cast<QWidget *>(parent());
}

bool SaveKey::eventFilter(QObject *watched, QEvent *event)
{
    // Shown, an editor is in the window it is used in.
    if (watched == parent() && event->type() == QEvent::Show)
        joinWindowKey();
    return QObject::eventFilter(watched, event);
}

void SaveKey::joinWindowKey()
{
    QWidget *window = editor()->window();
    if (m_windowKey && windowOf(m_windowKey) == window)
        return;
    m_windowKey = windowKeyOf(window);
    if (m_windowKey)
        return;
    auto *key = new QShortcut(QKeySequence::Save, window);
    key->setObjectName(kWindowKeyName);
    key->setContext(Qt::WindowShortcut);
    key->setAutoRepeat(false);
    connect(key, &QShortcut::activated, key, [key] { pressedIn(windowOf(key)); });
    m_windowKey = key;
}

void SaveKey::pressedIn(QWidget *window)
{
    if (!window)
        return;
    QList<SaveKey *> pending;
    for (SaveKey *key : window->findChildren<SaveKey *>())
        if (key->editor()->window() == window && key->editor()->isVisible() && key->m_parts.pending())
            pending.append(key);
    QList<SaveKey *> outermost;
    for (SaveKey *key : std::as_const(pending)) {
        const bool inner = std::any_of(pending.cbegin(), pending.cend(), [key](const SaveKey *other) {
            return other != key && other->editor()->isAncestorOf(key->editor());
        });
        if (!inner)
            outermost.append(key);
    }
    QWidget *focus = QApplication::focusWidget();
    SaveKey *chosen = nullptr;
    for (SaveKey *key : std::as_const(outermost))
        if (focus && (key->editor() == focus || key->editor()->isAncestorOf(focus)))
            chosen = key;
    if (!chosen && outermost.size() == 1)
        chosen = outermost.first();
    if (chosen)
        chosen->m_parts.save();
}

} // namespace tessaro::kit
