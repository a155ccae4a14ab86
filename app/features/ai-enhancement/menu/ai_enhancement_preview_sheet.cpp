/*
 * Builds the whole sheet once, in its constructor, from a stored EnhancementResult: the header,
 * two stacked views of the suggestion and a footer with the two choices. The helpers at the top
 * make the styled pieces, and the static functions work out the figures shown in the statistics.
 * Afterwards two flags drive what changes: m_showDiff picks the view and m_copied the copy
 * button's look, and each has a refresh method that must run after the flag is set. The character
 * limit, the note about earlier text and a newer original are optional additions made by calls
 * after construction. The outcome leaves only through the two callbacks and the dialog's accept or
 * reject.
 */
#include "ai_enhancement_preview_sheet.h"
#include "key_hand_over.h"

#include "character_count_view.h"
#include "sheet_fit.h"

#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>

namespace tessaro {

namespace {

// Style sheets take colours as text, so the colour is written out with red, green and blue from 0
// to 255 and alpha as a fraction: opaque white becomes rgba(255,255,255,1).
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// Shared by the mode, close and copy buttons. Text may be empty, which leaves the symbol alone;
// the mode and copy buttons get their text later from refreshMode and refreshCopy.
QPushButton *capsuleButton(const QString &text, const QString &symbol, const QColor &foreground, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setIcon(Symbols::icon(symbol, foreground));
    button->setIconSize(QSize(12, 12));
    button->setCursor(Qt::PointingHandCursor);
    // Keeps these buttons out of the Tab order and stops a click on them from taking the focus, so
    // the footer's choices are the only buttons the keyboard reaches.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(kit::font(TextStyle::Caption, QFont::Medium));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 12px;"
                                         " padding: 6px 12px; }")
                              .arg(rgba(foreground), rgba(kit::quaternaryFill(1.0))));
    return button;
}

// A statistic: its symbol and its text on a capsule of its colour. Returns
// the text; the capsule holding both is its parent widget.
QLabel *chip(const QString &icon, const QColor &color, QWidget *parent)
{
    auto *capsule = new QFrame(parent);
    // The style rule names this object, so the tinted background applies to the capsule alone and
    // does not spread to the symbol and label inside it.
    capsule->setObjectName(QStringLiteral("statisticChip"));
    capsule->setStyleSheet(QStringLiteral("#statisticChip { background: %1; border-radius: 11px; }")
                               .arg(rgba(theme::withOpacity(color, 0.1))));
    auto *row = new QHBoxLayout(capsule);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    auto *symbol = new kit::SymbolView(icon, color, 11, 13, false, capsule);
    symbol->setObjectName(QStringLiteral("chipSymbol"));
    row->addWidget(symbol);
    auto *label = new QLabel(capsule);
    // Plain text keeps QLabel from guessing that a string is rich text and interpreting it.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::font(TextStyle::Caption, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(rgba(color)));
    row->addWidget(label);
    return label;
}

QPlainTextEdit *textBox(const QString &text, const QColor &fill, const QColor &stroke, int fontPixels, QWidget *parent)
{
    auto *box = new QPlainTextEdit(text, parent);
    // setReadOnly resets the interaction flags, so it has to come before setTextInteractionFlags
    // below, which then allows selecting by keyboard as well as by mouse.
    box->setReadOnly(true);
    // The text wraps at the box's width: nothing lies to the side to scroll to.
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = kit::font(TextStyle::Body);
    // The size is set in pixels on top of the body font, so the enhanced view can use 15 and the
    // comparison columns 14 with the same family and weight.
    font.setPixelSize(fontPixels);
    box->setFont(font);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 12px;"
                                      " padding: 14px; }")
                           .arg(rgba(fill), rgba(stroke)));
    return box;
}

