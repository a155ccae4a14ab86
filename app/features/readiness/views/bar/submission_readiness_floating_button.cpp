/*
 * Turns a readiness state into the look of the submit card. setState() stores the state and
 * derives everything from it: symbol, texts, badge, trailing part, background and whether the card
 * can be clicked. setTitles() and setCompact() change only how the text is laid out, then run
 * setState() again with the stored values, so there is one path that updates the card. The
 * trailing part is either the progress figure or the arrow with the info button, and a compact
 * card drops the progress. widestWidth() mirrors that layout to tell how wide the card could get.
 */
#include "submission_readiness_floating_button.h"

#include "elided_label.h"
#include "kit_style.h"
#include "modern_loading_view.h"
#include "motion.h"
#include "readiness_style.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {
// The compact card's padding at its sides, and between its parts.
constexpr int kCompactSide = 10;
constexpr int kCompactSpacing = 8;
} // namespace

SubmissionReadinessFloatingButton::SubmissionReadinessFloatingButton(QWidget *parent)
    : FloatingCard(parent)
{
    setObjectName(QStringLiteral("readinessFloatingButton"));
    // Around the card as drawn: the room for its shadow takes no clicks and
    // is not shown in the bar, so a ring there would not be seen.
    setProperty("focusRingInset", kRoom);
    setProperty("focusRingRadius", 15);
    auto *row = new QHBoxLayout(this);
    // The visible padding is 20 by 16; kRoom on top of it is the margin the base class leaves for
    // shadow and growth.
    row->setContentsMargins(20 + kRoom, 16 + kRoom, 20 + kRoom, 16 + kRoom);
    row->setSpacing(12);
    // Ties the card's size to its layout, so it grows and shrinks as texts and parts come and go
    // in setState().
    row->setSizeConstraint(QLayout::SetFixedSize);
    m_symbol = new kit::SymbolView(QStringLiteral("list.bullet"), theme::color(ColorRole::Blue), 16, 20);
    m_spinner = new kit::Spinner(16, Qt::white);
    m_spinner->setFixedSize(20, 20);
    row->addWidget(m_symbol);
    row->addWidget(m_spinner);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("floatingTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(kit::font(TextStyle::Headline, QFont::Medium));
    texts->addWidget(m_title);
    // Summary and badge share one widget, so the compact look can hide both at once.
    m_subtitleRow = new QWidget;
    auto *subtitleRow = new QHBoxLayout(m_subtitleRow);
    subtitleRow->setContentsMargins(0, 0, 0, 0);
    subtitleRow->setSpacing(4);
    m_subtitle = new QLabel;
    m_subtitle->setObjectName(QStringLiteral("floatingSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(kit::font(TextStyle::Caption));
    subtitleRow->addWidget(m_subtitle);
    m_badge = new QLabel;
    m_badge->setObjectName(QStringLiteral("issueBadge"));
    m_badge->setFont(kit::font(TextStyle::Caption2, QFont::Bold));
    m_badge->setAlignment(Qt::AlignCenter);
    subtitleRow->addWidget(m_badge);
    subtitleRow->addStretch(1);
    texts->addWidget(m_subtitleRow);
    row->addLayout(texts);

    m_progress = new QWidget;
    // Applies to the children too, so a press on the figure or the bar still clicks the card.
    m_progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(2);
    m_progressText = new QLabel;
    m_progressText->setObjectName(QStringLiteral("progressText"));
    m_progressText->setFont(kit::font(TextStyle::Caption2, QFont::Medium));
    kit::setTextColor(m_progressText, theme::color(ColorRole::SecondaryText));
    m_progressText->setAlignment(Qt::AlignRight);
    progress->addWidget(m_progressText);
    m_progressBar = new QProgressBar;
    // A thousand steps, since QProgressBar takes whole numbers and the report gives a fraction.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedSize(60, 4);
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 2px; }")
            .arg(kit::quaternaryFill(1.5).name(QColor::HexArgb), theme::color(ColorRole::Accent).name()));
    progress->addWidget(m_progressBar);
    row->addWidget(m_progress);

    // The arrow and the info button sit in one widget and are shown or hidden together. It is not
    // transparent to the mouse as the progress is, because the info button needs its clicks.
    m_arrow = new QWidget;
    auto *arrow = new QHBoxLayout(m_arrow);
    arrow->setContentsMargins(0, 0, 0, 0);
    arrow->setSpacing(6);
    m_arrowSymbol = new NudgeArrow(QColor(255, 255, 255, 204), 16, 20);
    arrow->addWidget(m_arrowSymbol);
    m_info = new HoverCircleButton;
    m_info->setObjectName(QStringLiteral("readinessInfoButton"));
    m_info->setToolTip(tr("Show issues"));
    arrow->addWidget(m_info);
    row->addWidget(m_arrow);
    // The info button takes its own press, so it reports infoClicked() without the card's
    // clicked().
    connect(m_info, &QToolButton::clicked, this, &SubmissionReadinessFloatingButton::infoClicked);
    connect(this, &FloatingCard::hoveredChanged, m_arrowSymbol, &NudgeArrow::setNudged);
    // Starts in the state without a report: list symbol, "0/0" and the neutral background.
    setState({});
}

// Speaks of the report alone: true with cautions or suggestions, false without a report. A running
// submission or an off reason does not change it; setState() handles those through setEnabled().
bool SubmissionReadinessFloatingButton::canSubmit() const
{
    return m_state.report && m_state.report->status() != SubmissionStatus::requiresAttention;
}

// Narrower than canSubmit(): a report with cautions can be submitted but keeps the neutral card,
// so its orange symbol and badge stay readable.
bool SubmissionReadinessFloatingButton::isFilled() const
{
    return m_state.report && (m_state.report->status() == SubmissionStatus::readyWithSuggestions ||
                              m_state.report->status() == SubmissionStatus::readyToSubmit);
}

QString SubmissionReadinessFloatingButton::symbolName() const
{
    return m_state.report ? submissionStatusIconName(m_state.report->status()) : QStringLiteral("list.bullet");
}

// The title as the host gave it, without the line breaks the compact look may add.
QString SubmissionReadinessFloatingButton::titleText() const
{
    return m_state.title;
}

void SubmissionReadinessFloatingButton::setTitles(const QStringList &titles)
{
    // Compact, the title's column is as wide as the longest of them takes
    // on two lines: a longer title goes onto a second line there rather
    // than widen the card, so what stands beside it keeps its room.
    const QFontMetrics metrics(m_title->font());
    int room = 0;
    for (const QString &title : titles)
        room = std::max(room, kit::twoLineWidth(metrics, title));
    m_titleRoom = room;
    // The stored state is applied again so the title on show is wrapped to the new room.
    setState(m_state, m_offReason);
}

QString SubmissionReadinessFloatingButton::shownTitle(const QString &title) const
{
    // Without titles from setTitles() the room is 0 and the title stays on one line, even when
    // compact.
    return m_compact && m_titleRoom > 0 ? cardLinesAt(QFontMetrics(m_title->font()), title, m_titleRoom) : title;
}

QString SubmissionReadinessFloatingButton::subtitleText() const
{
    return m_subtitle->text();
}

QString SubmissionReadinessFloatingButton::badgeText() const
{
    // isVisibleTo() answers for the card as if it were shown, so this works before the card is on
    // screen. In the compact look the hidden row makes the result empty.
    return m_badge->isVisibleTo(this) ? m_badge->text() : QString();
}

QString SubmissionReadinessFloatingButton::progressText() const
{
    return m_progressText->text();
}

bool SubmissionReadinessFloatingButton::showsProgress() const
{
    return m_progress->isVisibleTo(this);
}

// Measures the given titles as the current mode would wrap them, but the summary only as it is
// now. Call it again after setCompact() or a new summary.
int SubmissionReadinessFloatingButton::widestWidth(const QStringList &titles) const
{
    const auto *row = static_cast<const QBoxLayout *>(layout());
    const QMargins margins = row->contentsMargins();
    // The label's own room around its text, as it measures the text now.
    const QFontMetrics metrics(m_title->font());
    // A label's hint may exceed its text: with a hint of 104 for a text 100 wide, 4 is added to
    // every title measured below.
    const int labelRoom = m_title->sizeHint().width() - metrics.boundingRect(QRect(), 0, m_title->text()).width();
    int texts = 0;
    for (const QString &title : titles)
        texts = std::max(texts, metrics.boundingRect(QRect(), 0, shownTitle(title)).width() + labelRoom);
    // Full, the summary stands under the title; compact, it is in the tooltip.
    if (!m_compact)
        texts = std::max(texts, m_subtitleRow->sizeHint().width());
    const int lead = std::max(m_symbol->sizeHint().width(), m_spinner->sizeHint().width());
    // Progress and arrow are never shown together, so the wider one sets the room; compact, the
    // progress is never shown and counts as 0.
    const int trail = std::max(m_compact ? 0 : m_progress->sizeHint().width(), m_arrow->sizeHint().width());
    return margins.left() + lead + row->spacing() + texts + row->spacing() + trail + margins.right();
}

void SubmissionReadinessFloatingButton::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    // Must change before setState() runs below, which reads it for the title, the summary row and
    // the progress.
    m_compact = compact;
    // Compact: the title alone, on tighter padding; the summary moves to the tooltip.
    layout()->setContentsMargins(compact ? kCompactSide + kRoom : 20 + kRoom, compact ? 10 + kRoom : 16 + kRoom,
                                 compact ? kCompactSide + kRoom : 20 + kRoom, compact ? 10 + kRoom : 16 + kRoom);
    static_cast<QBoxLayout *>(layout())->setSpacing(compact ? kCompactSpacing : 12);
    setState(m_state, m_offReason);
}

