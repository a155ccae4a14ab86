#pragma once

#include "card_shadow.h"
#include "layout_calculation_service.h"

#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <memory>

class QPainter;

namespace tessaro {

namespace motion {
class HoverMotion;
class Tween;
} // namespace motion

class AppScreenshots;

// The card through which image files enter the screenshot set: drop them on it, or click
// it (or press Return or Space on it) to pick them. Each accepted file becomes a pending
// screenshot that uploads at once. Each file is checked before it is reserved; the files
// refused are named, with the reason, in the batch's report to the entity (shown once, with
// the set they were given for), while the good ones of the same drop go ahead.
class AddScreenshotCard final : public QWidget {
    Q_OBJECT
public:
    AddScreenshotCard(std::shared_ptr<AppScreenshots> entity, const CardLayout &cardLayout, QWidget *parent = nullptr);

    void setCardLayout(const CardLayout &layout);
    // Checks the files, then starts one upload per accepted file in list order, without
    // waiting for them; false when there is nothing to check.
    bool handleDroppedURLs(const QList<QUrl> &urls);

    bool isHovered() const;
    bool isDragOver() const { return m_dragOver; }
    // The card's scale about its centre now: eased toward 1.01 under the pointer and 1.02
    // while files are dragged over it.
    qreal cardScale() const;
    // The shadow the grid draws under the card.
    const CardShadow &shadow() const { return m_shadow; }
    QString platformLabel() const;
    QString sizeLine() const;
    QString moreSizesLine() const;
    // Why files cannot be added now (the list of screenshots is not known); empty while
    // they can. The card is disabled and says so.
    QString heldReason() const;

    QSize sizeHint() const override;

signals:
    void shadowChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openFileDialog();
    void updateShadow();
    void paintCard(QPainter &painter);
    void followHeld();

    std::weak_ptr<AppScreenshots> m_entity;
    CardLayout m_layout;
    motion::HoverMotion *m_hover = nullptr;
    motion::Tween *m_drag = nullptr;
    bool m_dragOver = false;
    CardShadow m_shadow;
    // The plus symbol as last drawn, so a repaint at rest renders no vector image.
    QPixmap m_plus;
    QString m_plusKey;
    // The card as drawn at rest, copied while nothing moves.
    QPixmap m_resting;
    QString m_restingKey;
};

} // namespace tessaro