// Returns the column, not the text box in it. A caller that needs the box looks it up as the
// column's only QPlainTextEdit, so adding a second one here would make that lookup ambiguous.
QWidget *comparisonColumn(const QString &title, const QString &text, const QColor &color, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        kit::makeLabel(title, TextStyle::Caption, theme::color(ColorRole::SecondaryText), column, QFont::Medium));
    // The stretch of 1 gives the box all the height left under the title. One colour serves twice,
    // at 0.05 for the fill and 0.2 for the border.
    layout->addWidget(textBox(text, theme::withOpacity(color, 0.05), theme::withOpacity(color, 0.2), 14, column), 1);
    return column;
}

// Room around a footer button for its shadow and for growing under the pointer.
constexpr int kFooterButtonMargin = 6;

// A footer button: a rounded body that springs to `hoverScale` under the
// pointer, with an optional coloured shadow, and its symbol and text centred.
class FooterButton final : public QPushButton {
public:
    // A fully transparent stroke or shadow means none: paintEvent tests their alpha and then draws
    // no border or no shadow. A hoverScale below 1 makes the body shrink under the pointer instead
    // of grow.
    FooterButton(const QString &text, const QColor &fill, const QColor &stroke, const QColor &textColor,
                 const QColor &shadow, qreal hoverScale, QWidget *parent)
        : QPushButton(text, parent)
        , m_fill(fill)
        , m_stroke(stroke)
        , m_textColor(textColor)
        , m_shadow(shadow)
        , m_hover(motion::hoverScale(this, hoverScale, std::chrono::milliseconds(200), motion::spring()))
    {
        setCursor(Qt::PointingHandCursor);
        // The body is drawn inset by the margin on each side, so 44 + 2 * 6 = 56 pixels of widget
        // height leave a body at least 44 high.
        setMinimumHeight(44 + 2 * kFooterButtonMargin);
        // Never the sheet's default: Return typed for something else must
        // not decide. Focused by the user, it takes Return like Space.
        setAutoDefault(false);
    }

protected:
    // QPushButton answers Return only when it is a default or auto-default button, which the
    // constructor rules out, so Return is turned into a click here. Other keys, Space among them,
    // take the usual path.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    // Draws everything itself without calling the base class, so whatever the button must show,
    // including its focus ring, has to be painted here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(kFooterButtonMargin, kFooterButtonMargin, -kFooterButtonMargin,
                                                     -kFooterButtonMargin);
        // Everything painted after this line is scaled about the body's centre, while the widget
        // keeps its size. The margin takes up the growth: a body 300 pixels wide at 1.02 gains 3
        // pixels on each side, within the 6 available.
        motion::scaleAbout(painter, shape.center(), m_hover->scale());
        if (m_shadow.alpha() > 0)
            motion::paintSoftShadow(painter, shape, 10, m_shadow, 8, QPointF(0, 4));
        kit::paintPanel(painter, shape, 10, m_fill, m_stroke, m_stroke.alpha() > 0 ? 1 : 0);
        // The ring lies one pixel inside the body, with radius 9 against the body's 10, so it
        // follows the rounded corners. It is the only sign of which choice Return or Space would
        // take.
        if (hasFocus()) {
            painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Blue), 0.6), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), 9, 9);
        }
        const QFontMetricsF metrics(font());
        // Symbol (16) plus gap (8) count as one block with the text, so the pair is centred
        // together. With text 100 wide the block is 124, starts 62 left of the centre, and the
        // text begins 24 further on.
        const qreal iconWidth = icon().isNull() ? 0 : 16 + 8;
        const qreal width = iconWidth + metrics.horizontalAdvance(text());
        qreal x = shape.center().x() - width / 2;
        if (!icon().isNull()) {
            painter.drawPixmap(QRectF(x, shape.center().y() - 8, 16, 16).toRect(), icon().pixmap(QSize(16, 16)));
            x += iconWidth;
        }
        painter.setFont(font());
        painter.setPen(m_textColor);
        // The rectangle is the text's own width plus one pixel, which leaves room for rounding so
        // that the last letter is not cut.
        painter.drawText(QRectF(x, shape.top(), width - iconWidth + 1, shape.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QColor m_fill;
    QColor m_stroke;
    QColor m_textColor;
    QColor m_shadow;
    motion::HoverMotion *m_hover;
};

// A coloured dot and its label: the key to the comparison's two columns.
QWidget *legendItem(const QString &label, const QColor &color, QWidget *parent)
{
    auto *item = new QWidget(parent);
    item->setObjectName(QStringLiteral("legendItem"));
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *dot = new QLabel(item);
    dot->setFixedSize(8, 8);
    // A radius of half the 8 pixel size makes the square label a circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(rgba(theme::withOpacity(color, 0.3))));
    layout->addWidget(dot);
    layout->addWidget(kit::makeLabel(label, TextStyle::Caption, theme::color(ColorRole::SecondaryText), item));
    return item;
}

} // namespace

