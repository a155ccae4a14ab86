#include "modern_detail_view.h"

#include "field_place.h"
#include "into_sight.h"
#include "modern_detail_header.h"
#include "pending_changes_indicator.h"
#include "pointer_anchor.h"
#include "still_pointer_guard.h"
#include "tracked_editable_field_row.h"
#include "tracked_entity_frame.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tessaro::kit {

namespace {
// The padding every page has at its end, and the room kept between a
// revealed field and whatever would cover it.
constexpr int kEndPadding = 40;
constexpr int kRevealGap = 16;

// Where the caret of a text editor stands in `view`; none for any other control.
std::optional<QRect> caretIn(const QWidget *control, const QWidget *view)
{
    QRect caret;
    const QWidget *inside = nullptr;
    if (const auto *text = qobject_cast<const QTextEdit *>(control)) {
        caret = text->cursorRect();
        inside = text->viewport();
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control)) {
        caret = plain->cursorRect();
        inside = plain->viewport();
    } else {
        return std::nullopt;
    }
    return QRect(inside->mapTo(view, caret.topLeft()), caret.size());
}

// Whether anything shown under `parent` is a Tab stop. Only the page's own
// widgets are asked: the window's chain may run long through other panes.
bool holdsTabStop(const QWidget *parent)
{
    for (const QObject *child : parent->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible())
            return true;
        if (holdsTabStop(widget))
            return true;
    }
    return false;
}
} // namespace

ModernDetailView::ModernDetailView(const QString &title, const QString &subtitle, const QString &icon, QWidget *content,
                                   QWidget *parent)
    : QScrollArea(parent)
    , m_content(content)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Pages reflow down to their narrowest; a page that cannot scrolls
    // across rather than cut off what lies past the window's edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("detailPage"));
    page->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(0, 0, 0, kEndPadding);
    m_column->setSpacing(40);
    m_column->addWidget(new ModernDetailHeader(title, subtitle, icon, page));
    if (content)
        m_column->addWidget(content);
    // Box layouts put no spacing next to a spacer, so this one carries the 40
    // of spacing and the 60 it must keep at least.
    m_column->addItem(new QSpacerItem(0, 40 + 60, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    setWidget(page);
    viewport()->installEventFilter(this);
    // The page never shrinks from under the view: a bar closing, or the room
    // kept for the cover going, would pull the page down as the scroll range
    // shrinks past where the user is. The room it gave up stays at its end
    // until the page grows into it, the user scrolls into it or the pointer
    // leaves. A taller view may still slide down.
    m_anchor = new PointerAnchor(this, [this](int room) {
        m_column->setContentsMargins(0, 0, 0, kEndPadding + m_bottomPadding + room);
    });
    // Keyboard focus moving under the cover (Tab, a reveal from elsewhere).
    // The area's own scrolling to the new focus comes after the change, so
    // this looks once it is done.
    // A click gives the focus where the user can see: the page stays put, so
    // nothing moves under the pointer between the press and the next click.
    // The focus given back to the field it left for what floats over the
    // page (a Save clicked, then disabled while it saves) finds the page as
    // the user left it, unless the cover has come over the control typed in
    // meanwhile: then it moves no further than brings that control clear.
    // The view's foot cutting the field's row moves nothing: a band that
    // grew while a save runs gives its room back when the save ends.
    // A popup a clicked control opens (a date's calendar) is part of that
    // click, and so is the focus the popup hands back as it closes, or the
    // window gets back when it is given its keys again: the control is still
    // the one clicked, and a bar opening for what was picked there moves
    // nothing under the pointer.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool intoPopup = now && now->window()->windowType() == Qt::Popup;
        const bool backToClicked = now && now == m_clicked && now == m_left && !isOnPage(old);
        if (now && !intoPopup && !backToClicked)
            noteClicked(isOnPage(now) && QGuiApplication::mouseButtons() != Qt::NoButton ? now : nullptr);
        if (isOnPage(old) && !isOnPage(now)) {
            m_left = old;
            return;
        }
        const bool givenBack = now && now == m_left && !isOnPage(old);
        if (isOnPage(now))
            m_left = nullptr;
        // The keys given back from a box (an error told, a question
        // answered) to a control the page has since left half out of sight:
        // the user types on at what they cannot see whole. A popup the
        // control opened hands back to the control as it was clicked.
        // One scrolled wholly away meanwhile was scrolled away on purpose.
        const bool fromPopup = old && old->window()->windowType() == Qt::Popup;
        if (isOnPage(now) && (!old || old->window() != now->window()) && !fromPopup &&
            QGuiApplication::mouseButtons() == Qt::NoButton &&
            QRect(now->mapTo(viewport(), QPoint(0, 0)), now->size()).intersects(viewport()->rect()))
            bringReachedIntoSight(now);
        if (m_cover.isEmpty() || !isOnPage(now) || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // Back from another window (a menu or a sheet closing, the window
        // coming forward): the user acted there, and the page stays as it
        // was left, whatever that window wrote into the field.
        if (!old || old->window() != now->window())
            return;
        // Handed on within one field's place (its own button giving the
        // keyboard to its input): the focus has not moved to another field.
        if (isOnPage(old) && placeOf(old) == placeOf(now))
            return;
        QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(now), givenBack] {
            if (!field || !field->hasFocus())
                return;
            if (!givenBack)
                revealEdited(field);
            else if (const QRect control(field->mapTo(viewport(), QPoint(0, 0)), field->size());
                     m_cover.intersects(control & viewport()->rect()))
                revealArea(control);
        });
    });
}

