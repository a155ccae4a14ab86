#include "submission_issue_detail_sheet.h"

#include "circular_progress_view.h"
#include "issue_section.h"
#include "kit_style.h"
#include "motion.h"
#include "readiness_header_view.h"
#include "readiness_state_views.h"
#include "readiness_style.h"
#include "sheet_fit.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QPair<QString, ColorRole> rowSymbol(ValidationSeverity severity)
{
    switch (severity) {
    case ValidationSeverity::critical:
    case ValidationSeverity::error: return {QStringLiteral("xmark.circle.fill"), ColorRole::Red};
    case ValidationSeverity::warning: return {QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange};
    case ValidationSeverity::info: return {QStringLiteral("info.circle.fill"), ColorRole::Blue};
    case ValidationSeverity::none: return {QStringLiteral("checkmark.circle.fill"), ColorRole::Green};
    }
    return {QStringLiteral("info.circle.fill"), ColorRole::Blue};
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::color(ColorRole::Separator).name()));
    return line;
}

} // namespace

AlternativeSubmissionIssueDetailViewV2::AlternativeSubmissionIssueDetailViewV2(
    std::shared_ptr<SubmissionReadinessProvider> provider, const QString &title, const std::optional<QString> &subtitle,
    QWidget *parent)
    : QDialog(parent)
    , m_provider(std::move(provider))
    , m_title(title)
    , m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("submissionIssueSheet"));
    setWindowTitle(title);
    kit::fitSheetToScreen(this, QSize(700, 660));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; }").arg(theme::color(ColorRole::WindowBackground).name()));
    m_outer->addWidget(m_scroll, 1);
    connect(m_provider.get(), &SubmissionReadinessProvider::changed, this,
            &AlternativeSubmissionIssueDetailViewV2::rebuild);
    rebuild();
}

vantro::ValidationResult AlternativeSubmissionIssueDetailViewV2::validationResult(const SubmissionIssue &issue)
{
    const bool failing = issue.severity == ValidationSeverity::error || issue.severity == ValidationSeverity::critical;
    return vantro::ValidationResult(!failing, toVantroSeverity(issue.severity), issue.message, issue.suggestedAction,
                                    issue.detailedDescription, std::nullopt, std::nullopt, std::nullopt);
}

QList<IssueSection *> AlternativeSubmissionIssueDetailViewV2::sections() const
{
    QList<IssueSection *> shown;
    for (IssueSection *section : {m_criticalSection.data(), m_risksSection.data(), m_improvementsSection.data()}) {
        if (section)
            shown.append(section);
    }
    return shown;
}

void AlternativeSubmissionIssueDetailViewV2::setFieldNavigation(std::function<bool(const QString &)> canShow,
                                                                std::function<void(const QString &)> show)
{
    m_canShowField = std::move(canShow);
    m_showField = std::move(show);
    rebuild();
}

void AlternativeSubmissionIssueDetailViewV2::setFieldTitles(std::function<QString(const QString &)> titles)
{
    m_fieldTitles = std::move(titles);
    rebuild();
}

void AlternativeSubmissionIssueDetailViewV2::setAllValidationExpanded(bool expanded)
{
    if (m_allValidationExpanded == expanded)
        return;
    m_allValidationExpanded = expanded;
    // The card opens and closes in place; the rest of the sheet stays as it is.
    if (m_allValidationChevron)
        m_allValidationChevron->setSymbol(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                          theme::color(ColorRole::SecondaryText));
    if (m_allValidationDetail) {
        // It leaves as it came: fading while its room closes up.
        if (!expanded && m_allValidationDetail->isVisible())
            motion::fadeOut(m_allValidationDetail, std::chrono::milliseconds(300));
        motion::setExpanded(m_allValidationDetail, expanded, std::chrono::milliseconds(300));
    }
}

IssueSection::Values AlternativeSubmissionIssueDetailViewV2::sectionValues(const QList<SubmissionIssue> &issues)
{
    IssueSection::Values values;
    for (const SubmissionIssue &issue : issues) {
        values.validations.append(validationResult(issue));
        std::function<void()> activate;
        if (m_showField && m_canShowField && m_canShowField(issue.field)) {
            const QString field = issue.field;
            const QPointer<AlternativeSubmissionIssueDetailViewV2> self(this);
            activate = [self, field] {
                if (!self)
                    return;
                const std::function<void(const QString &)> show = self->m_showField;
                // The editor behind a window-modal sheet cannot take the focus:
                // close first, then show the field.
                self->reject();
                QTimer::singleShot(0, QCoreApplication::instance(), [show, field] { show(field); });
            };
        }
        values.activations.append(activate);
    }
    return values;
}