// A result may carry no kind, and purple then stands in. The colour is looked up at the time of
// the call, so a caller that stores it keeps that moment's appearance.
QColor kindColor(const AIEnhancementPtr &kind)
{
    return theme::color(kind ? kind->color() : ColorRole::Purple);
}

// A result without a kind is not concise. The match is case-sensitive and finds the word anywhere
// in the id.
bool AIEnhancementPreviewSheet::isConcise(const EnhancementResult &result)
{
    return result.enhancement && result.enhancement->id().contains(QStringLiteral("concise"));
}

int AIEnhancementPreviewSheet::changePercentage(const EnhancementResult &result)
{
    // Counts graphemes, not QChars, so an emoji or an accented letter made of several code units
    // is one character, as in the length note and the limit count.
    const int original = graphemeCount(result.originalText);
    // Guards the division below, and applies to both branches: with an empty original the result
    // is 0 whatever the confidence says.
    if (original < 1)
        return 0;
    double value = 0;
    if (isConcise(result))
        value = double(original - graphemeCount(result.enhancedText)) / double(original) * 100.0;
    else
        value = result.confidence * 100.0;
    // A confidence that is not a number, or out of range, shows as 0 rather than failing.
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<int>::max()))
        return 0;
    // The range check above must come first, because converting a double that does not fit an int
    // is undefined. Examples: 200 characters cut to 150 give 25, and a confidence of 0.925 gives
    // 92, not 93.
    return int(std::trunc(value));
}

