#pragma once

#include <QEvent>
#include <QLoggingCategory>
#include <QObject>
#include <QWidget>

namespace tessaro {

// Logs once, in category "tessaro.startup" (debug, off by default), when the
// watched window is first exposed on screen. The start-up benchmark enables the
// category and times process start to that line.
class StartupProbe final : public QObject {
public:
    explicit StartupProbe(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Expose) {
            static const QLoggingCategory category("tessaro.startup", QtWarningMsg);
            qCDebug(category) << "first window shown";
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace tessaro
