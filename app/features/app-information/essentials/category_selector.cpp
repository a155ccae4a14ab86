/*
 * Lets the user pick the app's primary or secondary category, or shows it read only. A click on
 * the selector's card opens a modal sheet that lists the options and narrows them as the user
 * types. A pick there goes at once through the selector's write callback, and the sheet closes a
 * moment later. The way back is separate: the tracked property signals a state change, and the
 * selector reads the current option and the validation result again and repaints itself. Options
 * are known by their position in the full list, with -1 for no category.
 */
#include "category_selector.h"

#include "field_place.h"
#include "kit_style.h"
#include "motion.h"
#include "panel_widget.h"
#include "pop_motion.h"
#include "search_list_keys.h"
#include "sheet_fit.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"
#include "validation_animation_modifier.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The accent tells the two roles apart wherever a category icon is drawn: in the sheet's cards, in
// the selector and in the read-only view.
QColor accentOf(bool isPrimary)
{
    return theme::color(isPrimary ? ColorRole::Blue : ColorRole::Purple);
}

// Plain text is forced because a QLabel otherwise guesses the format, and a name or message that
// looks like markup would be rendered as such. The label has no parent yet; the layout it is added
// to, or an explicit setParent, takes ownership.
QLabel *label(const QString &text, TextStyle style, const QColor &color, QFont::Weight weight = QFont::Normal,
              bool italic = false)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(kit::font(style, weight, italic));
    kit::setTextColor(l, color);
    return l;
}

// Which option a sheet card stands for: its index in the sheet's list, -1
// for the empty option.
constexpr char kOptionIndex[] = "optionIndex";

// The card is the button, so the icons and texts inside it must not receive the mouse themselves.
// With this attribute a press on a child is delivered to the card beneath it.
void passClicksThrough(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A star, a small caps title and room for marks: the header of both forms
// of a category field.
QHBoxLayout *headerRow(const QString &title, bool isPrimary)
{
    // The row is returned without a parent and without a stretch at its end. Callers append their
    // marks first, so these sit right beside the caption, then add the stretch, and must put the
    // row into a column that takes it over.
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new kit::SymbolView(isPrimary ? QStringLiteral("star.fill") : QStringLiteral("star"),
                                       theme::color(isPrimary ? ColorRole::Orange : ColorRole::SecondaryText), 12, 14));
    QLabel *caption = label(title, TextStyle::Caption, theme::color(ColorRole::SecondaryText), QFont::DemiBold);
    // font() gives a copy, so the spacing takes effect only once the changed font is set back on
    // the caption.
    QFont font = caption->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    caption->setFont(font);
    row->addWidget(caption);
    return row;
}

// The clickable card of the selector; its owner decides the colours at rest
// and under the pointer, the card blends them as the pointer comes and goes
// and grows a little about its centre.
class SelectorCard final : public QAbstractButton {
public:
    // Room around the painted card for it to grow into.
    static constexpr int kGrowMargin = 3;

    // The hover motion is created with the card as its argument and drives both the growth to 1.02
    // and the colour blend, each over 200 ms. The horizontal policy must allow shrinking, or a
    // narrow page could not squeeze the card below its size hint.
    explicit SelectorCard(QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_hover(motion::hoverScale(this, 1.02, std::chrono::milliseconds(200)))
    {
        // The card narrows with its selector; its texts wrap.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
        setCursor(Qt::PointingHandCursor);
    }
    // Can be called at any time, also while the pointer is over the card: only the end points of
    // the blend change, and the next paint mixes them at the hover progress reached so far.
    void setLook(const QColor &fill, const QColor &hoverFill, const QColor &stroke, const QColor &hoverStroke,
                 qreal width)
    {
        m_fill = fill;
        m_hoverFill = hoverFill;
        m_stroke = stroke;
        m_hoverStroke = hoverStroke;
        m_width = width;
        update();
    }
    // The fixed sizes serve only a card without a layout. Once the selector has installed its
    // column, the contents decide, which lets the card grow when a description or a validation
    // message appears.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(240, 72); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(120, 60); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painted shape is inset by the grow margin because a widget cannot paint outside its
        // own rectangle. A shape 300 wide scaled by 1.02 about its centre gains 3 on each side,
        // just what the margin offers.
        const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, kGrowMargin, -kGrowMargin, -kGrowMargin);
        motion::scaleAbout(painter, shape.center(), m_hover->scale());
        const qreal t = m_hover->progress();
        kit::paintPanel(painter, shape, 12, motion::mix(m_fill, m_hoverFill, t),
                        motion::mix(m_stroke, m_hoverStroke, t), m_width);
    }

private:
    motion::HoverMotion *m_hover;
    // These four are invalid colours until setLook() runs, which the selector does as the last
    // step of refresh().
    QColor m_fill;
    QColor m_hoverFill;
    QColor m_stroke;
    QColor m_hoverStroke;
    qreal m_width = 1;
};

} // namespace

