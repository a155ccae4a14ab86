#include "submission_issue_detail_view.h"

#include "field_validation_grouped_view.h"
#include "kit_style.h"
#include "readiness_header_view.h"
#include "readiness_state_views.h"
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
    row->addWidget(
        kit::makeLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium));
    row->addStretch(1);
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
    setFixedSize(700, 660);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; }").arg(theme::color(ColorRole::WindowBackground).name()));
    m_outer->addWidget(m_scroll, 1);
    connect(m_provider.get(), &SubmissionReadinessProvider::changed, this, &SubmissionIssueDetailView::rebuild);
    rebuild();
}

QString SubmissionIssueDetailView::overviewTrailingText(const std::optional<SubmissionReadinessReport> &report)
{
    const qsizetype v = report ? report->validatedFields.size() : 0;
    const qsizetype all = report ? v + report->mustFix.size() + report->shouldFix.size() : 0;
    return QStringLiteral("%1/%2 complete").arg(v).arg(all);
}

void SubmissionIssueDetailView::rebuild()
{
    const std::optional<SubmissionReadinessReport> report = m_provider->readinessReport();
    if (m_header)
        m_header->deleteLater();
    m_header = new SubmissionReadinessHeaderView(m_title, m_subtitle, report, m_isStatusExpanded, [this] { reject(); });
    connect(m_header, &ReadinessHeaderView::statusExpandedChanged, this,
            [this](bool expanded) { m_isStatusExpanded = expanded; });
    m_outer->insertWidget(0, m_header);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(20);
    if (report) {
        if (!report->mustFix.isEmpty()) {
            auto *quick = new QWidget;
            quick->setObjectName(QStringLiteral("quickImprovements"));
            auto *v = new QVBoxLayout(quick);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(16);
            v->addWidget(sectionHeader(QStringLiteral("lightbulb"), ColorRole::Orange, tr("Quick Improvements"),
                                       tr("A few items could be enhanced to make your checklist even better")));
            v->addWidget(new SubmissionIssuesCard(report->mustFix, m_provider));
            column->addWidget(quick);
        }
        auto *overview = new QWidget;
        auto *v = new QVBoxLayout(overview);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(24);
        v->addWidget(sectionHeader(QStringLiteral("list.bullet.clipboard"), ColorRole::Blue,
                                   tr("Field Validation Overview"), tr("All fields grouped by validation status"),
                                   overviewTrailingText(report)));
        v->addWidget(new FieldValidationGroupedView(*report, m_provider));
        column->addWidget(overview);
    } else if (m_provider->isAssessing()) {
        column->addWidget(new SubmissionReadinessLoadingView);
    } else {
        const std::shared_ptr<SubmissionReadinessProvider> provider = m_provider;
        column->addWidget(new SubmissionReadinessErrorView([provider] {
            [](std::shared_ptr<SubmissionReadinessProvider> held) -> QCoro::Task<void> {
                co_await held->refreshAssessment();
            }(provider);
        }));
    }
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_content = content;
}

} // namespace tessaro
