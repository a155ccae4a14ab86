#include "submission_readiness_view.h"

#include "cancel_review_floating_button.h"
#include "submission_issue_detail_sheet.h"
#include "submission_readiness_floating_button.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace tessaro {

SubmissionReadinessView::SubmissionReadinessView(std::shared_ptr<SubmissionReadinessController> controller,
                                                 QWidget *accessory, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_accessory(accessory)
{
    setObjectName(QStringLiteral("submissionReadinessView"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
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
    refresh();
}

SubmissionReadinessView::~SubmissionReadinessView()
{
    if (m_sheet)
        m_sheet->deleteLater();
    if (m_alert)
        m_alert->deleteLater();
}

void SubmissionReadinessView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    [](std::shared_ptr<SubmissionReadinessProvider> provider) -> QCoro::Task<void> {
        co_await provider->refreshAssessment();
    }(m_controller->provider());
}

void SubmissionReadinessView::refresh()
{
    const SubmissionReadinessController &c = *m_controller;
    const bool show = c.options().showSubmissionButtons;
    const bool cancel = c.control() == SubmissionReadinessController::Control::cancelButton;
    m_cancel->setVisible(show && cancel);
    m_floating->setVisible(show && !cancel);
    if (show && cancel) {
        m_cancel->setState(*c.reviewSubmission(), c.isSubmitting());
    } else if (show) {
        SubmissionReadinessFloatingButton::State state;
        state.report = c.provider()->readinessReport();
        state.isSubmitting = c.isSubmitting();
        state.title = c.buttonTitle();
        state.subtitle = c.buttonSubtitle();
        state.accessibilityLabel = c.buttonAccessibilityLabel();
        m_floating->setState(state);
    }
    updateGeometry();

    if (c.showingIssuesSheet() && !m_sheet) {
        // The sheet's title is the bar's issues title ("Submission Issues" by default).
        m_sheet =
            new AlternativeSubmissionIssueDetailViewV2(c.provider(), c.options().issuesTitle, std::nullopt, window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->setWindowModality(Qt::WindowModal);
        const std::weak_ptr<SubmissionReadinessController> weak = m_controller;
        connect(m_sheet, &QDialog::finished, this, [weak] {
            if (const auto alive = weak.lock())
                alive->setShowingIssuesSheet(false);
        });
        m_sheet->open();
    } else if (!c.showingIssuesSheet() && m_sheet) {
        m_sheet->close();
    }

    if (c.showingErrorAlert() && !m_alert) {
        m_alert = new QMessageBox(QMessageBox::Warning, tr("Error"), c.lastError().value_or(QString()),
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
        m_alert->open();
    }
}

} // namespace tessaro