// Returns positions in the full options list, not copies of the options, so a pick from a filtered
// list still names the right entry. If only the options at 2 and 5 match, the result is {2, 5}. An
// empty search matches everything and gives 0 to size - 1; order is kept. Case is ignored, and a
// match in the description is enough.
QList<int> filterCategories(const QList<CategoryOption> &options, const QString &searchText)
{
    QList<int> indices;
    for (int i = 0; i < options.size(); ++i) {
        const CategoryOption &option = options.at(i);
        if (searchText.isEmpty() || option.displayName.contains(searchText, Qt::CaseInsensitive) ||
            option.description.contains(searchText, Qt::CaseInsensitive))
            indices.append(i);
    }
    return indices;
}

// ---- search bar

GenericCategorySearchBar::GenericCategorySearchBar(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(
        new kit::SymbolView(QStringLiteral("magnifyingglass"), theme::color(ColorRole::SecondaryText), 16, 18));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("categorySearch"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(tr("Search categories..."));
    m_field->setFont(kit::font(TextStyle::Callout));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(m_field, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("clearCategorySearch"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), theme::color(ColorRole::SecondaryText)));
    m_clear->setIconSize(QSize(16, 16));
    m_clear->setCursor(Qt::PointingHandCursor);
    // Hidden explicitly because the field starts empty and textChanged, which otherwise decides
    // the button's visibility, has not fired yet.
    m_clear->hide();
    row->addWidget(m_clear);
    // The single route for every change of the text, typed or cleared. The clear button merely
    // empties the field; that raises textChanged again, which hides the button and tells the sheet
    // to list everything.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        emit searchTextChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, m_field, &QLineEdit::clear);
}

QString GenericCategorySearchBar::searchText() const
{
    return m_field->text();
}

void GenericCategorySearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::paintPanel(painter, QRectF(rect()), 12, kit::quaternaryFill(0.5),
                    theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1));
}

// ---- option card

GenericCategoryOptionCard::GenericCategoryOptionCard(const CategoryOption &option, bool isSelected, bool isPrimary,
                                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_option(option)
    , m_selected(isSelected)
    , m_primary(isPrimary)
    , m_hover(motion::hoverMotion(this, std::chrono::milliseconds(200)))
    , m_selection(new motion::Tween(this, isSelected ? 1 : 0, std::chrono::milliseconds(200)))
{
    // The selection tween in the initializer list is given 1 or 0 to start from, so a card built
    // for the current choice appears selected and does not fade in on every rebuild of the list.
    setCursor(Qt::PointingHandCursor);
    // The button's own text is never painted, since paintEvent() draws only the panel. It supplies
    // the name label below and is what assistive tools read for the button.
    setText(option.isEmpty ? tr("Not selected") : option.displayName);
    auto *row = new QHBoxLayout(this);
    // The shadow margin is added on all sides so that the texts stand 20 and 16 from the painted
    // panel, not from the edge of the larger widget.
    row->setContentsMargins(20 + kShadowMargin, 16 + kShadowMargin, 20 + kShadowMargin, 16 + kShadowMargin);
    row->setSpacing(16);
    auto *icon = new kit::SymbolView(option.icon, accentOf(isPrimary), 22, 44, true);
    passClicksThrough(icon);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    QLabel *name = label(text(), TextStyle::Headline, theme::color(ColorRole::PrimaryText), QFont::Medium);
    passClicksThrough(name);
    texts->addWidget(name);
    // The empty option has a name only. Leaving the description label out, instead of adding an
    // empty one, keeps the name centred beside the icon.
    if (!option.isEmpty) {
        QLabel *description = label(option.description, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText));
        description->setWordWrap(true);
        passClicksThrough(description);
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    auto *state = new kit::SymbolView(stateSymbol(), stateColor(), 20, 24);
    // showState() finds the symbol by this name; if the two strings differ, the symbol stays
    // frozen in its first state.
    state->setObjectName(QStringLiteral("optionState"));
    passClicksThrough(state);
    row->addWidget(state);
}

QString GenericCategoryOptionCard::stateSymbol() const
{
    // Under the pointer the ring turns blue but stays empty: a filled dot
    // reads as a choice already made.
    return m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

QColor GenericCategoryOptionCard::stateColor() const
{
    // Selection outranks hover: a selected card keeps full blue with the pointer on it, while the
    // fainter blue and grey apply to unselected cards only.
    if (m_selected)
        return theme::color(ColorRole::Blue);
    return m_hovered ? theme::withOpacity(theme::color(ColorRole::Blue), 0.6)
                     : theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.4);
}

// Must follow every change of m_selected or m_hovered, because the symbol is a child widget with
// its own picture and a repaint of the card does not alter it.
void GenericCategoryOptionCard::showState()
{
    if (auto *state = findChild<kit::SymbolView *>(QStringLiteral("optionState")))
        state->setSymbol(stateSymbol(), stateColor());
}

void GenericCategoryOptionCard::setSelected(bool selected)
{
    // selectCategory() calls this on all the cards shown, so usually no more than two of them
    // change. The others leave here without touching their tween.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_selection->setTarget(selected ? 1 : 0);
    showState();
}

qreal GenericCategoryOptionCard::selectionProgress() const
{
    return m_selection->value();
}

QSize GenericCategoryOptionCard::sizeHint() const
{
    return layout()->sizeHint();
}

// Two things react to the pointer: m_hovered switches the state symbol at once, while m_hover
// blends the panel gradually. The flag has to be set before showState(), which reads it through
// stateColor().
void GenericCategoryOptionCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    showState();
    update();
}

void GenericCategoryOptionCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    showState();
    update();
}

void GenericCategoryOptionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    const QRectF shape = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    // The pointer blends the resting look into the hovered one; a change of
    // selection cross-fades that look and the selected one. A selected card
    // does not grow under the pointer.
    const qreal t = m_hover->progress();
    // Selection progress runs from 0 to 1 and also weighs down the growth. With the pointer fully
    // on the card (t = 1) the scale is 1.02 at s = 0, 1.01 at s = 0.5 and 1 at s = 1, so a card
    // that is picked under the pointer settles back to its plain size.
    const qreal s = m_selection->value();
    motion::scaleAbout(painter, shape.center(), 1 + 0.02 * t * (1 - s));
    // Each look is drawn only while it contributes. At s = 0.25 the unselected one is painted at
    // opacity 0.75 and the selected one over it at 0.25; at either end a single look is left.
    // Saving and restoring the painter keeps each opacity to its own block.
    if (s < 1) {
        painter.save();
        painter.setOpacity(1 - s);
        const QColor background = theme::color(ColorRole::ControlBackground);
        if (t > 0)
            motion::paintSoftShadow(painter, shape, 16, QColor::fromRgbF(0, 0, 0, float(0.1 * t)), 4 * t,
                                    QPointF(0, 2 * t));
        // The panel is pulled in by 1 so that its border stays within the shape the shadow is
        // drawn for. The selected look uses the same inset, which keeps both outlines in place
        // during the cross-fade.
        kit::paintPanel(painter, shape.adjusted(1, 1, -1, -1), 16,
                        motion::mix(background, theme::withOpacity(background, 0.8), t),
                        motion::mix(theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.08),
                                    theme::withOpacity(blue, 0.3), t),
                        1);
        painter.restore();
    }
    if (s > 0) {
        painter.save();
        painter.setOpacity(s);
        motion::paintSoftShadow(painter, shape, 16, theme::withOpacity(blue, 0.2), 8, QPointF(0, 2));
        kit::paintPanel(painter, shape.adjusted(1, 1, -1, -1), 16, theme::withOpacity(blue, 0.1),
                        theme::withOpacity(blue, 0.6), 2);
        painter.restore();
    }
}

// ---- sheet

