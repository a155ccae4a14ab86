#include "language_list_sheet.h"
#include "list_text.h"

#include "change_indicator.h"
#include "app_language_aware.h"
#include "language_switch_guard.h"
#include "language_switcher.h"
#include "layout_now.h"
#include "modern_loading_view.h"
#include "pending_changes_indicator.h"
#include "pointer_anchor.h"
#include "quit_key.h"
#include "save_discard_flow.h"
#include "search_list_keys.h"
#include "still_pointer_guard.h"
#include "symbol_view.h"
#include "theme.h"
#include "tracked_save.h"
#include "unified_change_tracker.h"
#include "wheel_forward.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QScrollArea>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// What names an entry of the lists across a rebuild, which makes every
// widget anew.
QString entryKey(const QWidget *entry)
{
    return entry->objectName() + QLatin1Char('/') + entry->accessibleName();
}

// What the view follows through a rebuild: an entry of the lists, named for
// the language it shows, never a control inside one, which is named alike
// in every entry and would take the view to the first of them.
bool isListEntry(const QWidget *widget, const QWidget *lists)
{
    if (widget->accessibleName().isEmpty())
        return false;
    for (const QWidget *up = widget->parentWidget(); up && up != lists; up = up->parentWidget())
        if (!up->accessibleName().isEmpty())
            return false;
    return true;
}

} // namespace

LanguageListSheet::LanguageListSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent)
    : QDialog(parent)
    , m_appLanguages(std::move(appLanguages))
    , m_searchBar(new LanguageSearchBar)
{
    setModal(true);
    // Its edits are the main window's to ask about, so the quit key asks there.
    kit::letQuitKeyThrough(this);
    m_focusBefore = QApplication::focusWidget();
    connect(this, &QDialog::finished, this, [this] {
        const auto usable = [this](const QWidget *widget) {
            return widget && !isAncestorOf(widget) && widget->isVisible() && widget->isEnabled();
        };
        // A field typed in keeps the keyboard through the sheet (its button
        // takes none from a click); anywhere else, such as the sidebar row
        // clicked last, the user was at the button that opened the sheet.
        QWidget *back = m_focusBefore;
        const bool typedIn = usable(back) && back->testAttribute(Qt::WA_InputMethodEnabled);
        if (!typedIn && usable(m_opener))
            back = m_opener;
        if (!usable(back))
            return;
        // The window comes forward only for a user who was in the sheet; one
        // closing by itself, with its screen, leaves the user where they are.
        if (m_closedWhileActive)
            back->activateWindow();
        back->setFocus(Qt::OtherFocusReason);
    });
    connect(m_searchBar, &LanguageSearchBar::searchTextChanged, this, [this](const QString &text) {
        m_searchText = text;
        scheduleRebuild();
    });
    kit::SearchListKeys *keys = kit::SearchListKeys::attach(m_searchBar->field(), [this] { return searchEntries(); });
    // Enter takes a language only when the search leaves one; with several
    // it says so rather than do nothing unexplained.
    connect(keys, &kit::SearchListKeys::severalMatch, m_searchBar, [this](int count) {
        m_searchBar->showHint(tr("%n languages match: choose one", nullptr, count),
                              tr("Press Down to move into the list, then Enter, or click a language."));
    });
    connect(m_appLanguages.get(), &vantro::TrackableEntity::changed, this, &LanguageListSheet::scheduleRebuild);
    connect(m_appLanguages.get(), &AppLanguages::currentLanguageChanged, this, &LanguageListSheet::scheduleRebuild);
    connect(m_appLanguages.get(), &AppLanguages::saveStateChanged, this, &LanguageListSheet::scheduleRebuild);
    connect(m_appLanguages.get(), &AppLanguages::saveStateChanged, this, &LanguageListSheet::showSaveState);
}

void LanguageListSheet::reject()
{
    if (m_appLanguages->isSaveRunning() && !closesDuringSave()) {
        // Said on the line that shows the save, not in a box over it.
        m_closeRefused = true;
        showSaveState();
        return;
    }
    QDialog::reject();
}

bool LanguageListSheet::closesDuringSave() const
{
    // Without the editors' tracker nothing would be left to tell how the
    // save ended once the sheet is gone.
    return m_appLanguages->editorsTracker() != nullptr;
}

void LanguageListSheet::done(int result)
{
    m_closedWhileActive = isActiveWindow();
    QDialog::done(result);
}

void LanguageListSheet::closeWithScreen()
{
    if (!isVisible())
        return;
    if (!m_appLanguages->isSaveRunning()) {
        QDialog::reject();
        return;
    }
    m_closeOnceSaved = true;
}

LanguageListSheet::~LanguageListSheet()
{
    // The dialog hides in its own teardown, which lets the anchor go: there
    // is no sheet left by then to tell.
    if (m_anchor)
        disconnect(m_anchor, &kit::PointerAnchor::letGo, this, nullptr);
}

