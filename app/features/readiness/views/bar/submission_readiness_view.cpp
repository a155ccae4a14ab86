#include "submission_readiness_view.h"

#include "cancel_review_floating_button.h"
#include "submission_issue_detail_sheet.h"
#include "submission_readiness_floating_button.h"

#include "confirmation_question.h"
#include "key_hand_over.h"
#include "motion.h"
#include "readiness_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace tessaro {

SubmissionReadinessView::SubmissionReadinessView(std::shared_ptr<SubmissionReadinessController> controller,
                                                 QWidget *accessory, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_accessory(accessory)
{
    setObjectName(QStringLiteral("submissionReadinessView"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSideBySideSpacing);
    // The frame gives this view the whole width of a bar widened by a card
    // stacked above it; what is more than the parts ask for lies before
    // them, so they keep their widths and places at the trailing edge as
    // that card comes and goes.
    m_room = new QSpacerItem(0, 0);
    row->addSpacerItem(m_room);
    placeRoom(*row);
    if (m_accessory)
        row->addWidget(m_accessory, 0, Qt::AlignVCenter);
    m_floating = new SubmissionReadinessFloatingButton;
    m_cancel = new CancelReviewFloatingButton;
    row->addWidget(m_floating, 0, Qt::AlignVCenter);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    SubmissionReadinessController *c = m_controller.get();
    connect(m_floating, &QAbstractButton::clicked, c, &SubmissionReadinessController::handleButtonTap);
    // The info button opens the sheet without the tap's own action.
    connect(m_floating, &SubmissionReadinessFloatingButton::infoClicked, c, [c] { c->setShowingIssuesSheet(true); });
    connect(m_cancel, &QAbstractButton::clicked, c, &SubmissionReadinessController::cancelReview);
    connect(c, &SubmissionReadinessController::changed, this, &SubmissionReadinessView::refresh);
    m_floating->setTitles(c->buttonTitles());
    refresh();
}

SubmissionReadinessView::~SubmissionReadinessView()
{
    if (m_sheet)
        m_sheet->deleteLater();
    if (m_alert)
        m_alert->deleteLater();
    if (m_confirmation)
        m_confirmation->deleteLater();
}

namespace {

// What a part of the row asks for, read from the part itself: the row's own
// record of it may still be the one from before the part last changed.
int wantedWidth(const QWidget *part)
{
    const int hint = std::max(part->sizeHint().width(), part->minimumSizeHint().width());
    return std::clamp(hint, part->minimumWidth(), std::max(part->minimumWidth(), part->maximumWidth()));
}

} // namespace

int SubmissionReadinessView::sideBySideWidth() const
{
    int width = 0;
    int shown = 0;
    for (const QWidget *part : parts()) {
        width += wantedWidth(part);
        ++shown;
    }
    return width + std::max(0, shown - 1) * sideBySideSpacing();
}

int SubmissionReadinessView::narrowestSideBySideWidth() const
{
    // A part that wraps its text (the accessory) counts as narrow as it goes:
    // side by side it gives up the width beyond that before the row stacks.
    int width = 0;
    int shown = 0;
    for (const QWidget *part : parts()) {
        width += part->hasHeightForWidth() ? std::max(part->minimumSizeHint().width(), part->minimumWidth())
                                           : wantedWidth(part);
        ++shown;
    }
    return width + std::max(0, shown - 1) * sideBySideSpacing();
}

int SubmissionReadinessView::widestCardWidth() const
{
    const SubmissionReadinessController &c = *m_controller;
    if (!c.options().showSubmissionButtons)
        return 0;
    return std::max(m_floating->widestWidth(c.buttonTitles()), m_cancel->widestWidth());
}

void SubmissionReadinessView::setAccessoryRoom(int room, bool compactAllowed)
{
    if (!m_accessory)
        return;
    const int card = widestCardWidth();
    bool compact = false;
    if (compactAllowed && card > 0) {
        // Its own one-line width at the full padding, whichever look it has now.
        const int full = m_accessory->sizeHint().width() + (m_accessoryCompact ? m_compactSaving : 0);
        const int needed = full + kSideBySideSpacing + card;
        compact = m_accessoryCompact ? needed + kAccessorySlack > room : needed > room;
    }
    setAccessoryCompact(compact);
    // Beside the widest card, narrower than its one line only where the room
    // asks it; never below the least it wraps its text to.
    const int hint = m_accessory->sizeHint().width();
    const int least = std::min(hint, m_accessory->minimumSizeHint().width());
    const int width = card > 0 ? std::clamp(room - sideBySideSpacing() - card, least, hint) : hint;
    // Touched only on a change: each change asks for another layout.
    // Nor taller than its text takes at that width: beside a taller card, as
    // the row is laid out anew, it would be given the card's height.
    const int height = m_accessory->hasHeightForWidth() ? m_accessory->heightForWidth(width) : QWIDGETSIZE_MAX;
    if (m_accessory->minimumWidth() != width || m_accessory->maximumWidth() != width ||
        m_accessory->maximumHeight() != height) {
        m_accessory->setFixedWidth(width);
        m_accessory->setMaximumHeight(height);
        updateGeometry();
    }
}

int SubmissionReadinessView::sideBySideSpacing() const
{
    // The card's shadow room already lies between them: beside a compact
    // accessory, that is most of the gap.
    return m_accessoryCompact ? 2 : kSideBySideSpacing;
}

int SubmissionReadinessView::stackedWidth() const
{
    int width = 0;
    for (const QWidget *part : parts())
        width = std::max(width, wantedWidth(part));
    return width;
}

QList<const QWidget *> SubmissionReadinessView::parts() const
{
    QList<const QWidget *> shown;
    for (const QWidget *part : {m_accessory, static_cast<QWidget *>(m_floating), static_cast<QWidget *>(m_cancel)})
        if (part && !part->isHidden())
            shown.append(part);
    return shown;
}

void SubmissionReadinessView::setCompact(bool compact)
{
    m_floating->setCompact(compact);
    m_cancel->setCompact(compact);
}

void SubmissionReadinessView::setAccessoryCompact(bool compact)
{
    if (compact == m_accessoryCompact)
        return;
    const int before = m_accessory ? m_accessory->sizeHint().width() : 0;
    m_accessoryCompact = compact;
    // Only an accessory that declares the property: setting one it lacks
    // would just leave a dynamic property on it, and nothing would change.
    if (m_accessory && m_accessory->metaObject()->indexOfProperty("compact") >= 0)
        m_accessory->setProperty("compact", compact);
    if (!isStacked())
        static_cast<QBoxLayout *>(layout())->setSpacing(sideBySideSpacing());
    if (compact && m_accessory)
        m_compactSaving = std::max(0, before - m_accessory->sizeHint().width());
    updateGeometry();
}

bool SubmissionReadinessView::isStacked() const
{
    return static_cast<const QBoxLayout *>(layout())->direction() == QBoxLayout::TopToBottom;
}

void SubmissionReadinessView::setStacked(bool stacked)
{
    // Touched only on a change: each change asks for another layout.
    if (stacked == isStacked())
        return;
    auto *row = static_cast<QBoxLayout *>(layout());
    row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const Qt::Alignment alignment = stacked ? Qt::AlignRight : Qt::AlignVCenter;
    for (QWidget *part : {m_accessory, static_cast<QWidget *>(m_floating), static_cast<QWidget *>(m_cancel)})
        if (part)
            row->setAlignment(part, alignment);
    row->setSpacing(stacked ? 8 : sideBySideSpacing());
    placeRoom(*row);
    // The row around this view sizes it from its new hint in the same pass.
    updateGeometry();
}

void SubmissionReadinessView::placeRoom(QBoxLayout &row)
{
    // Only the width is ever more than the parts ask for: stacked, they
    // stand from the top down, and the view asks for no more height.
    // Turning the row swaps its spacers' policies, so they are set anew.
    const bool stacked = row.direction() == QBoxLayout::TopToBottom;
    m_room->changeSize(0, 0, QSizePolicy::Expanding, stacked ? QSizePolicy::Fixed : QSizePolicy::Minimum);
    row.setStretch(row.indexOf(m_room), stacked ? 0 : 1);
    row.setAlignment(stacked ? Qt::AlignTop : Qt::Alignment());
    row.invalidate();
}

void SubmissionReadinessView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is not a new appearance: the
    // screen was there all along.
    if (event->spontaneous())
        return;
    [](std::shared_ptr<SubmissionReadinessProvider> provider) -> QCoro::Task<void> {
        co_await provider->refreshAssessment();
    }(m_controller->provider());
}

void SubmissionReadinessView::refresh()
{
    const SubmissionReadinessController &c = *m_controller;
    const bool show = c.options().showSubmissionButtons;
    const bool cancel = c.control() == SubmissionReadinessController::Control::cancelButton;
    // The keyboard stays with the bar's card while it is busy (off) and as
    // the other card takes its place: the card would otherwise pass it on
    // along the window's chain, away from where the user was. The bar
    // itself holds it meanwhile.
    FloatingCard *shown = !show ? nullptr : cancel ? static_cast<FloatingCard *>(m_cancel) : m_floating;
    // As setState() will leave it.
    const bool shownTakesKeys = shown && !c.isSubmitting() && (shown == m_cancel || !c.submitOffReason());
    const QWidget *focus = window()->focusWidget();
    const bool keepFocus = focus && (focus == this || focus == m_floating || focus == m_cancel);
    if (keepFocus && focus != this && (focus != shown || !shownTakesKeys))
        setFocus(Qt::OtherFocusReason);
    // One card taking the other's place on screen eases in from the look
    // of the one it replaces, so the change is seen rather than jumped to.
    FloatingCard *leaving = nullptr;
    if (isVisible() && show && cancel && !m_floating->isHidden() && m_cancel->isHidden())
        leaving = m_floating;
    else if (isVisible() && show && !cancel && !m_cancel->isHidden() && m_floating->isHidden())
        leaving = m_cancel;
    m_cancel->setVisible(show && cancel);
    m_floating->setVisible(show && !cancel);
    if (show && cancel) {
        m_cancel->setState(*c.reviewSubmission(), c.isSubmitting(), c.submittedHere());
    } else if (show) {
        SubmissionReadinessFloatingButton::State state;
        state.report = c.provider()->readinessReport();
        state.isSubmitting = c.isSubmitting();
        state.title = c.buttonTitle();
        state.subtitle = c.buttonSubtitle();
        state.accessibilityLabel = c.buttonAccessibilityLabel();
        m_floating->setState(state, c.submitOffReason());
    }
    if (leaving) {
        FloatingCard *arriving = leaving == m_floating ? static_cast<FloatingCard *>(m_cancel) : m_floating;
        // From one colour the next eases in; the white texts of a coloured
        // card would stand unseen on the plain one, so from there it fades in.
        if (leaving->gradient())
            arriving->easeFrom(leaving->gradient());
        motion::fadeIn(arriving, std::chrono::milliseconds(300));
    }
    if (keepFocus && shownTakesKeys && window()->focusWidget() == this)
        shown->setFocus(Qt::OtherFocusReason);
    updateGeometry();

    if (c.showingIssuesSheet() && !m_sheet) {
        // The sheet's title is the bar's issues title ("Submission Issues" by default).
        m_sheet =
            new AlternativeSubmissionIssueDetailViewV2(c.provider(), c.options().issuesTitle, std::nullopt, window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->setWindowModality(Qt::WindowModal);
        if (c.options().canShowField && c.options().showField)
            m_sheet->setFieldNavigation(c.options().canShowField, c.options().showField);
        m_sheet->setFieldTitles(c.options().fieldTitle);
        const std::weak_ptr<SubmissionReadinessController> weak = m_controller;
        connect(m_sheet, &QDialog::finished, this, [weak] {
            if (const auto alive = weak.lock())
                alive->setShowingIssuesSheet(false);
        });
        m_sheet->open();
    } else if (!c.showingIssuesSheet() && m_sheet) {
        m_sheet->close();
    }

    const bool asking = c.pendingConfirmation() != SubmissionReadinessController::Confirmation::none;
    if (asking && !m_confirmation)
        askConfirmation();
    else if (!asking && m_confirmation)
        m_confirmation->close();

    if (c.showingErrorAlert() && !m_alert) {
        m_alert = new QMessageBox(QMessageBox::Warning, c.errorTitle(), c.lastError().value_or(QString()),
                                  QMessageBox::NoButton, window());
        m_alert->setObjectName(QStringLiteral("readinessErrorAlert"));
        m_alert->setAttribute(Qt::WA_DeleteOnClose);
        m_alert->setWindowModality(Qt::WindowModal);
        QPushButton *ok = m_alert->addButton(tr("OK"), QMessageBox::AcceptRole);
        ok->setObjectName(QStringLiteral("alertOk"));
        QPushButton *viewIssues = m_alert->addButton(tr("View Issues"), QMessageBox::ActionRole);
        viewIssues->setObjectName(QStringLiteral("alertViewIssues"));
        const std::weak_ptr<SubmissionReadinessController> weak = m_controller;
        connect(m_alert, &QMessageBox::buttonClicked, this, [weak, viewIssues](QAbstractButton *button) {
            if (const auto alive = weak.lock())
                alive->dismissErrorAlert(button == viewIssues);
        });
        connect(m_alert, &QMessageBox::rejected, this, [weak] {
            if (const auto alive = weak.lock(); alive && alive->showingErrorAlert())
                alive->dismissErrorAlert(false);
        });
        // It opens when a request ends, while the user may be typing elsewhere.
        kit::KeyHandOver::openOver(m_alert, this);
    }

    // After the alert, never over it.
    if (c.submissionNotice() && !c.showingErrorAlert() && !m_alert && !m_notice) {
        m_notice = new QMessageBox(QMessageBox::Information, tr("Submit for Review"), *c.submissionNotice(),
                                   QMessageBox::NoButton, window());
        m_notice->setObjectName(QStringLiteral("readinessSubmissionNotice"));
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_notice->setWindowModality(Qt::WindowModal);
        m_notice->addButton(tr("OK"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("noticeOk"));
        const std::weak_ptr<SubmissionReadinessController> weak = m_controller;
        connect(m_notice, &QMessageBox::finished, this, [weak] {
            if (const auto alive = weak.lock())
                alive->dismissSubmissionNotice();
        });
        kit::KeyHandOver::openOver(m_notice, this);
    } else if (!c.submissionNotice() && m_notice) {
        m_notice->close();
    }
}

void SubmissionReadinessView::askConfirmation()
{
    const SubmissionReadinessController &c = *m_controller;
    const bool submit = c.pendingConfirmation() == SubmissionReadinessController::Confirmation::submitWithIssues;
    auto *box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("readinessConfirmation"));
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    QPushButton *proceed = nullptr;
    QPushButton *stay = nullptr;
    if (submit) {
        const auto report = c.provider()->readinessReport();
        const QList<SubmissionIssue> issues = report ? report->shouldFix : QList<SubmissionIssue>();
        box->setWindowTitle(tr("Submit for Review"));
        box->setText(tr("%n issue(s) likely to cause rejection", nullptr, int(issues.size())));
        QStringList lines;
        for (const SubmissionIssue &issue : issues)
            lines << QStringLiteral("\u2022 ") + readiness::fieldTitle(c.options().fieldTitle, issue.field) +
                         QStringLiteral(": ") + issue.message;
        // One issue or several: the advice speaks of as many as the title counts.
        box->setInformativeText(lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                                (issues.size() == 1
                                     ? tr("Fix it first, or submit the version for review as it is.")
                                     : tr("Fix them first, or submit the version for review as it is.")));
        proceed = box->addButton(tr("Submit Anyway"), QMessageBox::AcceptRole);
        stay = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(stay);
        box->setEscapeButton(stay);
    } else {
        box->setWindowTitle(tr("Cancel Review"));
        box->setText(tr("Withdraw this version from App Review?"));
        box->setInformativeText(tr("It can be edited again, and has to be submitted again to be reviewed."));
        stay = box->addButton(tr("Keep in Review"), QMessageBox::RejectRole);
        // Withdrawing undoes the submission: Enter never presses it.
        proceed = kit::addDestructiveAnswer(box, tr("Cancel Review"), stay);
    }
    // Typed text and server texts stay plain; a field name is never markup.
    if (auto *info = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
    proceed->setObjectName(QStringLiteral("confirmProceed"));
    stay->setObjectName(QStringLiteral("confirmCancel"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const std::weak_ptr<SubmissionReadinessController> weak = m_controller;
    connect(box, &QMessageBox::finished, this, [weak, box, proceed] {
        if (const auto alive = weak.lock())
            alive->answerConfirmation(box->clickedButton() == proceed);
    });
    m_confirmation = box;
    box->open();
}

} // namespace tessaro