GenericCategorySelectorSheet::GenericCategorySelectorSheet(const QString &title, QList<CategoryOption> options,
                                                           int selectedIndex, CategoryOption emptyOption,
                                                           bool isPrimary, std::function<void(int)> select,
                                                           QWidget *parent)
    : QDialog(parent)
    , m_options(std::move(options))
    , m_emptyOption(std::move(emptyOption))
    , m_selected(selectedIndex)
    , m_primary(isPrimary)
    , m_select(std::move(select))
{
    // Order matters below: the search bar, the list and its layout must exist before the first
    // rebuild(), which reads the search text and fills the layout. Options and callback are stored
    // in the sheet, so it needs nothing more from its opener to run.
    setObjectName(QStringLiteral("categorySelectorSheet"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    kit::fitSheetToScreen(this, QSize(600, 600));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(24, 24, 24, 20);
    headerLayout->setSpacing(20);
    auto *titleRow = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(title, TextStyle::Title2, theme::color(ColorRole::PrimaryText), QFont::DemiBold));
    titles->addWidget(label(tr("Choose the most appropriate category for your app"), TextStyle::Subheadline,
                            theme::color(ColorRole::SecondaryText)));
    titleRow->addLayout(titles, 1);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("closeCategorySheet"));
    m_close->setAutoRaise(true);
    m_close->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"),
                                   theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.7)));
    m_close->setIconSize(QSize(22, 22));
    m_close->setCursor(Qt::PointingHandCursor);
    // Closing this way only ends the dialog. It undoes nothing, because a pick has already been
    // written by the time a card shows it.
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);
    headerLayout->addLayout(titleRow);
    m_search = new GenericCategorySearchBar;
    headerLayout->addWidget(m_search);
    column->addWidget(header);

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    m_list->setAutoFillBackground(true);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Window, theme::color(ColorRole::WindowBackground));
    m_list->setPalette(palette);
    m_listLayout = new QVBoxLayout(m_list);
    // The cards carry room for their shadows, which makes up the gap between them.
    m_listLayout->setContentsMargins(
        24 - GenericCategoryOptionCard::kShadowMargin, 20 - GenericCategoryOptionCard::kShadowMargin,
        24 - GenericCategoryOptionCard::kShadowMargin, 20 - GenericCategoryOptionCard::kShadowMargin);
    // Spacing and margins add up to a painted gap of 12. With a shadow margin of 4, for instance,
    // the spacing is 4, and two neighbouring cards bring 4 each.
    m_listLayout->setSpacing(12 - 2 * GenericCategoryOptionCard::kShadowMargin);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);

    // Every change of the search text rebuilds the whole list, so pointers to cards must not be
    // kept across a change; ask cards() again.
    connect(m_search, &GenericCategorySearchBar::searchTextChanged, this, &GenericCategorySelectorSheet::rebuild);
    rebuild();
    // A callback is handed over instead of a finished list because rebuild() replaces the cards.
    // It reads the ones shown at the moment it is called, in list order.
    kit::SearchListKeys::attach(m_search->field(), [this] {
        QList<QAbstractButton *> entries;
        const bool searching = !m_search->searchText().isEmpty();
        for (GenericCategoryOptionCard *card : cards()) {
            // While searching, "Not selected" stays reachable but is no match.
            if (!(searching && card->option().isEmpty))
                entries.append(card);
        }
        return entries;
    });
}

// Only direct children are searched, since cards are parented to the list widget itself.
// isHidden() is asked, not isVisible(): the latter is false for all cards while the sheet is not
// yet on screen. The note that can replace the empty option is a label and so is not among the
// results.
QList<GenericCategoryOptionCard *> GenericCategorySelectorSheet::cards() const
{
    QList<GenericCategoryOptionCard *> shown =
        m_list->findChildren<GenericCategoryOptionCard *>(QString(), Qt::FindDirectChildrenOnly);
    // Cards of an earlier build wait hidden for their deletion.
    shown.removeIf([](const GenericCategoryOptionCard *card) { return card->isHidden(); });
    return shown;
}

void GenericCategorySelectorSheet::rebuild()
{
    // takeAt() hands over the layout item but not its widget, so both need disposal. The widget is
    // hidden at once, as deleteLater() removes it only when control returns to the event loop and
    // it would show through the new list until then. The stretch at the end has no widget; only
    // its item is deleted.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The message widget it may have pointed to is on its way to deletion, so the pointer must not
    // outlive the old build.
    m_emptySearch = nullptr;
    // The first entry is outside the filter: the empty option, or the note in its place, stays at
    // the top whatever is searched for. A negative m_selected means nothing is chosen and marks
    // this card as the selected one.
    if (m_emptyNote.isEmpty()) {
        auto *none = new GenericCategoryOptionCard(m_emptyOption, m_selected < 0, m_primary, m_list);
        none->setProperty(kOptionIndex, -1);
        connect(none, &QAbstractButton::clicked, this, [this] { selectCategory(-1); });
        m_listLayout->addWidget(none);
    } else {
        QLabel *note = label(m_emptyNote, TextStyle::Footnote, theme::color(ColorRole::SecondaryText));
        note->setParent(m_list);
        // With the note in place no card reports -1, so the user has no way to go back to no
        // category from this sheet.
        note->setObjectName(QStringLiteral("emptyOptionNote"));
        note->setWordWrap(true);
        m_listLayout->addWidget(note);
    }
    const QString search = m_search->searchText();
    const QList<int> shown = filterCategories(m_options, search);
    // Shown only when a search found nothing. With an empty options list and no search text the
    // sheet holds just its first entry, since advice to try other keywords would make no sense
    // there.
    if (shown.isEmpty() && !search.isEmpty()) {
        auto *empty = new QWidget(m_list);
        auto *layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 40, 0, 40);
        layout->setSpacing(16);
        layout->addWidget(
            new kit::SymbolView(QStringLiteral("magnifyingglass"), theme::color(ColorRole::SecondaryText), 32, 40), 0,
            Qt::AlignHCenter);
        QLabel *title = label(tr("No categories found"), TextStyle::Headline, theme::color(ColorRole::PrimaryText),
                              QFont::DemiBold);
        title->setAlignment(Qt::AlignHCenter);
        layout->addWidget(title);
        QLabel *hint = label(tr("Try searching with different keywords"), TextStyle::Subheadline,
                             theme::color(ColorRole::SecondaryText));
        hint->setAlignment(Qt::AlignHCenter);
        layout->addWidget(hint);
        m_emptySearch = empty;
        m_listLayout->addWidget(empty);
    }
    // The index is the position in m_options, not the row in the filtered list. If a search leaves
    // options 2 and 5, the second card captures 5, compares 5 with m_selected and reports 5 when
    // clicked.
    for (int index : shown) {
        auto *card = new GenericCategoryOptionCard(m_options.at(index), index == m_selected, m_primary, m_list);
        card->setProperty(kOptionIndex, index);
        connect(card, &QAbstractButton::clicked, this, [this, index] { selectCategory(index); });
        m_listLayout->addWidget(card);
    }
    // Takes up the spare height, so that a short result stays at the top and its cards are not
    // spread over the whole sheet.
    m_listLayout->addStretch(1);
}

void GenericCategorySelectorSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them leaves the list where the user had scrolled it.
    if (event->spontaneous())
        return;
    // Opened on the current choice, which may lie far down the list; placed
    // before the first frame, so nothing scrolls under the pointer.
    m_list->layout()->activate();
    // At most one card is selected, so the loop stops at the first. If the empty option is
    // withheld and m_selected is -1, no card qualifies and the list stays at its top.
    for (GenericCategoryOptionCard *card : cards()) {
        if (card->isSelected()) {
            m_scroll->ensureWidgetVisible(card, 0, 20 - GenericCategoryOptionCard::kShadowMargin);
            break;
        }
    }
}

bool GenericCategorySelectorSheet::focusNextPrevChild(bool next)
{
    // Where the focus comes from has to be read before the base class moves it; afterwards the
    // origin is lost and a step within the list could not be told from an entry into it.
    QWidget *from = focusWidget();
    const bool fromOutside = !from || !m_list->isAncestorOf(from);
    if (!QDialog::focusNextPrevChild(next))
        return false;
    // Tabbing into the list lands on the current choice, where the list was
    // opened, rather than on its first card far above.
    // (The scroll area itself takes the focus on its way into the list.)
    QWidget *to = focusWidget();
    // Ordinary moves end here: from one card to the next, or between the controls above the list.
    // Only a step that starts outside the list and lands on a card or on the scroll area is
    // redirected.
    if (!fromOutside || !to || (to != m_scroll && !m_list->isAncestorOf(to)))
        return true;
    // From the search field, Tab would land at the start of the list; with the fourth card
    // selected, the focus goes on to that one and it is scrolled into view. When the search has
    // filtered the selected card out, the focus stays where the base class put it.
    for (GenericCategoryOptionCard *card : cards()) {
        if (card->isSelected() && card != to && card->isEnabled()) {
            card->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            m_scroll->ensureWidgetVisible(card, 0, 20 - GenericCategoryOptionCard::kShadowMargin);
            break;
        }
    }
    return true;
}

// An empty note brings the option back, as rebuild() decides by the note alone. Calling this
// before the sheet opens lets showEvent() scroll in the final list.
void GenericCategorySelectorSheet::withholdEmptyOption(const QString &note)
{
    m_emptyNote = note;
    rebuild();
}

void GenericCategorySelectorSheet::selectCategory(int index)
{
    // Stored first, so that a rebuild from here on, such as one caused by typing before the sheet
    // closes, marks the new choice. The value is -1 for the empty option.
    m_selected = index;
    // The choice is reported at once and not when the dialog is accepted, so it holds even if the
    // user closes the sheet during the short delay below. Because the timer is bound to the sheet,
    // it is dropped if the sheet is destroyed first.
    if (m_select)
        m_select(index);
    // The cards stay; the old pick eases out while the new one eases in.
    for (GenericCategoryOptionCard *card : cards())
        card->setSelected(card->property(kOptionIndex).toInt() == index);
    // The new selection stays in view for a moment before the sheet goes.
    QTimer::singleShot(300, this, &QDialog::accept);
}

// ---- tracked selector

