#include "vantro_save_prompt.h"
#include "list_text.h"
#include "service_errors.h"

#include "discard_question.h"
#include "focus_return.h"
#include "kit_style.h"
#include "modern_loading_view.h"
#include "motion.h"
#include "pop_motion.h"
#include "rule_line.h"
#include "still_pointer_guard.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"
#include "tracked_entity_frame.h"

#include <QBoxLayout>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

Q_LOGGING_CATEGORY(lcSavePrompt, "Vantro.SavePrompt")

namespace {

// The room of the symbol beside the prompt's message, kept for its pulse.
constexpr int kStatusFrame = 18;

} // namespace

namespace {

// Whether a save's failure has stopped being true since: texts held back for
// a language the app holds by now.
bool hasFailureLapsed(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const LanguageNotAddedError &waiting) {
        return !waiting.stillMissing();
    } catch (...) {
    }
    return false;
}

// The prompt's soft shadow, and the room it leaves for it: half the blur on
// every side, and the drop on top of that below.
constexpr qreal kShadowBlur = 10;
constexpr qreal kShadowDrop = 5;
constexpr int kShadowSide = int(kShadowBlur / 2);
constexpr int kShadowBottom = int(kShadowBlur / 2 + kShadowDrop);
// What the prompt's entrance and exit take; it rises from below the view's
// foot, which lies its own outer padding under it.
constexpr std::chrono::milliseconds kSlideDuration{300};
// How long the line that a save ended well stays at rest, long enough to read.
constexpr std::chrono::milliseconds kSavedLineRest{1500};
constexpr std::chrono::milliseconds kSavedNoteRest{6000};
// Between the reason and the list of rules Details opens under it.
constexpr int kReasonListGap = 6;
constexpr int kOuterPadding = 20;
constexpr int kMinimumWidth = 400;
constexpr int kCompactMinimumWidth = 300;

// The prompt's column. A row that holds the prompt asks how tall it is for
// the row's whole width, but the prompt is never wider than its maximum:
// wrapped text is measured at the width it really gets, or its last lines
// and the buttons under it would be cut off.
class CappedColumn final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override
    {
        if (const QWidget *owner = parentWidget()) {
            const QMargins margins = contentsMargins();
            width = std::min(width, owner->maximumWidth() - margins.left() - margins.right());
        }
        return QVBoxLayout::heightForWidth(width);
    }
};

} // namespace

// Wrapped text of at most a few lines: what would run past the last is cut
// off there with an ellipsis, and the whole text is its tooltip, unless it is
// told to show whole. Its capped height is known before its text: what holds
// it can keep room for it.
class CappedLabel final : public QLabel {
public:
    CappedLabel(TextStyle style, const QColor &color, QFont::Weight weight)
    {
        setTextFormat(Qt::PlainText);
        setFont(kit::font(style, weight));
        setWordWrap(true);
        kit::setTextColor(this, color);
    }

    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines)
    {
        if (lines == m_maxLines)
            return;
        m_maxLines = lines;
        updateToolTip();
        updateGeometry();
        update();
    }
    // `tip`, where given, is its tooltip whatever it shows: the words a
    // shorter line stands for.
    void setCappedText(const QString &text, bool whole = false, const QString &tip = {})
    {
        m_tip = tip;
        setText(text);
        if (whole != m_whole) {
            m_whole = whole;
            // Whole, its first row stays beside the symbol however tall the
            // row it stands in.
            setAlignment(Qt::AlignLeft | (whole ? Qt::AlignTop : Qt::AlignVCenter));
            updateGeometry();
        }
        updateToolTip();
    }
    // The whole line leads somewhere, by a click or by Enter or Space once
    // Tab has brought the keys to it, as a link does; `tip` says where. None:
    // it is words only.
    void setActivation(std::function<void()> activate, const QString &tip = {})
    {
        const bool linked = bool(activate);
        m_activate = std::move(activate);
        m_linkTip = linked ? tip : QString();
        if (linked != (focusPolicy() == Qt::StrongFocus)) {
            setFocusPolicy(linked ? Qt::StrongFocus : Qt::NoFocus);
            if (linked)
                setCursor(Qt::PointingHandCursor);
            else
                unsetCursor();
            QFont shown = font();
            shown.setUnderline(linked);
            setFont(shown);
        }
        updateToolTip();
    }
    bool isLink() const { return bool(m_activate); }
    // Its tooltip whatever it shows and however it is worded, until set
    // again; none: as above.
    void setStandingTip(const QString &tip)
    {
        if (tip == m_standingTip)
            return;
        m_standingTip = tip;
        updateToolTip();
    }

    // Shown at every line it takes, past the cap: a note said once, after a
    // save, is read there or nowhere.
    bool isWhole() const { return m_whole; }
    // The height of its last line filled.
    int fullHeight() const { return m_maxLines * fontMetrics().lineSpacing() + frameRoom(); }
    // The room it is kept: its last line filled, or while shown whole, all
    // the lines it takes where it stands, so the card never lies over the page.
    int keptHeight() const
    {
        if (!m_whole || width() <= 0)
            return fullHeight();
        return std::max(fullHeight(), heightForWidth(width()));
    }
    // Whether its text runs past its last line at `width`.
    bool isCutAt(int width) const { return !m_whole && rowsAt(width) > m_maxLines; }
    // Whether `text`, shown capped, would run past its last line at `width`.
    bool wouldCut(const QString &text, int width) const { return rowsOf(text, width) > m_maxLines; }
    // How many rows its text takes at `width`, counted up to one past its last.
    int rowsAt(int width) const { return rowsOf(text(), width); }
    int rowsOf(const QString &text, int width) const
    {
        if (text.isEmpty())
            return 0;
        // Counted in rows as the label lays its text out, not in pixels: its
        // rows stand a little taller than the font's line spacing.
        const QMargins margins = contentsMargins();
        const int rowWidth = width - 2 * margin() - margins.left() - margins.right();
        if (rowWidth <= 0)
            return m_maxLines + 1;
        QString shown = text;
        shown.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(shown, font());
        layout.beginLayout();
        int rows = 0;
        for (QTextLine row = layout.createLine(); row.isValid() && rows <= m_maxLines; row = layout.createLine()) {
            row.setLineWidth(rowWidth);
            ++rows;
        }
        layout.endLayout();
        return rows;
    }
    bool isCut() const { return isCutAt(width()); }

    int heightForWidth(int width) const override
    {
        const int wanted = QLabel::heightForWidth(width);
        return m_whole ? wanted : std::min(wanted, fullHeight());
    }
    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        return {hint.width(), m_whole ? hint.height() : std::min(hint.height(), fullHeight())};
    }
    QSize minimumSizeHint() const override
    {
        const QSize hint = QLabel::minimumSizeHint();
        return {hint.width(), m_whole ? hint.height() : std::min(hint.height(), fullHeight())};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        updateToolTip();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (m_activate && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            activateLater();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_activate && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                           event->key() == Qt::Key_Space)) {
            activateLater();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QLabel::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLabel::focusOutEvent(event);
        update();
    }
    void paintEvent(QPaintEvent *event) override
    {
        paintText(event);
        // Where the keys are, as a link that has them shows it.
        if (m_activate && hasFocus()) {
            QPainter painter(this);
            QPen pen(palette().color(foregroundRole()));
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void paintText(QPaintEvent *event)
    {
        const QRect box = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
        if (!isCut() || box.width() <= 0) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetrics metrics = fontMetrics();
        // Each line of the text (one per section of a failure) starts a row
        // of its own, as the label itself shows it.
        QString shown = text();
        shown.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(shown, font());
        layout.beginLayout();
        int y = box.top();
        for (int line = 0; line < m_maxLines; ++line) {
            QTextLine row = layout.createLine();
            if (!row.isValid())
                break;
            row.setLineWidth(box.width());
            if (line + 1 == m_maxLines) {
                // The last row shown ends in an ellipsis: the rest of its
                // line, or its whole line with more lines to come.
                QString rest = shown.mid(row.textStart());
                const qsizetype lineEnd = rest.indexOf(QChar::LineSeparator);
                const bool more = lineEnd >= 0;
                rest = rest.left(more ? lineEnd : rest.size()).simplified();
                QString drawn = metrics.elidedText(rest, Qt::ElideRight, box.width());
                if (more && drawn == rest)
                    drawn = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, box.width());
                painter.drawText(QPoint(box.left(), y + metrics.ascent()), drawn);
            } else {
                painter.drawText(QPoint(box.left(), y + metrics.ascent()),
                                 shown.mid(row.textStart(), row.textLength()).remove(QChar::LineSeparator));
            }
            y += metrics.lineSpacing();
        }
        layout.endLayout();
    }

private:
    // The whole text shows on hover where it is cut, or what a shorter
    // line stands for.
    void updateToolTip()
    {
        const QString tip = !m_standingTip.isEmpty() ? m_standingTip
                            : !m_tip.isEmpty()        ? m_tip
                            : isCut()                 ? text()
                                                      : m_linkTip;
        if (toolTip() != tip)
            setToolTip(tip);
    }
    int frameRoom() const
    {
        const QMargins margins = contentsMargins();
        return 2 * margin() + margins.top() + margins.bottom();
    }

    // After the event at hand: what it leads to may take the keys and
    // move the page, and this line with it.
    void activateLater()
    {
        QMetaObject::invokeMethod(
            this, [this] {
                if (m_activate)
                    m_activate();
            },
            Qt::QueuedConnection);
    }

    int m_maxLines = 2;
    bool m_whole = false;
    QString m_tip;
    QString m_standingTip;
    QString m_linkTip;
    std::function<void()> m_activate;
};

