#pragma once

#include "card_shadow.h"

#include <QAbstractButton>
#include <QColor>
#include <QPair>
#include <QToolButton>

class QFontMetrics;
class QPainter;

#include <chrono>
#include <optional>

namespace tessaro {

namespace motion {
class HoverMotion;
class Tween;
} // namespace motion

namespace kit {
class MovedHover;
} // namespace kit

// The rounded floating card the submit and cancel controls are drawn as:
// a gradient when it invites a click, a neutral material otherwise, and a
// light wash while hovered (only where hovering means something). The card
// grows a little under the pointer and more while busy; it keeps `kRoom`
// free around its shape for that and for its shadow, so its layout adds
// `kRoom` to its margins.
//
// One card takes the other's place by itself (a submission lands, a review
// is withdrawn), where the pointer may rest: it is drawn hovered only once
// the pointer moves on it, and a press before the pointer moves from where it
// rested as the card showed reaches nothing.
class FloatingCard : public QAbstractButton, public motion::ShadowCaster {
    Q_OBJECT
public:
    static constexpr int kRoom = 10;

    explicit FloatingCard(QWidget *parent = nullptr);
    ~FloatingCard() override;

    void setGradient(std::optional<QPair<QColor, QColor>> gradient);
    // Eases the background in from `look`, the one the card that stood in
    // its place had (none: the neutral material).
    void easeFrom(const std::optional<QPair<QColor, QColor>> &look);
    // How long a change of background takes (0.3 s unless set).
    void setChangeDuration(std::chrono::milliseconds duration);
    std::chrono::milliseconds changeDuration() const;
    const std::optional<QPair<QColor, QColor>> &gradient() const { return m_gradient; }
    // How far the background has come from the previous look to the current
    // one: 0 just changed, 1 at rest.
    qreal changeProgress() const;
    void setHoverEnabled(bool enabled);
    bool isHovered() const;
    // Busy (submitting or cancelling): held at its larger size.
    void setBusy(bool busy);
    motion::HoverMotion *motion() const { return m_motion; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    motion::CardShadow cardShadow() const override;

signals:
    void hoveredChanged(bool hovered);

protected:
    // Only the drawn card is the button, not the room for its shadow.
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;
    void shadowHostingChanged() override { update(); }

private:
    void paintBackground(QPainter &p, const QRectF &r, const std::optional<QPair<QColor, QColor>> &gradient) const;
    void refreshHover();

    std::optional<QPair<QColor, QColor>> m_gradient;
    std::optional<QPair<QColor, QColor>> m_previousGradient;
    motion::HoverMotion *m_motion;
    // 0 → 1 while the background changes from the previous look to the new.
    motion::Tween *m_change;
    kit::MovedHover *m_pointer = nullptr;
    // Whether hovering means something now (setHoverEnabled()).
    bool m_hoverWanted = true;
};

// The forward arrow on a card. It moves `kNudge` points toward the trailing
// edge while the card is hovered, inside a frame that keeps that room, so the
// row beside it stays put.
class NudgeArrow final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kNudge = 2;

    NudgeArrow(const QColor &color, int symbolSize, int frameSize, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setNudged(bool nudged);
    // How far the arrow is moved now, 0 to `kNudge`.
    qreal offset() const;
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    int m_symbolSize;
    motion::Tween *m_nudge;
};

// The round info button on a card: a faint white circle fades in under its
// symbol while the pointer is over it, and the symbol brightens.
class HoverCircleButton final : public QToolButton {
    Q_OBJECT
public:
    explicit HoverCircleButton(QWidget *parent = nullptr);

    void setSymbolColor(const QColor &color);
    bool isHovered() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    motion::HoverMotion *m_motion;
    QColor m_color = Qt::white;
};

// A compact card's lines: `text` broken between words where it is wider
// than `width`, each line as long as fits (a word longer stands alone).
QString cardLinesAt(const QFontMetrics &metrics, const QString &text, int width);

} // namespace tessaro