namespace {

// Out of the layout and out of sight at once: a late deletion must not leave
// it standing for a frame, nor be found among the sheet's children.
template<typename T> void dropWidget(QPointer<T> &widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
    widget = nullptr;
}

} // namespace

void AlternativeSubmissionIssueDetailViewV2::placeSection(QPointer<IssueSection> &section, const QString &title,
                                                          const QString &subtitle, const QString &icon, ColorRole color,
                                                          const QList<SubmissionIssue> &issues, bool *expanded,
                                                          bool showFixActions, int priority, bool collapsible)
{
    if (issues.isEmpty()) {
        dropWidget(section);
        return;
    }
    IssueSection::Values values = sectionValues(issues);
    if (section) {
        section->setIssues(std::move(values.validations), std::move(values.activations));
        return;
    }
    values.title = title;
    values.subtitle = subtitle;
    values.icon = icon;
    values.iconColor = theme::color(color);
    values.isExpanded = *expanded;
    values.showBusinessReason = true;
    values.showFixActions = showFixActions;
    values.priority = static_cast<IssuePriority>(priority);
    values.isCollapsible = collapsible;
    section = new IssueSection(std::move(values), m_content);
    connect(section, &IssueSection::expandedChanged, this, [expanded](bool value) { *expanded = value; });
}

void AlternativeSubmissionIssueDetailViewV2::rebuild()
{
    const std::optional<SubmissionReadinessReport> report = m_provider->readinessReport();

    if (m_header) {
        // Out of the layout and out of sight now: a late deletion must not
        // leave it standing above the new one for a frame.
        m_header->hide();
        m_outer->removeWidget(m_header);
        m_header->deleteLater();
    }
    m_header = new EnhancedSubmissionReadinessHeaderView(m_title, m_subtitle, report, m_isStatusExpanded,
                                                         [this] { reject(); });
    connect(m_header, &ReadinessHeaderView::statusExpandedChanged, this,
            [this](bool expanded) { m_isStatusExpanded = expanded; });
    m_outer->insertWidget(0, m_header);

    const int scroll = m_scroll->verticalScrollBar()->value();
    if (!m_content) {
        m_content = new QWidget;
        m_content->setObjectName(QStringLiteral("issueSheetContent"));
        m_column = new QVBoxLayout(m_content);
        m_column->setContentsMargins(24, 20, 24, 20);
        m_column->setSpacing(20);
        m_scroll->setWidget(m_content);
    }

    // What stays is updated, what goes is dropped, what is new is made; the
    // column is then laid out again in its fixed order.
    QList<QWidget *> shown;
    if (report) {
        dropWidget(m_loadingView);
        dropWidget(m_errorView);
        placeSection(m_criticalSection, tr("Critical Issues"), tr("Must be fixed to submit to App Store"),
                     QStringLiteral("exclamationmark.octagon.fill"), ColorRole::Red, report->mustFix,
                     &m_criticalExpanded, true, int(IssuePriority::immediate), false);
        placeSection(m_risksSection, tr("Rejection Risks"), tr("Likely to cause App Store rejection"),
                     QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange, report->shouldFix,
                     &m_risksExpanded, true, int(IssuePriority::high), false);
        placeSection(m_improvementsSection, tr("Improvements"), tr("Suggestions to enhance your app"),
                     QStringLiteral("wand.and.stars"), ColorRole::Blue, report->couldImprove, &m_improvementsExpanded,
                     false, int(IssuePriority::medium), true);
        if (m_allValidationCard)
            fillAllValidationCard(*report);
        else
            m_allValidationCard = makeAllValidationCard(*report);
        const bool allClear = report->allIssues().isEmpty() && report->validatedFields.isEmpty();
        if (allClear && !m_allClearPanel)
            m_allClearPanel = makeAllClearPanel();
        else if (!allClear)
            dropWidget(m_allClearPanel);
        for (QWidget *widget :
             {static_cast<QWidget *>(m_criticalSection), static_cast<QWidget *>(m_risksSection),
              static_cast<QWidget *>(m_improvementsSection), m_allValidationCard.data(), m_allClearPanel.data()}) {
            if (widget)
                shown.append(widget);
        }
    } else {
        dropWidget(m_criticalSection);
        dropWidget(m_risksSection);
        dropWidget(m_improvementsSection);
        dropWidget(m_allValidationCard);
        dropWidget(m_allClearPanel);
        if (m_provider->isAssessing()) {
            dropWidget(m_errorView);
            if (!m_loadingView)
                m_loadingView = new AlternativeSubmissionReadinessLoadingViewV2;
            shown.append(m_loadingView);
        } else {
            dropWidget(m_loadingView);
            if (!m_errorView) {
                const std::shared_ptr<SubmissionReadinessProvider> provider = m_provider;
                m_errorView = new AlternativeSubmissionReadinessErrorViewV2([provider] {
                    [](std::shared_ptr<SubmissionReadinessProvider> held) -> QCoro::Task<void> {
                        co_await held->refreshAssessment();
                    }(provider);
                });
            }
            shown.append(m_errorView);
        }
    }
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
    for (QWidget *widget : std::as_const(shown))
        m_column->addWidget(widget);
    m_column->addStretch(1);
    // The column is briefly shorter while its new rows are laid out, which
    // would pull the view up: it goes back to where the user had it.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(scroll);
    QTimer::singleShot(0, bar, [bar, scroll] { bar->setValue(scroll); });
}

