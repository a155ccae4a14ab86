#pragma once

#include <QObject>

class QCoreApplication;
class QMessageBox;

namespace tessaro::kit {

// Makes every message box of the application wide enough for its whole
// window title as the desktop shows it: the title, the application's name
// that the platform appends, and the window's own buttons beside them. A
// message box sizes itself to its text, so a short message under a title
// such as "Save Error" left the window manager to cut the title in the
// middle. Their buttons show words alone, without a style's icon on a
// standard one, as the kit's questions do. Install once at start-up; the
// filter is a child of the application.
class MessageBoxTitles : public QObject {
    Q_OBJECT
public:
    static void install(QCoreApplication *application);
    // The width a message box needs for its title; at most the screen's.
    static int titleWidth(const QMessageBox &box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace tessaro::kit