// Line breaks and tabs do not separate words here: "one\ntwo three" counts as 2, and text written
// without blanks counts as 1.
int AIEnhancementPreviewSheet::wordCount(const QString &text)
{
    return int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// Either callback may be empty. The widgets are built from m_result, not from the parameter, which
// has been moved from by the time the body runs.
AIEnhancementPreviewSheet::AIEnhancementPreviewSheet(EnhancementResult result, std::function<bool()> onAccept,
                                                     std::function<void()> onCancel, QWidget *parent)
    : QDialog(parent)
    , m_result(std::move(result))
    , m_onAccept(std::move(onAccept))
    , m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("AIEnhancementPreviewSheet"));
    setWindowTitle(m_result.enhancement ? m_result.enhancement->displayName() : tr("Enhancement"));
    // Blocks input to the parent window and its ancestors while the sheet is open, but leaves the
    // application's other windows usable.
    setWindowModality(Qt::WindowModal);
    kit::fitSheetToScreen(this, QSize(680, 540));
    const QColor accent = kindColor(m_result.enhancement);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("previewHeader"));
    // Lets a plain QWidget paint the background its style sheet gives it; the footer does the
    // same.
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("#previewHeader { background: %1; }").arg(rgba(theme::color(ColorRole::ControlBackground))));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(24, 16, 24, 16);
    headerLayout->setSpacing(10);
    auto *badge = new QLabel(header);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Symbols::pixmap(m_result.enhancement ? m_result.enhancement->icon() : QStringLiteral("sparkles"),
                                     QSize(16, 16), accent));
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 18px; }").arg(rgba(theme::withOpacity(accent, 0.15))));
    headerLayout->addWidget(badge);
    QFont titleFont = kit::font(TextStyle::Body, QFont::DemiBold);
    titleFont.setPixelSize(16);
    auto *title = new QLabel(m_result.enhancement ? m_result.enhancement->displayName() : QString(), header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(titleFont);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    m_mode = capsuleButton(QString(), QStringLiteral("sparkles"), theme::color(ColorRole::PrimaryText), header);
    connect(m_mode, &QPushButton::clicked, this, &AIEnhancementPreviewSheet::toggleComparison);
    headerLayout->addWidget(m_mode);
    m_close = capsuleButton(QString(), QStringLiteral("xmark"), theme::color(ColorRole::SecondaryText), header);
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    m_close->setFixedSize(28, 28);
    // Edits the style text that capsuleButton wrote, so both search strings must match it exactly;
    // if that text changes, the replacement silently does nothing. With no padding and a radius of
    // 14, the fixed 28 pixel square becomes a circle.
    m_close->setStyleSheet(m_close->styleSheet()
                               .replace(QStringLiteral("padding: 6px 12px;"), QStringLiteral("padding: 0;"))
                               .replace(QStringLiteral("border-radius: 12px"), QStringLiteral("border-radius: 14px")));
    // Goes straight to reject, so onCancel is not called; only the cancel button's handler calls
    // it.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    headerLayout->addWidget(m_close);
    root->addWidget(header);

    // Content
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    // Kept so that setMadeForEarlierText can later put its line in above the views.
    m_contentLayout = contentLayout;
    contentLayout->setContentsMargins(24, 24, 24, 24);
    // Two layers in one place: the enhanced view stays beneath (only faded,
    // so its scroll position survives) and the comparison comes over it.
    auto *views = new QWidget(content);
    auto *layers = new QStackedLayout(views);
    layers->setStackingMode(QStackedLayout::StackAll);
    contentLayout->addWidget(views);

    auto *enhancedView = new QWidget(views);
    m_enhancedView = enhancedView;
    auto *enhancedLayout = new QVBoxLayout(enhancedView);
    enhancedLayout->setContentsMargins(0, 0, 0, 0);
    enhancedLayout->setSpacing(0);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(12);
    stats->setContentsMargins(0, 0, 0, 16);
    m_changeChip = chip(QStringLiteral("chart.line.uptrend.xyaxis"), accent, enhancedView);
    // Reads like "25% Reduced" for a concise kind and "92% Improved" for others; the word has to
    // follow the same isConcise test that changePercentage uses, or the figure and its label would
    // speak of different things.
    m_changeChip->setText(QStringLiteral("%1% %2")
                              .arg(changePercentage(m_result))
                              .arg(isConcise(m_result) ? QStringLiteral("Reduced") : QStringLiteral("Improved")));
    stats->addWidget(m_changeChip->parentWidget());
    const int enhancedWords = wordCount(m_result.enhancedText);
    const int originalWords = wordCount(m_result.originalText);
    // With equal counts there is no chip, and m_wordChip stays null, so users of wordChip() must
    // expect that. From 9 words to 12 it reads "+3 words" in orange, from 12 to 9 "-3 words" in
    // green; the minus comes from the number itself.
    if (enhancedWords != originalWords) {
        const int difference = enhancedWords - originalWords;
        m_wordChip = chip(QStringLiteral("text.word.spacing"),
                          theme::color(difference > 0 ? ColorRole::Orange : ColorRole::Green), enhancedView);
        m_wordChip->setText((difference > 0 ? QStringLiteral("+%1") : QStringLiteral("%1")).arg(difference) +
                            QStringLiteral(" words"));
        stats->addWidget(m_wordChip->parentWidget());
    }
    stats->addStretch(1);
    m_copy =
        capsuleButton(QString(), QStringLiteral("doc.on.doc"), theme::color(ColorRole::SecondaryText), enhancedView);
    m_copy->setToolTip(tr("Copy"));
    connect(m_copy, &QPushButton::clicked, this, &AIEnhancementPreviewSheet::copyToClipboard);
    stats->addWidget(m_copy);
    enhancedLayout->addLayout(stats);
    // What became of the suggestion's length: that it was shortened to fit,
    // and its count against the field's limit, marked as the field marks it.
    auto *fit = new QWidget(enhancedView);
    fit->setObjectName(QStringLiteral("previewFit"));
    m_fitRow = new QHBoxLayout(fit);
    m_fitRow->setContentsMargins(0, 0, 0, 12);
    m_fitRow->setSpacing(12);
    bool ok = false;
    // The metadata entry doubles as the signal that a cut took place: if it is absent or not a
    // number, ok is false and no note is made. If present, it holds the length before the cut, as
    // in 130 received and 100 kept.
    const int received = m_result.metadata.value(QString::fromLatin1(kShortenedFrom)).toInt(&ok);
    if (ok) {
        auto *icon = new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                         theme::color(ColorRole::Orange), 11, 13, false, fit);
        m_fitRow->addWidget(icon);
        m_shortenedNote = kit::makeLabel(tr("Shortened at a word to %1 characters; the suggestion had %2.")
                                             .arg(graphemeCount(m_result.enhancedText))
                                             .arg(received),
                                         TextStyle::Caption, theme::color(ColorRole::SecondaryText), fit);
        m_shortenedNote->setObjectName(QStringLiteral("shortenedNote"));
        m_shortenedNote->setWordWrap(true);
        m_fitRow->addWidget(m_shortenedNote, 1);
    } else {
        // Takes the free width the note would fill, so a count added later by setCharacterLimit
        // sits at the right edge in both cases.
        m_fitRow->addStretch(1);
    }
    // Without a note the row has nothing to show, and while hidden it takes no space in the
    // layout. setCharacterLimit shows it again when it adds the count.
    fit->setVisible(ok);
    enhancedLayout->addWidget(fit);
    m_enhancedText = textBox(m_result.enhancedText, theme::color(ColorRole::ControlBackground),
                             theme::withOpacity(accent, 0.2), 15, enhancedView);
    enhancedLayout->addWidget(m_enhancedText, 1);
    layers->addWidget(enhancedView);

    auto *comparison = new QWidget(views);
    m_comparison = comparison;
    auto *comparisonLayout = new QVBoxLayout(comparison);
    comparisonLayout->setContentsMargins(0, 0, 0, 0);
    comparisonLayout->setSpacing(16);
    auto *legend = new QHBoxLayout;
    legend->setSpacing(20);
    legend->addWidget(legendItem(tr("Original"), theme::color(ColorRole::Red), comparison));
    legend->addWidget(legendItem(tr("Enhanced"), theme::color(ColorRole::Green), comparison));
    legend->addStretch(1);
    comparisonLayout->addLayout(legend);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    QWidget *originalColumn =
        comparisonColumn(tr("Original"), m_result.originalText, theme::color(ColorRole::Red), comparison);
    // Remembered so that setOriginalText can replace the text later; the enhanced column needs no
    // such pointer because its text does not change.
    m_originalText = originalColumn->findChild<QPlainTextEdit *>();
    columns->addWidget(originalColumn, 1);
    columns->addWidget(
        comparisonColumn(tr("Enhanced"), m_result.enhancedText, theme::color(ColorRole::Green), comparison), 1);
    comparisonLayout->addLayout(columns, 1);
    layers->addWidget(comparison);
    // StackAll keeps all layers visible at once, so the comparison has to be hidden explicitly.
    // That explicit hide also holds when the sheet itself is shown; toggleComparison brings the
    // view up.
    comparison->hide();
    root->addWidget(content, 1);

    // Footer
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("previewFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(
        QStringLiteral("#previewFooter { background: %1; border-top: 1px solid %2; }")
            .arg(rgba(theme::color(ColorRole::ControlBackground)), rgba(theme::color(ColorRole::Separator))));
    auto *footerLayout = new QHBoxLayout(footer);
    // The buttons carry their own 6 pixel margin, so it is subtracted here to keep the visible
    // distances: 14 + 6 puts the bodies 20 from the footer's edge, and a spacing of 0 leaves 6 + 6
    // = 12 between them.
    footerLayout->setContentsMargins(20 - kFooterButtonMargin, 20 - kFooterButtonMargin, 20 - kFooterButtonMargin,
                                     20 - kFooterButtonMargin);
    footerLayout->setSpacing(12 - 2 * kFooterButtonMargin);
    m_cancel = new FooterButton(tr("Keep Original"), kit::quaternaryFill(1.0),
                                kit::faded(theme::color(ColorRole::PrimaryText), 0.1),
                                theme::color(ColorRole::PrimaryText), Qt::transparent, 0.98, footer);
    m_cancel->setFont(kit::font(TextStyle::Callout, QFont::Medium));
    m_accept = new FooterButton(tr("Use Enhanced"), accent, Qt::transparent, Qt::white, theme::withOpacity(accent, 0.3),
                                1.02, footer);
    m_accept->setIcon(Symbols::icon(QStringLiteral("checkmark.circle.fill"), Qt::white));
    m_accept->setFont(kit::font(TextStyle::Callout, QFont::DemiBold));
    // The callback runs first, while the sheet is still open, and reject then closes it.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
        reject();
    });
    // The callback runs before closing, so when it returns false the sheet stays open with the
    // suggestion intact and the user can try again or decline. With no callback the sheet simply
    // accepts.
    connect(m_accept, &QPushButton::clicked, this, [this] {
        if (!m_onAccept || m_onAccept())
            accept();
    });
    footerLayout->addWidget(m_cancel, 1);
    footerLayout->addWidget(m_accept, 1);
    root->addWidget(footer);

    // Both buttons were created without text, so their first look is set here from the initial
    // flags.
    refreshMode();
    refreshCopy();
    // The sheet holds the focus itself, on no button and not in the read-only
    // text (which would show a caret): it has no default button, so no key
    // decides for the user; Tab reaches the choices.
    setFocus(Qt::OtherFocusReason);
}