TrackedCategorySelector::TrackedCategorySelector(const QString &title, vantro::TrackedBase &trackedProperty,
                                                 bool isPrimary, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_primary(isPrimary)
    , m_field(&trackedProperty)
{
    // Both selectors of a row are as wide, whatever they show; on a narrow
    // page they take the width there is.
    setMaximumWidth(kCategoryCardWidth);
    // The constructor only builds the widgets, with placeholder icon and empty texts. The contents
    // come from refresh(), which does nothing until the callback for the current option has been
    // set.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QHBoxLayout *header = headerRow(title, isPrimary);
    m_changedMark = new kit::SymbolView(QStringLiteral("circle.fill"), theme::color(ColorRole::Orange), 6, 8);
    header->addWidget(m_changedMark);
    m_validationMark =
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), 10, 12);
    header->addWidget(m_validationMark);
    // The animation governs when the mark is seen; refresh() passes it the kind of animation and
    // whether the value is invalid, and does not show or hide the mark itself.
    m_validationAnimation = new kit::ValidationAnimationModifier(m_validationMark);
    header->addStretch(1);
    column->addLayout(header);

    auto *card = new SelectorCard;
    card->setObjectName(QStringLiteral("categoryCard"));
    // The member is used through its base type because SelectorCard is local to this source;
    // refresh() casts it back to set the colours.
    m_card = card;
    auto *cardLayout = new QVBoxLayout(card);
    // The inset counts from the widget's edge: 16 + 3 = 19 leaves 16 between the painted border
    // and the contents.
    const int inset = 16 + SelectorCard::kGrowMargin;
    cardLayout->setContentsMargins(inset, inset, inset, inset);
    cardLayout->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_cardIcon = new kit::SymbolView(QStringLiteral("questionmark.circle"), accentOf(isPrimary), 20, 32, true);
    top->addWidget(m_cardIcon);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    m_name = label(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), QFont::DemiBold);
    m_name->setObjectName(QStringLiteral("categoryName"));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(
        new kit::SymbolView(QStringLiteral("chevron.up.chevron.down"), theme::color(ColorRole::SecondaryText), 10, 12));
    names->addLayout(nameRow);
    if (isPrimary) {
        QLabel *badge =
            label(tr("Primary Category"), TextStyle::Caption2, theme::color(ColorRole::Blue), QFont::Medium);
        badge->setObjectName(QStringLiteral("primaryBadge"));
        // HexArgb keeps the alpha channel in the colour string. The plain name of the colour would
        // drop it and paint the badge in solid blue behind its blue text.
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 2px 6px; }")
                                 .arg(theme::withOpacity(theme::color(ColorRole::Blue), 0.1).name(QColor::HexArgb)));
        names->addWidget(badge, 0, Qt::AlignLeft);
    }
    top->addLayout(names, 1);
    cardLayout->addLayout(top);
    m_description = label(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText));
    m_description->setWordWrap(true);
    m_description->setContentsMargins(0, 4, 0, 0);
    cardLayout->addWidget(m_description);
    m_validationRow = new QWidget;
    auto *validation = new QHBoxLayout(m_validationRow);
    validation->setContentsMargins(0, 0, 0, 0);
    validation->setSpacing(4);
    m_validationIcon = new kit::SymbolView(QStringLiteral("xmark.circle.fill"), theme::color(ColorRole::Red), 12, 14);
    validation->addWidget(m_validationIcon, 0, Qt::AlignTop);
    // The message and, under it, what to do: side by side, two columns of a
    // narrow card cut both into slivers.
    auto *validationTexts = new QVBoxLayout;
    validationTexts->setContentsMargins(0, 0, 0, 0);
    validationTexts->setSpacing(2);
    m_validationMessage = label(QString(), TextStyle::Caption, theme::color(ColorRole::Red));
    m_validationMessage->setObjectName(QStringLiteral("categoryValidation"));
    m_validationMessage->setWordWrap(true);
    validationTexts->addWidget(m_validationMessage);
    m_validationFix = label(QString(), TextStyle::Caption2, theme::color(ColorRole::Red));
    m_validationFix->setObjectName(QStringLiteral("categoryValidationFix"));
    m_validationFix->setWordWrap(true);
    validationTexts->addWidget(m_validationFix);
    validation->addLayout(validationTexts, 1);
    cardLayout->addWidget(m_validationRow);
    // Must stay after the last widget is added to the card. The search is recursive and runs once,
    // so a child created later would take part of the card's clicks.
    for (QWidget *child : card->findChildren<QWidget *>())
        passClicksThrough(child);
    column->addWidget(card);

    connect(card, &QAbstractButton::clicked, this, &TrackedCategorySelector::openSelector);
    // The selector never updates itself after a pick. It waits for the property to announce its
    // new state, so edits made elsewhere and resets show up by the same route.
    connect(&trackedProperty, &vantro::TrackedBase::stateChanged, this, &TrackedCategorySelector::refresh);
    // An issue about the category brings the user to this card.
    kit::markFieldPlace(this, trackedProperty, isPrimary ? tr("Primary Category") : tr("Secondary Category"));
}

