#include "tracked_entity_frame.h"

#include "base_card.h"
#include "change_detectable.h"
#include "change_indicator.h"
#include "discard_question.h"
#include "entity_validation_block.h"
#include "field_place.h"
#include "focus_return.h"
#include "key_hand_over.h"
#include "kit_style.h"
#include "message_box_titles.h"
#include "modern_detail_view.h"
#include "motion.h"
#include "pending_changes_indicator.h"
#include "pop_motion.h"
#include "save_discard_flow.h"
#include "save_key.h"
#include "tinted_button.h"
#include "tracked_save.h"
#include "unsaved_changes_guard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro::kit {

namespace {
constexpr std::chrono::milliseconds kRevealDuration{200};
}

TrackedEntityFrame::TrackedEntityFrame(vantro::TrackableEntity *entity, QWidget *content, const Layout &layout,
                                       QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_layout(layout)
    , m_flow(new SaveDiscardFlow(entity, this))
    , m_content(content)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    m_inner = new QWidget;
    m_inner->setObjectName(QStringLiteral("trackedBody"));
    auto *column = new QVBoxLayout(m_inner);
    column->setContentsMargins(0, 0, 0, 0);
    content->setParent(m_inner);
    column->addWidget(content);

    if (m_layout.tracked) {
        if (m_layout.showPendingChanges) {
            m_barHolder = new QWidget(m_inner);
            m_barHolder->setObjectName(QStringLiteral("pendingChangesHolder"));
            m_barHolder->hide();
            if (m_layout.keepBarRoom) {
                QSizePolicy policy = m_barHolder->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                m_barHolder->setSizePolicy(policy);
            }
            auto *holderLayout = new QVBoxLayout(m_barHolder);
            const int p = m_layout.barPadding;
            holderLayout->setContentsMargins(p, p, p, p);
            m_bar = new PendingChangesIndicator(m_barHolder);
            holderLayout->addWidget(m_bar);
            column->addWidget(m_barHolder);
            // Where the keys were at the press (Save itself, the field with
            // the Save key, the page a click gave them to), before the bar
            // turns Save off: its failure's alert gives them back there.
            connect(m_bar, &PendingChangesIndicator::saveClicked, this, [this] {
                QWidget *focus = QApplication::focusWidget();
                m_keysAtSave = focus && focus->window() == window() ? focus : window()->focusWidget();
            });
            connect(m_bar, &PendingChangesIndicator::saveClicked, m_flow, &SaveDiscardFlow::save);
            connect(m_flow, &SaveDiscardFlow::saveSucceeded, this, [this] { m_keysAtSave = nullptr; });
            connect(m_flow, &SaveDiscardFlow::saveEndedByChoice, this, [this] { m_keysAtSave = nullptr; });
            connect(m_bar, &PendingChangesIndicator::discardClicked, this, &TrackedEntityFrame::askToDiscard);
            // The field named beside the Save it keeps off is brought into sight, focused.
            connect(m_bar, &PendingChangesIndicator::saveBlockerActivated, this, [this] {
                if (!m_blockerField.isEmpty())
                    revealFieldPlace(findFieldPlace(m_content, m_blockerField));
            });
            new FocusReturn(m_barHolder);
            // The platform's Save key does what the bar's Save does, only
            // while that is on (invalid values, a save running).
            const QPointer<vantro::TrackableEntity> tracked(m_entity);
            const QPointer<PendingChangesIndicator> bar(m_bar);
            new SaveKey(this, SaveKey::Editor{[tracked] { return tracked && tracked->hasUnsavedChanges(); },
                                              [bar] {
                                                  if (bar && bar->saveButton()->isEnabled())
                                                      bar->saveButton()->click();
                                              }});
            // Placed once it opens: the field being typed in is shown with it,
            // clear of what floats over the page.
            m_barHolder->installEventFilter(this);
            installLeaveGuard();
        }
        if (m_layout.showValidationErrors) {
            m_block = new EntityValidationBlock(m_inner);
            m_block->hide();
            column->addWidget(m_block);
            m_block->installEventFilter(this);
        }
        m_inner->installEventFilter(this);
        connect(m_flow, &SaveDiscardFlow::stateChanged, this, &TrackedEntityFrame::refresh);
        connect(m_flow, &SaveDiscardFlow::saveFailed, this, &TrackedEntityFrame::showSaveError);
        connect(m_flow, &SaveDiscardFlow::discardFailed, this, &TrackedEntityFrame::showDiscardError);
        if (entity)
            connect(entity, &vantro::TrackableEntity::changed, this, &TrackedEntityFrame::refresh);
    }

    if (m_layout.useCardStyling) {
        if (m_bar)
            m_bar->standOn(theme::color(ColorRole::CardBackground));
        auto *card = new BaseCard(this);
        card->addContent(m_inner);
        m_card = card;
        root->addWidget(card);
    } else {
        m_inner->setParent(this);
        root->addWidget(m_inner);
    }
    if (m_layout.tracked && m_layout.showChangeIndicator) {
        // In a card the marker sits in the card's own top trailing corner, so
        // it never covers the first row's validation symbol.
        m_markerHost = m_card ? m_card : m_inner;
        m_marker = new ChangeIndicator(m_markerHost);
        m_marker->adjustSize();
        m_marker->hide();
        m_markerHost->installEventFilter(this);
    }
    refresh();
}