QString LanguageListSheet::saveStatusText() const
{
    return m_saveStatusText && m_saveStatus->isVisibleTo(this) ? m_saveStatusText->text() : QString();
}

QString LanguageListSheet::savedLineText() const
{
    return m_savedLine && m_savedLine->isVisibleTo(this) ? m_savedLineText->text() : QString();
}

void LanguageListSheet::showSaved()
{
    // A save that kept its copies' marks only in part says "Saved" in its
    // own warning, in the same room.
    m_showsSaved = m_appLanguages->unkeptCopiesWarning().isEmpty() && !m_appLanguages->hasUnsavedChanges();
    showSavedLine();
    keepFooterRoom();
}

void LanguageListSheet::showSavedLine()
{
    if (!m_savedLine)
        return;
    // Told until what it tells is no longer so: a change made since, or a
    // save running again, which tells of itself here.
    if (m_appLanguages->isSaveRunning() || m_appLanguages->hasUnsavedChanges())
        m_showsSaved = false;
    m_savedLine->setVisible(m_showsSaved);
    placeRoomBelowLists(false);
}

void LanguageListSheet::showSaveState()
{
    const bool running = m_appLanguages->isSaveRunning();
    // A save of the languages this sheet saw running tells its end here,
    // also one started elsewhere (before the sheet was opened again, or by
    // the page): the user is looking at the sheet, not at where it began.
    if (m_appLanguages->isSendingLanguages()) {
        m_sawLanguagesSent = true;
    } else if (m_sawLanguagesSent && !running) {
        m_sawLanguagesSent = false;
        m_showsSaved = m_appLanguages->unkeptCopiesWarning().isEmpty() && !m_appLanguages->hasUnsavedChanges();
    }
    if (m_closeOnceSaved && !running) {
        // The sheet's own save tells how it ended only once this returns.
        QTimer::singleShot(0, this, [this] {
            if (!m_closeOnceSaved || m_appLanguages->isSaveRunning() || (m_form && m_form->flow()->isSaving()))
                return;
            m_closeOnceSaved = false;
            // A failure stays where it is told, for the user to read.
            if (!m_form || !m_form->flow()->saveError())
                QDialog::reject();
        });
    }
    if (!running) {
        m_closeRefused = false;
        m_heldChange.clear();
    }
    if (m_saveStatus) {
        const std::optional<QString> next = m_appLanguages->switchAfterSave();
        const std::shared_ptr<vantro::UnifiedChangeTracker> editors = m_appLanguages->editorsTracker();
        m_saveStatusText->setText(saveStatusFor(m_appLanguages->isSendingLanguages(),
                                                next ? localeDisplayName(*next) : QString(), m_heldChange,
                                                m_closeRefused,
                                                m_stepToldElsewhere ? QString() : m_appLanguages->sendingStep(),
                                                editors && kit::isReadingBack(*editors)));
        m_saveStatus->setVisible(running);
    }
    showCopiedTextsNote();
    showSavedLine();
    keepFooterRoom();
    // Close stays pressable while a save runs, so a press is answered with
    // the reason instead of being swallowed by a greyed-out button.
    if (auto *close = findChild<QAbstractButton *>(QStringLiteral("closeButton")))
        close->setToolTip(running && !closesDuringSave() ? tr("The sheet can be closed once the save has ended")
                                                         : tr("Close"));
}

QString LanguageListSheet::saveStatusFor(bool sending, const QString &switchingTo, const QString &heldChange,
                                         bool closeRefused, const QString &step, bool checking)
{
    const QString saving = checking                 ? kit::readingBackLine()
                           : sending && !step.isEmpty() ? step + QLatin1Char('.')
                           : sending                ? tr("Saving the languages to App Store Connect.")
                           : !switchingTo.isEmpty() ? tr("Saving your changes, then switching to %1.").arg(switchingTo)
                                                    : tr("Saving your changes.");
    // A change held says itself when it can be made.
    const QString when = !heldChange.isEmpty() ? heldChange
                         : checking            ? tr("The languages can be changed once the check has ended.")
                         : sending             ? tr("They can be changed once the save has ended.")
                                               : tr("The languages can be changed once the save has ended.");
    QString text = saving + QLatin1Char(' ') + when;
    if (closeRefused)
        text += QLatin1Char(' ') + tr("Wait for the save to end: the sheet can be closed then.");
    return text;
}

