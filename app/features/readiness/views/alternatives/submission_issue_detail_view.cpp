#include "submission_issue_detail_view.h"

#include "field_validation_grouped_view.h"
#include "kit_style.h"
#include "readiness_header_view.h"
#include "readiness_state_views.h"
#include "sheet_fit.h"
#include "submission_issues_card.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QWidget *sectionHeader(const QString &icon, ColorRole color, const QString &title, const QString &subtitle,
                       const QString &trailing = {})
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->addWidget(new kit::SymbolView(icon, theme::color(color), 16, 20));
    // The title takes the row's free room, so it wraps only where the row
    // has too little for it (a wrapping label asks for no more than a sliver).
    QLabel *heading =
        kit::makeLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(heading, 1);
    if (!trailing.isEmpty()) {
        auto *text = kit::makeLabel(trailing, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), nullptr,
                                    QFont::Medium);
        text->setObjectName(QStringLiteral("overviewTrailing"));
        row->addWidget(text);
    }
    column->addLayout(row);
    column->addWidget(kit::makeLabel(subtitle, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText)));
    return header;
}

// Issues compare by id: a report of the same ids, fields and counts is the
// one already shown.
bool sameReport(const std::optional<SubmissionReadinessReport> &a, const std::optional<SubmissionReadinessReport> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->isReadyForSubmission == b->isReadyForSubmission && a->totalFieldCount == b->totalFieldCount &&
           a->validatedFields == b->validatedFields && a->mustFix == b->mustFix && a->shouldFix == b->shouldFix &&
           a->couldImprove == b->couldImprove;
}

} // namespace

SubmissionIssueDetailView::SubmissionIssueDetailView(std::shared_ptr<SubmissionReadinessProvider> provider,
                                                     const QString &title, const std::optional<QString> &subtitle,
                                                     QWidget *parent)
    : QDialog(parent)
    , m_provider(std::move(provider))
    , m_title(title)
    , m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("firstGenerationIssueSheet"));
    setWindowTitle(title);
    kit::fitSheetToScreen(this, QSize(700, 660));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; }").arg(theme::color(ColorRole::WindowBackground).name()));
    m_outer->addWidget(m_scroll, 1);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(20);
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    connect(m_provider.get(), &SubmissionReadinessProvider::changed, this, &SubmissionIssueDetailView::refresh);
    refresh();
}

QString SubmissionIssueDetailView::overviewTrailingText(const std::optional<SubmissionReadinessReport> &report)
{
    const qsizetype v = report ? report->validatedFields.size() : 0;
    const qsizetype all = report ? v + report->mustFix.size() + report->shouldFix.size() : 0;
    return QStringLiteral("%1/%2 complete").arg(v).arg(all);
}

// Every provider change lands here. Only what differs is replaced; the parts
// that hold the user's state (open groups, running fixes, the scroll
// position) are updated in place.
void SubmissionIssueDetailView::refresh()
{
    const std::optional<SubmissionReadinessReport> report = m_provider->readinessReport();
    const bool changed = !m_header || !sameReport(report, m_shownReport);
    if (changed)
        showHeader(report);
    if (report) {
        if (changed)
            showReport(*report);
        showState(Shown::report);
    } else {
        showState(m_provider->isAssessing() ? Shown::loading : Shown::error);
    }
    m_shownReport = report;
}

void SubmissionIssueDetailView::showHeader(const std::optional<SubmissionReadinessReport> &report)
{
    if (m_header) {
        m_header->hide();
        m_header->deleteLater();
    }
    m_header = new SubmissionReadinessHeaderView(m_title, m_subtitle, report, m_isStatusExpanded, [this] { reject(); });
    connect(m_header, &ReadinessHeaderView::statusExpandedChanged, this,
            [this](bool expanded) { m_isStatusExpanded = expanded; });
    m_outer->insertWidget(0, m_header);
    // At once, not on the queued show: for one layout the scroll area would
    // have the header's room too, and clamp the scroll position to it.
    if (isVisible())
        m_header->show();
}

void SubmissionIssueDetailView::showReport(const SubmissionReadinessReport &report)
{
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    if (!m_reportSections) {
        m_reportSections = new QWidget;
        auto *sections = new QVBoxLayout(m_reportSections);
        sections->setContentsMargins(0, 0, 0, 0);
        sections->setSpacing(20);
        auto *overview = new QWidget;
        auto *v = new QVBoxLayout(overview);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(24);
        QWidget *header =
            sectionHeader(QStringLiteral("list.bullet.clipboard"), ColorRole::Blue, tr("Field Validation Overview"),
                          tr("All fields grouped by validation status"), overviewTrailingText(report));
        m_trailing = header->findChild<QLabel *>(QStringLiteral("overviewTrailing"));
        v->addWidget(header);
        m_overview = new FieldValidationGroupedView(report, m_provider);
        v->addWidget(m_overview);
        sections->addWidget(overview);
        column->insertWidget(0, m_reportSections);
    } else {
        m_trailing->setText(overviewTrailingText(report));
        m_overview->setReport(report);
    }
    if (!report.mustFix.isEmpty() && !m_quick) {
        m_quick = new QWidget;
        m_quick->setObjectName(QStringLiteral("quickImprovements"));
        auto *v = new QVBoxLayout(m_quick);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(16);
        v->addWidget(sectionHeader(QStringLiteral("lightbulb"), ColorRole::Orange, tr("Quick Improvements"),
                                   tr("A few items could be enhanced to make your checklist even better")));
        m_card = new SubmissionIssuesCard(report.mustFix, m_provider);
        v->addWidget(m_card);
        static_cast<QVBoxLayout *>(m_reportSections->layout())->insertWidget(0, m_quick);
    } else if (m_quick) {
        // Kept while empty: a fix that emptied the list is still running in it.
        m_card->setIssues(report.mustFix);
        m_quick->setVisible(!report.mustFix.isEmpty());
    }
}

void SubmissionIssueDetailView::showState(Shown shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_stateView) {
        // Later: "Try Again" may be the button handling this very change.
        m_stateView->hide();
        m_stateView->deleteLater();
        m_stateView = nullptr;
    }
    if (m_reportSections)
        m_reportSections->setVisible(shown == Shown::report);
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    if (shown == Shown::loading) {
        m_stateView = new SubmissionReadinessLoadingView;
    } else if (shown == Shown::error) {
        const std::shared_ptr<SubmissionReadinessProvider> provider = m_provider;
        m_stateView = new SubmissionReadinessErrorView([provider] {
            [](std::shared_ptr<SubmissionReadinessProvider> held) -> QCoro::Task<void> {
                co_await held->refreshAssessment();
            }(provider);
        });
    }
    if (m_stateView) {
        column->insertWidget(0, m_stateView);
        if (m_content->isVisible())
            m_stateView->show();
    }
}

} // namespace tessaro
