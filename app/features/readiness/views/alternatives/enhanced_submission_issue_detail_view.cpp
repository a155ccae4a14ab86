#include "enhanced_submission_issue_detail_view.h"

#include "issue_section.h"
#include "kit_style.h"
#include "readiness_style.h"
#include "sheet_fit.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

EnhancedSubmissionIssueDetailView::EnhancedSubmissionIssueDetailView(ReadinessAssessment assessment, QWidget *parent)
    : QDialog(parent)
    , m_assessment(std::move(assessment))
{
    setObjectName(QStringLiteral("enhancedIssueSheet"));
    setWindowTitle(tr("Submission Readiness"));
    kit::fitSheetToScreen(this, QSize(700, 660));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *headerBlock = new QWidget;
    headerBlock->setAutoFillBackground(true);
    auto *headerColumn = new QVBoxLayout(headerBlock);
    headerColumn->setContentsMargins(0, 20, 0, 0);
    headerColumn->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeSheet"));
    close->setAutoRaise(true);
    close->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), theme::color(ColorRole::SecondaryText)));
    close->setIconSize(QSize(20, 20));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    row->addStretch(1);
    auto *titles = new QVBoxLayout;
    auto *title = kit::makeLabel(tr("Submission Readiness"), TextStyle::Headline, theme::color(ColorRole::PrimaryText));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    titles->addWidget(title);
    auto *message =
        kit::makeLabel(m_assessment.primaryMessage, TextStyle::Caption, theme::color(ColorRole::SecondaryText));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(false);
    titles->addWidget(message);
    row->addLayout(titles);
    row->addStretch(1);
    const QColor statusColor = theme::color(readinessStatusColor(m_assessment.status));
    auto *badge = new QWidget;
    badge->setObjectName(QStringLiteral("statusBadge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    badge->setStyleSheet(QStringLiteral("#statusBadge { background: %1; border-radius: 13px; }")
                             .arg(theme::withOpacity(statusColor, 0.1).name(QColor::HexArgb)));
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(12, 6, 12, 6);
    badgeRow->setSpacing(8);
    badgeRow->addWidget(new kit::SymbolView(readinessStatusSymbol(m_assessment.status), statusColor, 16, 18));
    auto *badgeText = kit::makeLabel(readiness::capitalized(readinessStatusRawValue(m_assessment.status)),
                                     TextStyle::Caption, statusColor);
    badgeText->setObjectName(QStringLiteral("statusBadgeText"));
    badgeRow->addWidget(badgeText);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    headerColumn->addLayout(row);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::color(ColorRole::Separator).name()));
    headerColumn->addWidget(divider);
    outer->addWidget(headerBlock);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(20);
    struct Row {
        const QList<vantro::ValidationResult> *list;
        QString title;
        QString subtitle;
        QString icon;
        ColorRole color;
        bool *expanded;
        bool fixActions;
        IssuePriority priority;
        bool collapsible;
    };
    const Row rows[] = {
        {&m_assessment.blockers, tr("Critical Issues"), tr("Must be fixed to submit to App Store"),
         QStringLiteral("exclamationmark.octagon.fill"), ColorRole::Red, &m_criticalExpanded, true,
         IssuePriority::immediate, false},
        {&m_assessment.rejectionRisks, tr("Rejection Risks"), tr("Likely to cause App Store rejection"),
         QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange, &m_risksExpanded, true,
         IssuePriority::high, false},
        {&m_assessment.optimizations, tr("Optimization Opportunities"), tr("Improve your app's success potential"),
         QStringLiteral("wand.and.stars"), ColorRole::Blue, &m_optimizationsExpanded, false, IssuePriority::medium,
         true},
        {&m_assessment.opportunities, tr("Growth Opportunities"), tr("Best practices for maximum impact"),
         QStringLiteral("lightbulb.fill"), ColorRole::Green, &m_opportunitiesExpanded, false, IssuePriority::low, true},
    };
    for (const Row &r : rows) {
        if (r.list->isEmpty())
            continue;
        IssueSection::Values values;
        values.title = r.title;
        values.subtitle = r.subtitle;
        values.icon = r.icon;
        values.iconColor = theme::color(r.color);
        values.validations = *r.list;
        values.isExpanded = *r.expanded;
        values.showBusinessReason = true;
        values.showFixActions = r.fixActions;
        values.priority = r.priority;
        values.isCollapsible = r.collapsible;
        auto *section = new IssueSection(values);
        bool *flag = r.expanded;
        connect(section, &IssueSection::expandedChanged, this, [flag](bool e) { *flag = e; });
        column->addWidget(section);
    }
    if (m_assessment.allIssues().isEmpty()) {
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("allClearPanel"));
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(40, 60, 40, 60);
        v->setSpacing(16);
        v->addWidget(
            new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 48, 56), 0,
            Qt::AlignHCenter);
        auto *t = kit::makeLabel(tr("Perfect Submission Readiness"), TextStyle::Title2,
                                 theme::color(ColorRole::PrimaryText), nullptr, QFont::Bold);
        t->setAlignment(Qt::AlignCenter);
        v->addWidget(t);
        auto *b = kit::makeLabel(
            tr("All requirements met and optimizations applied. Your app is ready for App Store submission."),
            TextStyle::Body, theme::color(ColorRole::SecondaryText));
        b->setAlignment(Qt::AlignCenter);
        v->addWidget(b);
        column->addWidget(panel);
    }
    column->addStretch(1);
    scroll->setWidget(m_content);
    outer->addWidget(scroll, 1);
}

QList<IssueSection *> EnhancedSubmissionIssueDetailView::sections() const
{
    return m_content->findChildren<IssueSection *>();
}

bool EnhancedSubmissionIssueDetailView::showsAllClear() const
{
    return m_content->findChild<QWidget *>(QStringLiteral("allClearPanel")) != nullptr;
}

QString EnhancedSubmissionIssueDetailView::statusBadgeText() const
{
    return findChild<QLabel *>(QStringLiteral("statusBadgeText"))->text();
}

} // namespace tessaro
