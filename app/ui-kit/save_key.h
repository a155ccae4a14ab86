#pragma once

#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace tessaro::kit {

// The platform's Save key for one editor: a page, a sheet, a form. Each
// window has one key for all the editors in it, so two editors never make
// the key ambiguous, and a held key saves once, on its press. It saves the
// outermost editor with changes that holds the focus (the page over its
// sections), or, with the focus in none of them (on a control beside the
// editor, or nowhere after a click), the one editor of the window that has
// changes.
class SaveKey : public QObject {
    Q_OBJECT
public:
    struct Editor {
        // Whether the editor has something to save, or is saving it.
        std::function<bool()> pending;
        // Saves as the editor's own Save does, and only while that is on.
        // The key saves only the outermost editor with changes: an editor
        // that holds others saves what they hold too.
        std::function<void()> save;
    };

    // Lives as a child of `editor`; deleting it takes the editor off the key.
    SaveKey(QWidget *editor, Editor parts);

    QWidget *editor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's key, made by the first of its editors shown.
    void joinWindowKey();
    static void pressedIn(QWidget *window);

    Editor m_parts;
};

} // namespace tessaro::kit