void TrackedEntityFrame::refresh()
{
    if (!m_layout.tracked)
        return;
    const bool pending = m_entity && m_entity->hasUnsavedChanges();
    if (m_bar) {
        // The bar's buttons turn off while saving and the bar hides after: a
        // focus they hold goes back to the field, not to the next control.
        if (auto *focus = m_barHolder->findChild<FocusReturn *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!pending || m_flow->isSaving())
                focus->release(m_barHolder);
        }
        // The bar slides open under the fields and closes again with the
        // 0.2 s ease.
        if (pending) {
            const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = m_entity->tracker();
            // A rule broken since a failed save is what stops the save now:
            // the bar is headed as for any rule that keeps Save off, its
            // line saying which; the failure heads it again once mended.
            m_bar->setSaveFailure(tracker && !ruleStopsSave() ? lastSaveFailure(*tracker, m_entity->entityId())
                                                               : QString());
            m_bar->setState(m_entity->changeDescription(), m_flow->saveDisabled(), m_flow->isSaving(),
                            m_flow->isSaving() && !m_flow->isWaiting(), m_flow->isWaiting(), m_flow->isReadingBack());
            refreshSaveBlocker();
        }
        if (motion::isRevealed(m_barHolder) != pending) {
            // A closing bar still shows its buttons, but they no longer act
            // on an entity that has nothing left to save.
            m_barHolder->setAttribute(Qt::WA_TransparentForMouseEvents, !pending);
            if (m_layout.keepBarRoom) {
                motion::setRevealedInPlace(m_barHolder, pending, kRevealDuration);
            } else {
                if (!pending)
                    holdPageStill();
                motion::setRevealed(m_barHolder, pending, kRevealDuration);
            }
        }
    }
    if (m_block) {
        const bool invalid = m_entity && !m_entity->validationResult().isValid();
        if (invalid)
            m_block->setResult(m_entity->validationResult());
        if (!invalid && motion::isRevealed(m_block))
            holdPageStill();
        motion::setRevealed(m_block, invalid, kRevealDuration);
    }
    if (m_marker && m_marker->isShownTarget() != pending) {
        if (pending) {
            placeMarker();
            m_marker->raise();
        }
        m_marker->setShownAnimated(pending);
    }
}

bool TrackedEntityFrame::ruleStopsSave() const
{
    return m_entity && !m_entity->validationResult().isValid();
}

void TrackedEntityFrame::refreshSaveBlocker()
{
    m_blockerField.clear();
    QString title;
    QString message;
    bool reachable = false;
    // Only a rule keeps Save off for the user to mend; a save under way or
    // waited for says so itself.
    if (ruleStopsSave() && !m_flow->isSaving() && !m_flow->isWaiting() && !m_flow->isReadingBack()) {
        for (const auto &[name, property] : vantro::PropertyDiscovery::findTrackedPropertiesWithNames(*m_entity)) {
            const auto *validatable = dynamic_cast<const vantro::TrackedValidatable *>(property);
            if (!validatable || validatable->validationResult().isValid())
                continue;
            const FieldPlace place = findFieldPlace(m_content, name);
            title = place ? place.title : readableFieldName(name);
            message = validatable->validationResult().message();
            reachable = bool(place);
            if (reachable)
                m_blockerField = name;
            break;
        }
        // A rule over the entity as a whole, not one field of it.
        if (message.isEmpty())
            message = m_entity->validationResult().message();
    }
    m_bar->setSaveBlocker(title, message, reachable);
}

