#pragma once

#include "tween.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessaro::motion {

// Follows the pointer over a widget (and the mouse button pressed on it) and
// eases a hover and a press progress between 0 and 1. The widget reads them
// while painting: `scale()` for its painted shape, `progress()` to blend
// colours, shadows and strokes. Both stop once they reach their target.
class HoverMotion final : public QObject {
    Q_OBJECT
public:
    explicit HoverMotion(QWidget *widget, std::chrono::milliseconds duration = 200ms,
                         const QEasingCurve &curve = easeInOut());

    // The motion a widget already carries, or null.
    static HoverMotion *of(const QWidget *widget);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    qreal progress() const { return m_hover.value(); }
    qreal pressProgress() const { return m_press.value(); }
    bool isRunning() const { return m_hover.isRunning() || m_press.isRunning() || m_held.isRunning(); }

    // While off, the pointer changes nothing and the widget rests unhovered.
    void setEnabled(bool enabled);
    // The window tells the widget of the pointer only as the pointer moves: a
    // widget moved under a pointer at rest, or from under it, takes or ends
    // the hover here, by where the pointer is now.
    void followPointer();
    bool isEnabled() const { return m_enabled; }

    void setHoverScale(qreal scale) { m_hoverScale = scale; }
    void setPressScale(qreal scale) { m_pressScale = scale; }
    // A scale that wins over hover and press while set (a card that is busy).
    void setHeldScale(std::optional<qreal> scale);
    qreal scale() const;

    Tween *hoverTween() { return &m_hover; }
    Tween *pressTween() { return &m_press; }

signals:
    void hoveredChanged(bool hovered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    QPointer<QWidget> m_widget;
    Tween m_hover;
    Tween m_press;
    Tween m_held;
    std::optional<qreal> m_heldScale;
    qreal m_hoverScale = 1;
    qreal m_pressScale = 1;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_enabled = true;
};

// One-line motion for a card: `motion::hoverScale(card, 1.02)` makes (or
// reuses) the card's HoverMotion and sets its hover scale.
HoverMotion *hoverMotion(QWidget *widget, std::chrono::milliseconds duration = 200ms,
                         const QEasingCurve &curve = easeInOut());
HoverMotion *hoverScale(QWidget *widget, qreal scale, std::chrono::milliseconds duration = 200ms,
                        const QEasingCurve &curve = easeInOut());
HoverMotion *pressScale(QWidget *widget, qreal scale, std::chrono::milliseconds duration = 120ms);

} // namespace tessaro::motion
