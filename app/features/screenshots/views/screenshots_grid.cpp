#include "screenshots_grid.h"

#include "motion.h"

#include "add_screenshot_card.h"
#include "app_screenshots.h"
#include "confirmation_question.h"
#include "local_image_loader.h"
#include "screenshot_card.h"

#include "app_icon_loader.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>

namespace tessaro {

namespace {

QCoro::Task<void> reported(std::shared_ptr<AppScreenshots> entity, QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        entity->reportFailure(what.arg(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<void> retryReported(std::shared_ptr<AppScreenshots> entity, AppScreenshotPtr screenshot)
{
    try {
        co_await entity->retryUpload(screenshot);
    } catch (const std::exception &) {
        // Shown on its card and in its set's report, which the entity keeps.
    }
}

// Room the cards' shadows need at the grid's edges: as far as the add card's drag-over
// shadow reaches past the card grown under the drag, the widest of them.
double shadowRoom(const CardLayout &card)
{
    return std::ceil(motion::shadowReach(2.5 * card.shadowRadius, QPointF(0, 6)) +
                     0.01 * std::max(card.width, card.height));
}

} // namespace

ScreenshotsGrid::ScreenshotsGrid(std::shared_ptr<AppScreenshots> entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
    , m_entity(std::move(entity))
    , m_editMode(isEditMode)
    , m_drag(new DragReorderController(this))
    , m_thumbnails(new AppIconLoader(this))
    , m_localImages(new LocalImageLoader(this))
{
    setObjectName(QStringLiteral("screenshotsGrid"));
    setAcceptDrops(isEditMode);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_layout = layoutFor(800);
    if (isEditMode) {
        m_addCard = new AddScreenshotCard(m_entity, m_layout.cardLayout, this);
        m_addCard->installEventFilter(this);
        connect(m_addCard, &AddScreenshotCard::shadowChanged, this, [this] { followShadow(m_addCard); });
    }
    connect(&m_entity->screenshots, &vantro::TrackedBase::valueChanged, this, &ScreenshotsGrid::rebuild);
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, this, [this] { m_addCardLeads = false; });
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, this, &ScreenshotsGrid::rebuild);
    connect(m_drag, &DragReorderController::stateChanged, this, &ScreenshotsGrid::showDragState);
    rebuild();
}

ResponsiveGridLayout ScreenshotsGrid::layoutFor(int width) const
{
    const ScreenshotDisplayType type = m_entity->displayType.wrappedValue();
    return LayoutCalculationService::calculateLayout(displaytypes::platform(type), type, width);
}

void ScreenshotsGrid::rebuild()
{
    const AppScreenshotList &list = m_entity->screenshots.wrappedValue();
    QList<ScreenshotCard *> kept;
    for (ScreenshotCard *card : std::as_const(m_cards))
        if (list.contains(card->screenshot()))
            kept.append(card);
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        ScreenshotCard *card = m_cards.at(i);
        if (kept.contains(card))
            continue;
        // Hidden with the focus, the card would pass it down the window's chain, and the page
        // would scroll to wherever it lands (the Add card, below and often out of sight) under
        // a pointer at rest: the focus goes to the card that takes its place, or the one before.
        QWidget *focus = window()->focusWidget();
        if (focus && (focus == card || card->isAncestorOf(focus))) {
            QWidget *heir = m_addCard;
            for (qsizetype next = i + 1; next < m_cards.size() && heir == m_addCard; ++next)
                if (kept.contains(m_cards.at(next)))
                    heir = m_cards.at(next);
            for (qsizetype before = i - 1; before >= 0 && heir == m_addCard; --before)
                if (kept.contains(m_cards.at(before)))
                    heir = m_cards.at(before);
            if (heir)
                heir->setFocus(Qt::OtherFocusReason);
            else
                card->clearFocus();
        }
    }
    for (ScreenshotCard *card : std::as_const(m_cards)) {
        if (!kept.contains(card)) {
            card->hide();
            card->removeEventFilter(this);
            update(m_shadowAreas.take(card));
            card->deleteLater();
        }
    }
    QList<ScreenshotCard *> ordered;
    for (const AppScreenshotPtr &screenshot : list) {
        auto found = std::find_if(kept.begin(), kept.end(),
                                  [&screenshot](ScreenshotCard *card) { return card->screenshot() == screenshot; });
        if (found != kept.end()) {
            ordered.append(*found);
            continue;
        }
        std::weak_ptr<AppScreenshot> weak = screenshot;
        std::weak_ptr<AppScreenshots> entity = m_entity;
        QPointer<ScreenshotsGrid> self(this);
        auto *card = new ScreenshotCard(
            screenshot, m_layout.cardLayout, m_editMode,
            [weak, self] {
                if (const auto target = weak.lock(); target && self)
                    self->confirmDelete(target);
            },
            [weak, entity] {
                const auto target = weak.lock();
                const auto owner = entity.lock();
                if (target && owner)
                    retryReported(owner, target);
            },
            m_thumbnails, m_localImages, this);
        card->installEventFilter(this);
        connect(card, &ScreenshotCard::shadowChanged, this, [this, card] { followShadow(card); });
        // Shown once in its place (relayout()): shown where it was made, at
        // the grid's corner, it would take the hover of a pointer resting
        // on the card there and carry it, delete button and all, to its own.
        ordered.append(card);
    }
    // The first cards coming under a pointer at rest on the add card would push it from under
    // the pointer, and take the click aimed at it.
    if (m_addCard && m_cards.isEmpty() && !ordered.isEmpty() && m_addCard->isVisible() &&
        m_addCard->property("gridPlaced").toBool() && m_addCard->isHovered() &&
        m_addCard->rect().contains(m_addCard->mapFromGlobal(QCursor::pos())))
        m_addCardLeads = true;
    m_cards = ordered;
    // Tab goes through the cards in the order they are shown, each followed by its retry
    // button, then to the add card below them. Cards made after the screen was built join the
    // window's focus chain at its end, so the chain is threaded from the add card, which
    // stays where the grid sits in it, and the add card is then moved behind the last card.
    QWidget *previous = m_addCard;
    for (ScreenshotCard *card : std::as_const(m_cards)) {
        for (QWidget *next : {static_cast<QWidget *>(card), static_cast<QWidget *>(card->retryButton())}) {
            if (next->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous)
                setTabOrder(previous, next);
            previous = next;
        }
    }
    if (m_addCard && previous != m_addCard && !m_addCardLeads)
        setTabOrder(previous, m_addCard);
    // Cards that stay spring to their new places as others come, go or move.
    relayout(std::chrono::milliseconds(600), motion::spring());
}

void ScreenshotsGrid::confirmDelete(const AppScreenshotPtr &screenshot)
{
    std::weak_ptr<AppScreenshots> entity = m_entity;
    const auto remove = [entity](const AppScreenshotPtr &target) {
        if (const auto owner = entity.lock())
            reported(owner, owner->deleteScreenshot(target), tr("The screenshot could not be deleted: %1"));
    };
    // Only what never reached App Store Connect goes without asking: nothing there is lost.
    if (!screenshot->serverId()) {
        remove(screenshot);
        return;
    }
    if (m_deleteConfirmation)
        m_deleteConfirmation->close();
    auto *question =
        new QMessageBox(QMessageBox::Warning, tr("Delete Screenshot"),
                        tr("Delete \"%1\" from App Store Connect? This cannot be undone.").arg(screenshot->fileName()),
                        QMessageBox::NoButton, this);
    question->setObjectName(QStringLiteral("deleteScreenshotConfirmation"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    QPushButton *cancel = question->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *confirm = kit::addDestructiveAnswer(question, tr("Delete"), cancel);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    std::weak_ptr<AppScreenshot> weak = screenshot;
    connect(confirm, &QPushButton::clicked, this, [weak, remove] {
        if (const auto target = weak.lock())
            remove(target);
    });
    m_deleteConfirmation = question;
    question->open();
}

int ScreenshotsGrid::contentHeight(const ResponsiveGridLayout &layout) const
{
    const int columns = std::max<int>(1, int(layout.columns.size()));
    const int leads = m_addCard && m_addCardLeads ? 1 : 0;
    const int rows = (int(m_cards.size()) + leads + columns - 1) / columns;
    const double rowSpacing = layout.columns.isEmpty() ? 16 : layout.columns.first().spacing;
    double height = 2 + rows * layout.cardLayout.height + std::max(0, rows - 1) * rowSpacing;
    if (m_addCard && !leads)
        height += (rows > 0 ? layout.sectionSpacing + layout.itemSpacing : 0) + layout.cardLayout.height;
    return int(std::ceil(height + shadowRoom(layout.cardLayout))) + 4;
}

int ScreenshotsGrid::heightForWidth(int width) const
{
    return contentHeight(layoutFor(width));
}

QSize ScreenshotsGrid::sizeHint() const
{
    return QSize(800, contentHeight(m_layout));
}

void ScreenshotsGrid::place(QWidget *card, QPoint target, std::chrono::milliseconds duration, const QEasingCurve &curve)
{
    for (auto *running :
         card->findChildren<QPropertyAnimation *>(QStringLiteral("gridMove"), Qt::FindDirectChildrenOnly)) {
        running->setObjectName(QString());
        running->stop();
    }
    // A card placed for the first time appears where it belongs.
    const bool placed = card->property("gridPlaced").toBool();
    card->setProperty("gridPlaced", true);
    if (!placed || duration.count() <= 0 || card->pos() == target || !isVisible() || card->isHidden()) {
        card->move(target);
        settleDropped(card);
        return;
    }
    auto *move = new QPropertyAnimation(card, "pos", card);
    move->setObjectName(QStringLiteral("gridMove"));
    move->setStartValue(card->pos());
    move->setEndValue(target);
    move->setDuration(int(duration.count()));
    move->setEasingCurve(curve);
    connect(move, &QAbstractAnimation::finished, this, [this, moved = QPointer<QWidget>(card)] {
        if (moved)
            settleDropped(moved);
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenshotsGrid::settleDropped(QWidget *widget)
{
    auto *card = qobject_cast<ScreenshotCard *>(widget);
    if (!card || !m_droppedId || card->screenshot()->id() != *m_droppedId)
        return;
    m_droppedId.reset();
    card->takeRestingPointer();
}

void ScreenshotsGrid::relayout(std::chrono::milliseconds duration, const QEasingCurve &curve)
{
    m_layout = layoutFor(width() > 0 ? width() : 800);
    const int columns = std::max<int>(1, int(m_layout.columns.size()));
    const double rowSpacing = m_layout.columns.isEmpty() ? 16 : m_layout.columns.first().spacing;
    // The cards start in from the leading edge as far as the room the layout leaves allows,
    // so the first column's shadow is not cut off.
    double used = columns * m_layout.cardLayout.width;
    for (int column = 0; column + 1 < columns; ++column)
        used += m_layout.columns.at(column).spacing;
    const double leading = std::clamp(width() - used, 0.0, shadowRoom(m_layout.cardLayout));
    const int leads = m_addCard && m_addCardLeads ? 1 : 0;
    double bottom = 2;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = (i + leads) / columns;
        const int column = (i + leads) % columns;
        ScreenshotCard *card = m_cards.at(i);
        card->setCardLayout(m_layout.cardLayout);
        const double x = leading + column * (m_layout.cardLayout.width + m_layout.columns.at(column).spacing);
        const double y = 2 + row * (m_layout.cardLayout.height + rowSpacing);
        place(card, QPoint(int(x), int(y)), duration, curve);
        if (!card->property("gridShown").toBool()) {
            card->setProperty("gridShown", true);
            card->show();
        }
        bottom = y + m_layout.cardLayout.height;
    }
    if (m_addCard) {
        m_addCard->setCardLayout(m_layout.cardLayout);
        const double y = m_cards.isEmpty() || leads ? 2 : bottom + m_layout.sectionSpacing + m_layout.itemSpacing;
        m_addCard->show();
        place(m_addCard, QPoint(int(leading), int(y)), duration, curve);
    }
    setMinimumHeight(contentHeight(m_layout));
    updateGeometry();
}

void ScreenshotsGrid::followShadow(QWidget *card)
{
    QRect now;
    if (card->isVisible()) {
        QRectF area;
        if (auto *screenshot = qobject_cast<ScreenshotCard *>(card))
            area = screenshot->shadow().area();
        else if (card == m_addCard)
            area = m_addCard->shadow().area();
        now = area.translated(card->pos()).toAlignedRect();
    }
    const QRect before = m_shadowAreas.value(card);
    if (now == before)
        return;
    m_shadowAreas.insert(card, now);
    update(QRegion(before).united(now));
}

void ScreenshotsGrid::paintEvent(QPaintEvent *event)
{
    // The cards' shadows, beneath the cards and across the gaps between them.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    for (ScreenshotCard *card : std::as_const(m_cards))
        if (card->isVisible() && m_shadowAreas.value(card).intersects(dirty))
            card->shadow().paint(painter, card->pos());
    if (m_addCard && m_addCard->isVisible() && m_shadowAreas.value(m_addCard).intersects(dirty))
        m_addCard->shadow().paint(painter, m_addCard->pos());
}

void ScreenshotsGrid::resizeEvent(QResizeEvent *event)
{
    // A new width eases the cards into their new rows and columns.
    if (event->size().width() != event->oldSize().width())
        relayout(std::chrono::milliseconds(300), motion::easeInOut());
}

int ScreenshotsGrid::cardIndexAt(const QPoint &position) const
{
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards.at(i)->geometry().contains(position))
            return i;
    return -1;
}

bool ScreenshotsGrid::dragCard(int from, int to)
{
    if (from < 0 || from >= m_cards.size())
        return false;
    const AppScreenshotPtr &screenshot = m_cards.at(from)->screenshot();
    if (!m_drag->beginDrag(from, screenshot->id(), m_editMode, screenshot->isCompleted()))
        return false;
    if (to < 0 || to >= m_cards.size()) {
        m_drag->cancel();
        return false;
    }
    m_drag->setTarget(to);
    const std::optional<QString> dropped = m_drag->draggedItemId();
    const auto move = m_drag->drop(to, m_editMode);
    if (!move)
        return false;
    m_droppedId = dropped;
    applyMove(*move);
    return true;
}

bool ScreenshotsGrid::moveCard(ScreenshotCard *card, int step)
{
    // The keyboard's drag: the same rule for what may move, and the same move as dropping
    // the card on its neighbour, so the order saves and the cards ease as after a drop.
    const int from = int(m_cards.indexOf(card));
    const int to = from + step;
    if (!m_editMode || from < 0 || to < 0 || to >= m_cards.size() || !card->screenshot()->isCompleted())
        return false;
    applyMove(DragReorderController::moveItem(from, to));
    return true;
}

bool ScreenshotsGrid::handleKey(ScreenshotCard *card, QKeyEvent *key, bool act)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && modifiers == Qt::NoModifier) {
        // The delete button's own question; the card offers no delete while uploading.
        if (!card->screenshot()->canDelete())
            return false;
        if (act && !key->isAutoRepeat())
            confirmDelete(card->screenshot());
        return true;
    }
    if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && modifiers == Qt::AltModifier) {
        const bool forward = (key->key() == Qt::Key_Right) == (card->layoutDirection() == Qt::LeftToRight);
        if (act)
            moveCard(card, forward ? 1 : -1);
        return true;
    }
    return false;
}

void ScreenshotsGrid::applyMove(const ListMove &move)
{
    m_entity->screenshots.setWrappedValue(tessaro::applyMove(m_entity->screenshots.wrappedValue(), move));
}

void ScreenshotsGrid::showDragState()
{
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards.at(i)->setDropTarget(m_drag->isTarget(i));
        m_cards.at(i)->setDragging(m_drag->draggedItemId() == m_cards.at(i)->screenshot()->id());
    }
}

bool ScreenshotsGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_addCard || qobject_cast<ScreenshotCard *>(watched))
            followShadow(static_cast<QWidget *>(watched));
        break;
    default: break;
    }
    auto *card = qobject_cast<ScreenshotCard *>(watched);
    if (!card || !m_editMode)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressedCard = card;
            m_pressPosition = mouse->position().toPoint();
        }
    } else if (event->type() == QEvent::MouseMove && m_pressedCard == card) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressedCard.clear();
            startDrag(int(m_cards.indexOf(card)));
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressedCard.clear();
    } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // The card's keys win over any shortcut of the window while it has the focus.
        const bool press = event->type() == QEvent::KeyPress;
        if (handleKey(card, static_cast<QKeyEvent *>(event), press)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenshotsGrid::startDrag(int index)
{
    if (index < 0)
        return;
    ScreenshotCard *card = m_cards.at(index);
    if (!m_drag->beginDrag(index, card->screenshot()->id(), m_editMode, card->screenshot()->isCompleted()))
        return;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kDragMimeType), card->screenshot()->id().toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(card->grab().scaledToWidth(std::max(40, card->width() / 2), Qt::SmoothTransformation));
    drag->setHotSpot(QPoint(drag->pixmap().width() / 2, drag->pixmap().height() / 2));
    drag->exec(Qt::MoveAction);
    // Released outside the grid: nothing moves and the card stops looking picked up.
    if (m_drag->draggedIndex())
        m_drag->cancel();
}

void ScreenshotsGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kDragMimeType)))
        event->acceptProposedAction();
}

void ScreenshotsGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kDragMimeType)))
        return;
    const int index = cardIndexAt(event->position().toPoint());
    m_drag->setTarget(index >= 0 ? std::optional<int>(index) : std::nullopt);
    event->acceptProposedAction();
}

void ScreenshotsGrid::dragLeaveEvent(QDragLeaveEvent *)
{
    m_drag->setTarget(std::nullopt);
}

void ScreenshotsGrid::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kDragMimeType)))
        return;
    const int index = cardIndexAt(event->position().toPoint());
    if (index < 0) {
        m_drag->cancel();
        event->ignore();
        return;
    }
    const std::optional<QString> dropped = m_drag->draggedItemId();
    if (const auto move = m_drag->drop(index, m_editMode)) {
        m_droppedId = dropped;
        applyMove(*move);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace tessaro