void TrackedEntityFrame::setBarRoomLent(bool lent)
{
    if (!m_barHolder || !m_layout.keepBarRoom || lent == m_barRoomLent)
        return;
    m_barRoomLent = lent;
    QSizePolicy policy = m_barHolder->sizePolicy();
    policy.setRetainSizeWhenHidden(!lent);
    m_barHolder->setSizePolicy(policy);
}

bool TrackedEntityFrame::isBarShown() const
{
    return m_barHolder && (!m_barHolder->isHidden() || motion::isRevealed(m_barHolder));
}

void TrackedEntityFrame::holdPageStill()
{
    // The room the bar or the block gives back as it closes would lift what
    // stands below it on the page; the page keeps what the user works in
    // where it is. What opens comes with the user's own change, beneath
    // what they changed.
    if (ModernDetailView *page = ModernDetailView::around(this))
        page->holdWorkInPlace();
}

void TrackedEntityFrame::placeMarker()
{
    if (m_card) {
        const int inset = kShadowMargin + 8;
        m_marker->move(m_card->width() - m_marker->width() - inset - 6, inset);
        return;
    }
    const int p = m_layout.markerPadding;
    m_marker->move(m_inner->width() - m_marker->width() - p, p);
}

// A frame with its own Save is an editor of its own: leaving it with edits
// not saved asks first, as every editor does.
void TrackedEntityFrame::installLeaveGuard()
{
    const QPointer<vantro::TrackableEntity> entity(m_entity);
    const QPointer<SaveDiscardFlow> flow(m_flow);
    UnsavedChangesGuard::Editor parts;
    parts.hasUnsavedChanges = [entity] { return entity && entity->hasUnsavedChanges(); };
    parts.isSaving = [flow] { return flow && flow->isSaving(); };
    parts.problems = [entity] {
        const vantro::ValidationResult result = entity ? entity->validationResult() : vantro::ValidationResult::valid();
        // The question names the entity already; the reason stands as its own sentence.
        return result.isValid() ? QStringList() : QStringList{result.message()};
    };
    parts.changedNames = [entity] { return entity ? entity->entityName() : QString(); };
    parts.save = [flow] {
        if (flow)
            flow->save();
    };
    parts.discard = [flow] { return !flow || flow->discard(); };
    auto *guard = new UnsavedChangesGuard(this, std::move(parts));
    connect(m_flow, &SaveDiscardFlow::saveSucceeded, guard, [guard] { guard->saveEnded(SaveOutcome::saved()); });
    // A failure reaches the guard through showSaveError(), which asks it first.
    // A save the user stopped, told where they chose: a way out waiting
    // for it ends with them staying, and no notice follows.
    connect(m_flow, &SaveDiscardFlow::saveEndedByChoice, guard,
            [guard] { guard->saveEnded(SaveOutcome::stoppedByChoice()); });
    if (m_entity)
        connect(m_entity, &vantro::TrackableEntity::trackerSubmittingChanged, guard, [guard, flow](bool submitting) {
            if (!submitting && flow && !flow->isSaving())
                guard->otherSaveEnded();
        });
}

void TrackedEntityFrame::askToDiscard()
{
    if (m_discardQuestion || !m_entity || m_flow->isSaving())
        return;
    const QPointer<SaveDiscardFlow> flow = m_flow;
    const QString subject = m_flow->discardSubject().isEmpty() ? m_entity->entityName() : m_flow->discardSubject();
    m_discardQuestion = kit::askToDiscard(
        this, subject, [flow] { return !flow || flow->discard(); }, m_flow->discardNote(),
        m_bar ? m_bar->discardButton() : nullptr, m_flow->outcomeUnknown() ? subject : QString());
}

