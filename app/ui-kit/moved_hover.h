#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace tessaro::kit {

// Hover that starts with a move of the pointer on the widget. A widget
// brought under a pointer at rest (a sheet opening over it) is sent a
// crossing event though nothing moved onto it; it shows no hover for that,
// only once the pointer moves off the point where it crossed (a move to that
// same point, which some systems send, is no move). A crossing brought by the
// pointer's own move, one that jumps onto the widget, is a hover at once.
// Leaving or hiding ends
// the hover. The widget deletes it in its own destructor, so the widget's
// teardown calls nothing back.
class MovedHover final : public QObject {
    Q_OBJECT
public:
    MovedHover(QWidget *widget, std::function<void(bool)> onHover);
    ~MovedHover() override;
    bool isHovered() const { return m_hovered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered(bool hovered);

    QWidget *m_widget;
    std::function<void(bool)> m_onHover;
    bool m_hovered = false;
    // Where the pointer crossed onto the widget, while it is on it.
    std::optional<QPoint> m_crossedAt;
};

} // namespace tessaro::kit
