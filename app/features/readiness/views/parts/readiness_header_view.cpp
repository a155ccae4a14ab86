#include "readiness_header_view.h"

#include "circular_progress_view.h"

#include "motion.h"

#include "kit_style.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tessaro {

namespace {

// The card's ring: its side, and the line drawn about a circle half a line
// inside the edge, so the line's outer rim meets the edge and its inner rim
// lies a whole line in. Everything drawn in or around it is measured from here.
struct RingGeometry {
    static constexpr int kSide = 50;
    static constexpr qreal kLine = 4;
    // Between the figure's ink and the line's inner rim.
    static constexpr qreal kFigureGap = 3;

    static QRectF circle(const QRect &bounds)
    {
        const qreal inset = kLine / 2;
        return QRectF(bounds).adjusted(inset, inset, -inset, -inset);
    }
    static qreal innerRadius(const QRect &bounds) { return bounds.width() / 2.0 - kLine; }
};

// The ring of the card, in the status colour, with the card's figure in it.
class CompletionRing final : public QWidget {
public:
    CompletionRing(double fraction, QString label, QColor color, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fraction(std::clamp(fraction, 0.0, 1.0))
        , m_label(std::move(label))
        , m_color(std::move(color))
    {
        setFixedSize(RingGeometry::kSide, RingGeometry::kSide);
        setObjectName(QStringLiteral("completionRing"));
        setAccessibleName(m_label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = RingGeometry::circle(rect());
        p.setPen(QPen(kit::quaternaryFill(1.0), RingGeometry::kLine));
        p.drawEllipse(ring);
        if (m_fraction > 0) {
            p.setPen(QPen(m_color, RingGeometry::kLine, Qt::SolidLine, Qt::FlatCap));
            p.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(m_fraction * 360 * 16)));
        }
        p.setPen(m_color);
        readiness::drawRingFigure(p, QRectF(rect()).center(), RingGeometry::innerRadius(rect()),
                                  RingGeometry::kFigureGap, kit::font(TextStyle::Caption, QFont::DemiBold), m_label);
    }

private:
    double m_fraction;
    QString m_label;
    QColor m_color;
};

// Room around the card for its shadow and for growing under the pointer.
constexpr int kRoom = 10;

} // namespace

ReadinessStatusCard::ReadinessStatusCard(StatusCardPair pair, SubmissionReadinessReport report, bool isExpanded,
                                         QWidget *parent)
    : QWidget(parent)
    , m_pair(pair)
    , m_report(std::move(report))
    , m_expanded(isExpanded)
    , m_color(theme::color(submissionStatusColor(m_report.status())))
{
    setObjectName(QStringLiteral("readinessStatusCard"));
    setCursor(Qt::PointingHandCursor);
    // The background grows and its shadow deepens; the content keeps its size.
    m_hover = motion::hoverScale(this, 1.02, std::chrono::milliseconds(200));
    auto *face = new QVBoxLayout(this);
    face->setContentsMargins(kRoom, kRoom, kRoom, kRoom);
    face->setSpacing(0);

    auto *summary = new QHBoxLayout;
    summary->setContentsMargins(16, 16, 16, 16);
    summary->setSpacing(16);
    summary->addWidget(new kit::SymbolView(submissionStatusIconName(m_report.status()), m_color, 22, 40, true));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = kit::makeLabel(submissionStatusTitle(m_report.status()), TextStyle::Headline,
                                 theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium);
    title->setObjectName(QStringLiteral("statusTitle"));
    texts->addWidget(title);
    auto *line =
        kit::makeLabel(summaryLine(pair, m_report), TextStyle::Subheadline, theme::color(ColorRole::SecondaryText));
    line->setObjectName(QStringLiteral("statusSummary"));
    texts->addWidget(line);
    summary->addLayout(texts, 1);
    summary->addWidget(
        new CompletionRing(completionFraction(pair, m_report), completionLabel(pair, m_report), m_color));
    m_chevron = new QLabel;
    m_chevron->setObjectName(QStringLiteral("statusChevron"));
    summary->addWidget(m_chevron);
    face->addLayout(summary);

    m_breakdown = new QWidget;
    m_breakdown->setObjectName(QStringLiteral("statusBreakdown"));
    auto *outer = new QVBoxLayout(m_breakdown);
    outer->setContentsMargins(16, 0, 16, 16);
    auto *cellsPanel = new QWidget;
    cellsPanel->setStyleSheet(QStringLiteral("#breakdownCells { background: %1; border-radius: 8px; }")
                                  .arg(kit::quaternaryFill(0.2 * 3).name(QColor::HexArgb)));
    cellsPanel->setObjectName(QStringLiteral("breakdownCells"));
    cellsPanel->setAttribute(Qt::WA_StyledBackground);
    auto *cells = new QHBoxLayout(cellsPanel);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    const QList<StatusBreakdownCell> list = breakdown(pair, m_report);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const StatusBreakdownCell &c = list[i];
        auto *cell = new QWidget;
        cell->setObjectName(QStringLiteral("breakdownCell"));
        cell->setProperty("cellLabel", c.label);
        cell->setProperty("cellValue", c.value);
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(4, 10, 4, 10);
        v->setSpacing(6);
        auto *valueRow = new QHBoxLayout;
        valueRow->setSpacing(4);
        valueRow->addStretch(1);
        if (!c.symbol.isEmpty())
            valueRow->addWidget(new kit::SymbolView(c.symbol, theme::color(c.color), 11, 14));
        auto *value = kit::makeLabel(c.value, TextStyle::Callout, theme::color(c.color), nullptr, QFont::DemiBold);
        valueRow->addWidget(value);
        valueRow->addStretch(1);
        v->addLayout(valueRow);
        auto *label = kit::makeLabel(c.label.toUpper(), TextStyle::Caption, theme::color(ColorRole::SecondaryText),
                                     nullptr, QFont::Medium);
        label->setAlignment(Qt::AlignCenter);
        v->addWidget(label);
        cells->addWidget(cell, 1);
        if (i + 1 < list.size()) {
            auto *divider = new QFrame;
            divider->setObjectName(QStringLiteral("cellDivider"));
            divider->setFixedWidth(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1;").arg(kit::quaternaryFill(0.5 * 3).name(QColor::HexArgb)));
            cells->addWidget(divider);
        }
    }
    outer->addWidget(cellsPanel);
    face->addWidget(m_breakdown);
    refreshExpansion();
}