// The lines Details opens, as tall as they need up to a cap, scrolling past
// it: the bars they stand in must leave most of the page free.
class BlockerList final : public QScrollArea {
public:
    explicit BlockerList(QWidget *lines)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setWidget(lines);
        // The prompt's panel shows through.
        viewport()->setAutoFillBackground(false);
        lines->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    // The height of every line at `width`.
    int linesHeight(int width) const
    {
        const QWidget *lines = widget();
        return lines->hasHeightForWidth() ? lines->heightForWidth(width) : lines->sizeHint().height();
    }
    int cap() const { return m_cap; }
    void setCap(int cap)
    {
        if (cap == m_cap)
            return;
        m_cap = cap;
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::min(m_cap, linesHeight(width)); }
    // The lines wrap at the width the prompt has without them: opening them
    // must not widen the prompt and move its buttons aside.
    QSize sizeHint() const override
    {
        return {0, heightForWidth(width() > 0 ? width() : widget()->sizeHint().width())};
    }
    QSize minimumSizeHint() const override
    {
        return {0, std::min(linesHeight(width() > 0 ? width() : widget()->sizeHint().width()),
                            fontMetrics().lineSpacing())};
    }

private:
    int m_cap = QWIDGETSIZE_MAX;
};

VantroSavePrompt::VantroSavePrompt(std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker,
                                   std::function<void()> onShowErrors, QWidget *parent, kit::TrackerSaver *saver)
    : QWidget(parent)
    , m_tracker(std::move(changeTracker))
    , m_onShowErrors(std::move(onShowErrors))
    , m_saver(saver ? saver : new kit::TrackerSaver(m_tracker, this))
{
    setObjectName(QStringLiteral("savePrompt"));
    // It comes up with a key typed, in room kept free for it where a pointer
    // may rest: a press there was aimed at that empty room, not at Save.
    new kit::StillPointerGuard(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(520);
    setProperty(kit::kShadowMarginsProperty,
                QVariant::fromValue(QMargins(kShadowSide, kShadowSide, kShadowSide, kShadowBottom)));
    auto *column = new CappedColumn(this);
    column->setContentsMargins(20 + kShadowSide, 16 + kShadowSide, 20 + kShadowSide, 16 + kShadowBottom);
    column->setSpacing(16);

    auto *statusRow = new QHBoxLayout;
    m_statusRow = statusRow;
    statusRow->setSpacing(8);
    m_status = new kit::SymbolView(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange), 14,
                                   kStatusFrame);
    m_message = new CappedLabel(TextStyle::Caption, theme::color(ColorRole::PrimaryText), QFont::Medium);
    m_message->setObjectName(QStringLiteral("savePromptMessage"));
    // While a save runs the symbol breathes between its size and 110 %,
    // 0.6 s each way.
    m_statusPulse = motion::pulse(m_status, std::chrono::milliseconds(1200));
    m_savedRest = new QTimer(this);
    m_savedRest->setObjectName(QStringLiteral("savedLineRest"));
    m_savedRest->setSingleShot(true);
    m_savedRest->setInterval(kSavedLineRest);
    // A pointer resting on the prompt keeps it until it leaves (leaveEvent),
    // but only for as long as a note takes to read: the pointer that pressed
    // Save rests there, and the line is no longer news.
    connect(m_savedRest, &QTimer::timeout, this, [this] {
        if (underMouse() && !m_savedRestHeld) {
            m_savedRestHeld = true;
            m_savedRest->start(kSavedNoteRest);
            return;
        }
        endSavedRest();
    });
    connect(m_statusPulse, &motion::LoopMotion::phaseChanged, m_status,
            [this] { m_status->setScale(1.0 + 0.1 * m_statusPulse->wave()); });
    // The pulse redraws the symbol alone, on the bar's own colour.
    m_status->setBackdrop(theme::color(ColorRole::CardBackground));
    statusRow->addWidget(m_status, 0, Qt::AlignTop);
    statusRow->addWidget(m_message, 1);
    // The message above the buttons; beside them in a compact prompt.
    m_head = new QBoxLayout(QBoxLayout::TopToBottom);
    m_head->setSpacing(16);
    m_head->addLayout(statusRow, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    m_discard = new QPushButton(Symbols::icon(QStringLiteral("arrow.uturn.backward"), secondary), tr("Discard"));
    m_discard->setObjectName(QStringLiteral("savePromptDiscard"));
    m_discard->setCursor(Qt::PointingHandCursor);
    m_discard->setStyleSheet(kit::filledButtonStyle(kit::quaternaryFill(0.8), secondary));
    buttons->addWidget(m_discard);
    m_save = new QPushButton(tr("Save Changes"));
    m_save->setObjectName(QStringLiteral("savePromptSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(kit::filledButtonStyle(theme::color(ColorRole::Blue), Qt::white,
                                                 theme::color(ColorRole::Gray), QColor(255, 255, 255, 220)));
    m_spinner = new kit::Spinner(14, Qt::white, m_save);
    // It turns on the gray of the busy button; painting that itself keeps
    // each frame to its own pixels instead of the page under the bar.
    m_spinner->setBackdrop(theme::color(ColorRole::Gray));
    m_spinner->hide();
    {
        // As wide as its widest label from the start: a label that changes
        // (Saving…, then Save Changes again as the prompt leaves) is never
        // drawn in the width of the one before.
        m_save->ensurePolished();
        applySaveLook(false);
        const int saveWidth = m_save->sizeHint().width();
        applySaveLook(true);
        const int savingWidth = m_save->sizeHint().width();
        applySaveLook(false);
        m_save->setMinimumWidth(std::max(saveWidth, savingWidth));
    }
    buttons->addWidget(m_save);
    m_buttonsEnd = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttons->addItem(m_buttonsEnd);
    m_head->addLayout(buttons);
    // Beside a note taller than they are, the buttons keep to the foot of
    // the prompt, where they stood: the prompt grows upwards from its foot.
    m_head->setAlignment(buttons, Qt::AlignBottom);

    m_errorRow = new QWidget;
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(8);
    errorLayout->addWidget(
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), 12, 14), 0,
        Qt::AlignTop);
    // What is known of the save stands first and wraps rather than being cut:
    // it is the one thing the row must say. Why follows, capped, with
    // Details after it.
    auto *errorTexts = new QVBoxLayout;
    errorTexts->setContentsMargins(0, 0, 0, 0);
    errorTexts->setSpacing(2);
    m_headline = kit::makeLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::Red), nullptr, QFont::DemiBold);
    m_headline->setObjectName(QStringLiteral("savePromptHeadline"));
    m_headline->setTextFormat(Qt::PlainText);
    m_headline->setWordWrap(true);
    m_headline->hide();
    errorTexts->addWidget(m_headline);
    m_reasonRow = new QHBoxLayout;
    m_reasonRow->setContentsMargins(0, 0, 0, 0);
    m_reasonRow->setSpacing(8);
    m_error = new CappedLabel(TextStyle::Caption2, theme::color(ColorRole::Red), QFont::Medium);
    m_error->setObjectName(QStringLiteral("savePromptError"));
    // The reason, and under it the rules Details lists: read in that order
    // after the headline, with Details at the foot of the last of them.
    auto *reasonColumn = new QVBoxLayout;
    m_reasonColumn = reasonColumn;
    reasonColumn->setContentsMargins(0, 0, 0, 0);
    reasonColumn->setSpacing(kReasonListGap);
    reasonColumn->addWidget(m_error);
    m_reasonRow->addLayout(reasonColumn, 1);
    errorTexts->addLayout(m_reasonRow);
    errorLayout->addLayout(errorTexts, 1);
    // Whether a failure is cut, and Details offered for it, follows the
    // width the issue line gets.
    m_error->installEventFilter(this);
    // Where the symbol stands beside the message follows the rows the
    // message takes at its width.
    m_message->installEventFilter(this);
    if (m_onShowErrors) {
        m_details = new QPushButton(tr("Details"));
        m_details->setFlat(true);
        m_details->setCursor(Qt::PointingHandCursor);
        m_details->setFont(kit::font(TextStyle::Caption2, QFont::Medium));
        m_details->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; outline: none; }")
                                     .arg(theme::color(ColorRole::Red).name()));
        m_details->setText(tr("Hide Details"));
        m_detailsWidth = m_details->sizeHint().width();
        m_details->setText(tr("Details"));
        m_details->setMinimumWidth(m_detailsWidth);
        connect(m_details, &QPushButton::clicked, this, [this] {
            m_blockersOpen = !m_blockersOpen;
            m_listRoomWidth = 0;
            if (m_blockersOpen && m_onShowErrors && !m_tracker->validationErrors().isEmpty())
                m_onShowErrors();
            refresh();
        });
        // After the text it opens, at the foot of its last row.
        m_reasonRow->addWidget(m_details, 0, Qt::AlignBottom);
    }
    m_blockers = new QWidget;
    m_blockers->setObjectName(QStringLiteral("savePromptBlockers"));
    auto *blockerLayout = new QVBoxLayout(m_blockers);
    // In line with the error text it stands under.
    blockerLayout->setContentsMargins(0, 0, 0, 0);
    blockerLayout->setSpacing(6);
    {
        // A line of the list as it stands there, whatever it comes to say.
        const std::unique_ptr<QLabel> probe(
            kit::makeLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::Red), nullptr, QFont::Medium));
        probe->setTextFormat(Qt::RichText);
        probe->setText(QStringLiteral("W"));
        m_listLineHeight = probe->sizeHint().height();
    }
    m_blockerList = new BlockerList(m_blockers);
    // Its lines are the stops, each as it is read; the area that scrolls
    // them shows no focus of its own.
    m_blockerList->setFocusPolicy(Qt::NoFocus);
    m_blockerList->hide();
    reasonColumn->addWidget(m_blockerList);
    // The prompt stands on the foot of the page and grows upward: what comes
    // and goes (the error row, the list Details opens in it beside Details)
    // stands above the buttons and ends at Details' row, so neither they nor
    // Details move under the pointer.
    // Any height it is given past what its rows ask (the bar works it out
    // for a width its wrapped reason does not quite have) stands above them
    // too: a row below Details taking it would lift Details from under the
    // pointer that opened it.
    column->addStretch(1);
    column->addWidget(m_errorRow);
    column->addLayout(m_head);
    orderTabs();

    new kit::FocusReturn(this);
    connect(m_save, &QPushButton::clicked, this, &VantroSavePrompt::save);
    connect(m_discard, &QPushButton::clicked, this, &VantroSavePrompt::askToDiscard);
    connect(m_tracker.get(), &vantro::UnifiedChangeTracker::changed, this, &VantroSavePrompt::refresh);
    connect(m_saver, &kit::TrackerSaver::started, this, &VantroSavePrompt::refresh);
    connect(m_tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged, this, [this] {
        // A save of the editor started elsewhere (the languages, from their
        // sheet) may have taken away what this prompt's failure told of (a
        // language the texts waited for): that failure goes once it is no
        // longer true, and what is still unsaved is shown as such. Any other
        // failure stays until a save of its own ends.
        if (!isSubmitting() && !m_saver->isSaving() && m_saveError && hasFailureLapsed(m_saveFailure)) {
            m_saveAttempted = false;
            m_saveError.reset();
            m_saveFailure = nullptr;
        }
        refresh();
    });
    // Every save of the tracker is told here, whichever Save was pressed:
    // the card says what is known of the last one until the next save or a
    // discard, as it does for its own.
    connect(kit::SaveOutcomeNotice::of(*m_tracker), &kit::SaveOutcomeNotice::told, this,
            &VantroSavePrompt::saveEnded);
    refresh();
}

