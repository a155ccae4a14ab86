#pragma once

#include "layout_calculation_service.h"

#include <QUrl>
#include <QWidget>

#include <memory>

namespace tessaro {

namespace motion {
class HoverMotion;
class Tween;
} // namespace motion

class AppScreenshots;

// The card through which image files enter the screenshot set: drop them on it, or click
// it to pick them. Each accepted file becomes a pending screenshot that uploads at once.
// A drop the entity cannot take (not local images of at most 10 MB, or more than fit) is
// refused as a whole and the reason reported through the entity.
class AddScreenshotCard final : public QWidget {
    Q_OBJECT
public:
    AddScreenshotCard(std::shared_ptr<AppScreenshots> entity, const CardLayout &cardLayout, QWidget *parent = nullptr);

    void setCardLayout(const CardLayout &layout);
    // Starts one upload per file, in list order, without waiting for them; false when
    // the drop is refused.
    bool handleDroppedURLs(const QList<QUrl> &urls);

    bool isHovered() const;
    bool isDragOver() const { return m_dragOver; }
    QString platformLabel() const;
    QString sizeLine() const;
    QString moreSizesLine() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void openFileDialog();

    std::weak_ptr<AppScreenshots> m_entity;
    CardLayout m_layout;
    motion::HoverMotion *m_hover = nullptr;
    motion::Tween *m_drag = nullptr;
    bool m_dragOver = false;
};

} // namespace tessaro
