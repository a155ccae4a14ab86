#pragma once

#include "panel_widget.h"

#include <QVariantAnimation>

class QLabel;

namespace tessaro::kit {

class SymbolView;
class TintedButton;

// The orange bar that says an entity has unsaved changes and offers Discard
// and Save. It only reports presses; its owner decides every flag and text.
class PendingChangesIndicator : public PanelWidget {
    Q_OBJECT
public:
    explicit PendingChangesIndicator(QWidget *parent = nullptr);
    PendingChangesIndicator(const QString &changedFiledsDescription, bool saveDisabled, bool discardDisabled,
                            bool isSaving, QWidget *parent = nullptr);

    // `isWaiting`: held back by a save of other sections, which this one waits for.
    // `isReadingBack`: held while App Store Connect is read before a Discard.
    void setState(const QString &changedFiledsDescription, bool saveDisabled, bool discardDisabled, bool isSaving,
                  bool isWaiting = false, bool isReadingBack = false);
    // What is known of the section's last save where it did not go through
    // (SaveOutcome::headline()), said in the bar's title while its changes
    // wait; empty once it no longer holds.
    void setSaveFailure(const QString &headline);
    // What the bar says while saving: where the changes go. Every form
    // says it; the bar alone says only that it saves.
    void setSavingDetail(const QString &detail);
    // The detail of a form that saves to App Store Connect.
    static QString savingToAppStore();

    // Why Save stays off while a rule is broken, said beside it: the field's
    // title and the rule's message. A reachable field's title is a link that
    // asks to be shown (saveBlockerActivated). An empty message says nothing.
    // The line moves none of the bar's buttons; once said, it keeps its room
    // until the bar goes, so that mending the rule shrinks nothing.
    void setSaveBlocker(const QString &fieldTitle, const QString &message, bool reachable);
    // The whole reason the bar gives, also where its line cuts it; empty
    // while it says nothing.
    QString saveBlockerText() const;
    QLabel *saveBlockerLine() const { return m_blocker; }

    bool isSaving() const { return m_saving; }
    TintedButton *saveButton() const { return m_save; }
    TintedButton *discardButton() const { return m_discard; }
    QString title() const;
    QString detail() const;
    QString statusSymbol() const;
    SymbolView *statusIcon() const { return m_icon; }
    // The plain colour the bar stands on (a card's). Known, the saving
    // pulse redraws only its icon, not the bar and everything beneath it.
    void standOn(const QColor &ground);

signals:
    void saveClicked();
    void discardClicked();
    void saveBlockerActivated();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setSaving(bool saving);
    // The detail line keeps the room of the saving line.
    void updateOtherDetails();

    bool m_saving = false;
    bool m_readingBack = false;
    QString m_failure;
    bool m_failureShown = false;
    QString m_savingDetail;
    QString m_changes;
    SymbolView *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_blocker;
    TintedButton *m_discard;
    TintedButton *m_save;
    // The icon's scale: a pulse while saving, a settle back to rest after.
    QVariantAnimation *m_pulse;
};

} // namespace tessaro::kit