// One sheet at a time: a second click does nothing while m_sheet is set. The guard relies on that
// pointer being null again once the closed sheet has deleted itself. The current index is looked
// up on each opening, so the sheet starts from the latest value.
void TrackedCategorySelector::openSelector()
{
    if (m_sheet || !m_field)
        return;
    const QString title = m_primary ? tr("Select Primary Category") : tr("Select Secondary Category");
    m_sheet = new GenericCategorySelectorSheet(title, m_options, m_currentIndex(), m_emptyOption, m_primary, m_write,
                                               window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // App Store Connect offers no way to clear a saved secondary category:
    // picking "Not selected" then could only be refused at save.
    if (!m_primary && m_savedIsEmpty && !m_savedIsEmpty())
        m_sheet->withholdEmptyOption(tr("\"Not selected\" is not offered: App Store Connect cannot remove a secondary "
                                        "category once it is saved. You can choose another one."));
    // open() returns immediately. The result does not come back here; it arrives through m_write,
    // which was given to the sheet as its select callback.
    m_sheet->open();
}

QString TrackedCategorySelector::shownName() const
{
    return m_name->text();
}

// isHidden() reflects what refresh() last set, even while the page itself is not on screen, where
// isVisible() would be false in any case.
bool TrackedCategorySelector::showsChangedMark() const
{
    return !m_changedMark->isHidden();
}

bool TrackedCategorySelector::showsValidationMark() const
{
    return m_validationAnimation->isShown();
}

// The row has to be asked first, because refresh() sets the message text for valid results too;
// the text alone does not tell whether the user sees a problem.
QString TrackedCategorySelector::validationText() const
{
    return motion::isRevealed(m_validationRow) ? m_validationMessage->text() : QString();
}

// Reads the option, the validation result and the changed flag once, then carries them to the
// texts, the marks and, last, the colours of the card. It can be repeated freely, as every part is
// set anew in both directions.
void TrackedCategorySelector::refresh()
{
    // Covers a property that is gone and a selector whose callbacks are not set yet; in both cases
    // the widgets keep what they showed before.
    if (!m_field || !m_current)
        return;
    const CategoryOption current = m_current();
    const vantro::ValidationResult result = m_field->validationResult();
    const auto presentation = result.uiPresentation();
    const QColor validationColor = kit::colorFromName(presentation.colorName);
    const QColor accent = accentOf(m_primary);
    const bool changed = m_field->hasChanged();

    m_cardIcon->setSymbol(current.icon, accent);
    // An empty choice shows a fallback text in italics and a paler colour, so it does not read as
    // a category of that name. Font and colour are set in either case, which restores the normal
    // look after a real pick.
    m_name->setText(current.isEmpty ? tr("Not selected") : current.displayName);
    m_name->setFont(kit::font(TextStyle::Callout, QFont::DemiBold, current.isEmpty));
    kit::setTextColor(m_name, theme::color(current.isEmpty ? ColorRole::TertiaryText : ColorRole::PrimaryText));
    m_description->setText(current.description);
    m_description->setVisible(!current.isEmpty);
    // The card's width is fixed, so is the width the description wraps at:
    // reserve the height of all its lines, which a stacked column would
    // otherwise shave off.
    const QMargins cardMargins = m_description->parentWidget()->layout()
                                     ? m_description->parentWidget()->layout()->contentsMargins()
                                     : QMargins();
    // The wrap width is the selector's width less the card's margins: 300 wide with 19 on each
    // side leaves 262. The height falls back to 0 without a description; otherwise the room of the
    // last long text would remain.
    m_description->setMinimumHeight(
        current.description.isEmpty()
            ? 0
            : m_description->heightForWidth(width() - cardMargins.left() - cardMargins.right()));

    m_changedMark->setVisible(changed);
    m_validationMark->setSymbol(presentation.iconName, validationColor);
    m_validationAnimation->setAnimationType(presentation.animationType);
    m_validationAnimation->setShown(!result.isValid(), isVisible());
    // Has to be worked out before the new text is set below, since it compares with the message
    // still on display. A valid result never counts as a changed message.
    const bool messageChanged = !result.isValid() && m_validationMessage->text() != presentation.displayMessage;
    m_validationIcon->setSymbol(presentation.iconName, validationColor);
    m_validationMessage->setText(presentation.displayMessage);
    kit::setTextColor(m_validationMessage, validationColor);
    // The fix is optional. Without one the label is emptied and hidden, so it takes no line or
    // spacing under the message.
    const QString fix = result.suggestedFix().value_or(QString());
    m_validationFix->setText(fix.isEmpty() ? QString() : QStringLiteral("• ") + fix);
    m_validationFix->setVisible(!fix.isEmpty());
    kit::setTextColor(m_validationFix, theme::withOpacity(validationColor, 0.8));
    // Like the description: every line of the wrapped texts gets its room.
    const int textWidth = width() - cardMargins.left() - cardMargins.right() - m_validationIcon->sizeHint().width() -
                          m_validationRow->layout()->spacing();
    // These texts have less room than the description, as the icon and the gap beside it come off
    // too: with 262 inside the card, an icon 14 wide and a spacing of 4, they wrap at 244.
    m_validationMessage->setMinimumHeight(
        presentation.displayMessage.isEmpty() ? 0 : m_validationMessage->heightForWidth(textWidth));
    m_validationFix->setMinimumHeight(fix.isEmpty() ? 0 : m_validationFix->heightForWidth(textWidth));
    motion::showMessage(m_validationRow, !result.isValid(), messageChanged);

    // Only a critical problem tints the card itself. A lesser one keeps the neutral fill and shows
    // through the border, the mark and the message.
    const bool critical = !result.isValid() && result.severity() == vantro::ValidationSeverity::critical;
    const QColor fill = critical ? theme::withOpacity(validationColor, 0.05) : kit::quaternaryFill(0.3);
    // A critical card uses one fill for both states, so the pointer cannot turn the warning tint
    // into the blue of an ordinary hover.
    const QColor hoverFill = critical ? fill : theme::withOpacity(theme::color(ColorRole::Blue), 0.05);
    QColor stroke;
    QColor hoverStroke;
    qreal width = 1;
    // For a valid value the border tells whether it was edited: width 1 at opacity 0.2, or 0.3
    // under the pointer, when unchanged, and width 2 at 0.5 when changed. An invalid value
    // overrides this with the validation colour; the orange mark still tells that it was edited.
    if (result.isValid()) {
        stroke = theme::withOpacity(accent, changed ? 0.5 : 0.2);
        hoverStroke = theme::withOpacity(accent, changed ? 0.5 : 0.3);
        width = changed ? 2 : 1;
    } else {
        stroke = hoverStroke = theme::withOpacity(validationColor, 0.5);
        width = 2;
    }
    static_cast<SelectorCard *>(m_card)->setLook(fill, hoverFill, stroke, hoverStroke, width);
}

// The width is constant so that long and short names ask for the same room; only the height
// follows the contents. Together with the maximum width set in the constructor, the selector can
// shrink but not grow beyond it.
QSize TrackedCategorySelector::sizeHint() const
{
    return {kCategoryCardWidth, QWidget::sizeHint().height()};
}

// ---- display

namespace {

// A column that answers for the height it needs at the width its widget can
// take at most: a layout that offers the card more width than its cap would
// otherwise size it for a description on fewer lines than it wraps to.
class CappedWidthColumn final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    // If the widget is capped at 300 and the parent layout offers 500, the height is computed for
    // 300, where the text really wraps. At 500 it might come out as two lines when three are
    // needed. Without an owner widget there is no cap to apply.
    int heightForWidth(int width) const override
    {
        const QWidget *owner = parentWidget();
        return QVBoxLayout::heightForWidth(owner ? std::min(width, owner->maximumWidth()) : width);
    }
};

} // namespace

