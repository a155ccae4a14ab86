#pragma once

#include "card_shadow.h"
#include "tracked_save.h"
#include "unified_change_tracker.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <QMessageBox>

class QGraphicsEffect;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace tessaro::kit {
class SymbolView;
class Spinner;
} // namespace tessaro::kit

namespace tessaro::motion {
class LoopMotion;
}

class QBoxLayout;
class QSpacerItem;

namespace tessaro {

class BlockerList;
class CappedLabel;

// The bar that floats over an editor while its tracker holds unsaved changes:
// what changed, Save (every changed entity at once through the tracker) and
// Discard (after a confirmation). Hidden while nothing is unsaved.
//
// Saves run through a `kit::TrackerSaver`: given one, the prompt shows the
// saves that others (a question before leaving, a rebuilt prompt's
// predecessor) started through it too.
//
// The error row shows why Save is not possible while something registered is
// invalid, and after a save that failed, why it failed; the words "Save
// failed" appear only once a save was attempted. The failure stays until the
// next save, a discard, or until nothing is unsaved any more.
class VantroSavePrompt final : public QWidget, public motion::ShadowCaster {
    Q_OBJECT
public:
    VantroSavePrompt(std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker,
                     std::function<void()> onShowErrors = {}, QWidget *parent = nullptr,
                     kit::TrackerSaver *saver = nullptr);

    bool isSubmitting() const;
    kit::TrackerSaver *saver() const { return m_saver; }
    // The failure of the last save, until it is cleared.
    std::optional<QString> lastSaveError() const
    {
        return m_saveError ? std::optional(m_saveError->told()) : std::nullopt;
    }

    QString messageText() const;
    // Whether the message runs past the lines it has, its end not read.
    bool isMessageCut() const;
    QString errorText() const;
    bool isErrorRowShown() const;
    // Whether the issue line runs past the lines it has, its end not read.
    bool isErrorCut() const;
    // The height the prompt comes up with by itself: its message and its
    // issue row at as many lines as they show. Not a matter of what the
    // prompt says now: what holds the prompt keeps this room, and nothing
    // the prompt comes to say moves what stands around it. The list Details
    // opens is not in it: that comes only by a click on the prompt, and its
    // room (listRoom()) is taken from the foot of the page as it opens.
    // Nor is a note shown whole after a save, past the message's usual
    // lines: while it shows, its lines are counted in too. The issue row
    // keeps a reason's room from the first key, and a headline's above it
    // from a press of Save until the card has told the outcome and left,
    // whether it shows them or not.
    // `cardWidth` is the card's width as it is about to be laid out,
    // for a card not laid out yet.
    int keptHeight(int cardWidth = 0) const;
    // The room the open list takes on top of keptHeight(): its first two
    // lines as they wrap (it scrolls past that), kept from the click that
    // opens it until the click that closes it.
    int listRoom() const;
    // Whether the user has opened the list and Details is offered still.
    bool isBlockerListOpen() const { return m_blockersOpen && m_details && !m_details->isHidden(); }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *discardButton() const { return m_discard; }
    QPushButton *detailsButton() const { return m_details; }
    kit::SymbolView *statusSymbol() const { return m_status; }
    motion::LoopMotion *statusPulse() const { return m_statusPulse; }
    // The open discard confirmation, if any.
    QMessageBox *discardConfirmation() const { return m_confirmation; }

    // Lets the list of blocking fields name each field by its title and
    // take the user to it; `labelOf` gives an empty text for a field that
    // cannot be shown.
    void setFieldNavigation(std::function<QString(const QString &)> labelOf, std::function<void(const QString &)> show);
    // The list Details opens: one line per field that blocks saving, or per
    // section of a failure the issue line cuts.
    bool isBlockerListShown() const;
    QList<QLabel *> blockerLines() const;
    // Where the bars over a page would take more of it than they may, the
    // open list gives up `excess` pixels of its height and scrolls instead,
    // down to a line. Returns whether the list's height changed.
    bool limitBlockerList(int excess);

    void save();
    void askToDiscard();

    // One row with the buttons beside the message, for a narrow page.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // The width the prompt will get at most: a compact prompt keeps its
    // message beside the buttons only while both buttons fit whole there,
    // else the message stands above them.
    void setAvailableWidth(int width);
    bool isMessageBesideButtons() const;

