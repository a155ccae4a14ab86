/*
 * Builds two sheets for an app's store languages: one lists the languages and lets the user
 * switch, promote or remove them, the other opens from it to add a new one. Both read a shared
 * AppLanguages and throw their lists away on each rebuild(), handing a fresh widget to
 * showLists(). Rows hold a snapshot of their language's state, so a change shows once new rows are
 * built. Clicks go to free functions that act on the shared object, while hover goes up from a row
 * to the sheet and back down to the rows. The helpers at the top supply the common labels, icons
 * and scroll area.
 */
#include "language_manager.h"

#include "motion.h"
#include "sheet_fit.h"

#include "app_language_aware.h"
#include "language_switch_guard.h"
#include "language_switcher.h"
#include "symbols.h"
#include "theme.h"
#include "tracked_form_container.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// Gives a colour in style sheet form. The colour's own alpha is multiplied in, so a translucent
// colour keeps its share: alpha 0.5 at opacity 0.4 comes out as 0.2.
QString rgba(const QColor &color, qreal opacity = 1.0)
{
    const QColor c = theme::withOpacity(color, opacity * color.alphaF());
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QColor role(ColorRole colorRole, qreal opacity = 1.0)
{
    return theme::withOpacity(theme::color(colorRole), opacity);
}

// The platform's quaternary label colour is a faint grey: the palette's grey
// at this share of its strength.
QColor quaternaryLabel(qreal opacity)
{
    // The opacity asked for is a share of the faint grey, not of full grey: 0.3 gives 0.12 and 0.5
    // gives 0.2.
    return role(ColorRole::Gray, opacity * 0.4);
}

// Makes a label with no parent, so the caller has to put it in a layout or give it one. The style
// sheet sets colours and no font, which leaves callers free to adjust the font afterwards.
QLabel *textLabel(const QString &text, TextStyle style, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text);
    QFont font = theme::font(style);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(rgba(color)));
    return label;
}

// Makes a pill-shaped tag that keeps its own size instead of stretching with the row.
QLabel *capsule(const QString &text, const QColor &color, TextStyle style, int hPad, int vPad)
{
    QLabel *label = textLabel(text, style, Qt::white, QFont::DemiBold);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This replaces the style sheet set by textLabel(). The height hint is read before the padding
    // applies, so both vertical pads are added by hand: a hint of 14 with a vPad of 2 gives (14 +
    // 4) / 2 = 9, half the final height. The padding takes the vertical value first.
    label->setStyleSheet(QStringLiteral("color:white;background:%1;border-radius:%2px;padding:%3px %4px;")
                             .arg(rgba(color))
                             .arg((label->sizeHint().height() + 2 * vPad) / 2)
                             .arg(vPad)
                             .arg(hPad));
    return label;
}

// A circle with a symbol centred on it, the icons of rows and cards.
QLabel *circleIcon(const QString &symbol, const QColor &symbolColor, const QColor &circle, int symbolSize, int diameter)
{
    auto *label = new QLabel;
    label->setFixedSize(diameter, diameter);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Symbols::pixmap(symbol, QSize(symbolSize, symbolSize), symbolColor, 2.0));
    // Half the diameter as radius turns the square label into a circle: 32 wide gives 16.
    label->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(rgba(circle)).arg(diameter / 2));
    return label;
}

// The button shows no text, so the name is both what assistive technology reads and what the
// tooltip says.
QToolButton *symbolButton(const QString &symbol, const QColor &color, int size, const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Symbols::icon(symbol, color));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    return button;
}

