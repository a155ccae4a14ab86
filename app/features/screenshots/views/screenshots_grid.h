#pragma once

#include "app_screenshot.h"
#include "drag_reorder_controller.h"
#include "layout_calculation_service.h"

#include <QEasingCurve>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QKeyEvent;

#include <chrono>
#include <memory>
#include <optional>

namespace tessaro {

class AddScreenshotCard;
class AppIconLoader;
class AppScreenshots;
class LocalImageLoader;
class ScreenshotCard;

// The screenshots of the entity's current display type as a grid of cards sized for the
// platform and the width at hand. In edit mode completed screenshots can be dragged onto
// another card to reorder them (an unsaved change of the entity), any card that may be
// deleted offers its delete button, and the add card sits below the grid (or leads it, where
// the screenshots came in under a pointer resting on it).
class ScreenshotsGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kDragMimeType = "application/x-tessaro-screenshot";

    ScreenshotsGrid(std::shared_ptr<AppScreenshots> entity, bool isEditMode, QWidget *parent = nullptr);

    const ResponsiveGridLayout &gridLayout() const { return m_layout; }
    QList<ScreenshotCard *> cards() const { return m_cards; }
    AddScreenshotCard *addCard() const { return m_addCard; }
    DragReorderController *dragController() const { return m_drag; }
    LocalImageLoader *localImages() const { return m_localImages; }
    // The question a delete of an uploaded screenshot asks first, while it is open.
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }

    // What a drag of the card at `from` released on the card at `to` does, without the
    // platform's drag loop: the same steps the drag events take.
    bool dragCard(int from, int to);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    void confirmDelete(const AppScreenshotPtr &screenshot);
    void relayout(std::chrono::milliseconds duration, const QEasingCurve &curve);
    void place(QWidget *card, QPoint target, std::chrono::milliseconds duration, const QEasingCurve &curve);
    int contentHeight(const ResponsiveGridLayout &layout) const;
    ResponsiveGridLayout layoutFor(int width) const;
    int cardIndexAt(const QPoint &position) const;
    void startDrag(int index);
    void applyMove(const ListMove &move);
    // Moves a card `step` places, as dropping it on that card would; false when it may not.
    bool moveCard(ScreenshotCard *card, int step);
    // Whether `key` is one of a focused card's keys, and when `act`, does what it asks.
    bool handleKey(ScreenshotCard *card, QKeyEvent *key, bool act);
    void showDragState();
    // The card just dropped takes the resting pointer once it stands in its new place.
    void settleDropped(QWidget *card);
    // Repaints where `card`'s shadow was and where it is now.
    void followShadow(QWidget *card);

    std::shared_ptr<AppScreenshots> m_entity;
    bool m_editMode;
    ResponsiveGridLayout m_layout;
    QList<ScreenshotCard *> m_cards;
    AddScreenshotCard *m_addCard = nullptr;
    DragReorderController *m_drag;
    AppIconLoader *m_thumbnails;
    LocalImageLoader *m_localImages;
    QPoint m_pressPosition;
    QPointer<ScreenshotCard> m_pressedCard;
    QPointer<QMessageBox> m_deleteConfirmation;
    QHash<QWidget *, QRect> m_shadowAreas;
    // The add card takes the first place and the cards follow it: the set's screenshots came
    // in while the pointer rested on it, and it stays where it stood. Until another display
    // type is shown.
    bool m_addCardLeads = false;
    // The screenshot whose card the user just dropped, until it comes to rest.
    std::optional<QString> m_droppedId;
};

} // namespace tessaro