    motion::CardShadow cardShadow() const override;

signals:
    void saveFinished(bool succeeded);

protected:
    void paintEvent(QPaintEvent *event) override;
    void shadowHostingChanged() override { update(); }
    void hideEvent(QHideEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width the list Details opens wraps at, as the card is laid out.
    int listWidth() const;
    // Whether the tracker still holds the sections of the save whose answer
    // never came as not known to be saved; none when the card tells of no
    // such save.
    std::optional<bool> unansweredSaveStillUnknown() const;
    void saveEnded(const kit::SaveOutcome &outcome);
    // Refused (false) while a save of the tracker runs.
    bool discardAll();
    // Discard after a save whose outcome is not known: what the service
    // holds, read again, is what the fields go back to.
    static QCoro::Task<void> discardToStored(QPointer<VantroSavePrompt> self,
                                             std::shared_ptr<vantro::UnifiedChangeTracker> tracker);
    void refresh();
    // Save's label and icon, or the busy label the spinner turns beside.
    void applySaveLook(bool saving);
    // What the saving line names: the sections being sent, else what the
    // running save was started for.
    QString savingSubject() const;
    // The sections being sent, by name; none before they go.
    QStringList savingSections() const;
    // The line a save that ended well leaves stays a while at rest; an edit
    // or a save takes the prompt over at once.
    void stopSavedRest();
    void endSavedRest();
    // Rises in from the foot of the view with a fade, or leaves that way.
    void setShownAnimated(bool shown);
    // Worded for the width the message has: shorter where the whole
    // sentence would be cut.
    QString unsavedLine(const QString &names, qsizetype sections = 1) const;
    // A line of the card in its wordings: whole, in fewer words, and with
    // the sections counted rather than named.
    struct LineWords {
        QString whole;
        QString fewer;
        QString counted;
    };
    // The line of unsaved changes, or (`saving`) of the save under way.
    LineWords lineWords(bool saving, const QString &names, qsizetype sections) const;
    // The one rule both lines follow: the first wording read whole in the
    // room the message has.
    QString fittedLine(const LineWords &words, qsizetype sections) const;
    // The width the message gets in the room the prompt stands in.
    int messageRoom() const;
    // Words the line of unsaved changes anew for the room it has now.
    void rewordUnsavedLine();
    // The line's tooltip: the sections it is about, by name.
    void tellNamesInToolTip();
    // The sections the message's line tells as unsaved, while it says only
    // that; empty while it says anything else.
    QString m_unsavedOf;
    qsizetype m_unsavedCount = 1;
    // The line tells the save under way of them, not that they are unsaved.
    bool m_lineIsSaving = false;
    // The changed sections whose last save's outcome the tracker holds as not known.
    QStringList unknownOutcomeIds() const;
    // Takes the line the prompt will likeliest come back with.
    void holdLikeliestLine();
    // Details, offered for what blocks saving and for a failure the issue
    // line cuts, and the list it opens.
    void refreshDetails();
    void refreshBlockers(bool hasErrors);
    // Tab's way across the card, in the order it is read.
    void orderTabs();
    // The failure in as few words as its line reads whole in at `width`:
    // the failed sections named or counted, else why in short.
    QString collapsedFailure(int width) const;
    // The first field whose rule keeps Save off, where it can be shown.
    QString firstBlockingField() const;
    QString m_errorField;
    // The issue line's whole words, what stands before the failure in it
    // (why Save is off now), and the failure's own headline before it there.
    QString m_errorWhole;
    QString m_errorPrefix;
    QString m_errorHeaded;
    // The status symbol on the message's first row.
    void alignStatusSymbol();

    std::shared_ptr<vantro::UnifiedChangeTracker> m_tracker;
    std::function<void()> m_onShowErrors;
    QPointer<kit::TrackerSaver> m_saver;
    // What the prompt is heading for; it stays visible while it slides out.
    bool m_shownTarget = true;
    bool m_saveAttempted = false;
    // Its words in their parts: its advice is left out while Save is off.
    std::optional<kit::SaveOutcome> m_saveError;
    std::exception_ptr m_saveFailure;
    // What is known of that save, above why (kit::SaveOutcome::headline()).
    QString m_saveHeadline;
    // The sections the tracker held as not known to be saved when a save
    // whose answer never came was told: the card tells it for as long as
    // the tracker holds any of them so.
    QStringList m_unknownOf;
    // Told after a late answer that confirmed every change sent, or a save
    // stopped in some sections; the outcome it came with says how long it
    // holds (kit::SaveOutcome::stillHolds()).
    std::optional<QString> m_savedNote;
    kit::SaveOutcome m_savedNoteOf;
    // What the last save could keep only in part (the copy marks of the
    // languages, whichever control saved them), said until the next save,
    // or until nothing is left unsaved.
    QString m_keptInPart;
    // The line last said a save was running.
    bool m_lineSaving = false;
    bool m_savedResting = false;
    // The rest's time was up with the pointer on the prompt: it is kept a
    // while longer, until the pointer leaves or that while is over.
    bool m_savedRestHeld = false;
    QTimer *m_savedRest = nullptr;

    QWidget *m_bar = nullptr;
    bool m_compact = false;
    int m_availableWidth = QWIDGETSIZE_MAX;
    // Puts the message beside the buttons or above them; whether that changed anything.
    bool placeHead();
    QBoxLayout *m_head = nullptr;
    QSpacerItem *m_buttonsEnd = nullptr;
    bool m_buttonsTrailing = false;
    QBoxLayout *m_statusRow = nullptr;
    kit::SymbolView *m_status = nullptr;
    motion::LoopMotion *m_statusPulse = nullptr;
    CappedLabel *m_message = nullptr;
    QPushButton *m_discard = nullptr;
    QPushButton *m_save = nullptr;
    kit::Spinner *m_spinner = nullptr;
    QWidget *m_errorRow = nullptr;
    // What is known of the save, above why: read whole at any size.
    QLabel *m_headline = nullptr;
    QHBoxLayout *m_reasonRow = nullptr;
    // The reason and the list Details opens under it, at one width.
    QBoxLayout *m_reasonColumn = nullptr;
    CappedLabel *m_error = nullptr;
    QPushButton *m_details = nullptr;
    int m_detailsWidth = 0;
    QWidget *m_blockers = nullptr;
    BlockerList *m_blockerList = nullptr;
    int m_listLineHeight = 0;
    // The room listRoom() took as the list opened, and at which width.
    mutable int m_listRoom = 0;
    mutable int m_listRoomWidth = 0;
    bool m_blockersOpen = false;
    QStringList m_blockerKeys;
    // A failure of the save is shown in words, while no field blocks saving.
    bool m_showsFailure = false;
    bool m_hasBlockers = false;
    std::function<QString(const QString &)> m_fieldLabel;
    std::function<void(const QString &)> m_showField;
    QPointer<QMessageBox> m_confirmation;
    // The effect of the slide under way, if any.
    QPointer<QGraphicsEffect> m_slide;
};

} // namespace tessaro