void LanguageListSheet::keepFooterRoom()
{
    if (!m_footer)
        return;
    const QLayout *column = m_footer->layout();
    const QMargins margins = column->contentsMargins();
    // One font for all it tells. The room is the most its longest texts
    // take at this width, measured as they wrap, and no more: what is kept
    // beyond that is taken from the lists above.
    const QFont font = m_saveStatusText->font();
    const QFontMetrics metrics(font);
    int room = metrics.lineSpacing();
    const int noteWidth = m_footer->width() - margins.left() - margins.right();
    if (m_footer->width() > 0 && noteWidth > 0) {
        // The most it can say at once, with the widest language names: a
        // save that switches afterwards, the change it held and a close it
        // refused; or, while no save runs, the texts two additions copy.
        QStringList locales = allStoreLocales();
        std::sort(locales.begin(), locales.end(), [&metrics](const QString &a, const QString &b) {
            return metrics.horizontalAdvance(localeDisplayName(a)) > metrics.horizontalAdvance(localeDisplayName(b));
        });
        QStringList names;
        for (const QString &locale : locales.mid(0, 2))
            names.append(localeDisplayName(locale));
        const QString widest = names.value(0);
        const QLayout *row = m_saveStatus->layout();
        const int statusWidth = noteWidth - row->spacing() - row->itemAt(0)->sizeHint().width();
        QLabel probe;
        probe.setFont(font);
        probe.setWordWrap(true);
        if (statusWidth > 0) {
            for (const QString &held : {notAddedBySave(locales.value(0)), notMadePrimaryBySave(locales.value(0))}) {
                probe.setText(saveStatusFor(false, widest, held, true));
                room = std::max(room, probe.heightForWidth(statusWidth));
            }
        }
        if (m_showsCopiedTextsNote) {
            for (const QString &which : {listText(names), copiedLanguagesCount(int(locales.size()))}) {
                probe.setText(copiedTextsNoteFor(which, widest));
                room = std::max(room, probe.heightForWidth(noteWidth));
            }
            // The warning once saved names two additions and two removals at
            // most, and counts more.
            probe.setText(AppLanguages::unkeptCopiesWarningFor(names, names));
            room = std::max(room, probe.heightForWidth(noteWidth));
        }
        // What it says now, as its own label wraps it: a name in another
        // script (right to left, in a font of its own) may wrap to a line
        // more than the widest names above, or stand taller.
        if (m_saveStatus->isVisibleTo(m_footer) && statusWidth > 0)
            room = std::max(room, std::max(m_saveStatusText->heightForWidth(statusWidth),
                                           row->itemAt(0)->sizeHint().height()));
        if (m_copiedTextsNote && m_copiedTextsNote->isVisibleTo(m_footer))
            room = std::max(room, m_copiedTextsNote->heightForWidth(noteWidth));
        room = std::max(room, savedLineHeight(noteWidth));
    }
    m_footerKept = margins.top() + margins.bottom() + room;
    if (!m_roomLent)
        m_footer->setFixedHeight(m_footerKept);
    placeRoomBelowLists(false);
}

bool LanguageListSheet::mayLendRoom() const
{
    if (!m_form || !m_footer || !m_lists || !m_listArea)
        return false;
    const auto tells = [this](const QWidget *line) { return line && line->isVisibleTo(m_footer); };
    // The line saying a save went through stays, in a footer as tall as it.
    return !m_appLanguages->hasUnsavedChanges() && !m_appLanguages->isSaveRunning() && !m_form->flow()->isSaving() &&
           !m_form->isBarShown() && !tells(m_saveStatus) && !tells(m_copiedTextsNote);
}

void LanguageListSheet::placeRoomBelowLists(bool now)
{
    // A change brings the bar, the footer's lines or both: the room is back
    // in the same pass as they come, over the lists' own blank end, which
    // is all that stood there, so nothing anyone could press was under it.
    if (!mayLendRoom()) {
        m_roomAwaitsPointer = false;
        lendRoom(false);
        return;
    }
    if (!now) {
        if (m_roomCheckPending)
            return;
        m_roomCheckPending = true;
        QTimer::singleShot(0, this, [this] {
            m_roomCheckPending = false;
            placeRoomBelowLists(true);
        });
        return;
    }
    kit::layOutNow(m_listArea);
    if (!mayLendRoom()) {
        m_roomAwaitsPointer = false;
        lendRoom(false);
        return;
    }
    // Lent while the lists end above where the bar and the footer's lines
    // would come: the view grows by blank alone, and taking it back hides no
    // row. Lists that would reach there keep the room, so a row never
    // stands where the bar comes up; but not once a save has ended, nor at
    // all where the sheet lends its room at rest (its lists at rest take the
    // room the sheet has, down to its foot, rather than end above a blank
    // band). The next change takes it back as it is made (showSavedLine, on
    // `changed`), before the lists are built again, shortening the view
    // from its end, which moves no row.
    const QWidget *page = m_lists->parentWidget();
    const int width = page->width() - m_listMargins.left() - m_listMargins.right();
    const int lists = m_lists->hasHeightForWidth() ? m_lists->heightForWidth(width) : m_lists->sizeHint().height();
    const int needed = m_listMargins.top() + lists + m_listMargins.bottom();
    const int kept = m_roomLent ? m_keptViewHeight : m_listArea->viewport()->height();
    if (!m_roomLent)
        m_keptViewHeight = kept;
    // Lists that scroll there would stand at once under a pointer resting
    // in that room (where the bar and its Save were), and a click there on a
    // row makes a change, which brings the bar back under it: they take the
    // room only once the pointer has left that place.
    // Not at rest where the sheet scrolls whole with the room kept: lent,
    // its scroll bar would go, and the next change bring it back, moving
    // everything across (Close too) by its width.
    if (!m_roomLent)
        m_keptWholeScrolls = m_whole && m_whole->verticalScrollBar()->maximum() > 0;
    // Lists that reach into the room hold rows where the bar would come. A
    // change at rest is made in a dialog over the sheet (the selector, a
    // confirmation), after which the pointer may rest anywhere, also on
    // those rows: the room is taken back as the dialog opens, behind it,
    // while the user works in the dialog, so that a change made there comes
    // into room kept blank for it rather than cutting the lists short under
    // the pointer. Once the dialog has gone with nothing changed, the lists
    // take the room again as they do at rest.
    if (m_dialogOver && needed > kept) {
        m_roomAwaitsPointer = false;
        lendRoom(false);
        return;
    }
    const bool mayTakeRoom = (m_lendsRoomAtRest && !m_keptWholeScrolls) || savedLineHeight(0) > 0;
    m_roomAwaitsPointer = !m_roomLent && needed > kept && mayTakeRoom && pointerInKeptRoom(kept);
    if (m_roomAwaitsPointer)
        watchPointer();
    lendRoom(needed <= kept || (mayTakeRoom && !m_roomAwaitsPointer));
}

