#include "submission_issues_card.h"

#include "field_place.h"

#include "motion.h"

#include "kit_style.h"
#include "modern_loading_view.h"
#include "readiness_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {
// Room around the card for its shadow and for growing under the pointer.
constexpr int kShadowRoom = 10;
} // namespace

SubmissionIssueRow::SubmissionIssueRow(SubmissionIssue issue, bool isFixing, std::function<void()> onFix,
                                       QWidget *parent)
    : QWidget(parent)
    , m_issue(std::move(issue))
{
    setObjectName(QStringLiteral("submissionIssueRow"));
    // Only the background grows; the row's content stays put.
    m_hover = motion::hoverScale(this, 1.01, std::chrono::milliseconds(150));
    const QColor color = theme::color(severityColor(m_issue.severity));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(new kit::SymbolView(severityIconName(m_issue.severity), color, 16, 32, true), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *field = kit::makeLabel(fieldText(), TextStyle::Subheadline, theme::color(ColorRole::PrimaryText), nullptr,
                                 QFont::Medium);
    field->setObjectName(QStringLiteral("issueField"));
    field->setMaximumHeight(field->fontMetrics().lineSpacing() * 2 + 2);
    titleRow->addWidget(field);
    if (showsRequiredBadge()) {
        auto *required = readiness::makeCapsule(tr("Required"), Qt::white, theme::filledColor(ColorRole::Blue),
                                                TextStyle::Caption2, QFont::Medium);
        required->setObjectName(QStringLiteral("requiredBadge"));
        titleRow->addWidget(required, 0, Qt::AlignTop);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto *messageRow = new QHBoxLayout;
    messageRow->setSpacing(6);
    messageRow->addWidget(new kit::SymbolView(severityIconName(m_issue.severity), color, 10, 12));
    messageRow->addWidget(kit::makeLabel(m_issue.message, TextStyle::Caption, color, nullptr, QFont::Medium), 1);
    texts->addLayout(messageRow);
    if (m_issue.suggestedAction) {
        auto *suggestion = new QHBoxLayout;
        suggestion->setSpacing(6);
        suggestion->addWidget(
            new kit::SymbolView(QStringLiteral("lightbulb.fill"), theme::color(ColorRole::Blue), 10, 12));
        auto *text = new QLabel(*m_issue.suggestedAction);
        text->setObjectName(QStringLiteral("suggestedAction"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(kit::font(TextStyle::Caption, QFont::Normal, true));
        kit::setTextColor(text, theme::color(ColorRole::Blue));
        suggestion->addWidget(text, 1);
        texts->addLayout(suggestion);
    }
    row->addLayout(texts, 1);
    if (onFix) {
        if (isFixing) {
            row->addWidget(new kit::Spinner(14, theme::color(ColorRole::Blue)));
        } else {
            m_fix = new QToolButton;
            m_fix->setObjectName(QStringLiteral("fixIssue"));
            m_fix->setText(tr("Fix"));
            m_fix->setCursor(Qt::PointingHandCursor);
            connect(m_fix, &QToolButton::clicked, this, [onFix] { onFix(); });
            row->addWidget(m_fix);
        }
    }
}

QString SubmissionIssueRow::fieldText() const
{
    // Issues name their field as the model does ("appName"); the row says it in words.
    return kit::readableFieldName(m_issue.field);
}

bool SubmissionIssueRow::showsRequiredBadge() const
{
    return m_issue.severity == ValidationSeverity::error;
}

QColor SubmissionIssueRow::backgroundColor(ValidationSeverity severity, bool hovered)
{
    if (severity == ValidationSeverity::error)
        return theme::withOpacity(theme::color(ColorRole::Orange), hovered ? 0.08 : 0.05);
    if (hovered)
        return theme::withOpacity(theme::color(severityColor(severity)), 0.08);
    return kit::quaternaryFill(0.3 * 3);
}

QColor SubmissionIssueRow::borderColor(ValidationSeverity severity, bool hovered)
{
    if (hovered)
        return theme::withOpacity(
            theme::color(severity == ValidationSeverity::error ? ColorRole::Orange : severityColor(severity)), 0.4);
    return severity == ValidationSeverity::error ? theme::withOpacity(theme::color(ColorRole::Orange), 0.3)
                                                 : QColor(Qt::transparent);
}

void SubmissionIssueRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_hover->progress();
    const QRectF r = QRectF(rect()).adjusted(4, 1, -4, -1);
    motion::scaleAbout(p, r.center(), m_hover->scale());
    const QColor hoverBorder = borderColor(m_issue.severity, true);
    QColor restBorder = borderColor(m_issue.severity, false);
    // An unseen border fades in from its own hue, not from black.
    if (restBorder.alpha() == 0) {
        restBorder = hoverBorder;
        restBorder.setAlpha(0);
    }
    kit::paintPanel(p, r, 12,
                    motion::mix(backgroundColor(m_issue.severity, false), backgroundColor(m_issue.severity, true), t),
                    motion::mix(restBorder, hoverBorder, t), motion::mix(1.0, 2.0, t));
}

SubmissionIssuesCard::SubmissionIssuesCard(QList<SubmissionIssue> issues,
                                           std::shared_ptr<SubmissionReadinessProvider> provider, QWidget *parent)
    : QWidget(parent)
    , m_issues(std::move(issues))
    , m_provider(std::move(provider))
{
    setObjectName(QStringLiteral("submissionIssuesCard"));
    m_hover = motion::hoverScale(this, 1.01, std::chrono::milliseconds(200));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20 + kShadowRoom, 20 + kShadowRoom, 20 + kShadowRoom, 20 + kShadowRoom);
    column->setSpacing(16);
    rebuild();
}

namespace {

// Each assessment gives its issues new ids; the same finding about the same
// field is still the same issue to the user.
bool sameFinding(const SubmissionIssue &a, const SubmissionIssue &b)
{
    return a.id == b.id || (a.field == b.field && a.type == b.type && a.message == b.message);
}

} // namespace

bool SubmissionIssuesCard::isFixing(const SubmissionIssue &issue) const
{
    return std::any_of(m_fixing.cbegin(), m_fixing.cend(),
                       [&issue](const SubmissionIssue &fixing) { return sameFinding(fixing, issue); });
}

void SubmissionIssuesCard::setIssues(QList<SubmissionIssue> issues)
{
    m_issues = std::move(issues);
    rebuild();
}

QList<SubmissionIssueRow *> SubmissionIssuesCard::rows() const
{
    QList<SubmissionIssueRow *> shown;
    for (auto *row : findChildren<SubmissionIssueRow *>())
        if (!row->property("deleting").toBool())
            shown << row;
    return shown;
}

int SubmissionIssuesCard::dividerCount() const
{
    int count = 0;
    for (auto *divider : findChildren<QFrame *>(QStringLiteral("issueDivider")))
        count += divider->property("deleting").toBool() ? 0 : 1;
    return count;
}

void SubmissionIssuesCard::rebuild()
{
    QLayout *column = layout();
    // Later, not now: the row whose Fix was pressed is still handling the click.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->setProperty("deleting", true);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (qsizetype i = 0; i < m_issues.size(); ++i) {
        const SubmissionIssue issue = m_issues[i];
        QPointer<SubmissionIssuesCard> self(this);
        auto *row = new SubmissionIssueRow(issue, isFixing(issue), [self, issue] {
            if (self)
                self->fixIssue(issue);
        });
        column->addWidget(row);
        // Shown at once, so the next layout never counts a card without rows.
        if (isVisible())
            row->show();
        if (i < m_issues.size() - 1) {
            auto *divider = new QFrame;
            divider->setObjectName(QStringLiteral("issueDivider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setContentsMargins(8, 0, 8, 0);
            divider->setStyleSheet(
                QStringLiteral("color: %1;")
                    .arg(theme::withOpacity(theme::color(ColorRole::Separator), 0.3).name(QColor::HexArgb)));
            column->addWidget(divider);
        }
    }
}

QCoro::Task<void> SubmissionIssuesCard::fixIssue(SubmissionIssue issue)
{
    QPointer<SubmissionIssuesCard> self(this);
    const std::shared_ptr<SubmissionReadinessProvider> provider = m_provider;
    if (isFixing(issue))
        co_return;
    m_fixing.append(issue);
    rebuild();
    bool fixed = false;
    try {
        co_await provider->autoFix(issue);
        fixed = true;
    } catch (...) {
        // The provider cannot fix this one; the issue stays listed as it was.
    }
    if (fixed)
        co_await provider->refreshAssessment();
    if (self) {
        self->m_fixing.removeIf([&issue](const SubmissionIssue &fixing) { return fixing.id == issue.id; });
        self->rebuild();
    }
}

void SubmissionIssuesCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    const qreal t = m_hover->progress();
    motion::scaleAbout(p, r.center(), m_hover->scale());
    motion::paintSoftShadow(p, r, 16, theme::withOpacity(theme::color(ColorRole::Orange), 0.1), 12, QPointF(0, 4));
    const QColor base = theme::color(ColorRole::ControlBackground);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, base);
    fill.setColorAt(1, theme::withOpacity(base, 0.9));
    QLinearGradient outline(r.topLeft(), r.bottomRight());
    outline.setColorAt(0, theme::withOpacity(theme::color(ColorRole::Orange), motion::mix(0.3, 0.4, t)));
    outline.setColorAt(1, theme::withOpacity(theme::color(ColorRole::Red), motion::mix(0.2, 0.3, t)));
    p.setBrush(fill);
    p.setPen(QPen(QBrush(outline), motion::mix(1.5, 2.0, t)));
    p.drawRoundedRect(r, 16, 16);
}

} // namespace tessaro