void VantroSavePrompt::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Compact: one row with tighter padding, so a short window keeps most of
    // its page free.
    const int side = compact ? 14 : 20;
    const int top = compact ? 10 : 16;
    layout()->setContentsMargins(side + kShadowSide, top + kShadowSide, side + kShadowSide, top + kShadowBottom);
    placeHead();
    layout()->setSpacing(compact ? 6 : 16);
    setMinimumWidth(compact ? kCompactMinimumWidth : kMinimumWidth);
    // A compact prompt keeps to one line of issue, and of message where it
    // stands above the buttons (placeHead()).
    m_error->setMaxLines(compact ? 1 : 2);
    // Beside the other bar the prompt is as wide as its rows ask: Details is
    // as wide as its longer wording, so turning to Hide Details widens
    // neither and the buttons stay where they are. A compact prompt takes
    // the whole width it is given, and the error text beside Details keeps
    // the room.
    if (m_details)
        m_details->setMinimumWidth(compact ? 0 : m_detailsWidth);
    layout()->invalidate();
    updateGeometry();
    rewordUnsavedLine();
}

void VantroSavePrompt::setAvailableWidth(int width)
{
    if (width == m_availableWidth)
        return;
    m_availableWidth = width;
    if (m_compact && placeHead()) {
        layout()->invalidate();
        updateGeometry();
    }
    rewordUnsavedLine();
}

bool VantroSavePrompt::isMessageBesideButtons() const
{
    return m_head->direction() == QBoxLayout::LeftToRight;
}

bool VantroSavePrompt::placeHead()
{
    bool beside = m_compact && !m_message->isWhole();
    if (beside) {
        // The buttons at the widest their labels get (Saving… included),
        // and the message beside them no narrower than a few words.
        const QMargins margins = layout()->contentsMargins();
        const int buttons = m_head->itemAt(1)->minimumSize().width();
        const int message = std::max(m_message->minimumSizeHint().width(),
                                     m_message->fontMetrics().averageCharWidth() * 16);
        beside = margins.left() + margins.right() + 8 + 14 + message + 12 + buttons <= m_availableWidth;
    }
    // Beside the buttons the message takes as many lines as their height
    // holds: the row is that tall anyway.
    const int line = m_message->fontMetrics().lineSpacing();
    const int linesBeside = std::max(1, (m_save->sizeHint().height() + line / 2) / line);
    m_message->setMaxLines(!m_compact ? 2 : (beside ? std::min(2, linesBeside) : 1));
    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    const int spacing = beside ? 12 : (m_compact ? 8 : 16);
    // A note that came after a save in a compact prompt goes above the
    // buttons, which stay at the trailing edge where they stood beside the
    // line before: Save, just pressed, does not move away.
    const bool trailing = !beside && m_compact && m_message->isWhole();
    if (m_head->direction() == direction && m_head->spacing() == spacing && m_buttonsTrailing == trailing)
        return false;
    m_head->setDirection(direction);
    m_head->setSpacing(spacing);
    m_buttonsTrailing = trailing;
    // Beside the message the buttons keep to their labels' width; under it
    // they stand at the leading edge, or the trailing one for such a note.
    m_buttonsEnd->changeSize(0, 0, beside || trailing ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                             QSizePolicy::Minimum);
    m_head->setAlignment(m_head->itemAt(1)->layout(), Qt::AlignBottom | (trailing ? Qt::AlignRight : Qt::Alignment()));
    return true;
}