// The holder of the close button goes to `closeHolder` where asked, for the
// sheet to keep it clear of the change mark.
QWidget *header(const QString &title, const QString &subtitle, QWidget *dialog, QWidget **closeHolder = nullptr)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 20);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(textLabel(title, TextStyle::Title2, role(ColorRole::PrimaryText), QFont::DemiBold));
    QLabel *subtitleLabel = textLabel(subtitle, TextStyle::Subheadline, role(ColorRole::SecondaryText));
    // The manager sheet finds the subtitle by this name to show the progress of a save in it.
    subtitleLabel->setObjectName(QStringLiteral("sheetSubtitle"));
    titles->addWidget(subtitleLabel);
    row->addLayout(titles);
    row->addStretch(1);
    QToolButton *close = symbolButton(QStringLiteral("xmark.circle.fill"), role(ColorRole::SecondaryText, 0.7), 22,
                                      QObject::tr("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    // The cast is unchecked, so `dialog` must really be a QDialog. As the context object it also
    // ends the connection when it is destroyed.
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("closeHolder"));
    auto *closeColumn = new QVBoxLayout(holder);
    closeColumn->setContentsMargins(0, 0, 0, 0);
    closeColumn->addWidget(close);
    row->addWidget(holder, 0, Qt::AlignTop);
    // Callers that have no use for the holder leave the pointer null.
    if (closeHolder)
        *closeHolder = holder;
    return header;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(rgba(role(ColorRole::Separator))));
    return line;
}

// Makes a transparent scroll area and returns its inner layout through `column`, which is
// overwritten. The caller keeps that layout to place its lists in later.
QScrollArea *scrollArea(QVBoxLayout *&column, const QMargins &margins, int spacing)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("scrolled"));
    // The selector names this one widget, so the transparent background does not cascade to the
    // rows and cards inside it.
    scrolled->setStyleSheet(QStringLiteral("#scrolled{background:transparent;}"));
    column = new QVBoxLayout(scrolled);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    // The stretch takes up the spare height, so content placed ahead of it stays at the top when
    // the list is short.
    column->addStretch(1);
    scroll->setWidget(scrolled);
    return scroll;
}

} // namespace

AddLanguageRow::AddLanguageRow(QString locale, QWidget *parent)
    : QPushButton(parent)
    , m_locale(std::move(locale))
{
    setObjectName(QStringLiteral("addLanguageRow"));
    setCursor(Qt::PointingHandCursor);
    // The visible texts are child labels and the button's own text is empty, so the name has to be
    // given separately.
    setAccessibleName(localeDisplayName(m_locale));
    setStyleSheet(QStringLiteral("#addLanguageRow{background:%1;border:none;border-radius:12px;text-align:left;}")
                      .arg(rgba(quaternaryLabel(0.3))));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(circleIcon(QStringLiteral("plus"), role(ColorRole::Green), role(ColorRole::Green, 0.2), 14, 32));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(
        textLabel(localeDisplayName(m_locale), TextStyle::Body, role(ColorRole::PrimaryText), QFont::Medium));
    column->addWidget(textLabel(m_locale, TextStyle::Caption, role(ColorRole::SecondaryText)));
    row->addLayout(column, 1);
}

// QPushButton works out its size from its own text and icon, both empty here. Without the layout's
// hint the row would be too low for its labels.
QSize AddLanguageRow::sizeHint() const
{
    return layout()->sizeHint();
}

AddLanguageSelector::AddLanguageSelector(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent)
    : LanguageListSheet(std::move(appLanguages), parent)
{
    setObjectName(QStringLiteral("addLanguageSelector"));
    setWindowTitle(tr("Add Language"));
    kit::fitSheetToScreen(this, QSize(500, 500));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header(tr("Add Language"), tr("Choose a language to add to your app"), this));
    column->addWidget(divider());
    auto *searchHolder = new QWidget;
    auto *searchMargins = new QVBoxLayout(searchHolder);
    searchMargins->setContentsMargins(24, 20, 24, 20);
    searchMargins->addWidget(searchBar());
    column->addWidget(searchHolder);
    // Sets m_rows, which rebuild() hands to showLists(), so this has to come before the call at
    // the end of the constructor.
    column->addWidget(scrollArea(m_rows, QMargins(24, 0, 24, 20), 8), 1);
    // The rows are what is looked at here: a refusal is told in the selector,
    // not only on the sheet behind it.
    column->addWidget(makeFooter(false));
    rebuild();
}

// Looks the rows up in the lists now shown instead of keeping pointers that a rebuild would leave
// dangling. Before the first build there are no lists and the result is empty.
QList<AddLanguageRow *> AddLanguageSelector::rows() const
{
    return lists() ? lists()->findChildren<AddLanguageRow *>() : QList<AddLanguageRow *>{};
}