void AIEnhancementPreviewSheet::passKeysOpeningOver(const QWidget *over)
{
    m_handOver = kit::KeyHandOver::forWindowOpeningOver(this, over);
}

// False as long as passKeysOpeningOver has not been called, as for a sheet the user opened.
bool AIEnhancementPreviewSheet::isPassingKeysOn() const
{
    return m_handOver && m_handOver->isActive();
}

void AIEnhancementPreviewSheet::setCharacterLimit(int limit)
{
    // An unchanged limit keeps the existing view, so repeated calls cost nothing and a pointer
    // from characterCount() stays valid. A different limit deletes that view, so callers should
    // fetch the pointer again.
    if (m_count && m_count->limit() == limit)
        return;
    // Deleting null on the first call is harmless, and a deleted widget drops out of its layout by
    // itself.
    delete m_count;
    QWidget *fit = m_fitRow->parentWidget();
    m_count =
        new kit::CharacterCountView(graphemeCount(m_result.enhancedText), limit, QStringLiteral("textformat.abc"), fit);
    m_fitRow->addWidget(m_count);
    fit->show();
}

QString AIEnhancementPreviewSheet::shortenedNote() const
{
    return m_shortenedNote ? m_shortenedNote->text() : QString();
}

// The line is built on the first call and only its text changes on later ones, so calling again
// never stacks up notes. It does not touch the original shown; setOriginalText does that
// separately.
void AIEnhancementPreviewSheet::setMadeForEarlierText(const QString &earlier)
{
    if (!m_earlierNote) {
        auto *line = new QWidget(this);
        line->setObjectName(QStringLiteral("earlierTextLine"));
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 12);
        layout->setSpacing(8);
        layout->addWidget(new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                              theme::color(ColorRole::Orange), 11, 13, false, line),
                          0, Qt::AlignTop);
        m_earlierNote = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), line);
        m_earlierNote->setObjectName(QStringLiteral("earlierTextNote"));
        // The note quotes text the user typed, so anything in it that looks like markup must
        // appear as typed.
        m_earlierNote->setTextFormat(Qt::PlainText);
        m_earlierNote->setWordWrap(true);
        layout->addWidget(m_earlierNote, 1);
        // Index 0 places it before the stacked views, so it stays in sight whichever of the two is
        // shown.
        m_contentLayout->insertWidget(0, line);
    }
    m_earlierNote->setText(tr("This suggestion was made for the earlier text \u201c%1\u201d. You have typed since: "
                              "using it replaces the text as it reads now.")
                               .arg(earlier));
}