// Asks for the same width as the selector, so a page keeps its column widths whether it is
// editable or not.
QSize CategoryDisplayView::sizeHint() const
{
    return {kCategoryCardWidth, QWidget::sizeHint().height()};
}

// Built once from the category it is given and connected to nothing; to show another category,
// create a new view.
CategoryDisplayView::CategoryDisplayView(const QString &title, const AppCategory &category, bool isPrimary,
                                         QWidget *parent)
    : QWidget(parent)
{
    setMaximumWidth(kCategoryCardWidth);
    // The column is installed on this widget, which is how it finds the maximum width set just
    // above when it computes its height.
    auto *column = new CappedWidthColumn(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QHBoxLayout *header = headerRow(title, isPrimary);
    header->addStretch(1);
    column->addLayout(header);
    auto *card = new kit::PanelWidget;
    card->setPanel(12, QColor(theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.06)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new kit::SymbolView(category.icon, accentOf(isPrimary), 20, 32, true));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Here a missing display name is what marks the category as not chosen; the selector goes by
    // the option's own isEmpty flag instead.
    const bool empty = category.displayName.isEmpty();
    m_name = label(empty ? tr("Not selected") : category.displayName, TextStyle::Callout,
                   theme::color(empty ? ColorRole::TertiaryText : ColorRole::PrimaryText), QFont::DemiBold, empty);
    m_name->setObjectName(QStringLiteral("categoryName"));
    texts->addWidget(m_name);
    if (!empty && !category.description.isEmpty()) {
        // The description is what the category stands for: it wraps, never cut.
        QLabel *description = label(category.description, TextStyle::Caption,
                                    theme::color(ColorRole::SecondaryText), QFont::Normal, false);
        description->setObjectName(QStringLiteral("categoryDescription"));
        description->setWordWrap(true);
        // Set only when a label is really created, because showsDescription() judges by this
        // pointer. A chosen category without a description gets just its name.
        m_description = description;
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    column->addWidget(card);
}

QString CategoryDisplayView::shownName() const
{
    return m_name->text();
}

bool CategoryDisplayView::showsDescription() const
{
    return m_description != nullptr;
}

} // namespace tessaro