ModernDetailView::~ModernDetailView()
{
    // The focus moves while the page's widgets go, after this part of the
    // view has gone: Qt ends the connection only once the object is gone.
    disconnect(m_focusWatch);
    // The page's widgets going change its range; nothing is held for it then.
    delete m_anchor;
}

ModernDetailView *ModernDetailView::around(const QWidget *widget)
{
    for (QWidget *up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto *page = qobject_cast<ModernDetailView *>(up))
            return page;
    }
    return nullptr;
}

bool ModernDetailView::isOnPage(const QWidget *widget) const
{
    return widget && this->widget() && this->widget()->isAncestorOf(widget);
}

QWidget *ModernDetailView::fieldWorkedIn() const
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *field = isOnPage(focus) ? focus : (focus ? m_left.data() : nullptr);
    return isOnPage(field) && field->isVisible() ? field : nullptr;
}

QWidget *ModernDetailView::fieldInSight() const
{
    QWidget *field = fieldWorkedIn();
    if (!field)
        return nullptr;
    const QRect place(field->mapTo(viewport(), QPoint(0, 0)), field->size());
    return place.intersects(viewport()->rect()) ? field : nullptr;
}

void ModernDetailView::keepPlaceThroughResize(const QSize &before, const QSize &after)
{
    // The page reflows to the new width (the window resized) and what
    // stood above the view grows or shrinks: the field typed in, while it
    // was in sight, keeps its share of the view's height. Nothing else is
    // held: a field hold outlasts the resize, and one on whatever stood at
    // the view's top would pull back a place restored after it (a rebuilt
    // page's kept scroll). A view that only changes its height (a band at
    // its foot) leaves the page where it is.
    if (!isVisible() || !before.isValid() || before.width() == after.width() || before.height() <= 0 ||
        after.height() <= 0 || !widget() || m_anchor->holdsPlace())
        return;
    QWidget *field = fieldWorkedIn();
    if (!field)
        return;
    const QRect place(field->mapTo(viewport(), QPoint(0, 0)), field->size());
    // A resize that comes before the last one's hold was taken goes on from
    // where that hold is to put the field, not from where it stands unheld.
    const bool followsOne = m_resizeHold && m_resizeHold->field == field;
    if (!followsOne && !place.intersects(QRect(QPoint(0, 0), before)))
        return;
    const int top = followsOne ? m_resizeHold->atY : place.top();
    int atY = qRound(double(top) * after.height() / before.height());
    atY = std::clamp(atY, 0, std::max(0, after.height() - place.height()));
    const bool posted = m_resizeHold.has_value();
    m_resizeHold = ResizeHold{field, atY};
    if (posted)
        return;
    // Taken once the area's own layout step is over: within it the page
    // still has its old width and the scroll range its old end, and the
    // hold would scroll the area while the area lays itself out. From then
    // on the hold follows the page as it lays itself out anew.
    QTimer::singleShot(0, this, [this] {
        const std::optional<ResizeHold> hold = std::exchange(m_resizeHold, std::nullopt);
        // A hold taken meanwhile (a bar closing) is newer than the resize.
        if (hold && hold->field && hold->field == fieldWorkedIn() && !m_anchor->holdsPlace())
            m_anchor->holdPlaceOfField(hold->field, hold->atY);
    });
}