// The same rows as plain buttons: the list is copied because a QList of a derived pointer type
// does not convert to one of the base type.
QList<QAbstractButton *> AddLanguageSelector::searchEntries() const
{
    const QList<AddLanguageRow *> shown = rows();
    return {shown.cbegin(), shown.cend()};
}

// Builds the rows for the current search text from scratch. The new widget has no parent until
// showLists() gets it at the end.
void AddLanguageSelector::rebuild()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Only codes the store accepts: the service refuses others on save.
    for (const QString &locale : addableLocales(*m_appLanguages, searchText())) {
        auto *row = new AddLanguageRow(locale);
        // The selector is built again as a save starts and ends.
        if (m_appLanguages->isSaveRunning())
            holdLanguageAddition(row, locale, true);
        // `locale` is captured by value because the loop variable is gone by the time of the
        // click. A false result leaves the selector open for another choice.
        connect(row, &QPushButton::clicked, this, [this, row, locale] {
            // A save started since the rows were built takes no addition:
            // the selector stays, and says why.
            if (addStoreLanguage(row, m_appLanguages, locale))
                accept();
        });
        column->addWidget(row);
    }
    showLists(m_rows, content);
}

// The removal and addition flags are read once here, so a row never follows later changes by
// itself. Their initialisers use m_language and m_appLanguages, not the parameters, which have
// been moved from; those two members must therefore stay declared ahead of the flags.
LanguageRow::LanguageRow(AppLanguage language, std::shared_ptr<AppLanguages> appLanguages, bool isSelected,
                         bool isHovered, QWidget *parent)
    : QFrame(parent)
    , m_language(std::move(language))
    , m_appLanguages(std::move(appLanguages))
    , m_selected(isSelected)
    , m_hovered(isHovered)
    , m_markedForRemoval(m_appLanguages->isMarkedForRemoval(m_language.locale))
    , m_pendingAddition(m_appLanguages->isPendingAddition(m_language.locale))
    , m_select(symbolButton(isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                            role(isSelected ? ColorRole::Purple : ColorRole::SecondaryText), 18,
                            tr("Edit this language")))
{
    setObjectName(QStringLiteral("languageRow"));
    m_select->setObjectName(QStringLiteral("languageSelect"));
    const QString name = localeDisplayName(m_language.locale);
    setAccessibleName(name);
    auto *row = new QHBoxLayout(this);
    // The extra side margin lines the content up with the background, which paintEvent() insets by
    // the same amount to leave room for its growth.
    row->setContentsMargins(16 + kGrowMargin, 12, 16 + kGrowMargin, 12);
    row->setSpacing(16);
    row->addWidget(m_select);
    connect(m_select, &QToolButton::clicked, this, &LanguageRow::choose);

    QLabel *icon = circleIcon(QStringLiteral("globe"), role(ColorRole::Blue), role(ColorRole::Blue, 0.2), 16, 40);
    if (m_pendingAddition || m_markedForRemoval) {
        // One badge at most: a pending addition is looked at first, and a removal shows its minus
        // only without one.
        m_badgeSymbol = m_pendingAddition ? QStringLiteral("plus.circle.fill") : QStringLiteral("minus.circle.fill");
        QLabel *badge =
            circleIcon(m_badgeSymbol, Qt::white, role(m_pendingAddition ? ColorRole::Green : ColorRole::Red), 12, 14);
        badge->setParent(icon);
        // The badge is a child of the icon outside any layout, so it is placed by hand in the top
        // right corner: with an icon 40 wide and a badge 14 wide it starts at x = 26.
        badge->move(icon->width() - badge->width(), 0);
    }
    row->addWidget(icon);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    QLabel *nameLabel =
        textLabel(name, TextStyle::Body, role(m_markedForRemoval ? ColorRole::SecondaryText : ColorRole::PrimaryText),
                  QFont::Medium);
    // The strike-out is set on a copy of the label's font, which keeps the size and weight
    // textLabel() chose.
    QFont nameFont = nameLabel->font();
    nameFont.setStrikeOut(m_markedForRemoval);
    nameLabel->setFont(nameFont);
    nameLine->addWidget(nameLabel);
    // Gray marks a tag that does not apply, and the loop below skips it. A primary language with
    // no pending change gets Primary alone; a newly added one that is not primary gets New alone.
    const QList<std::pair<QString, ColorRole>> tags{
        {tr("Primary"), m_language.isPrimary ? ColorRole::Blue : ColorRole::Gray},
        {tr("New"), m_pendingAddition ? ColorRole::Green : ColorRole::Gray},
        {tr("Removing"), m_markedForRemoval ? ColorRole::Red : ColorRole::Gray}};
    for (const auto &[tag, color] : tags) {
        if (color == ColorRole::Gray)
            continue;
        // Records the tags actually shown, in the order in which they appear.
        m_tags.append(tag);
        nameLine->addWidget(capsule(tag, role(color), TextStyle::Caption2, 6, 2));
    }
    nameLine->addStretch(1);
    text->addLayout(nameLine);
    QLabel *code = textLabel(m_language.locale, TextStyle::Caption, role(ColorRole::SecondaryText));
    QFont codeFont = code->font();
    codeFont.setStrikeOut(m_markedForRemoval);
    code->setFont(codeFont);
    text->addWidget(code);
    if (m_appLanguages->lacksAppInformation(m_language.locale)) {
        QLabel *status = textLabel(noAppInformationStatus(), TextStyle::Caption2, role(ColorRole::Orange));
        status->setObjectName(QStringLiteral("languageStatus"));
        status->setToolTip(noAppInformationText(m_language.locale));
        text->addWidget(status);
    }
    row->addLayout(text, 1);

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(12);
    // The primary language gets neither button, so both pointers stay null for it and later code
    // has to allow for that.
    if (!m_language.isPrimary) {
        m_setPrimary = symbolButton(QStringLiteral("star.fill"), role(ColorRole::Yellow), 16, tr("Set as Primary"));
        actionRow->addWidget(m_setPrimary);
        connect(m_setPrimary, &QToolButton::clicked, this, &LanguageRow::confirmPrimary);
        // With a single language left there is no removal to offer, so m_remove stays null even
        // where m_setPrimary exists.
        if (m_appLanguages->availableLanguages.wrappedValue().size() >= 2) {
            m_remove = symbolButton(QStringLiteral("minus.circle.fill"), role(ColorRole::Red), 16, tr("Remove"));
            actionRow->addWidget(m_remove);
            connect(m_remove, &QToolButton::clicked, this, &LanguageRow::confirmRemoval);
        }
    }
    // The actions slide in from the trailing edge under the pointer; their
    // room is kept while they are out, so the row does not jump.
    if (m_appLanguages->isSaveRunning())
        holdLanguageActions({m_setPrimary, m_remove}, true);
    // Made for the primary row too, although it has no actions, because restyle() calls it without
    // a check. There it stays out of the layout and is hidden instead.
    m_actions = new motion::TrailingReveal(actions, std::chrono::milliseconds(150), 16, this);
    if (m_setPrimary)
        row->addWidget(m_actions);
    else
        m_actions->hide();
    // Starts at its end value, so a row rebuilt under a resting pointer comes up in its hovered
    // fill instead of fading in again.
    m_hover = new motion::Tween(this, m_hovered ? 1 : 0, std::chrono::milliseconds(150));
    // Has to follow the creation of m_actions, which restyle() uses.
    restyle();
}