bool TrackedEntityFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The bar and the messages close up by easing their height. Each level
    // around would otherwise take the new height one event-loop turn after
    // the one inside it, and a level still as tall as before gives the room
    // to what stands above: the fields would bounce at every step. Only for
    // a closing that is seen, as its new height asks this frame for a
    // layout, up to its own hiding at the end: a frame laid out for the
    // first time, or going with the whole screen, leaves the layouts around
    // to their own turn.
    const auto closing = [this](const QWidget *eased) {
        return eased && eased->isVisible() && !motion::isRevealed(eased);
    };
    if (watched == m_inner && event->type() == QEvent::LayoutRequest && isVisible() &&
        (closing(m_barHolder) || closing(m_block)))
        settleAround();
    if ((watched == m_barHolder || watched == m_block) && event->type() == QEvent::Hide && isVisible() &&
        static_cast<QWidget *>(watched)->isHidden() && !motion::isRevealed(static_cast<QWidget *>(watched)))
        settleAround();
    // The room kept is the most the bar has taken: a shorter summary (the
    // saving line in place of two lines of changes) gives none back.
    if (watched == m_barHolder && event->type() == QEvent::Resize && m_layout.keepBarRoom &&
        m_barHolder->height() > m_barHolder->minimumHeight())
        m_barHolder->setMinimumHeight(m_barHolder->height());
    if (watched == m_markerHost && event->type() == QEvent::Resize && m_marker)
        placeMarker();
    if (watched == m_barHolder && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        motion::isRevealed(m_barHolder) && m_barHolder->height() > 0) {
        // After the page around has taken the new height and scroll range.
        QTimer::singleShot(0, this, [self = QPointer<TrackedEntityFrame>(this)] {
            if (ModernDetailView *page = self ? ModernDetailView::around(self) : nullptr)
                page->revealEditingWithin(self);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void TrackedEntityFrame::settleAround()
{
    if (m_settling)
        return;
    // The pass itself asks this frame for a layout again: only a step of the
    // ease is worth one, or the pass would feed itself every event-loop turn.
    const auto heightOf = [](const QWidget *eased) { return eased && eased->isVisible() ? eased->maximumHeight() : -1; };
    const QPair<int, int> closingAt{heightOf(m_barHolder), heightOf(m_block)};
    if (closingAt == m_settledFor)
        return;
    m_settledFor = closingAt;
    m_settling = true;
    // From this frame up to the page: each level lays out what is inside it
    // with the new heights, and sets the level inside to its new height in
    // turn, all in this one moment.
    for (QWidget *level = m_inner; level; level = level->parentWidget()) {
        // The scrolling page fits its content to the new height, which lays
        // every level beneath it out again from the top.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(level)) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(area, &request);
            break;
        }
        if (QLayout *layout = level->layout()) {
            layout->invalidate();
            layout->activate();
        }
        if (level->isWindow())
            break;
    }
    m_settling = false;
}

void TrackedEntityFrame::showSaveError(const QString &message)
{
    // A save started from the leave question fails in that question's own
    // notice: a second alert over it would tell the same failure twice.
    const SaveOutcome outcome = m_flow->saveErrorOutcome().value_or(SaveOutcome{SaveOutcome::Kind::failed, message, {}});
    auto *own = findChild<UnsavedChangesGuard *>(QString(), Qt::FindDirectChildrenOnly);
    if (own && own->saveEnded(outcome)) {
        if (QMessageBox *notice = own->openQuestion())
            connect(notice, &QMessageBox::finished, m_flow, &SaveDiscardFlow::clearSaveError);
        return;
    }
    // A way out of the whole screen that waited for this save stays, and
    // this alert is the one window that tells why: also the screen's under
    // a sheet whose save this was.
    for (QWidget *shown = window(); shown; shown = shown->parentWidget() ? shown->parentWidget()->window() : nullptr)
        for (UnsavedChangesGuard *other : UnsavedChangesGuard::within(shown))
            if (other != own)
                other->otherSaveFailed();
    // Headed with what is known of the save, as the save card heads it: a
    // save whose answer never came may have arrived.
    showErrorAlert(QStringLiteral("saveErrorAlert"), tr("Save Error"), saveFailureHeadline(outcome), message);
}

void TrackedEntityFrame::showDiscardError(const QString &message)
{
    QMessageBox *alert = openDiscardErrorAlert(this, message);
    connect(alert, &QMessageBox::finished, m_flow, &SaveDiscardFlow::clearSaveError);
    m_alert = alert;
}

void TrackedEntityFrame::showErrorAlert(const QString &name, const QString &title, const QString &headline,
                                        const QString &message)
{
    // What holds the window's keys as the alert comes; the alert closed,
    // the keys go back to where the user was only if nothing else took them.
    const QPointer<QWidget> heldAtOpen = window()->focusWidget();
    QMessageBox *alert = openErrorAlert(this, name, title, headline, message);
    connect(alert, &QMessageBox::finished, m_flow, &SaveDiscardFlow::clearSaveError);
    connect(alert, &QMessageBox::finished, this, [this, heldAtOpen] { giveKeysBackAfterSave(heldAtOpen); });
    m_alert = alert;
}

void TrackedEntityFrame::giveKeysBackAfterSave(QWidget *heldAtOpen)
{
    QWidget *pressedAt = m_keysAtSave;
    m_keysAtSave = nullptr;
    auto *ret = m_barHolder ? m_barHolder->findChild<FocusReturn *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!m_bar || !ret)
        return;
    // The keys were left where the save put them (the field Save handed
    // them back to, the page a click on Save gave them to) or nowhere;
    // anything else the user chose since stays theirs.
    QWidget *now = window()->focusWidget();
    const auto holdsThis = [this](const QWidget *widget) { return widget && widget->isAncestorOf(this); };
    if (now != heldAtOpen || (now && now != ret->origin() && !holdsThis(now) && now != pressedAt))
        return;
    const auto takesKeys = [](const QWidget *widget) {
        return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
    };
    QWidget *save = m_bar->saveButton();
    QWidget *back = nullptr;
    if (pressedAt == save && takesKeys(save))
        back = save;
    else if (pressedAt && !holdsThis(pressedAt) && !m_barHolder->isAncestorOf(pressedAt))
        back = pressedAt; // the field the Save key was pressed in
    else if (holdsThis(pressedAt))
        back = ret->originBeforeHolder(); // Save clicked: the field typed in before
    else
        back = ret->origin(); // Save gone: the field typed in before the bar
    if (takesKeys(back) && back->window() == window())
        back->setFocus(Qt::OtherFocusReason);
}

QMessageBox *openErrorAlert(QWidget *from, const QString &name, const QString &title, const QString &headline,
                            const QString &message)
{
    // Window-modal and opened, not exec()'d: the event loop (and any other
    // save) runs on while the alert waits for "OK".
    // The text says it again in words: some platforms show no window title
    // on alerts, and where they do it is not read twice.
    // Over a window that is shown: a sheet closed while its save ran would
    // hide the alert with it, and the failure would reach only the log.
    QWidget *over = from;
    while (over && !over->window()->isVisible())
        over = over->window()->parentWidget();
    if (!over)
        over = QApplication::activeWindow();
    auto *alert = new QMessageBox(QMessageBox::Warning, title, headline, QMessageBox::Ok, over);
    alert->setObjectName(name);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(message);
    // An error text from a server is shown as it is: never as rich text with links.
    if (auto *info = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        info->setTextFormat(Qt::PlainText);
        info->setOpenExternalLinks(false);
    }
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for its whole title, as every message box is.
    MessageBoxTitles::install(QCoreApplication::instance());
    // It opens when a save or a read-back ends, while the user may be typing
    // on: keys typed in its first moment stay in the field rather than press
    // "OK" unread.
    KeyHandOver::openOver(alert, over);
    return alert;
}

QMessageBox *openDiscardErrorAlert(QWidget *from, const QString &message)
{
    // Headed as the save card heads the same failure.
    return openErrorAlert(from, QStringLiteral("discardErrorAlert"),
                          QCoreApplication::translate("tessaro::kit::TrackedEntityFrame", "Could Not Discard"),
                          readBackFailureHeadline(), message);
}

} // namespace tessaro::kit
