/*
 * Builds a window-modal dialog that lists apps as cards, narrows them by typed text and hands the
 * picked one to the application state. Typed text travels by signal from the field to the sheet's
 * setSearchText, which stores it and rebuilds the cards from the full list. A changed selection or
 * hover needs no rebuild: refreshFlags copies both onto the cards already there. A click on a card
 * ends in choose, which closes the sheet before or after passing the app on, depending on unsaved
 * work.
 */
#include "app_selector_sheet.h"

#include "app_icon_loader.h"
#include "app_selection_card.h"
#include "application_state.h"
#include "motion_painting.h"
#include "search_list_keys.h"
#include "sheet_fit.h"
#include "symbols.h"
#include "theme.h"
#include "tween.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Sets both text roles, since a QLabel draws with WindowText while entry widgets draw with Text.
// The palette is copied first, so the widget's other colours stay as they were.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QToolButton *makeSymbolButton(const QString &symbol, int size, const QColor &tint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, tint));
    button->setIconSize(QSize(size, size));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The tween starts at 0, the unfocused look. Its signal is connected before the closing
// refreshFocusLook call, which also gives the icon label its first pixmap.
SearchBar::SearchBar(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_clear(makeSymbolButton(QStringLiteral("xmark.circle.fill"), 14, theme::color(ColorRole::SecondaryText), this))
    , m_focus(new motion::Tween(this, 0, std::chrono::milliseconds(200), motion::easeInOut()))
{
    setObjectName(QStringLiteral("searchBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_icon);
    m_field->setPlaceholderText(tr("Search apps..."));
    m_field->setFrame(false);
    m_field->setFont(theme::font(TextStyle::Callout));
    m_field->setClearButtonEnabled(false);
    QPalette fieldPalette = m_field->palette();
    // The field paints no background of its own, so the rounded box from paintEvent shows through.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(fieldPalette);
    // Focus events go to the line edit and not to this widget, so they have to be caught through a
    // filter.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    m_clear->setToolTip(tr("Clear search"));
    m_clear->setAccessibleName(tr("Clear search"));
    m_clear->hide();
    row->addWidget(m_clear);
    // textChanged fires for typing and for setText alike, so the clear button and the outgoing
    // signal also follow a text set by code.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        emit searchTextChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing emits textChanged, which hides this button and reports the empty text; focus
        // then returns to the field so typing can go on.
        m_field->clear();
        m_field->setFocus();
    });
    // The symbol's colour follows the ring while focus comes and goes.
    connect(m_focus, &motion::Tween::valueChanged, this, &SearchBar::refreshFocusLook);
    refreshFocusLook();
}

QString SearchBar::searchText() const
{
    return m_field->text();
}

void SearchBar::setSearchText(const QString &text)
{
    m_field->setText(text);
}

bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    // Qt has already moved the focus when these events arrive, so hasFocus() gives the new state.
    // The event is only observed here and still reaches the field.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshFocusLook();
    return QWidget::eventFilter(watched, event);
}

qreal SearchBar::focusProgress() const
{
    return m_focus->value();
}

// Runs on focus changes and again on each tween step. A focus change sets a new target; the steps
// in between repeat the same target and redraw the symbol and ring at the current value.
void SearchBar::refreshFocusLook()
{
    m_focus->setTarget(m_field->hasFocus() ? 1 : 0);
    const QColor symbol =
        motion::mix(theme::color(ColorRole::SecondaryText), theme::color(ColorRole::Blue), m_focus->value());
    m_icon->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), QSize(16, 16), symbol, devicePixelRatioF()));
    update();
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The ring's pen is 2 wide and centred on this path, so it reaches 1 pixel outwards; the inset
    // of 1 keeps it from being cut off at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(box, theme::color(ColorRole::ControlBackground));
    const qreal focus = m_focus->value();
    if (focus > 0) {
        // Opacity grows with the focus value up to one half: at 0.5 the ring has 0.25, at 1 it has
        // 0.5.
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Blue), 0.5 * focus), 2));
        painter.drawPath(box);
    }
}

EmptySearchResultsView::EmptySearchResultsView(QWidget *parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(16);
    auto *icon = new QLabel(this);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), QSize(48, 48),
                                    theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.6),
                                    devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = new QLabel(tr("No apps found"), this);
    QFont headline = theme::font(TextStyle::Headline);
    headline.setWeight(QFont::Medium);
    title->setFont(headline);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // The message repeats what the user typed. As plain text, a search such as <b> is shown
    // literally instead of being taken for rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(theme::font(TextStyle::Subheadline));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    setTextColor(m_message, theme::color(ColorRole::SecondaryText));
    column->addWidget(m_message);
}