bool VantroSavePrompt::isSubmitting() const
{
    // A save before a language switch runs through the tracker, not the saver.
    return (m_saver && m_saver->isSaving()) || m_tracker->isSubmitting();
}

QString VantroSavePrompt::messageText() const
{
    return m_message->text();
}

bool VantroSavePrompt::isMessageCut() const
{
    return m_message->isCut();
}

QString VantroSavePrompt::errorText() const
{
    // What the row tells, in its whole words where its line says fewer.
    const QString reason = m_error->isHidden() ? QString() : m_errorWhole;
    if (m_headline->text().isEmpty())
        return reason;
    return reason.isEmpty() ? m_headline->text() : m_headline->text() + QStringLiteral(": ") + reason;
}

bool VantroSavePrompt::isErrorCut() const
{
    return !m_error->isHidden() && m_error->isCut();
}

bool VantroSavePrompt::isErrorRowShown() const
{
    return !m_errorRow->isHidden();
}

int VantroSavePrompt::keptHeight(int cardWidth) const
{
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    // The issue row's parts stand at its top: its height is the tallest of
    // them, the headline's rows above the reason's. The room kept is that of
    // the tallest row the card may come to show, whatever it shows now: a
    // reason comes by itself as the user types, and once Save is pressed a
    // save's outcome, headed by a line of its own, however long after. From
    // the press until the card has told the outcome and left, the band is
    // the same whatever the outcome: one that followed what the card says
    // would grow or shrink the page's view as the answer comes, under a
    // pointer aimed at a field by its foot.
    const bool outcomeMayShow = !m_headline->isHidden() || isSubmitting() || m_saver->isSaving() ||
                                m_saveAttempted || m_savedResting || m_saveError.has_value();
    int reason = std::max(m_error->fullHeight(), m_details ? m_details->sizeHint().height() : 0);
    // The headline wraps in a narrow or magnified window: its room is that
    // of the tallest it may come to be, at the width the row gives it beside
    // its symbol (hidden, the headline's own width is a stale one).
    const QMargins around = m_headline->contentsMargins();
    const QLayout *row = m_errorRow->layout();
    // Before its first layout the card has no width of its own yet: it is
    // measured at the one it is about to be laid out at, else at the
    // narrowest it may be, never at none (each word a row).
    int inside = layout()->contentsRect().width();
    if (inside <= 0)
        inside = (cardWidth > 0 ? cardWidth : minimumWidth()) - margins.left() - margins.right();
    const int rowWidth =
        std::max(1, inside - row->itemAt(0)->sizeHint().width() - row->spacing() - around.left() - around.right());
    const QFontMetricsF metrics(m_headline->font());
    qreal tallest = metrics.height();
    for (const QString &told : kit::SaveOutcome::failureHeadlines())
        tallest = std::max(tallest,
                           metrics.boundingRect(QRectF(0, 0, rowWidth, QWIDGETSIZE_MAX), Qt::TextWordWrap, told).height());
    // A wrapped label lays its rows out in fractional metrics, rounded up.
    int headline = qCeil(tallest) + around.top() + around.bottom();
    // One told at more rows than any of those (several items named) counts as it stands.
    if (!m_headline->isHidden() && m_headline->width() > 0)
        headline = std::max(headline, m_headline->heightForWidth(m_headline->width()));
    int errorRow = reason + (outcomeMayShow ? headline + 2 : 0);
    for (int i = 0; i < m_errorRow->layout()->count(); ++i)
        if (const QWidget *part = m_errorRow->layout()->itemAt(i)->widget())
            errorRow = std::max(errorRow, part->sizeHint().height());
    const int message = std::max(m_message->keptHeight(), m_status->sizeHint().height());
    const int buttons = m_head->itemAt(1)->sizeHint().height();
    const int head = isMessageBesideButtons() ? std::max(message, buttons) : message + m_head->spacing() + buttons;
    return margins.top() + errorRow + spacing + head + margins.bottom();
}

int VantroSavePrompt::listWidth() const
{
    // The list stands in the reason's column and shares its width. Its own
    // width is not that until the list is laid out after the click that
    // opens it (a widget never laid out is 640 wide; one hidden through a
    // resize keeps the width it had), and the room it takes is worked out
    // before that.
    const int column = m_reasonColumn->geometry().width();
    return column > 0 ? column : m_error->width();
}

std::optional<bool> VantroSavePrompt::unansweredSaveStillUnknown() const
{
    if (!m_saveError || !kit::timedOut(m_saveFailure) || m_unknownOf.isEmpty())
        return std::nullopt;
    return kit::outcomeUnknown(*m_tracker, m_unknownOf);
}

int VantroSavePrompt::listRoom() const
{
    if (!m_details)
        return 0;
    // Two lines of the list, the most a line of it wraps to, or two of them;
    // or its first two lines as they wrap, under the reason, beside Details.
    const int spacing = m_blockers->layout()->spacing();
    const int width = listWidth();
    if (!m_blockersOpen || width <= 0 || blockerLines().isEmpty())
        return 2 * m_listLineHeight + spacing + kReasonListGap;
    // Taken at the click that opens it, for as long as it stays open at that
    // width: a rule fixed or broken while it is open does not move the page.
    if (m_listRoomWidth != width) {
        const QMargins margins = m_blockers->layout()->contentsMargins();
        const int lineWidth = std::max(1, width - margins.left() - margins.right());
        int lines = 0;
        const QList<QLabel *> shown = blockerLines();
        for (int i = 0; i < std::min<qsizetype>(2, shown.size()); ++i) {
            const QLabel *line = shown.at(i);
            lines += (i > 0 ? spacing : 0) +
                     (line->hasHeightForWidth() ? line->heightForWidth(lineWidth) : line->sizeHint().height());
        }
        m_listRoomWidth = width;
        m_listRoom = std::max(2 * m_listLineHeight + spacing, lines) + kReasonListGap;
    }
    return m_listRoom;
}