int LanguageListSheet::savedLineHeight(int width) const
{
    if (!m_savedLine || !m_footer || !m_savedLine->isVisibleTo(m_footer))
        return 0;
    const QLayout *savedRow = m_savedLine->layout();
    return savedRow->hasHeightForWidth() && width > 0 ? savedRow->totalHeightForWidth(width)
                                                      : savedRow->totalSizeHint().height();
}

bool LanguageListSheet::pointerInKeptRoom(int keptViewHeight) const
{
    // The room is all below the view as tall as it is with the room kept,
    // the bar's place and the footer's.
    if (!kit::StillPointerGuard::isOver(this))
        return false;
    const int roomTop = m_listArea->viewport()->mapTo(this, QPoint(0, keptViewHeight)).y();
    return mapFromGlobal(QCursor::pos()).y() >= roomTop;
}

void LanguageListSheet::watchPointer()
{
    // The system window sees every move of the pointer over the sheet and
    // its leaving, where the widgets see only those sent to them.
    QWindow *handle = windowHandle();
    if (!handle || handle == m_pointerWatched)
        return;
    if (m_pointerWatched)
        m_pointerWatched->removeEventFilter(this);
    m_pointerWatched = handle;
    handle->installEventFilter(this);
}

void LanguageListSheet::lendRoom(bool lent)
{
    if (!m_form || !m_footer)
        return;
    m_roomLent = lent;
    m_form->setBarRoomLent(lent);
    const QMargins margins = m_footer->layout()->contentsMargins();
    const int told = lent ? savedLineHeight(m_footer->width() - margins.left() - margins.right()) : 0;
    m_footer->setFixedHeight(lent ? margins.top() + margins.bottom() + told : m_footerKept);
}

void LanguageListSheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The view's height with the room kept is measured anew.
    if (m_roomLent) {
        lendRoom(false);
        placeRoomBelowLists(false);
    }
}

QList<AppLanguage> LanguageListSheet::inShownOrder(const QList<AppLanguage> &listed)
{
    // A click on Set as Primary would otherwise take its row to the top and
    // put another row, and its buttons, under the pointer that clicked. The
    // order is settled anew as the sheet next opens.
    const QList<AppLanguage> sorted = filteredActiveLanguages(*m_appLanguages, QString());
    QStringList present;
    for (const AppLanguage &language : sorted)
        present.append(language.locale);
    QStringList order;
    for (const QString &locale : std::as_const(m_shownOrder))
        if (present.contains(locale))
            order.append(locale);
    for (qsizetype place = 0; place < present.size(); ++place) {
        if (order.contains(present.at(place)))
            continue;
        // Before the first row shown that the list's order puts after it.
        qsizetype at = 0;
        while (at < order.size() && present.indexOf(order.at(at)) < place)
            ++at;
        order.insert(at, present.at(place));
    }
    m_shownOrder = order;
    QList<AppLanguage> shown = listed;
    std::stable_sort(shown.begin(), shown.end(), [&order](const AppLanguage &a, const AppLanguage &b) {
        return order.indexOf(a.locale) < order.indexOf(b.locale);
    });
    return shown;
}

void LanguageListSheet::keepClearOfChangeMark(QWidget *holder)
{
    m_closeHolder = holder;
    holder->installEventFilter(this);
    if (QWidget *mark = m_form ? m_form->changeIndicator() : nullptr)
        mark->installEventFilter(this);
    clearChangeMark();
}