void EmptySearchResultsView::setSearchText(const QString &text)
{
    // The search text is appended as it stands, blanks included; the quotation marks make those
    // visible.
    m_message->setText(tr("No apps match ") + QLatin1Char('"') + text + QLatin1Char('"'));
}

QString EmptySearchResultsView::messageText() const
{
    return m_message->text();
}

// Keeps its own copy of the app list, so later changes to the caller's list do not show up here.
// The application state is held by reference and must outlive the sheet. The list layout and the
// no-results view must exist before the closing rebuildList call, which uses both.
AppSelectorSheet::AppSelectorSheet(QList<AppStore::AppPtr> apps, ApplicationState &appState, AppIconLoader *iconLoader,
                                   QWidget *parent)
    : QDialog(parent)
    , m_apps(std::move(apps))
    , m_appState(appState)
    , m_iconLoader(iconLoader)
    , m_close(makeSymbolButton(QStringLiteral("xmark.circle.fill"), 22,
                               theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.7), this))
    , m_list(nullptr)
    , m_listContent(nullptr)
    , m_emptyResults(nullptr)
{
    setObjectName(QStringLiteral("appSelectorSheet"));
    setWindowTitle(tr("Select App"));
    setWindowModality(Qt::WindowModal);
    kit::fitSheetToScreen(this, QSize(600, 600));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    // At least the designed height; more when the fonts of this desktop need it.
    header->setMinimumHeight(140);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, theme::color(ColorRole::CardBackground));
    header->setPalette(headerPalette);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 24, 24, 20);
    headerColumn->setSpacing(20);
    auto *titleRow = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *title = new QLabel(tr("Select App"), header);
    QFont titleFont = theme::font(TextStyle::Title2);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titles->addWidget(title);
    auto *subtitle = new QLabel(tr("Choose which app you want to manage"), header);
    subtitle->setFont(theme::font(TextStyle::Subheadline));
    setTextColor(subtitle, theme::color(ColorRole::SecondaryText));
    titles->addWidget(subtitle);
    titleRow->addLayout(titles);
    titleRow->addStretch();
    // The button was created in the initialiser list, before the header existed, with the sheet as
    // its parent; it moves into the header here.
    m_close->setParent(header);
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);
    headerColumn->addLayout(titleRow);
    // Four apps or more get a search field. With three or fewer a gap of 44 takes its place and
    // m_searchBar stays null, so users of searchBar() have to check it.
    if (m_apps.size() > 3) {
        m_searchBar = new SearchBar(header);
        connect(m_searchBar, &SearchBar::searchTextChanged, this, &AppSelectorSheet::setSearchText);
        // The function reads m_cards each time it is called, because a rebuild replaces the cards
        // and a list taken now would hold dangling pointers.
        kit::SearchListKeys::attach(m_searchBar->field(),
                                    [this] { return QList<QAbstractButton *>(m_cards.cbegin(), m_cards.cend()); });
        headerColumn->addWidget(m_searchBar);
    } else {
        headerColumn->addSpacing(44);
    }
    column->addWidget(header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("appList"));
    scroll->setMinimumHeight(300);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listContent = new QWidget(scroll);
    m_listContent->setAutoFillBackground(true);
    QPalette listPalette = m_listContent->palette();
    listPalette.setColor(QPalette::Window, theme::color(ColorRole::WindowBackground));
    m_listContent->setPalette(listPalette);
    m_list = new QVBoxLayout(m_listContent);
    // Each card keeps room around its painted shape for its hover lift and
    // shadow; the shapes still stand 16 apart inside 24 and 20 of margin.
    constexpr int room = AppSelectionCard::kRoom;
    // From the left edge to a painted shape it is (24 - room) + room = 24, and between two shapes
    // room + (16 - 2 * room) + room = 16.
    m_list->setContentsMargins(24 - room, 20 - room, 24 - room, 20 - room);
    m_list->setSpacing(16 - 2 * room);
    m_emptyResults = new EmptySearchResultsView(m_listContent);
    m_emptyResults->setFixedHeight(200);
    // This view keeps index 0 and the stretch stays last. Cards are inserted between them, so a
    // short list sits at the top instead of spreading over the height.
    m_list->addWidget(m_emptyResults);
    m_list->addStretch();
    scroll->setWidget(m_listContent);
    column->addWidget(scroll, 1);

    // The selection can also change outside this sheet; the marks follow without the cards being
    // built again.
    connect(&m_appState, &ApplicationState::selectedAppChanged, this, &AppSelectorSheet::refreshFlags);
    rebuildList();
}