void VantroSavePrompt::refresh()
{
    const bool unsaved = m_tracker->hasUnsavedChanges();
    const bool submitting = isSubmitting();
    // Save and Discard turn off while a save runs and the prompt hides after
    // it: the focus one of them holds goes back to the field it came from.
    if (auto *focus = findChild<kit::FocusReturn *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!unsaved && !submitting)
            focus->release(this);
        if (submitting || !unsaved || !m_tracker->isValid())
            focus->release(m_save);
        if (submitting)
            focus->release(m_discard);
    }
    if (!unsaved && !submitting) {
        // Nothing left to save: a failure of an earlier save no longer applies,
        // and the list opened for it closes. The prompt comes back with what
        // it says by itself, in the room kept for that: the list comes again
        // only by a click, which also takes its room from the page's foot.
        m_blockersOpen = false;
        m_listRoomWidth = 0;
        m_saveAttempted = false;
        m_saveError.reset();
        m_savedNote.reset();
        m_keptInPart.clear();
    }
    // The tracker says which sections are not known to be saved; the card
    // only tells it. Once a read-back (a Discard's, another save's) settled
    // every section it was told for, it is no longer true.
    if (!submitting && unansweredSaveStillUnknown() == false) {
        m_saveAttempted = false;
        m_saveError.reset();
        m_saveFailure = nullptr;
        m_unknownOf.clear();
    }
    // A section the note names typed in again, saved or discarded: the note
    // would no longer be true.
    if (m_savedNote && !submitting && !m_savedNoteOf.stillHolds(*m_tracker))
        m_savedNote.reset();
    // The line says what is true at every moment it can be seen, the slide
    // away included: a save while one runs, then what it left. It is written
    // before the prompt shows: the room the prompt takes as it comes is
    // worked out from the line it holds.
    if (submitting || unsaved)
        stopSavedRest();
    const bool readingBack = kit::isReadingBack(*m_tracker);
    if (readingBack) {
        // Nothing is sent: Save and Discard wait, and the line says for what,
        // whole: cut, it would not say what it waits for.
        m_status->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"), theme::color(ColorRole::Orange));
        m_statusPulse->setActive(true);
        m_message->setCappedText(kit::readingBackLine(), true);
        m_unsavedOf.clear();
        applySaveLook(false);
        m_spinner->hide();
        m_lineSaving = false;
    } else if (submitting) {
        m_status->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"), theme::color(ColorRole::Orange));
        m_statusPulse->setActive(true);
        // Worded by the rule of the line of unsaved changes: the sections
        // named while they fit, else counted, and named in the tooltip.
        const QStringList sending = savingSections();
        const QString subject = sending.isEmpty() ? savingSubject() : listText(sending);
        const qsizetype count = std::max<qsizetype>(1, sending.size());
        const LineWords words = lineWords(true, subject, count);
        m_message->setCappedText(fittedLine(words, count));
        m_unsavedOf = subject;
        m_unsavedCount = count;
        m_lineIsSaving = true;
        applySaveLook(true);
        m_spinner->move(14, (m_save->height() - 14) / 2);
        m_spinner->show();
        // The band takes the outcome's room as the save starts (keptHeight()),
        // not as the answer comes: the card's own size may not change now.
        if (!m_lineSaving)
            updateGeometry();
        m_lineSaving = true;
    } else {
        m_statusPulse->setActive(false);
        m_status->setScale(1.0);
        // What the save that just ended could keep only in part, whichever
        // control started it (the language sheet's Save included).
        const QString note = m_lineSaving && m_tracker->lastSubmissionSucceeded() == true
                                 ? m_tracker->lastSubmissionNote()
                                 : QString();
        if (m_lineSaving)
            m_keptInPart = note;
        if (unsaved) {
            m_status->setSymbol(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange));
            // A late answer that confirmed everything sent says so, and what is new.
            const QString names = kit::changedEntityNames(*m_tracker);
            const qsizetype sections = m_tracker->entitiesWithChanges().size();
            const LineWords words = lineWords(false, names, sections);
            const QString line = m_savedNote ? *m_savedNote : fittedLine(words, sections);
            m_unsavedOf = !m_savedNote && m_keptInPart.isEmpty() ? names : QString();
            m_unsavedCount = sections;
            m_lineIsSaving = false;
            // What the save kept only in part never hides what is still
            // unsaved, also in a section edited since.
            m_message->setCappedText(m_keptInPart.isEmpty() ? line : m_keptInPart + u' ' + line,
                                     m_savedNote || !m_keptInPart.isEmpty());
        } else if (m_lineSaving && m_tracker->lastSubmissionSucceeded() == true) {
            // A save ended with nothing left unsaved: the prompt leaves saying
            // so, and what it could keep only in part.
            m_status->setSymbol(note.isEmpty() ? QStringLiteral("checkmark.circle.fill")
                                               : QStringLiteral("exclamationmark.circle.fill"),
                                theme::color(note.isEmpty() ? ColorRole::Green : ColorRole::Orange));
            m_message->setCappedText(note.isEmpty() ? tr("Your changes are saved.") : note, !note.isEmpty());
            m_unsavedOf.clear();
            // Said where the user looks, at rest, before the prompt leaves;
            // a note for as long as it takes to read.
            if (isVisible()) {
                m_savedResting = true;
                m_savedRestHeld = false;
                m_savedRest->start(note.isEmpty() ? kSavedLineRest : kSavedNoteRest);
            }
        } else if (m_lineSaving) {
            // Only a save told as succeeded leaves saying it saved.
            m_status->setSymbol(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange));
            m_message->setCappedText(tr("Your changes could not be saved."));
            m_unsavedOf.clear();
        }
        // Otherwise (discarded, reloaded) the prompt leaves with the line it had.
        if (!unsaved && !m_lineSaving && isHidden())
            holdLikeliestLine();
        m_lineSaving = false;
        applySaveLook(false);
        m_spinner->hide();
    }
    tellNamesInToolTip();
    // A note said once stands across the prompt, not in a column beside
    // the buttons.
    if (placeHead()) {
        layout()->invalidate();
        updateGeometry();
    }
    // Worded for the lines it has where it now stands.
    rewordUnsavedLine();
    setShownAnimated(unsaved || submitting || m_savedResting);
    m_save->setEnabled(unsaved && !submitting && m_tracker->isValid());
    kit::holdDiscardWhileSaving(m_discard, submitting);
    // With nothing unsaved (the saved line resting, the prompt leaving)
    // there is nothing to discard.
    if (!submitting && !unsaved) {
        m_discard->setEnabled(false);
        m_discard->setToolTip(tr("There is nothing to discard right now."));
    }

    const QStringList errors = m_tracker->validationErrors();
    // The headline says only what is known: a save whose answer never came
    // may have arrived all the same, so it is not told as failed.
    QString headline;
    QString error;
    // The failure stays told, with its reason, until a save or a discard
    // settles it: a rule an edit breaks since is told beside it, never in
    // its place.
    const QString count = tr("%n item(s) (needs|need) fixing before saving", nullptr, int(errors.size()));
    const QString blocking = errors.isEmpty() ? QString() : errors.size() == 1 ? errors.first() : count;
    const bool failureTold = m_saveAttempted && !submitting && m_saveError;
    const bool openList = m_blockersOpen && m_details && !errors.isEmpty() && !failureTold;
    if (failureTold) {
        headline = m_saveHeadline;
        // While a rule keeps Save off, no advice asks for a save it refuses
        // (the unanswered save's "save again" neither); it comes back as the
        // rule is mended.
        error = m_saveError->told(errors.isEmpty());
        if (!errors.isEmpty()) {
            // A rule broken since is what stops the save now: it heads the
            // card, and the failure is told under it as what it was.
            headline = tr("Fix before saving");
            error = m_saveHeadline + QStringLiteral(": ") + error;
            // Why Save is off comes first, where the capped line is read;
            // the list Details opens names the rules one by one, and the
            // reason does not say them again above it.
            if (!m_blockersOpen)
                error = blocking + u'\n' + error;
        }
        // A save that failed after an earlier one went unanswered: whether
        // that one arrived is still not known, and Discard checks first.
        if (!kit::timedOut(m_saveError->error))
            if (const QString unknown = kit::unknownOutcomeNames(*m_tracker); !unknown.isEmpty())
                error += u'\n' + tr("Whether an earlier save of %1 arrived is still not known.").arg(unknown);
    } else if (!errors.isEmpty()) {
        // Before any attempt the row explains why Save is unavailable.
        error = openList ? count : blocking;
    }
    // The open list says the rules line by line in the reason's place: the
    // line keeps only their count, and the width it was shown at, so the
    // card and its buttons stay where the pointer is. (Its hint is that of
    // its words unwrapped, wider or narrower than the room it stood in.)
    if (openList && m_error->text() != error && !m_error->text().isEmpty())
        m_error->setMinimumWidth(m_error->isVisible() && m_error->width() > 0 ? m_error->width() : 0);
    else if (!openList && m_error->minimumWidth() != 0)
        m_error->setMinimumWidth(0);
    // The line that says why Save is off leads to the field, by the road
    // the list's lines and the section's bar take (m_showField).
    const bool ruleLeads = !errors.isEmpty() && (failureTold ? !m_blockersOpen : !openList);
    const QString ruleField = ruleLeads ? firstBlockingField() : QString();
    if (ruleField != m_errorField) {
        m_errorField = ruleField;
        if (ruleField.isEmpty())
            m_error->setActivation({});
        else
            m_error->setActivation(
                [this, ruleField] {
                    if (m_showField)
                        m_showField(ruleField);
                },
                tr("Show %1").arg(m_fieldLabel(ruleField)));
    }
    m_errorWhole = error;
    m_errorPrefix = failureTold && !errors.isEmpty() && !m_blockersOpen ? blocking : QString();
    m_errorHeaded = failureTold && !errors.isEmpty() ? m_saveHeadline + QStringLiteral(": ") : QString();
    if (m_headline->text() != headline)
        m_headline->setText(headline);
    m_headline->setVisible(!headline.isEmpty());
    // Its words, whole or fewer, are Details' to set (refreshDetails()).
    if (!m_details)
        m_error->setCappedText(error);
    m_error->setVisible(!error.isEmpty());
    m_errorRow->setVisible(!error.isEmpty() || !headline.isEmpty());
    // A failure told in words of its own, for Details to show whole: any
    // line of it with words, also beside a rule broken since.
    m_showsFailure =
        m_saveAttempted && !submitting && m_saveError && m_saveError->told().count(u'\n') < m_saveError->told().size();
    m_hasBlockers = !errors.isEmpty();
    refreshDetails();
    alignStatusSymbol();
    updateGeometry();
}