// Called by the sheet, not by the row's own pointer events. The sheet calls it on all its rows for
// one change, and the early return keeps those whose state stays the same from being restyled and
// repainted.
void LanguageRow::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->setTarget(hovered ? 1 : 0);
    restyle();
}

// Draws the background alone, so the growth on hover scales the shape but not the labels and
// buttons on it, which paint themselves.
void LanguageRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is the room the shape may grow into without being clipped: at the full factor of
    // 1.01 a shape 500 wide gains 2.5 on each side.
    const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, 1, -kGrowMargin, -1);
    motion::scaleAbout(painter, shape.center(), motion::mix(1.0, 1.01, m_hover->value()));
    // A plain row eases between its resting and hovered fills; the others
    // keep their state's colours under the pointer.
    const bool plain = !m_markedForRemoval && !m_pendingAddition && !m_selected;
    const QColor fill =
        plain ? motion::mix(quaternaryLabel(0.3), quaternaryLabel(0.5), m_hover->value()) : m_background;
    // A plain row has a fully transparent border colour, which here means no outline at all.
    painter.setPen(m_border.alpha() > 0 ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    // Half a pixel in on each side, so the one-pixel outline, centred on the path, falls within
    // the shape.
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Picks the colours in order of weight: removal before addition, addition before selection. A
// selected language that is marked for removal is therefore red, not purple. The fill set for a
// plain row is not what gets painted, as paintEvent() mixes that one from the hover animation.
void LanguageRow::restyle()
{
    if (m_markedForRemoval) {
        m_background = role(ColorRole::Red, 0.1);
        m_border = role(ColorRole::Red, 0.3);
    } else if (m_pendingAddition) {
        m_background = role(ColorRole::Green, 0.1);
        m_border = role(ColorRole::Green, 0.3);
    } else if (m_selected) {
        m_background = role(ColorRole::Purple, 0.1);
        m_border = role(ColorRole::Purple, 0.5);
    } else {
        m_background = quaternaryLabel(m_hovered ? 0.5 : 0.3);
        m_border = Qt::transparent;
    }
    // A language already marked for removal keeps its actions out of sight even under the pointer.
    m_actions->setRevealed(m_hovered && !m_markedForRemoval);
    update();
}

// Only reports the pointer. The sheet keeps the hovered locale, so that it outlives this row when
// the lists are rebuilt, and answers through setHovered().
void LanguageRow::enterEvent(QEnterEvent *event)
{
    emit hoverChanged(m_language.locale, true);
    QFrame::enterEvent(event);
}

void LanguageRow::leaveEvent(QEvent *event)
{
    emit hoverChanged(m_language.locale, false);
    QFrame::leaveEvent(event);
}

// The common end of a click on the radio button and one on the row's body.
void LanguageRow::choose()
{
    // A language on its way out cannot be the one being edited.
    if (!m_markedForRemoval)
        switchStoreLanguage(window(), m_appLanguages, m_language.locale);
}

void LanguageRow::mousePressEvent(QMouseEvent *event)
{
    // The row's buttons take their own presses; one on its body picks the
    // language, as its radio does.
    m_pressedOnBody = event->button() == Qt::LeftButton;
    // Accepting the press keeps it from going on to the parent and makes this row the receiver of
    // the matching release.
    event->accept();
}

void LanguageRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The exchange comes first so that the flag is cleared whatever the other tests say; behind
    // them, a short-circuit could leave it set for a later release. Letting go outside the row
    // cancels the pick.
    const bool picked = std::exchange(m_pressedOnBody, false) && event->button() == Qt::LeftButton &&
                        rect().contains(event->position().toPoint());
    event->accept();
    if (picked)
        choose();
}