// Static and free of sheet state, so it can be called without a dialog. The entries must not be
// null, as they are dereferenced unchecked once there is a search text. "MAIL" finds an app named
// "Mailer" as well as one whose identifier ends in ".mail".
QList<AppStore::AppPtr> AppSelectorSheet::filteredApps(const QList<AppStore::AppPtr> &apps, const QString &searchText)
{
    if (searchText.isEmpty())
        return apps;
    QList<AppStore::AppPtr> result;
    for (const auto &app : apps) {
        if (app->displayName().contains(searchText, Qt::CaseInsensitive) ||
            app->bundleId().contains(searchText, Qt::CaseInsensitive))
            result.append(app);
    }
    return result;
}

void AppSelectorSheet::setSearchText(const QString &text)
{
    // Ends the round trip: setting the field's text below emits searchTextChanged, which calls
    // this method again with the text already stored.
    if (text == m_searchText)
        return;
    // Stored before the field is updated, so that the nested call finds equal texts and returns,
    // and the list is rebuilt once rather than twice.
    m_searchText = text;
    if (m_searchBar && m_searchBar->searchText() != text)
        m_searchBar->setSearchText(text);
    rebuildList();
}

QList<AppSelectionCard *> AppSelectorSheet::cards() const
{
    return m_cards;
}

// Destroys the old cards at once, not through deleteLater, so it must not be called from within a
// card's own signal. Deleting a card also takes it out of the layout, which leaves the no-results
// view and the stretch in place.
void AppSelectorSheet::rebuildList()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    // The card that was hovered is gone, so its mark must not pass to a new card with the same id.
    m_hoveredAppId.reset();
    const auto shown = filteredApps(m_apps, m_searchText);
    // Only a search that matches nothing counts. An empty app list without a search shows neither
    // cards nor the message.
    const bool nothingFound = shown.isEmpty() && !m_searchText.isEmpty();
    m_emptyResults->setVisible(nothingFound);
    m_emptyResults->setSearchText(m_searchText);
    int position = 1; // after the no-results view
    for (const auto &app : shown) {
        auto *card = new AppSelectionCard(app, m_iconLoader, m_listContent);
        card->setObjectName(QStringLiteral("appCard:") + app->id());
        // The lambda holds its own copy of the app pointer, so it does not depend on the local
        // list, which ends with this method.
        connect(card, &AppSelectionCard::clicked, this, [this, app] { choose(app); });
        connect(card, &AppSelectionCard::hoverChanged, this, [this, id = app->id()](bool entered) {
            // Leaving any card clears the mark, whichever card it names by then.
            if (entered)
                m_hoveredAppId = id;
            else
                m_hoveredAppId.reset();
            refreshFlags();
        });
        m_list->insertWidget(position++, card);
        m_cards.append(card);
    }
    // New cards know nothing of the selection yet; this marks the selected one.
    refreshFlags();
}

// Compares ids rather than pointers, so a card stays marked when the state holds another object
// for the same app. With no app selected, or no hovered id, the respective flag is cleared on
// every card.
void AppSelectorSheet::refreshFlags()
{
    const auto selected = m_appState.selectedApp();
    for (AppSelectionCard *card : m_cards) {
        card->setSelected(selected && selected->id() == card->app()->id());
        card->setHovered(m_hoveredAppId && *m_hoveredAppId == card->app()->id());
    }
}

void AppSelectorSheet::choose(const AppStore::AppPtr &app)
{
    const AppStore::AppPtr shown = m_appState.selectedApp();
    // Picking the app that is already selected leaves nothing to ask about, so it takes the
    // ordinary path below even with unsaved edits. There the app is passed on while the sheet is
    // still open, and accept() follows after 300 ms.
    if (m_appState.holdsUnsavedWork() && !(app && shown == app)) {
        // The question about the unsaved edits is asked over the window, so
        // the sheet goes first; staying keeps the app that was selected.
        accept();
        m_appState.chooseApp(app);
        return;
    }
    m_appState.chooseApp(app);
    // Leave the chosen card visibly selected for a moment; the timer dies with the sheet.
    QTimer::singleShot(kDismissDelayMs, this, &QDialog::accept);
}

} // namespace tessaro