QStringList VantroSavePrompt::savingSections() const
{
    // Only what is on its way: sections held back wait, and are not named.
    QStringList sending;
    for (const auto &entity : m_tracker->entitiesBeingSaved())
        sending.append(entity->entityName());
    return sending;
}

QString VantroSavePrompt::savingSubject() const
{
    if (const QStringList sending = savingSections(); !sending.isEmpty())
        return listText(sending);
    // A save of what the tracker does not hold (the languages, from their
    // sheet) holds it under its own name.
    if (!m_tracker->submissionName().isEmpty())
        return m_tracker->submissionName();
    // Before the sections go (the languages of the screen's save go first)
    // the save is what its start named.
    if (m_saver && m_saver->isSaving() && !m_saver->savingNames().isEmpty())
        return m_saver->savingNames();
    return kit::changedEntityNames(*m_tracker);
}

void VantroSavePrompt::setFieldNavigation(std::function<QString(const QString &)> labelOf,
                                          std::function<void(const QString &)> show)
{
    m_fieldLabel = std::move(labelOf);
    m_showField = std::move(show);
    m_blockerKeys.clear();
    refresh();
}

bool VantroSavePrompt::isBlockerListShown() const
{
    return !m_blockerList->isHidden();
}

bool VantroSavePrompt::limitBlockerList(int excess)
{
    if (m_blockerList->isHidden())
        return false;
    // Measured against the list at its whole height, so the cap found is the
    // same however the list stands now.
    const int width = listWidth();
    const int whole = m_blockerList->linesHeight(width);
    const int wholeExcess = excess - std::min(m_blockerList->cap(), whole) + whole;
    // The list is cut between lines, never through one, and shows at least
    // its first line whole however short the page: a list cut to a sliver
    // says nothing. The page scrolls beneath the bars for the rest.
    const QMargins margins = m_blockers->layout()->contentsMargins();
    const int lineWidth = std::max(1, width - margins.left() - margins.right());
    const int room = wholeExcess > 0 ? whole - wholeExcess : QWIDGETSIZE_MAX;
    int floor = 0;
    int fits = 0;
    int bottom = margins.top();
    const QList<QLabel *> lines = blockerLines();
    for (int i = 0; i < lines.size(); ++i) {
        const QLabel *line = lines.at(i);
        bottom += (i > 0 ? m_blockers->layout()->spacing() : 0) +
                  (line->hasHeightForWidth() ? line->heightForWidth(lineWidth) : line->sizeHint().height());
        if (i == 0)
            floor = bottom;
        if (bottom <= room)
            fits = bottom;
    }
    floor = std::min(whole, std::max(floor, fontMetrics().lineSpacing()));
    if (m_blockerList->minimumHeight() != floor)
        m_blockerList->setMinimumHeight(floor);
    const int cap = wholeExcess > 0 ? std::max(floor, fits) : QWIDGETSIZE_MAX;
    if (cap == m_blockerList->cap())
        return false;
    m_blockerList->setCap(cap);
    return true;
}

QList<QLabel *> VantroSavePrompt::blockerLines() const
{
    return m_blockers->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

bool VantroSavePrompt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_error && event->type() == QEvent::Resize && m_showsFailure)
        refreshDetails();
    if (watched == m_message && event->type() == QEvent::Resize) {
        // The line is worded for the room it has (unsavedLine()).
        rewordUnsavedLine();
        alignStatusSymbol();
    }
    return QWidget::eventFilter(watched, event);
}

void VantroSavePrompt::alignStatusSymbol()
{
    // A message on one row stands in the middle of the height it is given
    // (the buttons' beside them), and the symbol with it; over more rows the
    // symbol stands on the first.
    const bool oneRow = m_message->rowsAt(m_message->width()) <= 1;
    const Qt::Alignment wanted = oneRow ? Qt::AlignVCenter : Qt::AlignTop;
    // On the first row its middle is that row's: it is as tall as a row
    // there, where its own room, taller, would set it below the words.
    const int frame = oneRow ? kStatusFrame : std::min(kStatusFrame, m_message->fontMetrics().height());
    if (m_status->height() != frame)
        m_status->setFixedHeight(frame);
    const QLayoutItem *item = m_statusRow->itemAt(m_statusRow->indexOf(m_status));
    if (item && item->alignment() != wanted)
        m_statusRow->setAlignment(m_status, wanted);
}

void VantroSavePrompt::applySaveLook(bool saving)
{
    // Room at the start for the spinner while it turns.
    m_save->setText(saving ? QStringLiteral("   ") + tr("Saving\u2026") : tr("Save Changes"));
    m_save->setIcon(saving ? QIcon() : Symbols::icon(QStringLiteral("checkmark"), Qt::white));
}

void VantroSavePrompt::refreshDetails()
{
    if (!m_details)
        return;
    // Measured as the line stands beside Details, so that offering it
    // cannot make the line whole again, nor taking it away cut it.
    const int besideDetails =
        m_error->width() - (m_details->isHidden() ? m_details->sizeHint().width() + m_reasonRow->spacing() : 0);
    // Counted whether or not it shows whole now: opening it must not take
    // away the Details that closes it.
    const bool failureCut = m_showsFailure && m_error->wouldCut(m_errorWhole, besideDetails);
    const bool offered = m_hasBlockers || failureCut;
    if (m_details->isHidden() == offered)
        m_details->setVisible(offered);
    const QString label = m_blockersOpen && offered ? tr("Hide Details") : tr("Details");
    if (m_details->text() != label)
        m_details->setText(label);
    // A failure's reason opens where it stands, under its headline, whole:
    // listed apart it would stand above the headline and be said twice.
    // The rules broken beside it open in their list as well.
    const bool reasonWhole = m_blockersOpen && failureCut;
    // Closed, a reason that would be cut is said in fewer words, read whole
    // in its lines; its whole words are in Details and its tooltip.
    const QString shown = failureCut && !reasonWhole ? collapsedFailure(besideDetails) : m_errorWhole;
    if (m_error->isWhole() != reasonWhole || m_error->text() != shown)
        m_error->setCappedText(shown, reasonWhole, shown != m_errorWhole ? m_errorWhole : QString());
    refreshBlockers(m_hasBlockers);
}

QString VantroSavePrompt::collapsedFailure(int width) const
{
    if (!m_saveError)
        return m_errorWhole;
    const kit::SaveOutcome &outcome = *m_saveError;
    // No advice while a rule keeps Save off, as in its whole words.
    QStringList fewer{outcome.told(!m_hasBlockers)};
    if (!outcome.failedSections.isEmpty()) {
        // A line per section would show the first alone: all are named, or
        // counted.
        const QStringList &sections = outcome.failedSections;
        const bool unknown = kit::timedOut(outcome.error);
        const QString named = unknown ? tr("%1 may not have been saved.").arg(listText(sections))
                                      : tr("%1 could not be saved.").arg(listText(sections));
        if (!outcome.kept.isEmpty())
            fewer.append(named + u' ' + outcome.kept);
        fewer.append(named);
        fewer.append(unknown ? tr("%n section(s) may not have been saved.", nullptr, int(sections.size()))
                             : tr("%n section(s) could not be saved.", nullptr, int(sections.size())));
    } else {
        // Why, without what follows; its first sentence; what became of the
        // changes.
        fewer.append(outcome.message);
        const qsizetype stop = outcome.message.indexOf(QStringLiteral(". "));
        if (stop > 0)
            fewer.append(outcome.message.left(stop + 1));
        if (!outcome.kept.isEmpty())
            fewer.append(outcome.kept);
    }
    // Beside a rule broken since, the failure says what it was, at the
    // least in its headline; where not even that fits, the rule alone.
    const QString before = (m_errorPrefix.isEmpty() ? QString() : m_errorPrefix + u'\n') + m_errorHeaded;
    for (const QString &words : std::as_const(fewer))
        if (!words.isEmpty() && !m_error->wouldCut(before + words, width))
            return before + words;
    if (!m_errorPrefix.isEmpty()) {
        if (const QString headed = m_errorPrefix + u'\n' + m_saveHeadline + u'.'; !m_error->wouldCut(headed, width))
            return headed;
        return m_errorPrefix;
    }
    return before + fewer.constLast();
}