// Updates the stored result and the comparison's left box together. The statistics keep the
// figures worked out in the constructor.
void AIEnhancementPreviewSheet::setOriginalText(const QString &text)
{
    m_result.originalText = text;
    if (m_originalText)
        m_originalText->setPlainText(text);
}

QString AIEnhancementPreviewSheet::earlierTextNote() const
{
    return m_earlierNote ? m_earlierNote->text() : QString();
}

QString AIEnhancementPreviewSheet::enhancedTextShown() const
{
    // Reads the widget rather than m_result, so it gives what is really displayed; QPlainTextEdit
    // may normalise line breaks on the way.
    return m_enhancedText->toPlainText();
}

void AIEnhancementPreviewSheet::toggleComparison()
{
    // Flipped before refreshMode, which reads it to name the view now coming in.
    m_showDiff = !m_showDiff;
    refreshMode();
    constexpr std::chrono::milliseconds duration(300);
    if (m_showDiff) {
        // Shown afresh each time: from the top of both texts.
        for (auto *area : m_comparison->findChildren<QAbstractScrollArea *>())
            area->verticalScrollBar()->setValue(0);
        // Undoes the click-through set when the comparison last left; otherwise its text could not
        // be selected or scrolled with the mouse the second time.
        m_comparison->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_comparison->raise();
        // The comparison grows in from a little smaller as it fades in; the
        // enhanced view fades out beneath it.
        motion::popIn(m_comparison, 0.95, duration);
        motion::fadeOut(m_enhancedView, duration);
    } else {
        // It leaves by fading alone, and lets clicks through to the view
        // coming back beneath it.
        m_comparison->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        motion::popOut(m_comparison, 1.0, duration);
        // Uses the same duration as the fade above it, so one view goes as the other returns.
        motion::fadeIn(m_enhancedView, duration);
    }
}

