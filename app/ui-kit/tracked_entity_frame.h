#pragma once

#include "trackable_entity.h"

#include <QMessageBox>
#include <QPair>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace tessaro::kit {

class ChangeIndicator;
class EntityValidationBlock;
class PendingChangesIndicator;
class SaveDiscardFlow;

// What the change-tracking wrappers share: the content over one entity, the
// "Modified" marker in its top trailing corner, the pending-changes bar wired
// to one SaveDiscardFlow, optional card styling, and the "Save Error" alert.
// Marker, bar and block follow the entity's changed() signal; they keep no
// state of their own.
class TrackedEntityFrame : public QWidget {
    Q_OBJECT
public:
    SaveDiscardFlow *flow() const { return m_flow; }
    QWidget *content() const { return m_content; }
    // Null where the layout has none (read-only, disabled).
    PendingChangesIndicator *pendingChanges() const { return m_bar; }
    ChangeIndicator *changeIndicator() const { return m_marker; }
    EntityValidationBlock *validationBlock() const { return m_block; }
    // The card around everything when card styling is on.
    QWidget *card() const { return m_card; }
    // The open alert, if any.
    QMessageBox *saveErrorAlert() const { return m_alert; }
    // The open question the bar's Discard asks, if any.
    QMessageBox *discardQuestion() const { return m_discardQuestion; }

    // A frame that keeps the bar's room may lend it, while the bar is hidden,
    // to what stands above it: for an owner that knows nothing of its own
    // shows where the bar would come, so the bar coming back there covers
    // and moves nothing. A bar that shows takes its room whether lent or not.
    void setBarRoomLent(bool lent);
    // The bar shows, or is on its way in or out.
    bool isBarShown() const;

    // How a frame is laid out; set by the wrapper that builds it.
    struct Layout {
        bool tracked = true;
        bool useCardStyling = true;
        bool showChangeIndicator = true;
        bool showPendingChanges = true;
        bool showValidationErrors = false;
        int barPadding = 0;
        int markerPadding = 0;
        // The bar's room stays taken while it is hidden, and it comes and
        // goes by fading: what stands above it never moves for it.
        bool keepBarRoom = false;
    };

protected:
    TrackedEntityFrame(vantro::TrackableEntity *entity, QWidget *content, const Layout &layout, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installLeaveGuard();
    void refresh();
    // A rule of the entity is broken: its save is refused until mended,
    // whatever a failed save said before.
    bool ruleStopsSave() const;
    // Tells on the bar the first rule of the entity that keeps Save off.
    void refreshSaveBlocker();
    void placeMarker();
    void holdPageStill();
    void showSaveError(const QString &message);
    void showDiscardError(const QString &message);
    void showErrorAlert(const QString &name, const QString &title, const QString &headline,
                        const QString &message);
    // The save's alert closed: the keys go back to where they were at its
    // press, or to the field typed in where that has gone.
    void giveKeysBackAfterSave(QWidget *heldAtOpen);
    void askToDiscard();
    // Lays out every level from this frame up to the page holding it at once.
    void settleAround();

    QPointer<vantro::TrackableEntity> m_entity;
    Layout m_layout;
    SaveDiscardFlow *m_flow;
    QWidget *m_content;
    QWidget *m_inner = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_markerHost = nullptr;
    QWidget *m_barHolder = nullptr;
    PendingChangesIndicator *m_bar = nullptr;
    ChangeIndicator *m_marker = nullptr;
    EntityValidationBlock *m_block = nullptr;
    QPointer<QMessageBox> m_alert;
    QPointer<QMessageBox> m_discardQuestion;
    // Where the keys were as the bar's Save was pressed.
    QPointer<QWidget> m_keysAtSave;
    bool m_settling = false;
    // The field the bar names as keeping Save off, as the entity names it.
    QString m_blockerField;
    bool m_barRoomLent = false;
    // The closing heights the levels around were last laid out for.
    QPair<int, int> m_settledFor{-2, -2};
};

// The alert a failed save or discard is told in: window-modal over the
// shown window nearest to `from`, opened, not run, its texts plain.
QMessageBox *openErrorAlert(QWidget *from, const QString &name, const QString &title, const QString &headline,
                            const QString &message);
// A Discard that discarded nothing: the check before it failed, or another
// save held the changes. Told alike by every control that discards.
QMessageBox *openDiscardErrorAlert(QWidget *from, const QString &message);

} // namespace tessaro::kit