QWidget *AlternativeSubmissionIssueDetailViewV2::makeAllValidationCard(const SubmissionReadinessReport &report)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("allValidationCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#allValidationCard { background: %1; border-radius: 12px; }")
                            .arg(kit::quaternaryFill(0.3 * 3).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *header = new QPushButton;
    header->setObjectName(QStringLiteral("allValidationHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(
        new kit::SymbolView(QStringLiteral("list.bullet.clipboard"), theme::color(ColorRole::Blue), 16, 32, true));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kit::makeLabel(tr("All Validation Data"), TextStyle::Headline,
                                    theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium));
    texts->addWidget(kit::makeLabel(tr("Complete overview of all field validations"), TextStyle::Subheadline,
                                    theme::color(ColorRole::SecondaryText)));
    row->addLayout(texts, 1);
    auto *chevron =
        new kit::SymbolView(m_allValidationExpanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                            theme::color(ColorRole::SecondaryText), 11, 14);
    chevron->setObjectName(QStringLiteral("allValidationChevron"));
    row->addWidget(chevron);
    header->setMinimumHeight(header->sizeHint().height() + 4);
    header->setMinimumHeight(row->sizeHint().height());
    connect(header, &QPushButton::clicked, this, [this] { setAllValidationExpanded(!m_allValidationExpanded); });
    column->addWidget(header);
    m_allValidationChevron = chevron;

    auto *detail = new QWidget;
    detail->setObjectName(QStringLiteral("allValidationDetail"));
    if (!m_allValidationExpanded)
        detail->hide();
    m_allValidationDetail = detail;
    auto *block = new QVBoxLayout(detail);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(16);
    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(0, 8, 0, 8);
    auto *progressTexts = new QVBoxLayout;
    progressTexts->setSpacing(4);
    progressTexts->addWidget(kit::makeLabel(tr("Required Fields Progress"), TextStyle::Subheadline,
                                            theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium));
    auto *progressLine = kit::makeLabel(tr("%1 of %n required field(s) completed", nullptr, int(report.totalFieldCount))
                                            .arg(report.validatedFields.size()),
                                        TextStyle::Caption, theme::color(ColorRole::SecondaryText));
    progressLine->setObjectName(QStringLiteral("progressLine"));
    progressTexts->addWidget(progressLine);
    progressRow->addLayout(progressTexts, 1);
    auto *ring = new CircularProgressView(report.completionProgress(), report.completionText(), 3, 40);
    ring->setObjectName(QStringLiteral("requiredFieldsRing"));
    progressRow->addWidget(ring);
    block->addLayout(progressRow);
    m_progressLine = progressLine;
    m_progressRing = ring;
    m_allValidationLists = nullptr;
    column->addWidget(detail);
    fillAllValidationCard(report);
    return card;
}