void AIEnhancementPreviewSheet::refreshMode()
{
    // The label names the view that is shown.
    m_mode->setText(m_showDiff ? tr("Compare") : tr("Enhanced"));
    m_mode->setIcon(Symbols::icon(m_showDiff ? QStringLiteral("doc.text.compare") : QStringLiteral("sparkles"),
                                  theme::color(ColorRole::PrimaryText)));
}

void AIEnhancementPreviewSheet::copyToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Copies the stored suggestion, not the box's contents, so the text is unaffected by any
    // selection or by how the widget holds it.
    clipboard->setText(m_result.enhancedText);
    m_copied = true;
    refreshCopy();
    motion::fadeIn(m_copy, std::chrono::milliseconds(200));
    // The sheet is the timer's context object, so if it is destroyed within the two seconds the
    // callback is dropped instead of running on a dead object.
    QTimer::singleShot(2000, this, [this] {
        m_copied = false;
        refreshCopy();
        motion::fadeIn(m_copy, std::chrono::milliseconds(200));
    });
}

void AIEnhancementPreviewSheet::refreshCopy()
{
    const QColor color = theme::color(m_copied ? ColorRole::Green : ColorRole::SecondaryText);
    m_copy->setText(m_copied ? tr("Copied") : QString());
    m_copy->setIcon(Symbols::icon(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), color));
    // The text colour lives in the style sheet, so the whole sheet is written anew for each state.
    // Its shape repeats capsuleButton's, and a change to one has to be made in the other to keep
    // the button from changing form on refresh.
    m_copy->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 12px;"
                                         " padding: 6px 12px; }")
                              .arg(rgba(color), rgba(kit::quaternaryFill(1.0))));
}

} // namespace tessaro
