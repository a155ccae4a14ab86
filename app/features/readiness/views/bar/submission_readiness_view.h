#pragma once

#include "submission_issue_detail_sheet.h"
#include "submission_readiness_controller.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include <QMessageBox>

class QBoxLayout;
class QSpacerItem;

namespace tessaro {

class CancelReviewFloatingButton;
class SubmissionReadinessFloatingButton;

// The readiness bar: the accessory (if any) and the submission control, the
// floating readiness button or, while the known review submission can be
// withdrawn, the cancel card. It opens the issue sheet and the "Error" alert
// when its controller asks, and has its provider assess each time it appears.
class SubmissionReadinessView final : public QWidget {
    Q_OBJECT
public:
    // Takes over `accessory`.
    // The gap between cards side by side on a page's bar: between this
    // view's accessory and its card, and between this view and the cards
    // beside it.
    static constexpr int kSideBySideSpacing = 16;
    // A look or a way of standing given up at a width comes back only with
    // this much more room: at a width on the edge of fitting, a hint that
    // moves by a pixel must not flip it back and forth.
    static constexpr int kAccessorySlack = 8;

    explicit SubmissionReadinessView(std::shared_ptr<SubmissionReadinessController> controller,
                                     QWidget *accessory = nullptr, QWidget *parent = nullptr);
    ~SubmissionReadinessView() override;

    const std::shared_ptr<SubmissionReadinessController> &controller() const { return m_controller; }
    SubmissionReadinessFloatingButton *floatingButton() const { return m_floating; }
    CancelReviewFloatingButton *cancelButton() const { return m_cancel; }
    QWidget *accessory() const { return m_accessory; }
    AlternativeSubmissionIssueDetailViewV2 *issueSheet() const { return m_sheet; }
    QMessageBox *errorAlert() const { return m_alert; }
    QMessageBox *submissionNotice() const { return m_notice; }
    // The question asked before a submit with should-fix issues or a cancel;
    // its buttons are named "confirmProceed" and "confirmCancel".
    QMessageBox *confirmation() const { return m_confirmation; }

    // The width the accessory and the card need side by side, and one above
    // the other; neither depends on which way they stand now.
    int sideBySideWidth() const;
    int stackedWidth() const;
    // Side by side with a part that wraps (the accessory) as narrow as it
    // goes: the row stacks only where even that does not fit.
    int narrowestSideBySideWidth() const;
    // The compact card, for a narrow or short page.
    void setCompact(bool compact);
    // The accessory's look and width for a bar `room` wide: at its full
    // padding and width where that fits beside the widest the card may
    // become, else (where `compactAllowed`) compact, where it has a compact
    // look of its own (a "compact" property), and as wide as the room beside
    // that card leaves it. Whatever the card says, then, the accessory
    // keeps its look and width.
    void setAccessoryRoom(int room, bool compactAllowed);
    bool isAccessoryCompact() const { return m_accessoryCompact; }
    // The widest the shown card may become, whatever it says.
    int widestCardWidth() const;
    // The accessory above the card, for a window too narrow for both side by side.
    void setStacked(bool stacked);
    bool isStacked() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<const QWidget *> parts() const;
    void refresh();
    void askConfirmation();
    void placeRoom(QBoxLayout &row);
    int sideBySideSpacing() const;
    void setAccessoryCompact(bool compact);

    std::shared_ptr<SubmissionReadinessController> m_controller;
    QWidget *m_accessory = nullptr;
    // What the view is given beyond what its parts ask for.
    QSpacerItem *m_room = nullptr;
    SubmissionReadinessFloatingButton *m_floating = nullptr;
    CancelReviewFloatingButton *m_cancel = nullptr;
    bool m_accessoryCompact = false;
    // What the compact look saves on the full padding and spacing.
    int m_compactSaving = 0;
    QPointer<AlternativeSubmissionIssueDetailViewV2> m_sheet;
    QPointer<QMessageBox> m_alert;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_notice;
};

} // namespace tessaro