QString VantroSavePrompt::firstBlockingField() const
{
    if (!m_fieldLabel || !m_showField)
        return {};
    // In the order the list names them.
    for (const auto &entity : m_tracker->entitiesWithErrors())
        for (const auto &[name, property] : vantro::PropertyDiscovery::findTrackedPropertiesWithNames(*entity)) {
            const auto *validatable = dynamic_cast<const vantro::TrackedValidatable *>(property);
            if (!validatable || validatable->validationResult().isValid())
                continue;
            return m_fieldLabel(name).isEmpty() ? QString() : name;
        }
    return {};
}

void VantroSavePrompt::refreshBlockers(bool hasErrors)
{
    const bool open = m_blockersOpen && hasErrors && m_details;
    m_blockerList->setVisible(open);
    if (!open) {
        m_blockerKeys.clear();
        return;
    }
    // One line per invalid field, its title a link to it where the editor
    // can show it; what an entity reports beyond its fields, as it says it.
    struct Line {
        QString field;
        QString text;
        QString section;
    };
    // Only the entities that refuse the save count: a field of an entity
    // that saves anyway (a warning, a rule that only advises) blocks nothing.
    QList<Line> lines;
    for (const auto &entity : m_tracker->entitiesWithErrors()) {
        bool named = false;
        for (const auto &[name, property] : vantro::PropertyDiscovery::findTrackedPropertiesWithNames(*entity)) {
            const auto *validatable = dynamic_cast<const vantro::TrackedValidatable *>(property);
            if (!validatable || validatable->validationResult().isValid())
                continue;
            lines.append({name, validatable->validationResult().message(), entity->entityName()});
            named = true;
        }
        if (!named)
            lines.append(
                {QString(), entity->entityName() + QStringLiteral(": ") + entity->validationResult().message(),
                 QString()});
    }
    // Where the card's line does not name a single section, each line
    // names its own: the card may only count them.
    const bool sectionsNamed = m_tracker->entitiesWithChanges().size() > 1;
    QStringList keys;
    for (const Line &line : lines)
        keys.append(QString(line.field + u'\n' + line.text + u'\n' + (sectionsNamed ? line.section : QString())));
    // Rebuilt only when the list changes, not at every keystroke.
    if (keys == m_blockerKeys)
        return;
    m_blockerKeys = keys;
    // Lines go after the event at hand: one of them may be what was clicked.
    for (QLabel *old : blockerLines()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    const QColor red = theme::color(ColorRole::Red);
    for (const Line &line : std::as_const(lines)) {
        const QString label = line.field.isEmpty() || !m_fieldLabel ? QString() : m_fieldLabel(line.field);
        QString html = line.text.toHtmlEscaped();
        if (!label.isEmpty()) {
            // The field named once, as the section's bar names it.
            const kit::RuleLine said = kit::ruleLine(label, line.text);
            html =
                QStringLiteral("<a href=\"%1\" style=\"color:%2;\">%3</a>%4")
                    .arg(line.field.toHtmlEscaped(), red.name(), said.name.toHtmlEscaped(), said.rest.toHtmlEscaped());
        }
        if (sectionsNamed && !line.section.isEmpty())
            html = line.section.toHtmlEscaped() + QStringLiteral(": ") + html;
        QLabel *text = kit::makeLabel(QString(), TextStyle::Caption2, red, m_blockers, QFont::Medium);
        text->setTextFormat(Qt::RichText);
        text->setText(html);
        text->setProperty("fieldName", line.field);
        if (!label.isEmpty()) {
            text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            text->setFocusPolicy(Qt::StrongFocus);
            connect(text, &QLabel::linkActivated, this, [this](const QString &field) {
                if (m_showField)
                    m_showField(field);
            });
        }
        m_blockers->layout()->addWidget(text);
    }
    orderTabs();
    // The lines' height is the list's: a layout that kept the height it
    // measured while the list was empty would leave it none.
    m_blockers->layout()->activate();
    m_blockerList->updateGeometry();
}

void VantroSavePrompt::orderTabs()
{
    // The keys cross the card as the eyes read it: the issue row above the
    // buttons first (the rule's line, the list under it, Details at its
    // foot), then Discard and Save. Qt orders only what takes the focus, and
    // skips what is hidden: the rule's line, made before all of these, stays
    // before them as it becomes a link or stops being one, and each of them
    // is set after the last, in that order.
    QList<QWidget *> chain;
    for (QLabel *line : blockerLines())
        if (line->focusPolicy() != Qt::NoFocus)
            chain.append(line);
    if (m_details)
        chain.append(m_details);
    chain << m_discard << m_save;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain.at(i), chain.at(i + 1));
}

void VantroSavePrompt::save()
{
    if (isSubmitting() || !m_tracker->hasUnsavedChanges())
        return;
    m_saveError.reset();
    m_savedNote.reset();
    m_keptInPart.clear();
    m_saver->save();
}

void VantroSavePrompt::saveEnded(const kit::SaveOutcome &outcome)
{
    // A save the user stopped where it asked them is no failure: what it
    // stored besides is said where the line says what is unsaved.
    const bool failed = outcome.isFailure();
    // A save of other sections that went through tells nothing of one whose
    // answer never came: while the tracker still holds that one as not
    // known, so does the card.
    const bool stillUnknown = !failed && unansweredSaveStillUnknown() == true;
    if (!stillUnknown) {
        m_saveAttempted = failed;
        m_saveError = failed ? std::optional(outcome) : std::nullopt;
        m_saveFailure = failed ? outcome.error : nullptr;
        m_saveHeadline = outcome.headline();
        m_unknownOf = failed && kit::timedOut(outcome.error) ? unknownOutcomeIds() : QStringList();
    }
    // The note of what the save kept only in part is said on its own,
    // beside what is unsaved.
    QString told = outcome.message;
    if (const QString &note = m_tracker->lastSubmissionNote(); !failed && !note.isEmpty() && told.endsWith(note)) {
        m_keptInPart = note;
        told = told.chopped(note.size()).trimmed();
    }
    m_savedNote = !failed && !told.isEmpty() ? std::optional(told) : std::nullopt;
    m_savedNoteOf = outcome;
    refresh();
    emit saveFinished(outcome.succeeded());
}

void VantroSavePrompt::askToDiscard()
{
    if (isSubmitting() || m_confirmation)
        return;
    m_confirmation = kit::askToDiscard(
        this, kit::changedEntityNames(*m_tracker),
        [this] { return discardAll(); }, {}, m_discard, kit::unknownOutcomeNames(*m_tracker));
}

bool VantroSavePrompt::discardAll()
{
    // The saver's own steps may run before the tracker's submission begins;
    // a read-back before discarding holds the tracker too.
    if (isSubmitting())
        return false;
    // The change may have arrived although its answer never came: going
    // back to the value from before the save could show what the service no
    // longer holds.
    if (kit::outcomeUnknown(*m_tracker)) {
        discardToStored(QPointer<VantroSavePrompt>(this), m_tracker);
        return true;
    }
    if (!m_tracker->discardAll())
        return false;
    m_saveAttempted = false;
    m_saveError.reset();
    qCInfo(lcSavePrompt).noquote() << QStringLiteral("🔄 Discarded all changes via VantroSavePrompt");
    refresh();
    return true;
}