// Asks before removing. The callback holds copies and never `this`, because the row may be
// replaced by a rebuild before the user answers. The window is held in a QPointer, which turns
// null if the window is destroyed first.
void LanguageRow::confirmRemoval()
{
    const std::shared_ptr<AppLanguages> languages = m_appLanguages;
    const QString locale = m_language.locale;
    const QPointer<QWidget> parent = window();
    confirmLanguageChange(window(), tr("Remove Language"), removalMessage(*languages, locale), tr("Remove"), true,
                          [parent, languages, locale] { removeStoreLanguage(parent, languages, locale); }, m_select);
}

// Works as confirmRemoval() does, with the same copies in place of `this`, since the row may be
// gone by the time of the answer.
void LanguageRow::confirmPrimary()
{
    const std::shared_ptr<AppLanguages> languages = m_appLanguages;
    const QString locale = m_language.locale;
    const QPointer<QWidget> parent = window();
    confirmLanguageChange(window(), tr("Set Primary Language"), primaryMessage(locale), tr("Set as Primary"), false,
                          [parent, languages, locale] { setStorePrimaryLanguage(parent, languages, locale); }, m_select);
}

// Builds the fixed frame once: header, search bar and scroll area. The lists inside are left to
// rebuild(), which needs m_searchHolder and m_sections and so comes last.
LanguageManagerSheet::LanguageManagerSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent)
    : LanguageListSheet(std::move(appLanguages), parent)
    , m_searchHolder(new QWidget)
{
    setObjectName(QStringLiteral("languageManagerSheet"));
    keepRowsInSight();
    tellStepElsewhere();
    scrollWholeWhereShort();
    // Its lists are long: at rest they reach the sheet's foot. A change made
    // there brings the bar over the lists' end, which takes no click from a
    // pointer still resting where it came.
    lendRoomAtRest();
    setWindowTitle(tr("Language Manager"));
    kit::fitSheetToScreen(this, QSize(600, 650));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *closeHolder = nullptr;
    column->addWidget(
        header(tr("Language Manager"), tr("Manage languages and switch between them"), this, &closeHolder));
    column->addWidget(divider());
    auto *searchMargins = new QVBoxLayout(m_searchHolder);
    searchMargins->setContentsMargins(24, 20, 24, 20);
    searchMargins->addWidget(searchBar());
    column->addWidget(m_searchHolder);
    column->addWidget(scrollArea(m_sections, QMargins(24, 20, 24, 20), 20), 1);
    wrapInForm(content, kit::TrackedFormContainer::Options{true, true, true});
    keepClearOfChangeMark(closeHolder);
    // A save of the languages can take minutes: the line under the title
    // says which one is being sent, in the room it always has, so nothing
    // below it moves. A long language name is cut to that room rather than
    // widen the sheet, and the room never shrinks to a shorter step.
    if (auto *subtitle = findChild<QLabel *>(QStringLiteral("sheetSubtitle"))) {
        // The resting text is kept by value in the lambda, because the label's own text is
        // overwritten while a save is running.
        const QString resting = subtitle->text();
        subtitle->setMinimumWidth(subtitle->sizeHint().width());
        const auto tell = [this, subtitle, resting] {
            const QString step = m_appLanguages->sendingStep();
            subtitle->setText(step.isEmpty()
                                  ? resting
                                  : subtitle->fontMetrics().elidedText(step, Qt::ElideRight, subtitle->width()));
            // The tooltip carries the step uncut, for when the label had to shorten it. An empty
            // step clears the tooltip along with the progress text.
            subtitle->setToolTip(step);
        };
        // The label is the context object, so the connection ends with it.
        connect(m_appLanguages.get(), &AppLanguages::saveStateChanged, subtitle, tell);
        // Run once by hand, so a sheet opened in the middle of a save shows the step without
        // waiting for the next signal.
        tell();
    }
    rebuild();
}

