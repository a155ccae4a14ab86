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
// it is in: the keys are looked for anywhere in the window before one is
// made, the window's own first.
QList<QShortcut *> windowKeysOf(QWidget *window)
{
    QList<QShortcut *> keys;
    for (QShortcut *key : window->findChildren<QShortcut *>(kWindowKeyName))
        if (windowOf(key) == window)
            keys.insert(key->parent() == window ? 0 : keys.size(), key);
    return keys;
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
    QList<QShortcut *> keys = windowKeysOf(window);
    if (!keys.isEmpty()) {
        keys.takeFirst();
        // Two keys in one window make the press ambiguous and neither saves:
        // one a window taken in brought along goes. Its sequence goes at
        // once, as its press may be what is being handled.
        for (QShortcut *surplus : std::as_const(keys)) {
            surplus->setObjectName(QString());
            surplus->setKey(QKeySequence());
            surplus->deleteLater();
        }
        return;
    }
    auto *key = new QShortcut(QKeySequence::Save, window);
    key->setObjectName(kWindowKeyName);
    key->setContext(Qt::WindowShortcut);
    key->setAutoRepeat(false);
    connect(key, &QShortcut::activated, key, [key] { pressedIn(windowOf(key)); });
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
