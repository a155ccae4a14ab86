#include "discard_question.h"

#include "confirmation_question.h"
#include "field_place.h"
#include "focus_return.h"
#include "into_sight.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>

#include <QMessageBox>

namespace tessaro::kit {

namespace {

bool canTakeFocus(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

// The one way the focus goes back once a question or notice over the window
// has closed. Its window is hidden but may still be the active one, and a
// window manager need not hand the activation back to the window behind it:
// asked for, the focus is set there as it comes.
void giveFocusBack(QWidget *target)
{
    target->setFocus(Qt::OtherFocusReason);
    target->window()->activateWindow();
}

// The edits gone, typing goes on in the field they were made in, with the
// caret after its text and nothing selected: a window given the focus back
// may hand it on as a Tab would, which selects a line's whole text, and the
// next key would replace the saved text unasked.
void clearSelection(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->deselect();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        QTextCursor cursor = plain->textCursor();
        cursor.clearSelection();
        plain->setTextCursor(cursor);
    } else if (auto *rich = qobject_cast<QTextEdit *>(field)) {
        QTextCursor cursor = rich->textCursor();
        cursor.clearSelection();
        rich->setTextCursor(cursor);
    }
}

// Where typing goes on once the field edited has gone with the edits (a row
// hidden because the value that needed it is back): the first control still
// shown in the nearest part of the page around it, never beyond the page
// that scrolls it, so the keyboard stays in the section the user was in.
QWidget *nearestControlAround(const QWidget *gone)
{
    for (QWidget *up = gone ? gone->parentWidget() : nullptr; up && !up->isWindow(); up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea *>(up))
            return nullptr;
        if (!up->isVisible())
            continue;
        for (QWidget *next = up->nextInFocusChain(); next && next != up && up->isAncestorOf(next);
             next = next->nextInFocusChain())
            if (canTakeFocus(next) && (next->focusPolicy() & Qt::TabFocus) && !next->isAncestorOf(gone))
                return next;
    }
    return nullptr;
}

// The page around `widget`: the outermost area that scrolls it.
QAbstractScrollArea *pageAround(QWidget *widget)
{
    QAbstractScrollArea *page = nullptr;
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget() && area->widget()->isAncestorOf(widget))
            page = area;
    return page;
}

// How a button was last pressed: a click may give a button the focus as much
// as the keys do, so only the input that pressed it tells. Watched for every
// button from the start, as a question is asked only once its Discard has
// been pressed: no caller has to remember to have its Discard followed.
class PressWatch final : public QObject {
public:
    static PressWatch *instance()
    {
        static QPointer<PressWatch> watch;
        if (!watch && QCoreApplication::instance())
            watch = new PressWatch(QCoreApplication::instance());
        return watch;
    }

    // How `button` was pressed, when the last input a button took was its own.
    SightCause causeFor(const QWidget *button) const
    {
        return button && m_pressed == button ? m_cause : SightCause::later;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        SightCause cause = SightCause::later;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            cause = SightCause::pointer;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            cause = SightCause::key;
            break;
        default:
            return false;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            m_pressed = button;
            m_cause = cause;
        }
        return false;
    }

private:
    explicit PressWatch(QObject *parent)
        : QObject(parent)
    {
        parent->installEventFilter(this);
    }

    QPointer<QAbstractButton> m_pressed;
    SightCause m_cause = SightCause::later;
};

void watchPresses()
{
    PressWatch::instance();
}
Q_COREAPP_STARTUP_FUNCTION(watchPresses)

// Pressed by nothing the user did there (no Discard, or one pressed by no
// input of its own), the page moves only as the kit lets it move unasked.
SightCause pressCause(QWidget *askedBy)
{
    const PressWatch *watch = PressWatch::instance();
    return watch ? watch->causeFor(askedBy) : SightCause::later;
}