// Rebuilds the current language card, the rows and the Add Language button from the present state
// and search text. The search bar depends on the number of available languages before filtering,
// from four up, so typing a search cannot hide it.
void LanguageManagerSheet::rebuild()
{
    const AppLanguages &languages = *m_appLanguages;
    // The focus given back to Add Language as the selector closes stays on
    // Add Language, which is built anew with the rest.
    const bool addHeldFocus = m_addButton && focusWidget() == m_addButton;
    // Has to be read before showLists() brings in the new lists.
    const bool firstBuild = !lists();
    QSet<QString> additions;
    for (const AppLanguage &language : languages.availableLanguages.wrappedValue())
        if (languages.isPendingAddition(language.locale))
            additions.insert(language.locale);
    // The exchange stores the new set and returns the old one, leaving the additions that were not
    // there last time: with {de} known and {de, fr} now, the result is {fr}. On the first build
    // every pending addition counts as arrived, which is why firstBuild is checked before
    // revealing one.
    const QSet<QString> arrived = additions - std::exchange(m_knownAdditions, additions);
    // The search text survives the bar hiding, and keeps filtering.
    m_searchHolder->setVisible(languages.availableLanguages.wrappedValue().size() >= 4);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // Current Language
    const AppLanguage current = languages.currentLanguage();
    // The card is built from the current language itself, not from the filtered list, so it stays
    // while a search hides that language's row.
    auto *currentSection = new QVBoxLayout;
    currentSection->setSpacing(12);
    currentSection->addWidget(
        textLabel(tr("Current Language"), TextStyle::Headline, role(ColorRole::PrimaryText), QFont::DemiBold));
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("currentLanguageCard"));
    card->setStyleSheet(QStringLiteral("#currentLanguageCard{background:%1;border:1px solid %2;border-radius:12px;}")
                            .arg(rgba(role(ColorRole::Blue, 0.05)), rgba(role(ColorRole::Blue, 0.2))));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 16, 16, 16);
    cardRow->setSpacing(12);
    cardRow->addWidget(
        circleIcon(QStringLiteral("checkmark.circle.fill"), role(ColorRole::Blue), role(ColorRole::Blue, 0.2), 18, 40));
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    QLabel *currentName =
        textLabel(localeDisplayName(current.locale), TextStyle::Body, role(ColorRole::PrimaryText), QFont::Medium);
    currentName->setObjectName(QStringLiteral("currentLanguageName"));
    cardText->addWidget(currentName);
    cardText->addWidget(textLabel(current.locale, TextStyle::Caption, role(ColorRole::SecondaryText)));
    cardRow->addLayout(cardText, 1);
    // currentIsPrimaryShown() tests for the presence of this badge by its name, so it must not be
    // created for other languages.
    if (current.isPrimary) {
        QLabel *primary = capsule(tr("Primary"), role(ColorRole::Blue), TextStyle::Caption, 8, 4);
        primary->setObjectName(QStringLiteral("currentPrimaryBadge"));
        cardRow->addWidget(primary);
    }
    // In line with the rows below, which keep room at their sides to grow into.
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(LanguageRow::kGrowMargin, 0, LanguageRow::kGrowMargin, 0);
    inset->addWidget(card);
    currentSection->addLayout(inset);
    column->addLayout(currentSection);

    // All Languages
    const QList<AppLanguage> listed = inShownOrder(filteredActiveLanguages(languages, searchText()));
    auto *allSection = new QVBoxLayout;
    allSection->setSpacing(12);
    auto *allHeader = new QHBoxLayout;
    allHeader->addWidget(
        textLabel(tr("All Languages"), TextStyle::Headline, role(ColorRole::PrimaryText), QFont::DemiBold));
    allHeader->addStretch(1);
    // Counts the rows left after the search filter, not all the languages of the app.
    QLabel *count =
        textLabel(QString::number(listed.size()), TextStyle::Caption, role(ColorRole::SecondaryText), QFont::Medium);
    count->setObjectName(QStringLiteral("languageCount"));
    // As in capsule(), the radius is half the padded height, where 8 is the top and bottom padding
    // of 4 each: a hint of 14 gives 11.
    count->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:%3px;padding:4px 8px;")
                             .arg(rgba(role(ColorRole::SecondaryText)), rgba(quaternaryLabel(0.5)))
                             .arg((count->sizeHint().height() + 8) / 2));
    allHeader->addWidget(count);
    allSection->addLayout(allHeader);
    auto *rowList = new QVBoxLayout;
    rowList->setSpacing(8);
    for (const AppLanguage &language : listed) {
        // The remembered locale is passed in, so the row under a resting pointer is hovered from
        // the start after a rebuild.
        auto *row = new LanguageRow(language, m_appLanguages, language.locale == current.locale,
                                    language.locale == m_hoveredLanguage);
        connect(row, &LanguageRow::hoverChanged, this, [this](const QString &locale, bool hovered) {
            // Any leave clears the remembered locale, whichever row sent it. That works because Qt
            // delivers the leave of the old row before the enter of the new one: moving from de to
            // fr gives empty, then fr.
            m_hoveredLanguage = hovered ? locale : QString();
            // Every row is told, so at most one is hovered and a row that missed its own leave is
            // reset too.
            for (LanguageRow *each : rows())
                each->setHovered(each->locale() == m_hoveredLanguage);
        });
        rowList->addWidget(row);
    }
    allSection->addLayout(rowList);
    column->addLayout(allSection);

    // Add Language
    m_addButton = new QPushButton;
    m_addButton->setObjectName(QStringLiteral("addLanguageButton"));
    m_addButton->setAccessibleName(tr("Add Language"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(
        QStringLiteral("#addLanguageButton{background:%1;border:1px solid %2;border-radius:12px;text-align:left;}")
            .arg(rgba(quaternaryLabel(0.3)), rgba(role(ColorRole::Green, 0.3))));
    auto *addRow = new QHBoxLayout(m_addButton);
    addRow->setContentsMargins(16, 16, 16, 16);
    addRow->setSpacing(12);
    addRow->addWidget(circleIcon(QStringLiteral("plus"), role(ColorRole::Green), role(ColorRole::Green, 0.2), 18, 40));
    auto *addText = new QVBoxLayout;
    addText->setSpacing(2);
    addText->addWidget(textLabel(tr("Add Language"), TextStyle::Body, role(ColorRole::PrimaryText), QFont::Medium));
    addText->addWidget(
        textLabel(tr("Support more users worldwide"), TextStyle::Caption, role(ColorRole::SecondaryText)));
    addRow->addLayout(addText, 1);
    auto *chevron = new QLabel;
    chevron->setPixmap(
        Symbols::pixmap(QStringLiteral("chevron.right"), QSize(12, 12), role(ColorRole::SecondaryText), 2.0));
    addRow->addWidget(chevron);
    // The button's size hint ignores its layout. AddLanguageRow overrides sizeHint() for this; a
    // plain QPushButton needs the minimum height to fit its labels.
    m_addButton->setMinimumHeight(addRow->sizeHint().height());
    connect(m_addButton, &QPushButton::clicked, this, &LanguageManagerSheet::openAddLanguageSelector);
    column->addWidget(m_addButton);

    showLists(m_sections, content);
    // A language just added shows where it landed, also below the view.
    if (!firstBuild) {
        // rows() looks in the lists now shown, so this has to come after showLists(). If several
        // languages arrived at once, only the first one found is revealed.
        for (LanguageRow *row : rows()) {
            if (arrived.contains(row->locale())) {
                revealAdded(row);
                break;
            }
        }
    }
    // Once the new lists show: a hidden button takes no focus, and the old
    // one going hands it on to the next control.
    if (addHeldFocus)
        QTimer::singleShot(0, m_addButton, [button = m_addButton] { button->setFocus(Qt::OtherFocusReason); });
}

// The members of this class are destroyed before the QWidget base deletes the child rows, and
// QObject drops its connections later still. Without the disconnect the hover lambda could write
// to m_hoveredLanguage after its end.
LanguageManagerSheet::~LanguageManagerSheet()
{
    // Hiding the rows on the way out hands the pointer to the row left under
    // it, whose hover would reach a sheet already half taken apart.
    for (LanguageRow *row : rows())
        disconnect(row, &LanguageRow::hoverChanged, this, nullptr);
}

// Keeps to one selector at a time: a second request brings the open one to the front. m_selector
// has to turn null when the selector is deleted, or this check would reach a dead widget.
void LanguageManagerSheet::openAddLanguageSelector()
{
    if (m_selector) {
        m_selector->raise();
        return;
    }
    // A fresh selector per opening, so its search starts empty.
    m_selector = new AddLanguageSelector(m_appLanguages, this);
    // Closing the selector deletes it, whether it was accepted or dismissed, which is what makes
    // the next opening start afresh.
    m_selector->setAttribute(Qt::WA_DeleteOnClose);
    // Window modal, and returns at once: the outcome does not come back here but through the
    // shared AppLanguages.
    m_selector->open();
}

// Valid until the next rebuild, so callers should ask again rather than keep the pointers. Empty
// before the first build.
QList<LanguageRow *> LanguageManagerSheet::rows() const
{
    return lists() ? lists()->findChildren<LanguageRow *>() : QList<LanguageRow *>{};
}

QList<QAbstractButton *> LanguageManagerSheet::searchEntries() const
{
    // A row is made current by its check.
    QList<QAbstractButton *> entries;
    for (LanguageRow *row : rows())
        entries.append(row->selectionButton());
    return entries;
}

// Reads the count back from the label, so it is the number on screen, after filtering. Empty
// before the first build.
QString LanguageManagerSheet::countText() const
{
    auto *count = lists() ? lists()->findChild<QLabel *>(QStringLiteral("languageCount")) : nullptr;
    return count ? count->text() : QString();
}

// The displayed name, not the locale code, and empty before the first build.
QString LanguageManagerSheet::currentLanguageText() const
{
    auto *name = lists() ? lists()->findChild<QLabel *>(QStringLiteral("currentLanguageName")) : nullptr;
    return name ? name->text() : QString();
}

// The badge is built only for a primary current language, so finding it is the answer. False as
// well before the first build.
bool LanguageManagerSheet::currentIsPrimaryShown() const
{
    return lists() && lists()->findChild<QLabel *>(QStringLiteral("currentPrimaryBadge"));
}

} // namespace tessaro