void LanguageListSheet::clearChangeMark()
{
    QWidget *mark = m_form ? m_form->changeIndicator() : nullptr;
    if (!m_closeHolder || !mark || !m_closeHolder->layout())
        return;
    // The mark keeps its place whether it shows or not, and so does Close:
    // nothing moves as the first change comes.
    constexpr int kGap = 4;
    QLayout *column = m_closeHolder->layout();
    const int kept = column->contentsMargins().top();
    const int start = m_closeHolder->mapTo(this, QPoint()).y();
    const int markEnd = mark->mapTo(this, QPoint(0, mark->height())).y();
    const int room = std::max(0, markEnd + kGap - start);
    // Touched only on a change: each change asks for another layout.
    if (room != kept)
        column->setContentsMargins(0, room, 0, 0);
}

bool LanguageListSheet::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_closeHolder || (m_form && watched == m_form->changeIndicator())) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        clearChangeMark();
    if (watched == m_footer && event->type() == QEvent::Resize)
        keepFooterRoom();
    // The bar gone after a save or a discard: the room may go to the lists again.
    if (m_form && m_form->pendingChanges() && watched == m_form->pendingChanges()->parentWidget() &&
        event->type() == QEvent::Hide)
        placeRoomBelowLists(false);
    // The pointer moving off the place the bar stood in, or off the sheet.
    if (m_roomAwaitsPointer && watched == m_pointerWatched &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave))
        placeRoomBelowLists(false);
    return QDialog::eventFilter(watched, event);
}

bool LanguageListSheet::event(QEvent *event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        m_dialogOver = event->type() == QEvent::WindowBlocked;
        // At once as the dialog opens, before a change made in it comes.
        placeRoomBelowLists(m_dialogOver);
    }
    return QDialog::event(event);
}

void LanguageListSheet::tellHeldChange(const QString &notMade)
{
    if (!m_appLanguages->isSaveRunning())
        return;
    // The latest: it is what the user has just asked for.
    m_heldChange = notMade;
    showSaveState();
}

void LanguageListSheet::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Where the pointer was as the change was asked for: one resting there
    // still as the lists come in is at rest.
    m_pointerAtChange = QCursor::pos();
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
        showCopiedTextsNote();
        keepFooterRoom();
        placeRoomBelowLists(true);
    });
}

QWidget *LanguageListSheet::makeFooter(bool withCopiedTextsNote)
{
    m_showsCopiedTextsNote = withCopiedTextsNote;
    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("languageSheetFooter"));
    auto *footerColumn = new QVBoxLayout(m_footer);
    constexpr int top = 8;
    constexpr int bottom = 12;
    footerColumn->setContentsMargins(24, top, 24, bottom);
    footerColumn->setSpacing(0);
    m_saveStatus = new QWidget(m_footer);
    m_saveStatus->setObjectName(QStringLiteral("languageSaveStatus"));
    auto *statusRow = new QHBoxLayout(m_saveStatus);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    statusRow->addWidget(new kit::Spinner(14, theme::color(ColorRole::Blue), m_saveStatus), 0, Qt::AlignTop);
    m_saveStatusText = new QLabel(m_saveStatus);
    m_saveStatusText->setWordWrap(true);
    // It wraps in the width the sheet has, as the footer's other lines do:
    // what they say never widens the sheet, whose least width stays the
    // same through a save.
    m_saveStatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_saveStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_saveStatusText->setFont(theme::font(TextStyle::Callout));
    statusRow->addWidget(m_saveStatusText, 1, Qt::AlignTop);
    footerColumn->addWidget(m_saveStatus);
    m_savedLine = new QWidget(m_footer);
    m_savedLine->setObjectName(QStringLiteral("languagesSavedLine"));
    auto *savedRow = new QHBoxLayout(m_savedLine);
    savedRow->setContentsMargins(0, 0, 0, 0);
    savedRow->setSpacing(8);
    savedRow->addWidget(new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 14,
                                            14, false, m_savedLine),
                        0, Qt::AlignTop);
    m_savedLineText = new QLabel(tr("Your language changes are saved."), m_savedLine);
    m_savedLineText->setWordWrap(true);
    m_savedLineText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_savedLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_savedLineText->setFont(theme::font(TextStyle::Callout));
    savedRow->addWidget(m_savedLineText, 1, Qt::AlignTop);
    m_savedLine->hide();
    footerColumn->addWidget(m_savedLine);
    footerColumn->addStretch(1);
    // Its room is there from the start, for the longest of what it tells
    // (a save, the change it held, a close refused, the texts an addition
    // copies): a line that appeared under the lists would move the bar above
    // it, and the Save or Discard under the pointer with it. A narrow sheet
    // needs more lines for it: the room follows the width.
    keepFooterRoom();
    m_footer->installEventFilter(this);
    showSaveState();
    return m_footer;
}