void ModernDetailView::holdWorkInPlace()
{
    if (!isVisible())
        return;
    // Without a field in sight, what is in sight stays where it is: a bar
    // closing above the view would otherwise lift the page's end into it,
    // and the room held there to keep the scroll where it was would stay
    // as a blank at the page's foot. What a pointer rests on after a Save it
    // clicked on the floating bar came under it only as the bar left: the
    // page as the user saw it is what is held, not the pointer's place.
    QWidget *field = fieldInSight();
    if (!field) {
        // Something of the page's own in sight, not its blank end or a gap
        // between its sections: one that moves with what lies above it.
        const QRect view = viewport()->rect();
        for (int step = 0; step < 8; ++step) {
            QWidget *seen = viewport()->childAt(QPoint(view.center().x(), view.top() + view.height() * step / 8));
            if (seen && seen != widget()) {
                m_anchor->holdPlaceOfField(seen);
                break;
            }
        }
        return;
    }
    // Room closing below the field moves nothing of it, but the page's end
    // comes up: held, the field keeps the page from sliding down with it.
    m_anchor->holdPlaceOfField(field);
}

void ModernDetailView::noteClicked(QWidget *field)
{
    if (m_clicked == field)
        return;
    if (m_clicked)
        m_clicked->removeEventFilter(this);
    m_clicked = field;
    if (field)
        field->installEventFilter(this);
}

bool ModernDetailView::event(QEvent *event)
{
    if (event->type() != QEvent::Resize)
        return QScrollArea::event(event);
    const bool resizing = std::exchange(m_resizing, true);
    const bool handled = QScrollArea::event(event);
    m_resizing = resizing;
    return handled;
}

bool ModernDetailView::pointerRestsOverView() const
{
    // A pointer the page came up under, not moved since, was aimed at
    // nothing on it: only one brought to rest over the page holds it still.
    const QWidget *view = viewport();
    const QPoint at = QCursor::pos();
    return view->isVisible() && m_pointerAtShow && StillPointerGuard::moved(*m_pointerAtShow, at) &&
           view->rect().contains(view->mapFromGlobal(at)) && (view->underMouse() || StillPointerGuard::isOver(view));
}

void ModernDetailView::showEvent(QShowEvent *event)
{
    m_pointerAtShow = QCursor::pos();
    QScrollArea::showEvent(event);
}

bool ModernDetailView::focusNextPrevChild(bool next)
{
    if (!pointerRestsOverView())
        return QScrollArea::focusNextPrevChild(next);
    // Under a pointer at rest the page moves at once only for a control Tab
    // reached wholly out of sight: what the pointer rests on stays where the
    // user aimed. One the view's edge cuts comes whole into sight once the
    // pointer moves, or before the next key acts.
    const bool moved = QWidget::focusNextPrevChild(next);
    QWidget *focus = QApplication::focusWidget();
    if (moved && isOnPage(focus)) {
        if (!QRect(focus->mapTo(viewport(), QPoint(0, 0)), focus->size()).intersects(viewport()->rect()))
            ensureWidgetVisible(focus);
        else
            bringReachedIntoSight(focus);
    }
    return moved;
}