// `state` may be m_state itself, as when setTitles() or setCompact() apply it again. The reason is
// taken by value, so moving it into m_offReason works even when it was copied from there.
void SubmissionReadinessFloatingButton::setState(const State &state, std::optional<QString> offReason)
{
    m_state = state;
    m_offReason = std::move(offReason);
    // Refers into m_state, so it must be taken after the assignment above.
    const auto &report = m_state.report;
    const bool filled = isFilled();
    // Stays empty without a report, and then no comparison with a status below holds.
    const std::optional<SubmissionStatus> status = report ? std::optional(report->status()) : std::nullopt;

    QColor symbolColor = theme::color(ColorRole::Blue);
    // The order matters little, as each status matches one branch; without a report the symbol
    // stays blue.
    if (status == SubmissionStatus::requiresAttention)
        symbolColor = theme::color(ColorRole::Red);
    else if (status == SubmissionStatus::readyWithCaution)
        symbolColor = theme::color(ColorRole::Orange);
    else if (filled)
        symbolColor = Qt::white;
    m_symbol->setSymbol(symbolName(), symbolColor);
    m_symbol->setVisible(!m_state.isSubmitting);
    // White on the coloured card, the accent on the plain one.
    m_spinner->setColor(filled ? QColor(Qt::white) : theme::color(ColorRole::Accent));
    m_spinner->setVisible(m_state.isSubmitting);

    // A new title or summary fades in where the old one stood.
    for (QLabel *label : {m_title, m_subtitle}) {
        const QString text = label == m_title ? shownTitle(m_state.title) : m_state.subtitle;
        // Equal text is skipped, so repeated updates of the same state do not make the labels fade
        // again.
        if (label->text() == text)
            continue;
        // The first text appears at once, since nothing stood there to replace. A hidden card
        // skips the fade too.
        const bool shown = !label->text().isEmpty();
        label->setText(text);
        if (shown && isVisible())
            motion::fadeIn(label, std::chrono::milliseconds(300));
    }
    kit::setTextColor(m_title, filled ? QColor(Qt::white) : theme::color(ColorRole::PrimaryText));
    kit::setTextColor(m_subtitle, filled ? QColor(255, 255, 255, 230) : theme::color(ColorRole::SecondaryText));

    // The badge counts only the group that decided the status: must-fix issues in red, or
    // should-fix issues in orange. A report with 2 to fix and 5 cautions shows 2.
    if (status == SubmissionStatus::requiresAttention || status == SubmissionStatus::readyWithCaution) {
        const bool must = status == SubmissionStatus::requiresAttention;
        const QColor color = theme::color(must ? ColorRole::Red : ColorRole::Orange);
        m_badge->setText(QString::number(must ? report->mustFix.size() : report->shouldFix.size()));
        // The 4 is the 2px padding above and below the text; half the height makes the ends round.
        // A font height of 14 gives 18 and a radius of 9.
        const int h = m_badge->fontMetrics().height() + 4;
        m_badge->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: 2px 6px; }")
                .arg(color.name(), theme::withOpacity(color, 0.15).name(QColor::HexArgb))
                .arg(h / 2));
        m_badge->show();
    } else {
        m_badge->hide();
    }

    m_subtitleRow->setVisible(!m_compact);
    setToolTip(m_compact ? m_state.subtitle : QString());
    // Without a report or with required fixes there is nothing to submit, so progress stands where
    // the arrow would. A compact card in that state shows neither.
    const bool progress = !report || status == SubmissionStatus::requiresAttention;
    m_progress->setVisible(progress && !m_compact);
    m_arrow->setVisible(!progress);
    if (progress) {
        // The figure the issue sheet shows too, from the same report.
        m_progressText->setText(report ? report->completionText() : QStringLiteral("0/0"));
        const double fraction = report ? report->completionProgress() : 0.0;
        // A fraction of 0.375 becomes 375 of 1000. Clamping keeps a value outside 0 to 1 from
        // leaving the bar's range, which QProgressBar would ignore.
        m_progressBar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
    }
    const QColor infoColor = filled ? QColor(Qt::white) : theme::color(ColorRole::SecondaryText);
    m_info->setIcon(Symbols::icon(QStringLiteral("info.circle"), infoColor));
    m_info->setSymbolColor(infoColor);
    m_arrowSymbol->setColor(filled ? QColor(255, 255, 255, 204) : theme::color(ColorRole::SecondaryText));

    // Green only when nothing is left to mention, blue when suggestions remain. Other states fall
    // back to the neutral card, and the base class fades between them.
    if (filled)
        setGradient(status == SubmissionStatus::readyToSubmit ? readiness::greenGradient() : readiness::blueGradient());
    else
        setGradient(std::nullopt);
    // Follows canSubmit(), so a card with required fixes does not grow or nudge under the pointer,
    // though it remains clickable.
    setHoverEnabled(canSubmit());
    // Only a running submission or an off reason disables the card; required fixes do not, so the
    // host still receives the click.
    setEnabled(!m_state.isSubmitting && !m_offReason);
    setBusy(m_state.isSubmitting);
    setAccessibleName(m_state.accessibilityLabel);
    setAccessibleDescription(m_offReason.value_or(QString()));
    setToolTip(m_offReason.value_or(m_state.subtitle));
    updateGeometry();
}

} // namespace tessaro