// Notes which widgets took the focus as Tab hands it on while it watches.
class PassedOnFocus final : public QObject {
public:
    PassedOnFocus() { qApp->installEventFilter(this); }
    ~PassedOnFocus() override { stop(); }
    void stop() { qApp->removeEventFilter(this); }
    bool reached(const QWidget *widget) const { return widget && m_reached.contains(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                m_reached.append(QPointer(static_cast<QWidget *>(watched)));
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_reached;
};

// The field being edited when `askedBy` was pressed over `parent`'s window.
QWidget *fieldBeingEdited(QWidget *parent, QWidget *askedBy)
{
    QWidget *edited = QApplication::focusWidget();
    if (!edited || !parent || edited->window() != parent->window())
        return nullptr;
    // A button a click gives the focus to: what had it before is the field.
    // One that takes no focus from a click hands it to what holds it (the
    // page), and what had it before that is the field.
    if (askedBy && (edited == askedBy || edited->isAncestorOf(askedBy)))
        for (FocusReturn *area : parent->findChildren<FocusReturn *>())
            if (area->area()->isAncestorOf(askedBy))
                return edited == askedBy ? area->origin() : area->originBeforeHolder();
    return edited;
}

} // namespace

void holdDiscardWhileSaving(QAbstractButton *discard, bool saving)
{
    discard->setEnabled(!saving);
    discard->setToolTip(saving ? QCoreApplication::translate(
                                     "tessaro::kit::DiscardQuestion",
                                     "Your changes are being saved; they can be discarded again once the save ends.")
                               : QString());
}

QMessageBox *askToDiscard(QWidget *parent, const QString &changesTo, std::function<bool()> discard,
                          const QString &note, QWidget *askedBy, const QString &outcomeUnknownOf)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("tessaro::kit::DiscardQuestion", text); };
    const QPointer<QWidget> over = parent;
    // Found before the question takes the focus.
    const QPointer<QWidget> asker = askedBy;
    const QPointer<QWidget> edited = fieldBeingEdited(parent, askedBy);
    const SightCause cause = pressCause(askedBy);
    // Refused (a save started while the question was up), nothing is
    // discarded: once the notice saying so has closed, typing goes on in the
    // field as it was, its caret and selection untouched.
    auto discardOrTellWhy = [over, tr, edited, cause, discard = std::move(discard)] {
        QWidget *window = over ? over->window() : nullptr;
        const QPointer<QWidget> heldBefore = window ? window->focusWidget() : nullptr;
        // A control hidden with the edits hands the focus on as Tab would,
        // to whatever comes next, another section's field among them: only a
        // focus a view gave on purpose counts as sent.
        PassedOnFocus passedOn;
        const bool discarded = !discard || discard();
        passedOn.stop();
        if (discarded) {
            // Going with the edits, a view may have sent the focus on from
            // a field about to go: it stays where it was sent. Else the
            // field, or where it has gone, the control nearest to it. Never
            // left to the window, which would hand it on as a Tab does.
            QWidget *heldNow = window ? window->focusWidget() : nullptr;
            QWidget *target = heldNow != heldBefore && !passedOn.reached(heldNow) && canTakeFocus(heldNow) ? heldNow
                              : canTakeFocus(edited)                       ? edited.data()
                                                                           : nearestControlAround(edited);
            if (target) {
                clearSelection(target);
                giveFocusBack(target);
                // A field on its way out hands the focus to a control that
                // stays (its focus proxy): the sight goes where the focus went.
                QWidget *landed = target->window()->focusWidget();
                QWidget *shown = landed && landed != target && !target->isAncestorOf(landed) ? landed : target;
                // Asked by keys, the user follows the keyboard, wherever the
                // page had been scrolled meanwhile: the next key goes where
                // they can see it. A click chose Discard, not the field: the
                // page stays where the user left it, also where that Discard
                // stands outside the page's view (the save prompt below it).
                if (QAbstractScrollArea *page = pageAround(shown); page && cause != SightCause::pointer)
                    bringIntoSight(page, cause, [field = QPointer(shown)] {
                        if (field)
                            showInPage(field);
                    });
            }
            return;
        }
        if (!over)
            return;
        auto *notice =
            new QMessageBox(QMessageBox::Information, tr("Saving Changes"),
                            tr("Your changes are being saved. You can discard them once the save is finished."),
                            QMessageBox::Ok, over);
        notice->setObjectName(QStringLiteral("discardWaitsForSave"));
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setWindowModality(Qt::WindowModal);
        QObject::connect(notice, &QMessageBox::finished, notice, [edited] {
            if (canTakeFocus(edited))
                giveFocusBack(edited);
        });
        notice->open();
    };
    QMessageBox *box = confirmationQuestion(
        parent, QMessageBox::Warning, tr("Discard Changes"),
        !outcomeUnknownOf.isEmpty()
            ? (changesTo.isEmpty() || changesTo == outcomeUnknownOf
                   ? tr("App Store Connect did not answer your last save of %1, so some of your changes may be saved "
                        "already. Discarding first checks what App Store Connect holds: what arrived there is kept, "
                        "and the rest of your changes are discarded.")
                         .arg(outcomeUnknownOf)
                   : tr("App Store Connect did not answer your last save of %1, so some of those changes may be saved "
                        "already. Discarding first checks what App Store Connect holds for them: what arrived there "
                        "is kept, and the rest of your changes to %2 are discarded.")
                         .arg(outcomeUnknownOf, changesTo))
        : changesTo.isEmpty()
            ? tr("Are you sure you want to discard your unsaved changes? This action cannot be undone.")
            : tr("Are you sure you want to discard your unsaved changes to %1? This action cannot be undone.")
                  .arg(changesTo),
        tr("Discard Changes"), true, std::move(discardOrTellWhy), QStringLiteral("confirmDiscardAll"));
    box->setObjectName(QStringLiteral("discardAllConfirmation"));
    if (!note.isEmpty())
        box->setInformativeText(note);
    // The edits are kept: the focus goes back to the Discard that asked, or,
    // where that has gone meanwhile, to the field being edited before it.
    // Left to the window it lands on whatever last held a focus in it.
    QAbstractButton *confirm = box->findChild<QAbstractButton *>(QStringLiteral("confirmDiscardAll"));
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, asker, edited] {
        if (box->clickedButton() == confirm && confirm)
            return;
        if (QWidget *target = canTakeFocus(asker) ? asker.data() : canTakeFocus(edited) ? edited.data() : nullptr)
            giveFocusBack(target);
    });
    box->open();
    return box;
}

} // namespace tessaro::kit