void ModernDetailView::focusInEvent(QFocusEvent *event)
{
    // The page is a Tab stop of its own only while nothing on it is: a page
    // of plain text still scrolls by keys, while on a page with controls a
    // ring around the whole page would be a stop that does nothing, and the
    // view scrolls to each control as Tab reaches it.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tabbed && widget() && holdsTabStop(widget())) {
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        return;
    }
    QScrollArea::focusInEvent(event);
}

bool ModernDetailView::eventFilter(QObject *watched, QEvent *event)
{
    // A key typed in the field clicked makes it one being typed in.
    if (watched == m_clicked && event->type() == QEvent::KeyPress)
        noteClicked(nullptr);
    // A smaller window shrinks the view from below: the field being typed in
    // is brought back into it, clear of the cover.
    if (watched == viewport() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (m_resizing)
            keepPlaceThroughResize(resize->oldSize(), resize->size());
        QWidget *focus = QApplication::focusWidget();
        // Only a control the view showed whole before is brought back: one
        // its foot cut already (a build's card clicked low on the page) was
        // left so by the user, and a band growing as a save starts would
        // otherwise pull the page a card's height under the pointer resting
        // on Save. The page has not moved yet: its places are those before.
        const auto wasWhole = [this, resize](const QWidget *control) {
            const QRect place(control->mapTo(viewport(), QPoint(0, 0)), control->size());
            return place.top() >= 0 && place.bottom() < resize->oldSize().height();
        };
        // A tall editor its foot cut already is judged by its caret: the
        // line typed at, in sight before, stays in sight above the new foot,
        // and the page moves no further than that needs.
        const std::optional<QRect> caret = isOnPage(focus) ? caretIn(focus, viewport()) : std::nullopt;
        const bool caretWasSeen =
            caret && caret->top() >= 0 && caret->bottom() < resize->oldSize().height();
        if (resize->size().height() < resize->oldSize().height() && isOnPage(focus) && wasWhole(focus)) {
            // Once the view has taken its new size and scroll range.
            QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(focus)] {
                if (field && field->hasFocus())
                    revealEdited(field);
            });
        } else if (resize->size().height() < resize->oldSize().height() && caretWasSeen) {
            QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(focus)] {
                if (!field || !field->hasFocus())
                    return;
                const std::optional<QRect> at = caretIn(field, viewport());
                if (!at)
                    return;
                revealRectAboveFoot(*at);
            });
        } else if (QWidget *field = fieldWorkedIn(); resize->size().height() < resize->oldSize().height() && field) {
            // The keys on what floats over the page (Details opened there)
            // and the band it stands in grown: the field typed in, in sight
            // before, stays in sight above the band's new edge. The pointer
            // is on what it clicked there, not over the page.
            const QRect place(field->mapTo(viewport(), QPoint(0, 0)), field->size());
            if (!isOnPage(focus) && wasWhole(field) && place.bottom() >= resize->size().height()) {
                QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(field)] {
                    if (!field || field != fieldWorkedIn() || pointerRestsOverView())
                        return;
                    const QRect at(field->mapTo(viewport(), QPoint(0, 0)), field->size());
                    revealRectAboveFoot(at);
                });
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ModernDetailView::revealRectAboveFoot(const QRect &area)
{
    const int delta = std::min(area.bottom() + 1 + kRevealGap - clearBottomOver(area), area.top() - kRevealGap);
    if (delta > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + delta);
}

void ModernDetailView::setFloatingCover(const QRegion &cover)
{
    if (cover == m_cover)
        return;
    // Only what comes to lie over the view can cover the field being edited:
    // a cover growing beneath it moves nothing.
    const bool grew = cover.subtracted(m_cover).intersects(viewport()->rect());
    m_cover = cover;
    const int padding = cover.isEmpty() ? 0 : std::max(0, maximumViewportSize().height() - cover.boundingRect().top());
    const bool paddingChanged = padding != m_bottomPadding;
    if (paddingChanged) {
        m_bottomPadding = padding;
        m_column->setContentsMargins(0, 0, 0, kEndPadding + padding + m_anchor->heldRoom());
    }
    // Once per growth, never on a layout that changes nothing: the user may
    // have scrolled away from the field on purpose.
    QWidget *focus = QApplication::focusWidget();
    if (!grew || !isOnPage(focus) || !focus->isVisible())
        return;
    // The scroll range takes the new end now, so the field can be scrolled
    // clear of the cover at once. Without a field to reveal, the new end
    // waits for the next layout pass like any other change: laying the whole
    // page out here, once per move of the cover, is what a page that is
    // still being built cannot afford.
    if (paddingChanged) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    revealEdited(focus);
}