void LanguageListSheet::showCopiedTextsNote()
{
    if (!m_showsCopiedTextsNote || !m_footer)
        return;
    // Once the additions are saved, the same room tells where the settings
    // could not keep that their texts are a copy.
    QString text = copiedTextsNote();
    const bool warns = text.isEmpty() && !m_appLanguages->unkeptCopiesWarning().isEmpty();
    if (warns)
        text = m_appLanguages->unkeptCopiesWarning();
    if (text.isEmpty()) {
        if (m_copiedTextsNote) {
            m_copiedTextsNote->setObjectName(QString());
            m_copiedTextsNote->hide();
            // Gone from here at once: a note wanted again before the deferred
            // delete runs is made anew, not the one on its way out.
            std::exchange(m_copiedTextsNote, nullptr)->deleteLater();
        }
        return;
    }
    if (!m_copiedTextsNote) {
        m_copiedTextsNote = new QLabel(m_footer);
        m_copiedTextsNote->setObjectName(QStringLiteral("copiedTextsNote"));
        m_copiedTextsNote->setWordWrap(true);
        m_copiedTextsNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_copiedTextsNote->setFont(theme::font(TextStyle::Callout));
        static_cast<QVBoxLayout *>(m_footer->layout())->insertWidget(1, m_copiedTextsNote);
    }
    QPalette palette = m_copiedTextsNote->palette();
    palette.setColor(QPalette::WindowText, theme::color(warns ? ColorRole::Orange : ColorRole::SecondaryText));
    m_copiedTextsNote->setPalette(palette);
    m_copiedTextsNote->setText(text);
    // A running save tells of itself in the same room.
    m_copiedTextsNote->setVisible(!m_appLanguages->isSaveRunning());
}

void LanguageListSheet::wrapInForm(QWidget *content, const kit::TrackedFormContainer::Options &options)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The bar's room is kept while nothing is pending: the lists above it
    // keep their height as a language is added and saved.
    kit::TrackedFormContainer::Options kept = options;
    kept.keepPendingChangesRoom = true;
    m_form = new kit::TrackedFormContainer(m_appLanguages.get(), kit::TrackedFormContainer::Mode::edit, content, kept);
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(kit::PendingChangesIndicator::savingToAppStore());
    // Dropping an added language the editors show moves them to another
    // language, which is asked about like every switch.
    const QPointer<LanguageListSheet> self(this);
    m_form->flow()->setOnDiscard([self](vantro::TrackableEntity &) {
        if (self)
            discardLanguageChanges(self, self->m_appLanguages);
    });
    m_form->flow()->setDiscardSubject(tr("the languages"));
    // Discarding the addition the editors show takes the edits made in it
    // along, so the question that asks first says so.
    m_form->flow()->setDiscardNote([self] {
        return self ? editsDiscardedWith(*self->m_appLanguages) : QString();
    });
    // The sheet's Save holds the editors as every other save does, and any
    // save, wherever it was started, holds the sheet's Save and Discard.
    const std::weak_ptr<AppLanguages> weak = m_appLanguages;
    m_form->flow()->setOnSave([weak, self](vantro::TrackableEntity &) -> QCoro::Task<void> {
        // The captures go with the sheet, which may close while this runs.
        const QPointer<LanguageListSheet> sheet = self;
        const std::shared_ptr<AppLanguages> languages = weak.lock();
        if (!languages)
            co_return;
        const QString names = languages->entityName();
        QCoro::Task<kit::SaveOutcome> save = AppLanguages::saveAlone(languages);
        const kit::SaveOutcome outcome = co_await std::move(save);
        // Closed while it ran, the sheet no longer shows how it ended. The
        // page's save card counts no change of the languages: a failure,
        // which leaves them pending there, is told over the window instead.
        if (!sheet || !sheet->isVisible())
            kit::tellFailureOfLeftSave(names, outcome);
        if (!outcome.succeeded())
            throw kit::SaveFailure(outcome);
    });
    m_form->flow()->setHold(
        [weak] {
            const std::shared_ptr<AppLanguages> languages = weak.lock();
            return languages && languages->isSaveRunning();
        },
        [weak] {
            const std::shared_ptr<AppLanguages> languages = weak.lock();
            return languages && languages->isSendingLanguages();
        });
    connect(m_appLanguages.get(), &AppLanguages::saveStateChanged, m_form->flow(), &kit::SaveDiscardFlow::stateChanged);
    connect(m_form->flow(), &kit::SaveDiscardFlow::saveSucceeded, this, &LanguageListSheet::showSaved);
    connect(m_appLanguages.get(), &vantro::TrackableEntity::changed, this, &LanguageListSheet::showSavedLine);
    if (!m_scrollsWhole) {
        outer->addWidget(m_form, 1);
        outer->addWidget(makeFooter(true));
    } else {
        // On a screen too small for the sheet's least size, the form
        // scrolls whole, so nothing is squeezed below the height it needs;
        // where it fits, the view has no range and only the lists scroll.
        auto *whole = new QScrollArea;
        m_whole = whole;
        whole->setObjectName(QStringLiteral("languageSheetScroll"));
        whole->setWidgetResizable(true);
        whole->setFrameShape(QFrame::NoFrame);
        whole->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        whole->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        // The keyboard goes to what is in it, never to the view itself.
        whole->setFocusPolicy(Qt::NoFocus);
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("languageSheetBody"));
        body->setStyleSheet(QStringLiteral("#languageSheetBody{background:transparent;}"));
        // Only down: across, it takes the view's width, as the sheet did.
        body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_form, 1);
        whole->setWidget(body);
        outer->addWidget(whole, 1);
        // The footer stays in sight under it: what it tells of a save is
        // read while the lists scroll.
        outer->addWidget(makeFooter(true));
    }
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->parentWidget()->installEventFilter(this);
}

