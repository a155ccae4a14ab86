#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPair>

#include <optional>

namespace tessaro {

// The rounded floating card the submit and cancel controls are drawn as:
// a gradient when it invites a click, a neutral material otherwise, and a
// light wash while hovered (only where hovering means something).
class FloatingCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit FloatingCard(QWidget *parent = nullptr);

    void setGradient(std::optional<QPair<QColor, QColor>> gradient);
    const std::optional<QPair<QColor, QColor>> &gradient() const { return m_gradient; }
    void setHoverEnabled(bool enabled);
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    std::optional<QPair<QColor, QColor>> m_gradient;
    bool m_hoverEnabled = true;
    bool m_hovered = false;
};

} // namespace tessaro
