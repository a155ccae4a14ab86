#pragma once

#include "app_screenshot.h"
#include "card_shadow.h"
#include "layout_calculation_service.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace tessaro {

namespace motion {
class HoverMotion;
class LoopMotion;
class Tween;
} // namespace motion

class AppIconLoader;
class LocalImageLoader;

// One screenshot in the grid: its image (the local file, else a thumbnail of the uploaded
// asset, else a placeholder), an overlay for the upload or processing state, and in edit
// mode while the pointer is over it the file details and a delete button. It only reads
// the screenshot; deleting and retrying are the actions the grid hands in.
class ScreenshotCard final : public QWidget {
    Q_OBJECT
public:
    ScreenshotCard(AppScreenshotPtr screenshot, const CardLayout &cardLayout, bool isEditMode,
                   std::function<void()> onDelete, std::function<void()> onRetry, AppIconLoader *thumbnails,
                   LocalImageLoader *localImages, QWidget *parent = nullptr);
    ~ScreenshotCard() override;

    const AppScreenshotPtr &screenshot() const { return m_screenshot; }
    void setCardLayout(const CardLayout &layout);
    // Drawn while a dragged card is over this one.
    void setDropTarget(bool active);
    bool isDropTarget() const { return m_dropTarget; }
    void setDragging(bool dragging);

    // What the card shows, for tests and accessibility.
    enum class Overlay { none, uploadProgress, deliveryError, failedUpload, processing, incompleteUpload };
    Overlay overlay() const;
    QString overlayTitle() const;
    QString overlayMessage() const;
    // The message as drawn on the card: wrapped to its panel, at most three lines, the
    // last ending in an ellipsis when the message is longer.
    QStringList overlayMessageLines() const;
    bool isHovered() const { return m_hovered; }
    // The upload overlay's turning symbol and travelling highlight; runs only
    // while the card shows an upload in progress.
    bool isAnimating() const;
    // Where the turning symbol is drawn, the one part of the card its frames repaint;
    // empty while no symbol turns.
    QRect spinnerArea() const;
    // The travelling highlight alone: while the upload is pending or under way.
    bool isShimmering() const;
    // How far each eased look has come, 0 to 1: the dragged look (faint, a little
    // smaller), the drop highlight, the state overlay fading in, and the info panel.
    qreal dragProgress() const;
    qreal dropTargetProgress() const;
    qreal overlayProgress() const;
    qreal infoPanelProgress() const;
    // Whether anything of the card's own is easing now.
    bool isEasing() const;
    // The shadow the grid draws under the card: wider and deeper under the pointer.
    const CardShadow &shadow() const { return m_shadow; }

signals:
    void shadowChanged();

public:
    // The image drawn now; null while it is still being decoded or fetched.
    const QPixmap &image() const { return m_image; }
    // Whether the image is still on its way: being decoded, or fetched from its address.
    bool isLoadingImage() const { return m_image.isNull() && !m_imageFailed; }
    void setHovered(bool hovered);
    // The card the user just dropped, come to rest under the pointer that dropped it, takes
    // the hover (and its delete button) at once: the window would tell it only at the
    // pointer's next move.
    void takeRestingPointer();
    QToolButton *deleteButton() const { return m_delete; }
    QPushButton *retryButton() const { return m_retry; }
    bool showsInfoPanel() const;
    QString infoLine() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private slots:
    void thumbnailFinished(const QUrl &url);
    void localImageFinished(const QString &path);

private:
    class Gear;
    // The face, or of it only what lies in `dirty` (card coordinates) when that is given.
    void paintFace(QPainter &painter, const QRect &dirty = QRect());
    void followGear();
    void refresh();
    void loadImage();
    void paintImage(QPainter &painter, const QRectF &rect);
    void paintPlaceholder(QPainter &painter, const QRectF &rect, bool withGradient);
    void paintOverlay(QPainter &painter, const QRectF &rect, Overlay shown, const QString &title,
                      const QRect &dirty);
    QString overlayTitle(Overlay shown) const;
    QString overlayMessage(Overlay shown) const;
    QStringList overlayMessageLines(Overlay shown, qreal width) const;
    QRectF overlayPanel(const QRectF &rect, Overlay shown) const;
    void followOverlay(Overlay shown);
    void updateShadow();
    void paintInfoPanel(QPainter &painter, const QRectF &rect);
    void placeButtons();

    AppScreenshotPtr m_screenshot;
    CardLayout m_layout;
    bool m_editMode;
    QPointer<AppIconLoader> m_thumbnails;
    QPointer<LocalImageLoader> m_localImages;
    QToolButton *m_delete;
    QPushButton *m_retry;
    QPixmap m_image;
    // The card's face as last drawn: m_image scaled to the card on its background, with
    // the rounded corners cut, in device pixels; made again only when one of them changes.
    QPixmap m_displayCopy;
    QString m_displayCopyKey;
    // How many lines the overlay's message takes in its panel, for the message, width and
    // font it was counted for.
    struct PanelLines {
        QString message;
        qreal width = -1;
        QFont font;
        int count = 0;
    };
    mutable PanelLines m_panelLines;
    QString m_imageSource;
    bool m_imageFailed = false;
    bool m_hovered = false;
    motion::HoverMotion *m_hover = nullptr;
    bool m_dropTarget = false;
    bool m_dragging = false;
    Gear *m_gear = nullptr;
    motion::LoopMotion *m_spin = nullptr;
    motion::LoopMotion *m_shimmer = nullptr;
    motion::Tween *m_drag = nullptr;
    motion::Tween *m_target = nullptr;
    motion::Tween *m_info = nullptr;
    // The overlay shown now fades in; the one it replaced fades out over it.
    Overlay m_shownOverlay = Overlay::none;
    motion::Tween *m_overlayIn = nullptr;
    Overlay m_leavingOverlay = Overlay::none;
    QString m_leavingTitle;
    motion::Tween *m_overlayOut = nullptr;
    bool m_deleteWanted = false;
    CardShadow m_shadow;
};

} // namespace tessaro