void ModernDetailView::setFootRoom(int height, std::optional<int> scrolledFrom)
{
    height = std::max(0, height);
    if (const QScrollBar *bar = verticalScrollBar(); height < m_footRoom && isVisible() && bar->value() > 0) {
        // A taller view would slide a page scrolled to its end down: it
        // grows only by what the page has below the view.
        const int from = scrolledFrom ? std::min(*scrolledFrom, bar->value()) : bar->value();
        height = std::max(height, m_footRoom - (bar->maximum() - from));
    }
    if (height == m_footRoom)
        return;
    m_footRoom = height;
    setViewportMargins(0, 0, 0, height);
}

void ModernDetailView::bringReachedIntoSight(QWidget *control)
{
    const auto whole = [this](const QWidget *shown) {
        const QRect at(shown->mapTo(viewport(), QPoint(0, 0)), shown->size());
        return viewport()->rect().contains(at) && !m_cover.intersects(at);
    };
    if (!isOnPage(control) || !control->isVisible() || whole(control))
        return;
    // A key moved the focus, but onto what the pointer may rest by: the
    // rule waits for the pointer to move before the page does.
    bringIntoSight(this, SightCause::later, [this, whole, control = QPointer<QWidget>(control)] {
        if (!control || !control->hasFocus() || !control->isVisible() || whole(control))
            return;
        const QRect at(control->mapTo(viewport(), QPoint(0, 0)), control->size());
        if (at.top() < kRevealGap) {
            // Cut at the view's top: down to show its top, no further.
            QScrollBar *bar = verticalScrollBar();
            bar->setValue(bar->value() + at.top() - kRevealGap);
            return;
        }
        if (!revealArea(at))
            ensureWidgetVisible(control, 0, kRevealGap);
    });
}

QRect ModernDetailView::placeOf(QWidget *control) const
{
    // The row a field stands in (its title, its hint and its count with it),
    // or the control marked as a field's place (a choice of options).
    QWidget *place = control;
    for (QWidget *up = control; up && up != widget(); up = up->parentWidget()) {
        if (qobject_cast<TrackedEditableFieldRow *>(up) ||
            up->findChild<FieldPlaceMark *>(QString(), Qt::FindDirectChildrenOnly)) {
            const auto *mark = up->findChild<FieldPlaceMark *>(QString(), Qt::FindDirectChildrenOnly);
            if (!mark || !mark->isSection()) {
                place = up;
                break;
            }
        }
    }
    return {place->mapTo(viewport(), QPoint(0, 0)), place->size()};
}