void LanguageListSheet::showLists(QVBoxLayout *holder, QWidget *lists)
{
    if (!m_anchor) {
        QAbstractScrollArea *area = nullptr;
        for (QWidget *up = holder->parentWidget(); up && !area; up = up->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(up);
        m_listArea = area;
        if (area) {
            // The room it holds at the page's end comes on top of the
            // page's own margins. It outlives the sheet's own part as the
            // dialog hides in its teardown.
            const QPointer<QWidget> page(holder->parentWidget());
            const QMargins margins = holder->contentsMargins();
            m_listMargins = margins;
            m_anchor = new kit::PointerAnchor(area, [page, margins](int room) {
                if (page)
                    page->layout()->setContentsMargins(margins + QMargins(0, 0, 0, room));
            });
            connect(m_anchor, &kit::PointerAnchor::letGo, this, [this] { placeLetGo(); });
        }
    }
    // The lists are built again on every change (a search, an addition or
    // removal, a save starting or ending) under a pointer that may rest on
    // a row or a card: what lies under it stays there, and what comes under
    // it anyway takes no press until the pointer moves, since that press was
    // aimed at what was there before.
    if (m_anchor)
        m_anchor->holdPlace();
    // The rows that stay keep their places in the view wherever the pointer
    // is: the first one in sight is found again in the new lists, by name,
    // and the view follows it. Without it the new lists, hidden for a turn
    // as they come in, would leave the page empty and the view at its top.
    QString keptName;
    int keptY = 0;
    QWidget *viewport = m_listArea ? m_listArea->viewport() : nullptr;
    if (m_keepsRowsInSight && m_lists && viewport) {
        for (QWidget *row : m_lists->findChildren<QWidget *>()) {
            if (!isListEntry(row, m_lists) || !row->isVisibleTo(m_lists))
                continue;
            const int y = row->mapTo(viewport, QPoint()).y();
            if (y >= 0 && y < viewport->height()) {
                keptName = entryKey(row);
                keptY = y;
                break;
            }
        }
    }
    // The keyboard stays on the entry it was on (a card just clicked, a
    // row tabbed to): the old one goes with the old lists, and the sheet
    // would be left with no focus, which its next activation hands to the
    // first control there is.
    QString focusedKey;
    QString focusedName;
    // A control inside the entry (its remove button) by its part there.
    QString focusedPart;
    if (QWidget *focused = focusWidget(); m_lists && focused && m_lists->isAncestorOf(focused)) {
        for (QWidget *up = focused; up && up != m_lists; up = up->parentWidget()) {
            if (isListEntry(up, m_lists)) {
                focusedKey = entryKey(up);
                focusedName = up->accessibleName();
                if (up != focused)
                    focusedPart = entryKey(focused);
                break;
            }
        }
    }
    QWidget *old = m_lists;
    if (old) {
        holder->removeWidget(old);
        old->deleteLater();
    }
    holder->insertWidget(0, lists);
    m_lists = lists;
    if (!focusedKey.isEmpty() || !focusedName.isEmpty())
        keepFocusIn(old, lists, focusedKey, focusedName, focusedPart);
    if (keptName.isEmpty())
        return;
    lists->show();
    QWidget *page = holder->parentWidget();
    // Laid out now, the page and the view's range with it, so the view can
    // follow the row down to where the new lists put it.
    kit::layOutNow(page);
    for (QWidget *row : lists->findChildren<QWidget *>()) {
        if (!isListEntry(row, lists) || entryKey(row) != keptName)
            continue;
        QScrollBar *bar = m_listArea->verticalScrollBar();
        bar->setValue(bar->value() + row->mapTo(viewport, QPoint()).y() - keptY);
        break;
    }
}

void LanguageListSheet::keepFocusIn(QWidget *old, QWidget *lists, const QString &key, const QString &name,
                                    const QString &part)
{
    // The same entry where it still takes the keyboard; else the entry of
    // the same language (an addition's card is now among the version's
    // languages); else the search, which is where the keys go on from.
    const auto accepts = [](const QWidget *entry) {
        return entry->isEnabled() && (entry->focusPolicy() & Qt::TabFocus);
    };
    QPointer<QWidget> target;
    // The same entry, also one that takes the keyboard only in its controls
    // (a manager's row, by its check).
    QWidget *same = nullptr;
    const QList<QWidget *> entries = lists->findChildren<QWidget *>();
    for (QWidget *entry : entries) {
        if (!isListEntry(entry, lists) || entryKey(entry) != key)
            continue;
        if (!same)
            same = entry;
        if (!target && accepts(entry))
            target = entry;
    }
    for (QWidget *entry : entries)
        if (!target && isListEntry(entry, lists) && entry->accessibleName() == name && accepts(entry))
            target = entry;
    // Within it, the same part where the entry still has it to take the keyboard.
    QWidget *within = target ? target.data() : same;
    for (QWidget *control : within ? within->findChildren<QWidget *>() : QList<QWidget *>())
        if (!part.isEmpty() && entryKey(control) == part && accepts(control) && !control->isHidden()) {
            target = control;
            break;
        }
    if (!target)
        target = m_searchBar->field();
    // Once the new lists show: a hidden entry takes no focus.
    const QPointer<QWidget> gone(old);
    const QPointer<QWidget> shown(lists);
    QTimer::singleShot(0, this, [this, target, gone, shown] {
        if (!target || shown != m_lists)
            return;
        // Not over a place the user has moved the keyboard to since.
        QWidget *now = focusWidget();
        if (now && now != target && !(gone && gone->isAncestorOf(now)) && !shown->isAncestorOf(now))
            return;
        target->setFocus(Qt::OtherFocusReason);
    });
}

void LanguageListSheet::revealAdded(QWidget *row)
{
    auto *area = qobject_cast<QScrollArea *>(m_listArea.data());
    if (!area || !row || !m_lists || !m_lists->isAncestorOf(row))
        return;
    // A pointer at rest over the sheet (where a pick by a click leaves it)
    // may be about to press what it is on, or what the user sees beside it:
    // the sheet stays still, also once the pointer moves on, as it moves to
    // what is in sight. The count, the pending changes and the note under
    // the lists tell of the addition there. A pointer over another window
    // lying above the sheet is on that window, not on the sheet; one that
    // has moved since the addition was asked for is not at rest, and the
    // row is shown to it as to a pointer elsewhere.
    if (kit::StillPointerGuard::isOver(this) && !kit::StillPointerGuard::moved(m_pointerAtChange, QCursor::pos()))
        return;
    QWidget *viewport = area->viewport();
    m_lists->show();
    kit::layOutNow(m_lists->parentWidget());
    if (row->mapTo(viewport, QPoint(0, row->height())).y() > viewport->height())
        area->ensureWidgetVisible(row, 0, 0);
}

void LanguageListSheet::holdEntryAt(QWidget *entry, int viewportY)
{
    if (m_anchor)
        m_anchor->holdPlaceOfField(entry, viewportY);
}

void LanguageListSheet::letGoOfEntry()
{
    if (m_anchor && m_anchor->holdsPlace())
        m_anchor->release();
}

bool LanguageListSheet::holdsPlace() const
{
    return m_anchor && m_anchor->isWatching();
}

void LanguageListSheet::wheelEvent(QWheelEvent *event)
{
    // Over the room below the lists, the pending-changes bar's kept room,
    // the search or the footer, the wheel has nothing of its own to turn.
    // A turn the lists themselves left unused comes here too: it is not
    // handed back to them.
    QAbstractScrollArea *area = m_listArea;
    if (!area || m_forwardingWheel || !area->isVisible() ||
        area->rect().contains(area->mapFromGlobal(event->globalPosition().toPoint()))) {
        QDialog::wheelEvent(event);
        return;
    }
    kit::forwardWheel(event, area, m_forwardingWheel);
}

QString LanguageListSheet::copiedTextsNote() const
{
    // Saving creates an added language with the primary language's texts:
    // said before the save, so nobody publishes one language under another's
    // name unawares.
    const AppLanguages &languages = *m_appLanguages;
    QStringList added;
    for (const AppLanguage &language : languages.availableLanguages.wrappedValue())
        if (languages.isPendingAddition(language.locale))
            added.append(localeDisplayName(language.locale));
    if (added.isEmpty())
        return {};
    // Past two languages it counts them (the cards and rows name each).
    const QString which = added.size() <= 2 ? listText(added) : copiedLanguagesCount(int(added.size()));
    return copiedTextsNoteFor(which, localeDisplayName(languages.copySource()));
}

QString LanguageListSheet::copiedLanguagesCount(int count)
{
    return tr("%n languages", nullptr, count);
}

QString LanguageListSheet::copiedTextsNoteFor(const QString &which, const QString &primary)
{
    return tr("Saving creates %1 with a copy of the %2 texts and links, name and subtitle included. Translate "
              "them there afterwards.")
        .arg(which, primary);
}

} // namespace tessaro