void AlternativeSubmissionIssueDetailViewV2::fillAllValidationCard(const SubmissionReadinessReport &report)
{
    m_progressLine->setText(tr("%1 of %n required field(s) completed", nullptr, int(report.totalFieldCount))
                                .arg(report.validatedFields.size()));
    // The same ring, told the new value, eases its arc there.
    m_progressRing->setProgress(report.completionProgress(), report.completionText());
    // The lists below are plain text: they are simply made again.
    auto *lists = new QWidget;
    lists->setObjectName(QStringLiteral("allValidationLists"));
    auto *block = new QVBoxLayout(lists);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(16);
    block->addWidget(divider());

    if (!report.validatedFields.isEmpty()) {
        auto *valid = new QVBoxLayout;
        valid->setContentsMargins(0, 8, 0, 8);
        valid->setSpacing(8);
        auto *label = new QHBoxLayout;
        label->addWidget(
            new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 13, 16));
        label->addWidget(kit::makeLabel(QStringLiteral("Valid Required Fields (%1)").arg(report.validatedFields.size()),
                                        TextStyle::Subheadline, theme::color(ColorRole::Green), nullptr, QFont::Medium),
                         1);
        valid->addLayout(label);
        auto *grid = new QGridLayout;
        grid->setVerticalSpacing(8);
        for (qsizetype i = 0; i < report.validatedFields.size(); ++i) {
            auto *cell = new QHBoxLayout;
            cell->setSpacing(6);
            cell->addWidget(
                new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 10, 12));
            auto *name = kit::makeLabel(readiness::fieldTitle(m_fieldTitles, report.validatedFields[i]),
                                        TextStyle::Caption, theme::color(ColorRole::PrimaryText));
            name->setObjectName(QStringLiteral("validFieldName"));
            cell->addWidget(name, 1);
            grid->addLayout(cell, int(i / 2), int(i % 2));
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        valid->addLayout(grid);
        block->addLayout(valid);
    }

    const QList<SubmissionIssue> issues = report.allIssues();
    if (!issues.isEmpty()) {
        block->addWidget(divider());
        auto *found = new QVBoxLayout;
        found->setContentsMargins(0, 8, 0, 8);
        found->setSpacing(8);
        auto *label = new QHBoxLayout;
        label->addWidget(new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                             theme::color(ColorRole::Orange), 13, 16));
        auto *foundTitle =
            kit::makeLabel(QStringLiteral("Issues Found (%1)").arg(issues.size()), TextStyle::Subheadline,
                           theme::color(ColorRole::Orange), nullptr, QFont::Medium);
        foundTitle->setObjectName(QStringLiteral("issuesFoundTitle"));
        label->addWidget(foundTitle, 1);
        found->addLayout(label);
        auto *rows = new QVBoxLayout;
        rows->setSpacing(4);
        for (qsizetype i = 0; i < std::min<qsizetype>(issues.size(), kIssueRowLimit); ++i) {
            const SubmissionIssue &issue = issues[i];
            const auto [symbol, color] = rowSymbol(issue.severity);
            auto *line = new QWidget;
            line->setObjectName(QStringLiteral("issueRow"));
            auto *h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(6);
            h->addWidget(new kit::SymbolView(symbol, theme::color(color), 10, 12));
            auto *text =
                new QLabel(readiness::fieldTitle(m_fieldTitles, issue.field) + QStringLiteral(": ") + issue.message);
            text->setTextFormat(Qt::PlainText);
            text->setFont(kit::font(TextStyle::Caption2));
            kit::setTextColor(text, theme::color(ColorRole::SecondaryText));
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            h->addWidget(text, 1);
            rows->addWidget(line);
        }
        if (issues.size() > kIssueRowLimit) {
            auto *more = kit::makeLabel(tr("... and %n more issue(s)", nullptr, int(issues.size() - kIssueRowLimit)),
                                        TextStyle::Caption2, theme::color(ColorRole::TertiaryText));
            more->setObjectName(QStringLiteral("moreIssues"));
            rows->addWidget(more);
        }
        found->addLayout(rows);
        block->addLayout(found);
    }
    auto *detailLayout = static_cast<QVBoxLayout *>(m_allValidationDetail->layout());
    if (m_allValidationLists) {
        delete detailLayout->replaceWidget(m_allValidationLists, lists);
        QPointer<QWidget> old = m_allValidationLists;
        dropWidget(old);
    } else {
        detailLayout->addWidget(lists);
    }
    m_allValidationLists = lists;
}

QWidget *AlternativeSubmissionIssueDetailViewV2::makeAllClearPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("allClearPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(40, 60, 40, 60);
    column->setSpacing(16);
    column->addWidget(
        new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 48, 56), 0,
        Qt::AlignHCenter);
    auto *title = kit::makeLabel(tr("Perfect Submission Readiness"), TextStyle::Title2,
                                 theme::color(ColorRole::PrimaryText), nullptr, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *body = kit::makeLabel(
        tr("All requirements met and optimizations applied. Your app is ready for App Store submission."),
        TextStyle::Body, theme::color(ColorRole::SecondaryText));
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    return panel;
}

} // namespace tessaro