QCoro::Task<void> VantroSavePrompt::discardToStored(QPointer<VantroSavePrompt> self,
                                                    std::shared_ptr<vantro::UnifiedChangeTracker> tracker)
{
    // Read back first, while the fields still show what was sent: a value
    // the service holds becomes the saved one, which discarding goes back to.
    QCoro::Task<kit::ReadBackBeforeDiscard> reading = kit::readBackBeforeDiscard(tracker);
    const kit::ReadBackBeforeDiscard read = co_await std::move(reading);
    // Another save held the tracker, before the check or as it ended: the
    // edits are neither saved nor discarded until it has ended, and the card
    // says so rather than leave them looking gone or the press unanswered.
    // Told in an alert, as a section's Discard tells it: the card says the
    // running save until it ends, and its outcome after.
    const auto refused = [&self] {
        if (!self)
            return;
        kit::openDiscardErrorAlert(self, kit::discardHeldBySaveLine());
        self->refresh();
    };
    if (!read.ran) {
        refused();
        co_return;
    }
    if (read.failure) {
        // Nothing is discarded on a guess: the edits stay, and Discard tries again.
        if (self) {
            // Headed with what the words under it say: the check failed and
            // nothing was discarded.
            self->m_saveHeadline = kit::readBackFailureHeadline();
            self->m_saveError =
                kit::SaveOutcome{kit::SaveOutcome::Kind::failed, kit::describeReadBackFailure(read.failure), {}};
            self->refresh();
        }
        co_return;
    }
    QStringList keptNames;
    bool discarded = true;
    if (read.typedMeanwhile.isEmpty()) {
        discarded = tracker->discardAll();
    } else {
        // Only the fields typed in are kept; the rest of their sections go.
        for (const auto &entity : tracker->entitiesWithChanges()) {
            if (read.typedMeanwhile.contains(entity->entityId()))
                keptNames.append(entity->entityName());
            discarded = kit::discardAfterReadBack(*tracker, read, entity->entityId()) && discarded;
        }
    }
    if (!discarded) {
        refused();
        co_return;
    }
    qCInfo(lcSavePrompt).noquote() << QStringLiteral("🔄 Discarded all changes after reading back what is stored");
    if (!self)
        co_return;
    self->m_saveAttempted = false;
    self->m_saveError.reset();
    self->m_saveFailure = nullptr;
    if (!keptNames.isEmpty()) {
        self->m_savedNote = kit::keptWhileReadingBack(keptNames);
        self->m_savedNoteOf = kit::SaveOutcome::saved();
        self->m_savedNoteOf.toldUnsaved = read.typedMeanwhile;
    }
    self->refresh();
}

QStringList VantroSavePrompt::unknownOutcomeIds() const
{
    QStringList ids;
    for (const auto &entity : m_tracker->entitiesWithChanges())
        if (kit::outcomeUnknown(*m_tracker, QStringList{entity->entityId()}))
            ids.append(entity->entityId());
    return ids;
}

int VantroSavePrompt::messageRoom() const
{
    // Not told the room it stands in, it has the width it is laid out at.
    if (m_availableWidth == QWIDGETSIZE_MAX)
        return m_message->width();
    // As placeHead() counts it: the margins, the symbol and its spacing, and
    // the buttons where the message stands beside them.
    const QMargins margins = layout()->contentsMargins();
    int room = std::min(m_availableWidth, maximumWidth()) - margins.left() - margins.right() - 8 - 14;
    if (isMessageBesideButtons())
        room -= 12 + m_head->itemAt(1)->minimumSize().width();
    return room;
}

void VantroSavePrompt::rewordUnsavedLine()
{
    if (m_unsavedOf.isEmpty())
        return;
    const LineWords words = lineWords(m_lineIsSaving, m_unsavedOf, m_unsavedCount);
    const QString line = fittedLine(words, m_unsavedCount);
    if (line != m_message->text())
        m_message->setCappedText(line);
    tellNamesInToolTip();
}

void VantroSavePrompt::tellNamesInToolTip()
{
    // Whichever wording the line has, it names its sections where the
    // pointer rests on it; the rest of the card, with no tooltip of its
    // own, says nothing there.
    const QString tip =
        m_unsavedOf.isEmpty() ? QString() : lineWords(m_lineIsSaving, m_unsavedOf, m_unsavedCount).whole;
    m_message->setStandingTip(tip);
}

VantroSavePrompt::LineWords VantroSavePrompt::lineWords(bool saving, const QString &names, qsizetype sections) const
{
    const int count = int(sections);
    if (saving)
        return {tr("Saving changes to %1\u2026").arg(names), tr("Saving %1\u2026").arg(names),
                tr("Saving changes to %n section(s)\u2026", nullptr, count)};
    // Under a headline that says the save may have arrived, "unsaved" would
    // say the opposite of it.
    if (kit::outcomeUnknown(*m_tracker))
        return {tr("Your changes to %1 may not have been saved.").arg(names), tr("%1 may not be saved.").arg(names),
                tr("Changes to %n section(s) may not be saved.", nullptr, count)};
    return {tr("You have unsaved changes to %1.").arg(names), tr("Unsaved changes to %1.").arg(names),
            tr("Unsaved changes to %n section(s).", nullptr, count)};
}

QString VantroSavePrompt::fittedLine(const LineWords &words, qsizetype sections) const
{
    // Beside the buttons of a compact card the line has two short rows: a
    // sentence cut there would not say what it is about, so it is said in
    // fewer words, whole. Measured against the room the whole sentence would
    // get, not the message's width now: beside the other bar the card is as
    // wide as its words, and the shorter ones would keep it too narrow for
    // the whole sentence ever after.
    const int width = messageRoom();
    if (width <= 0 || !m_message->wouldCut(words.whole, width))
        return words.whole;
    // Several sections named there would still be cut, with the very name
    // that says which: they are counted instead, and named in the tooltip.
    if (sections < 2 || !m_message->wouldCut(words.fewer, width))
        return words.fewer;
    return words.counted;
}

QString VantroSavePrompt::unsavedLine(const QString &names, qsizetype sections) const
{
    return fittedLine(lineWords(false, names, sections), sections);
}

void VantroSavePrompt::holdLikeliestLine()
{
    // A prompt not on screen holds the line it is likeliest to come up with,
    // an edit of the section with the longest name: the room kept for it at
    // the page's foot is then the room it takes.
    QString longest;
    for (const auto &entity : m_tracker->registeredEntities())
        if (entity->entityName().size() > longest.size())
            longest = entity->entityName();
    m_message->setCappedText(unsavedLine(longest));
    m_unsavedOf = longest;
    m_unsavedCount = 1;
    m_lineIsSaving = false;
    tellNamesInToolTip();
}

void VantroSavePrompt::stopSavedRest()
{
    m_savedResting = false;
    m_savedRestHeld = false;
    m_savedRest->stop();
}

void VantroSavePrompt::endSavedRest()
{
    if (!m_savedResting)
        return;
    stopSavedRest();
    refresh();
}

void VantroSavePrompt::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_savedResting && (!m_savedRest->isActive() || m_savedRestHeld))
        endSavedRest();
}

void VantroSavePrompt::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Gone from the page after a slide away that said how a save ended:
    // the room kept for its coming back is that of the line it comes with.
    if (!m_shownTarget && !event->spontaneous())
        holdLikeliestLine();
}

void VantroSavePrompt::setShownAnimated(bool shown)
{
    if (shown == m_shownTarget)
        return;
    m_shownTarget = shown;
    // A prompt on its way out no longer takes clicks meant for what is under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // Off screen (not shown yet, or its window hidden) there is nothing to
    // watch moving: it simply is where it is headed.
    if (!isVisible() && (!parentWidget() || !parentWidget()->isVisible())) {
        setVisible(shown);
        return;
    }
    const QPointF below(0, sizeHint().height() + kOuterPadding);
    if (shown)
        motion::slideIn(this, below, kSlideDuration);
    else
        motion::slideOut(this, below, kSlideDuration);
    // Under the slide the prompt is drawn as one picture, moved and faded. A
    // part that paints itself opaque would still be drawn on its own, where
    // the prompt stood and whole, or as a blank square in the picture: the
    // symbol keeps its backdrop (its pulse then redraws only itself) only
    // while the prompt is at rest.
    QGraphicsEffect *slide = graphicsEffect();
    if (slide && slide != m_slide) {
        m_slide = slide;
        m_status->setBackdrop(QColor());
        connect(slide, &QObject::destroyed, m_status, [this] {
            if (!graphicsEffect())
                m_status->setBackdrop(theme::color(ColorRole::CardBackground));
        });
    }
}

motion::CardShadow VantroSavePrompt::cardShadow() const
{
    const QRectF panel = QRectF(rect()).adjusted(kShadowSide, kShadowSide, -kShadowSide, -kShadowBottom);
    return {panel, 16, QColor::fromRgbF(0, 0, 0, 0.1f), kShadowBlur, QPointF(0, kShadowDrop)};
}

void VantroSavePrompt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(kShadowSide, kShadowSide, -kShadowSide, -kShadowBottom);
    if (!isShadowHosted())
        motion::paintCardShadow(painter, cardShadow());
    kit::paintPanel(painter, panel, 16, theme::color(ColorRole::CardBackground),
                    theme::withOpacity(theme::color(ColorRole::Orange), 0.3));
}

} // namespace tessaro