QString ReadinessStatusCard::summaryLine(StatusCardPair pair, const SubmissionReadinessReport &report)
{
    QStringList parts;
    const auto add = [&parts](qsizetype count, const QString &text) {
        if (count > 0)
            parts.append(text);
    };
    const int must = int(report.mustFix.size());
    const int should = int(report.shouldFix.size());
    const int could = int(report.couldImprove.size());
    if (pair == StatusCardPair::classic) {
        add(must, tr("%n error(s)", nullptr, must));
        add(should, tr("%n warning(s)", nullptr, should));
    } else {
        add(must, tr("%n critical", nullptr, must));
        add(should, tr("%n risk(s)", nullptr, should));
        add(could, tr("%n improvement(s)", nullptr, could));
    }
    return parts.isEmpty() ? QStringLiteral("All checks passed") : parts.join(QStringLiteral(" \u2022 "));
}

double ReadinessStatusCard::completionFraction(StatusCardPair pair, const SubmissionReadinessReport &report)
{
    if (pair == StatusCardPair::enhanced)
        return report.completionProgress();
    const qint64 v = report.validatedFields.size();
    const qint64 d = v + report.mustFix.size() + report.shouldFix.size();
    return d >= 1 ? static_cast<double>(v) / static_cast<double>(d) : 0.0;
}

qint64 ReadinessStatusCard::completionPercent(StatusCardPair pair, const SubmissionReadinessReport &report)
{
    const double percent = std::trunc(completionFraction(pair, report) * 100.0);
    return std::isfinite(percent) ? static_cast<qint64>(std::clamp(percent, -1e15, 1e15)) : 0;
}

QString ReadinessStatusCard::completionLabel(StatusCardPair pair, const SubmissionReadinessReport &report)
{
    // The enhanced card counts what the readiness bar counts: it shows the
    // bar's figure, not the same fact as a bare number the bar never shows.
    if (pair == StatusCardPair::enhanced)
        return report.completionText();
    return QString::number(completionPercent(pair, report));
}