bool ModernDetailView::revealEdited(QWidget *focus)
{
    if (!isOnPage(focus) || !focus->isVisible())
        return false;
    const QRect edited = placeOf(focus);
    // The field just clicked was in sight: it moves only if the cover would
    // come over it, and no further than that needs. The user's next click
    // may be aimed at anything on the page, which must not move under it.
    if (focus == m_clicked)
        return revealArea(edited);
    // Under a pointer brought to rest over the page the field typed in is
    // kept clear of the cover, and no more: its section's bar and the field
    // after it stay where they are, in reach of a scroll, and so does what
    // the pointer rests on.
    if (pointerRestsOverView())
        return revealArea(edited);
    // The field after it too: the user may be on the way to click it, and a
    // bar coming up over it would take that click. A cover kept beneath the
    // view comes over nothing: the page then stays where the user put it.
    QRect next;
    int steps = 0;
    const bool coverReachesView = m_cover.intersects(viewport()->rect());
    for (QWidget *w = focus->nextInFocusChain(); coverReachesView && w && w != focus && steps < 64;
         w = w->nextInFocusChain(), ++steps) {
        if (!isOnPage(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        const QRect at = placeOf(w);
        if (at.top() < edited.bottom())
            continue;
        next = at;
        break;
    }
    const auto fits = [this](const QRect &area) { return area.height() + 2 * kRevealGap <= clearBottomOver(area); };
    QRect shown = withSectionBar(focus, edited);
    if (!next.isNull() && fits(shown.united(next)))
        shown = shown.united(next);
    return revealArea(shown);
}

bool ModernDetailView::revealEditingWithin(QWidget *section)
{
    QWidget *focus = QApplication::focusWidget();
    if (!section || !section->isAncestorOf(focus) || focus == m_clicked)
        return false;
    if (m_cover.intersects(viewport()->rect()))
        return revealEdited(focus);
    // With the cover kept beneath the view nothing can come over the field
    // typed in: the page stays where the user put it, a field the view's
    // foot cuts included, unless the bar just opened can be brought into
    // sight whole with the field.
    if (!isOnPage(focus) || !focus->isVisible())
        return false;
    // A pointer resting over the page may be on its way to click what lies
    // under it: the bar stays cut at the view's foot, in reach of a scroll.
    if (pointerRestsOverView())
        return false;
    const QRect edited = placeOf(focus);
    const QRect shown = withSectionBar(focus, edited);
    return shown != edited && revealArea(shown);
}

QRect ModernDetailView::withSectionBar(const QWidget *inside, const QRect &area) const
{
    // The section's own bar with its Save and Discard opens beneath its
    // fields with the first change: the cover must not come over it either.
    for (QWidget *up = inside->parentWidget(); up && up != widget(); up = up->parentWidget()) {
        auto *frame = qobject_cast<TrackedEntityFrame *>(up);
        QWidget *bar = frame ? frame->pendingChanges() : nullptr;
        if (!bar)
            continue;
        // A closing bar takes no clicks any more: nothing to keep clear.
        if (!bar->isVisible() || bar->height() <= 0 ||
            bar->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents))
            return area;
        const QRect barArea(bar->mapTo(viewport(), QPoint(0, 0)), bar->size());
        if (barArea.top() < area.top())
            return area;
        const auto fits = [this](const QRect &shown) {
            return shown.height() + 2 * kRevealGap <= clearBottomOver(shown);
        };
        if (const QRect both = area.united(barArea); fits(both))
            return both;
        // A short view that cannot hold the whole row with the bar holds the
        // control typed in with it: the row's title may leave the view's
        // top, but what the user types in and the bar's Save stay in sight.
        const QRect tight = QRect(inside->mapTo(viewport(), QPoint(0, 0)), inside->size()).united(barArea);
        return fits(tight) ? tight : area;
    }
    return area;
}

int ModernDetailView::clearBottomOver(const QRect &area) const
{
    // Only the cover over the area's own column counts; beside it the view is clear.
    const QRect view = viewport()->rect();
    const QRect column(area.left(), view.top(), area.width(), view.height());
    const QRect over = m_cover.intersected(column).boundingRect();
    return over.isEmpty() ? view.bottom() + 1 : std::min(view.bottom() + 1, over.top());
}

bool ModernDetailView::revealClearOfCover(QWidget *field)
{
    if (!isOnPage(field) || !field->isVisible())
        return false;
    return revealArea(withSectionBar(field, QRect(field->mapTo(viewport(), QPoint(0, 0)), field->size())));
}

bool ModernDetailView::revealArea(const QRect &at)
{
    const QRect view = viewport()->rect();
    const bool covered = m_cover.intersects(at);
    const bool cutBelow = at.top() >= view.top() && at.top() < view.bottom() && at.bottom() > view.bottom();
    if (!covered && !cutBelow)
        return false;
    int delta = std::max(0, at.bottom() + 1 + kRevealGap - clearBottomOver(at));
    // A field taller than the clear part shows from its top.
    delta = std::min(delta, at.top() - view.top() - kRevealGap);
    if (delta == 0)
        return false;
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + delta);
    return bar->value() != before;
}

} // namespace tessaro::kit
