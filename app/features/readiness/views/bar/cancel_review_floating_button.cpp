/*
 * Draws the red card that offers to withdraw a review and shows its progress. setState() is the
 * single entry for content: it swaps symbol for spinner, picks the title, stores the full second
 * line in m_line and shows it through shownLine(), which breaks it when the card is compact.
 * setCompact() changes the padding and rewraps the same stored line, so the two may be called in
 * any order. widestWidth() measures every wording in the current mode, so a host can learn the
 * largest width without changing the card.
 */
#include "cancel_review_floating_button.h"

#include "kit_style.h"
#include "modern_loading_view.h"
#include "readiness_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

CancelReviewFloatingButton::CancelReviewFloatingButton(QWidget *parent)
    : FloatingCard(parent)
{
    setObjectName(QStringLiteral("cancelReviewButton"));
    setGradient(readiness::redGradient());
    auto *row = new QHBoxLayout(this);
    // kRoom is added on each side because the base class draws the card that far inside the
    // widget; the visible padding is 20 by 16.
    row->setContentsMargins(20 + kRoom, 16 + kRoom, 20 + kRoom, 16 + kRoom);
    row->setSpacing(12);
    // The card follows its layout's size hint, so a new text resizes it without a call to
    // resize().
    row->setSizeConstraint(QLayout::SetFixedSize);
    m_symbol = new kit::SymbolView(QStringLiteral("xmark.circle.fill"), Qt::white, 16, 20);
    m_spinner = new kit::Spinner(16, Qt::white);
    m_spinner->setFixedSize(20, 20);
    row->addWidget(m_symbol);
    row->addWidget(m_spinner);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("cancelTitle"));
    m_title->setFont(kit::font(TextStyle::Headline, QFont::Medium));
    kit::setTextColor(m_title, Qt::white);
    texts->addWidget(m_title);
    m_subtitle = new QLabel;
    m_subtitle->setObjectName(QStringLiteral("cancelSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(kit::font(TextStyle::Caption));
    kit::setTextColor(m_subtitle, QColor(255, 255, 255, 230));
    texts->addWidget(m_subtitle);
    row->addLayout(texts);
    m_arrow = new NudgeArrow(QColor(255, 255, 255, 204), 16, 22);
    row->addWidget(m_arrow);
    connect(this, &FloatingCard::hoveredChanged, m_arrow, &NudgeArrow::setNudged);
    // An empty submission gives the labels and the accessible name a defined start before the
    // host's first call.
    setState({}, false);
}

QString CancelReviewFloatingButton::cancelTitle()
{
    return tr("Cancel Review");
}

QString CancelReviewFloatingButton::cancelingTitle()
{
    return tr("Canceling...");
}

QString CancelReviewFloatingButton::waitLine()
{
    return tr("Please wait...");
}

QString CancelReviewFloatingButton::submittedLine(const QString &state)
{
    return tr("Submitted \u2022 %1").arg(state);
}

QStringList CancelReviewFloatingButton::lines() const
{
    // The card stands only for a submission that may still be withdrawn:
    // each state that allows it, as the card words it, just submitted or not.
    QStringList all{waitLine(), m_line};
    // Both wordings are listed for each state because widestWidth() must hold for a submission
    // just sent as well as for one found waiting.
    for (const QString &state : AppStore::cancellableSubmissionStates()) {
        AppStore::ReviewSubmissionInfo submission;
        submission.state = state;
        all << submission.displayState() << submittedLine(submission.displayState());
    }
    return all;
}

QString CancelReviewFloatingButton::titleText() const
{
    return m_title->text();
}

// Returns the line as set, without the breaks the compact look puts into the label.
QString CancelReviewFloatingButton::subtitleText() const
{
    return m_line;
}

// The wider of the two titles sets the limit, so the wrap of the second line does not shift when
// canceling starts. One pixel is added as slack for rounding.
int CancelReviewFloatingButton::lineRoom() const
{
    const QFontMetrics titles(m_title->font());
    return std::max(titles.horizontalAdvance(cancelTitle()), titles.horizontalAdvance(cancelingTitle())) + 1;
}

QString CancelReviewFloatingButton::shownLine(const QString &line) const
{
    // Compact, a line longer than the title goes on below within the
    // title's width rather than widen the card.
    return m_compact ? cardLinesAt(QFontMetrics(m_subtitle->font()), line, lineRoom()) : line;
}

// Adds up the row as the layout places it: margins, lead, gap, texts, gap, arrow. At full size the
// fixed part is 30 + 30 of margins and 12 + 12 of gaps, 84 in all; compact it is 20 + 20 and 8 +
// 8, so 56. A part added to the row must be added here too.
int CancelReviewFloatingButton::widestWidth() const
{
    const auto *row = static_cast<const QBoxLayout *>(layout());
    const QMargins margins = row->contentsMargins();
    const QFontMetrics titles(m_title->font());
    const QFontMetrics lineMetrics(m_subtitle->font());
    // What the card says in each state, the longest line of a state it may
    // be in, and what it says now.
    int texts = std::max(titles.horizontalAdvance(cancelTitle()), titles.horizontalAdvance(cancelingTitle()));
    // boundingRect() is used because a compact line may hold line breaks: it gives the width of
    // the longest row, where horizontalAdvance() would measure the text as one row.
    for (const QString &line : lines())
        texts = std::max(texts, lineMetrics.boundingRect(QRect(), 0, shownLine(line)).width());
    texts = std::max({texts + 1, m_title->sizeHint().width(), m_subtitle->sizeHint().width()});
    // Symbol and spinner are never shown together, so only the wider one counts.
    const int lead = std::max(m_symbol->sizeHint().width(), m_spinner->sizeHint().width());
    return margins.left() + lead + row->spacing() + texts + row->spacing() + m_arrow->sizeHint().width() +
           margins.right();
}

void CancelReviewFloatingButton::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    // Set before shownLine() is called below, which reads it to decide whether to break the line.
    m_compact = compact;
    layout()->setContentsMargins(compact ? 10 + kRoom : 20 + kRoom, compact ? 10 + kRoom : 16 + kRoom,
                                 compact ? 10 + kRoom : 20 + kRoom, compact ? 10 + kRoom : 16 + kRoom);
    static_cast<QBoxLayout *>(layout())->setSpacing(compact ? 8 : 12);
    m_subtitle->setText(shownLine(m_line));
    updateGeometry();
}

void CancelReviewFloatingButton::setState(const AppStore::ReviewSubmissionInfo &submission, bool isCanceling,
                                          bool justSubmitted)
{
    m_canceling = isCanceling;
    m_symbol->setVisible(!isCanceling);
    m_spinner->setVisible(isCanceling);
    m_title->setText(isCanceling ? cancelingTitle() : cancelTitle());
    const QString state = justSubmitted ? submittedLine(submission.displayState()) : submission.displayState();
    // While canceling, the wait line replaces the review's state, even for a submission just sent.
    m_line = isCanceling ? waitLine() : state;
    m_subtitle->setText(shownLine(m_line));
    setAccessibleName(isCanceling ? tr("Canceling review") : tr("Cancel App Store Review"));
    // A disabled button emits no clicked(), so a second tap cannot ask for another cancel while
    // one runs.
    setEnabled(!isCanceling);
    setBusy(isCanceling);
    updateGeometry();
}

} // namespace tessaro