QList<StatusBreakdownCell> ReadinessStatusCard::breakdown(StatusCardPair pair, const SubmissionReadinessReport &report)
{
    const qint64 v = report.validatedFields.size();
    const qint64 m = report.mustFix.size();
    const qint64 s = report.shouldFix.size();
    const qint64 c = report.couldImprove.size();
    QList<StatusBreakdownCell> cells;
    if (pair == StatusCardPair::classic) {
        const bool anyIssue = m > 0 || s > 0 || c > 0;
        cells.append({QStringLiteral("Required"),
                      QStringLiteral("%1/%2").arg(v).arg(v + m),
                      anyIssue ? ColorRole::Orange : ColorRole::Green,
                      {}});
        if (m > 0)
            cells.append({QStringLiteral("To Improve"), QString::number(m), ColorRole::Orange, {}});
        if (s > 0)
            cells.append({QStringLiteral("Suggestions"), QString::number(s), ColorRole::Blue, {}});
        cells.append({QStringLiteral("Total"), QStringLiteral("%1/%2").arg(v).arg(v + m + s), ColorRole::Green, {}});
    } else {
        if (m > 0)
            cells.append({QStringLiteral("Must Fix"), QString::number(m), ColorRole::Red,
                          QStringLiteral("exclamationmark.octagon.fill")});
        if (s > 0)
            cells.append({QStringLiteral("Should Fix"), QString::number(s), ColorRole::Orange,
                          QStringLiteral("exclamationmark.triangle.fill")});
        if (c > 0)
            cells.append({QStringLiteral("Could Improve"), QString::number(c), ColorRole::Blue,
                          QStringLiteral("wand.and.stars")});
        cells.append({QStringLiteral("Complete"), report.completionText(), ColorRole::Green,
                      QStringLiteral("checkmark.circle.fill")});
    }
    return cells;
}

void ReadinessStatusCard::toggle()
{
    m_expanded = !m_expanded;
    refreshExpansion();
    emit expandedChanged(m_expanded);
}

void ReadinessStatusCard::refreshExpansion()
{
    const QString name = m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_chevron->setPixmap(
        Symbols::pixmap(name, QSize(12, 12), theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
    m_chevron->setProperty("symbolName", name);
    // It leaves as it came: fading while its room closes up.
    if (!m_expanded && m_breakdown->isVisible())
        motion::fadeOut(m_breakdown, std::chrono::milliseconds(300));
    motion::setExpanded(m_breakdown, m_expanded, std::chrono::milliseconds(300));
}

void ReadinessStatusCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    QWidget::mouseReleaseEvent(event);
}

void ReadinessStatusCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(kRoom, kRoom, -kRoom, -kRoom);
    const qreal t = m_hover->progress();
    motion::scaleAbout(p, r.center(), m_hover->scale());
    motion::paintSoftShadow(p, r, 12, theme::withOpacity(m_color, 0.1), motion::mix(8, 12, t),
                            QPointF(0, motion::mix(2, 3, t)));
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, theme::withOpacity(m_color, 0.08));
    fill.setColorAt(0.5, theme::withOpacity(m_color, 0.06));
    fill.setColorAt(1, theme::withOpacity(m_color, 0.05));
    p.setBrush(fill);
    p.setPen(QPen(theme::withOpacity(m_color, motion::mix(0.2, 0.4, t)), motion::mix(1, 2, t)));
    p.drawRoundedRect(r, 12, 12);
}

ReadinessHeaderView::ReadinessHeaderView(StatusCardPair pair, const QString &title,
                                         const std::optional<QString> &subtitle,
                                         const std::optional<SubmissionReadinessReport> &readinessReport,
                                         bool isStatusExpanded, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("readinessHeader"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::color(ColorRole::CardBackground));
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(20);
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLabel =
        kit::makeLabel(title, TextStyle::Title2, theme::color(ColorRole::PrimaryText), nullptr, QFont::DemiBold);
    titleLabel->setObjectName(QStringLiteral("headerTitle"));
    texts->addWidget(titleLabel);
    m_subtitle = kit::makeLabel(subtitle.value_or(tr("Review your progress and address any remaining items")),
                                TextStyle::Subheadline, theme::color(ColorRole::SecondaryText));
    m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("closeSheet"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(tr("Close"));
    m_close->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"),
                                   theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.7)));
    m_close->setIconSize(QSize(24, 24));
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss)
            onDismiss();
    });
    column->addLayout(row);
    if (readinessReport) {
        m_card = new ReadinessStatusCard(pair, *readinessReport, isStatusExpanded);
        connect(m_card, &ReadinessStatusCard::expandedChanged, this, &ReadinessHeaderView::statusExpandedChanged);
        column->addWidget(m_card);
    }
}

QString ReadinessHeaderView::subtitleText() const
{
    return m_subtitle->text();
}

} // namespace tessaro
