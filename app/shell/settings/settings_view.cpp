/*
 * Builds a two-column settings screen: a searchable list of the registry's enabled sections with
 * an issue banner below it, and a detail pane for the chosen one. The view keeps a selected id and
 * a search text; a new search rebuilds the rows, a new selection restyles them and replaces the
 * detail view, and a registry change rebuilds both. Validation results sit in one list that feeds
 * the banner count and the issue sheet. Replaced rows and detail views go through deleteLater,
 * since a rebuild can start inside one of their own events.
 */
#include "settings_view.h"

#include <algorithm>

#include "confirmation_question.h"
#include "motion.h"
#include "sheet_fit.h"

#include "kit_style.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A title as it reads within a sentence: words in lower case, acronyms kept
// ("AI Enhancement" -> "AI enhancement").
QString inSentence(const QString &title)
{
    // A word counts as an acronym when it has two or more characters and upper-casing leaves it
    // unchanged. A lone "A" therefore becomes "a", and a mixed word such as "iOS" becomes "ios".
    QStringList words = title.split(u' ');
    for (QString &word : words) {
        if (word.size() < 2 || word != word.toUpper())
            word = word.toLower();
    }
    return words.join(u' ');
}


// Style sheets take colours as text: channels from 0 to 255 and alpha as a fraction, so opaque
// black gives "rgba(0,0,0,1)".
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rgba(theme::color(ColorRole::Separator))));
    return line;
}

} // namespace

SettingsIssuesBanner::SettingsIssuesBanner(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("settingsIssuesBanner"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                       theme::color(ColorRole::Orange), 16, 20, false, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    m_title->setObjectName(QStringLiteral("issuesBannerTitle"));
    texts->addWidget(m_title);
    m_subtitle = kit::makeLabel(tr("Tap to review"), TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
    m_subtitle->setObjectName(QStringLiteral("issuesBannerSubtitle"));
    texts->addWidget(m_subtitle);
    row->addLayout(texts);
    row->addStretch(1);
    m_chevron =
        new kit::SymbolView(QStringLiteral("chevron.right"), theme::color(ColorRole::TertiaryText), 12, 14, false, this);
    m_chevron->setObjectName(QStringLiteral("issuesBannerChevron"));
    // Add further children above this point: the loop below marks the widgets that exist when it
    // runs, and an unmarked one could keep clicks from the button.
    row->addWidget(m_chevron);
    // The button is the click target, not the pieces drawn on it.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsIssuesBanner::setIssueCount(int count)
{
    // The count fills %n and also picks the plural form in a translation; with no translation
    // loaded, 3 reads "3 Configuration Issue(s)".
    m_title->setText(tr("%n Configuration Issue(s)", nullptr, count));
    setText(m_title->text() + QLatin1Char('\n') + m_subtitle->text());
    setAccessibleName(m_title->text());
}

QSize SettingsIssuesBanner::sizeHint() const
{
    // A push button would size itself from its own text, which is not what is shown here; the
    // layout measures the real labels, symbols and margins.
    return layout()->sizeHint();
}

QSize SettingsIssuesBanner::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SettingsIssuesBanner::paintEvent(QPaintEvent *)
{
    // The base class is not called, so no native frame or text appears under the labels. The focus
    // mark has to be drawn here for the same reason.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(theme::color(ColorRole::Orange), 0.1));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Orange), 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 wide pen straddles its path, so an inset of 1 puts the stroke's outer edge on the
        // widget's edge instead of clipping half of it. Radius 11 plus that half width matches the
        // fill's 12.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
}

SettingsSectionRow::SettingsSectionRow(SettingsSectionPtr section, bool isSelected, QWidget *parent)
    : QFrame(parent)
    , m_section(std::move(section))
{
    setObjectName(QStringLiteral("SettingsSectionRow"));
    setCursor(Qt::PointingHandCursor);
    // The hover fill fades in and out rather than snapping.
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(150));
    const QColor color = m_section->color();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_symbol = new kit::SymbolView(m_section->icon(), color, 16, 20, true, this);
    row->addWidget(m_symbol);
    auto *title = kit::makeLabel(m_section->title(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), this,
                                 QFont::Medium);
    row->addWidget(title, 1);
    m_dot = new QLabel(this);
    m_dot->setFixedSize(6, 6);
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(rgba(color)));
    row->addWidget(m_dot);
    // setSelected returns early when nothing changes, so the field first gets the opposite value.
    // With isSelected false and the default false left in place, the call would do nothing and the
    // dot would stay visible.
    m_selected = !isSelected;
    setSelected(isSelected);
}

void SettingsSectionRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_symbol->setCircleOpacity(selected ? 0.2 : 0.1);
    m_dot->setVisible(selected);
    update();
}

// Selection outranks hover: a selected row gets its section's tint whatever the hover progress,
// and an unselected row at progress 0 paints no fill.
void SettingsSectionRow::paintEvent(QPaintEvent *)
{
    QColor fill;
    if (m_selected) {
        fill = theme::withOpacity(m_section->color(), 0.1);
    } else {
        const qreal t = m_hover->progress();
        if (t <= 0)
            return;
        fill = kit::quaternaryFill(0.3);
        // The fill's alpha is scaled by the progress, so 0.5 gives half its full strength. The
        // clamp keeps the factor from 0 to 1.
        fill.setAlphaF(float(fill.alphaF() * std::clamp<qreal>(t, 0, 1)));
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

void SettingsSectionRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the row still delivers its release here, so the position test lets the
    // user back out.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit selected();
    // Slots have already run by now. The row is still alive even if one of them led to
    // rebuildList, because that method defers the deletion.
    QFrame::mouseReleaseEvent(event);
}

// The sheet keeps its own list, so it goes on showing the issues it was opened with when the view
// validates again.
ValidationErrorsSheet::ValidationErrorsSheet(QList<SettingsValidationError> errors, QWidget *parent)
    : QDialog(parent)
    , m_errors(std::move(errors))
{
    setWindowTitle(tr("Configuration Issues"));
    kit::fitSheetToScreen(this, QSize(520, 480));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                          theme::color(ColorRole::Orange), 22, 28, false, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kit::makeLabel(tr("Configuration Issues"), TextStyle::Title2,
                                     theme::color(ColorRole::PrimaryText), this, QFont::DemiBold));
    titles->addWidget(kit::makeLabel(tr("The following settings need attention"), TextStyle::Callout,
                                     theme::color(ColorRole::SecondaryText), this));
    header->addLayout(titles, 1);
    m_close = new QPushButton(tr("Close"), this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addWidget(divider(this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    auto *list = new QVBoxLayout(cards);
    list->setContentsMargins(4, 0, 4, 0);
    list->setSpacing(12);
    for (const SettingsValidationError &error : m_errors) {
        auto *card = new QFrame(cards);
        card->setObjectName(QStringLiteral("issueCard"));
        // The selector limits the background to the card. Without it the rule would reach the
        // labels inside, and the translucent fills would stack.
        card->setStyleSheet(
            QStringLiteral("#issueCard { background: %1; border-radius: 12px; }").arg(rgba(kit::quaternaryFill(0.3))));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        const bool isError = error.severity == SettingsValidationError::ValidationSeverity::error;
        row->addWidget(new kit::SymbolView(isError ? QStringLiteral("xmark.circle.fill")
                                                   : QStringLiteral("exclamationmark.triangle.fill"),
                                           theme::color(isError ? ColorRole::Red : ColorRole::Orange), 20, 24, false,
                                           card),
                       0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(kit::makeLabel(error.field, TextStyle::Headline, theme::color(ColorRole::PrimaryText), card,
                                        QFont::DemiBold));
        texts->addWidget(
            kit::makeLabel(error.message, TextStyle::Callout, theme::color(ColorRole::SecondaryText), card));
        row->addLayout(texts, 1);
        list->addWidget(card);
    }
    list->addStretch(1);
    scroll->setWidget(cards);
    layout->addWidget(scroll, 1);
}

// The registry is held by reference and has to outlive the view. Nothing is selected here;
// showEvent makes the first choice.
SettingsView::SettingsView(SettingsRegistry &registry, QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
{
    setWindowTitle(tr("Settings"));
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Sidebar
    auto *sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    sidebar->setAttribute(Qt::WA_StyledBackground);
    sidebar->setStyleSheet(
        QStringLiteral("#settingsSidebar { background: %1; }").arg(rgba(theme::color(ColorRole::ControlBackground))));
    sidebar->setMinimumWidth(280);
    sidebar->setMaximumWidth(320);
    auto *side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(16);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(
        new kit::SymbolView(QStringLiteral("gearshape.2"), theme::color(ColorRole::Blue), 18, 22, false, sidebar));
    titleRow->addWidget(kit::makeLabel(tr("Settings"), TextStyle::Headline, theme::color(ColorRole::PrimaryText),
                                       sidebar, QFont::DemiBold),
                        1);
    header->addLayout(titleRow);
    m_search = new QLineEdit(sidebar);
    m_search->setPlaceholderText(tr("Search settings"));
    m_search->addAction(Symbols::icon(QStringLiteral("magnifyingglass"), theme::color(ColorRole::SecondaryText)),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 8px; padding: 6px 8px; }")
            .arg(rgba(kit::quaternaryFill(0.5))));
    connect(m_search, &QLineEdit::textChanged, this, &SettingsView::setSearchText);
    header->addWidget(m_search);
    side->addLayout(header);
    side->addWidget(divider(sidebar));
    // However many sections there are, the list scrolls rather than pushing
    // the banner off the window or growing the window past the screen.
    m_listScroll = new QScrollArea(sidebar);
    m_listScroll->setObjectName(QStringLiteral("settingsSectionList"));
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listScroll->viewport()->setAutoFillBackground(false);
    auto *listBox = new QWidget;
    listBox->setAutoFillBackground(false);
    m_list = new QVBoxLayout(listBox);
    m_list->setContentsMargins(16, 12, 16, 12);
    m_list->setSpacing(4);
    m_noResults = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::SecondaryText), listBox);
    m_noResults->setObjectName(QStringLiteral("settingsNoResults"));
    m_noResults->setWordWrap(true);
    m_noResults->setAlignment(Qt::AlignHCenter);
    m_noResults->hide();
    // rebuildList inserts rows from index 0, in front of this label and the stretch. Three rows
    // take 0 to 2, the label is 3 and the stretch 4, so a short list stays at the top.
    m_list->addWidget(m_noResults);
    m_list->addStretch(1);
    m_listScroll->setWidget(listBox);
    side->addWidget(m_listScroll, 1);
    // The box groups the divider with the banner so that one visibility change covers both. It
    // stays hidden until refreshValidation finds an issue.
    m_bannerBox = new QWidget(sidebar);
    auto *bannerLayout = new QVBoxLayout(m_bannerBox);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->addWidget(divider(m_bannerBox));
    m_banner = new SettingsIssuesBanner(m_bannerBox);
    connect(m_banner, &QPushButton::clicked, this, &SettingsView::showValidationErrors);
    auto *bannerPad = new QHBoxLayout;
    bannerPad->setContentsMargins(16, 0, 16, 16);
    bannerPad->addWidget(m_banner);
    bannerLayout->addLayout(bannerPad);
    m_bannerBox->hide();
    side->addWidget(m_bannerBox);
    root->addWidget(sidebar);

    // Detail
    auto *detailColumn = new QVBoxLayout;
    detailColumn->setSpacing(0);
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(16, 8, 16, 8);
    toolbar->addStretch(1);
    m_reset = new QPushButton(tr("Reset All"), this);
    m_reset->setFont(kit::font(TextStyle::Callout, QFont::Medium));
    m_reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(rgba(theme::color(ColorRole::Red))));
    connect(m_reset, &QPushButton::clicked, this, &SettingsView::requestResetAll);
    toolbar->addWidget(m_reset);
    detailColumn->addLayout(toolbar);
    m_detail = new QStackedWidget(this);

    // Page 0, shown while there is no section to display. rebuildDetail switches pages by number,
    // so this one has to be added to the stack before the section page, which is 1.
    auto *empty = new QWidget(m_detail);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(40, 40, 40, 40);
    emptyLayout->setSpacing(20);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(
        new kit::SymbolView(QStringLiteral("gearshape.2"), theme::color(ColorRole::TertiaryText), 64, 72, false, empty),
        0, Qt::AlignHCenter);
    auto *emptyTitle = kit::makeLabel(tr("Select a Settings Section"), TextStyle::Title2,
                                      theme::color(ColorRole::PrimaryText), empty, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    auto *emptyText = kit::makeLabel(tr("Choose a section from the sidebar to configure your preferences and options"),
                                     TextStyle::Callout, theme::color(ColorRole::SecondaryText), empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    m_configureAI = new QPushButton(tr("Configure AI Enhancement"), empty);
    m_configureAI->setDefault(true);
    connect(m_configureAI, &QPushButton::clicked, this, [this] { selectSection(QStringLiteral("ai-enhancement")); });
    emptyLayout->addWidget(m_configureAI, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_detail->addWidget(empty);

    auto *page = new QWidget(m_detail);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto *pageHeader = new QHBoxLayout;
    pageHeader->setContentsMargins(24, 16, 24, 16);
    pageHeader->setSpacing(12);
    m_detailIcon = new QLabel(page);
    m_detailIcon->setFixedSize(32, 32);
    m_detailIcon->setAlignment(Qt::AlignCenter);
    pageHeader->addWidget(m_detailIcon);
    auto *pageTitles = new QVBoxLayout;
    pageTitles->setSpacing(2);
    m_detailTitle =
        kit::makeLabel(QString(), TextStyle::Title2, theme::color(ColorRole::PrimaryText), page, QFont::DemiBold);
    m_detailSubtitle = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), page);
    pageTitles->addWidget(m_detailTitle);
    pageTitles->addWidget(m_detailSubtitle);
    pageHeader->addLayout(pageTitles, 1);
    pageLayout->addLayout(pageHeader);
    pageLayout->addWidget(divider(page));
    m_detailScroll = new QScrollArea(page);
    m_detailScroll->setWidgetResizable(true);
    m_detailScroll->setFrameShape(QFrame::NoFrame);
    pageLayout->addWidget(m_detailScroll, 1);
    m_detail->addWidget(page);
    detailColumn->addWidget(m_detail, 1);
    root->addLayout(detailColumn, 1);

    // The enabled sections may differ now, and the selected one may be gone. Its id is kept, so a
    // section that comes back under that id is shown again at the next change.
    connect(&m_registry, &SettingsRegistry::sectionsChanged, this, [this] {
        rebuildList();
        rebuildDetail();
    });
    rebuildList();
    rebuildDetail();
}

// Keeps the registry's order. A section stays when the search text occurs anywhere in its title or
// in one of its search terms, ignoring case: "enh" finds "AI Enhancement". Spaces count as typed.
QList<SettingsSectionPtr> SettingsView::filteredSections() const
{
    const QList<SettingsSectionPtr> enabled = m_registry.enabledSections();
    if (m_searchText.isEmpty())
        return enabled;
    QList<SettingsSectionPtr> result;
    const auto matches = [this](const QString &text) { return text.contains(m_searchText, Qt::CaseInsensitive); };
    for (const SettingsSectionPtr &section : enabled) {
        const QStringList terms = section->searchTerms();
        if (matches(section->title()) || std::any_of(terms.cbegin(), terms.cend(), matches))
            result.append(section);
    }
    return result;
}

// Looks in the registry rather than in the filtered rows, so a search that hides the selected row
// leaves the detail pane alone. With no selection the result is null.
SettingsSectionPtr SettingsView::selectedSection() const
{
    return m_selectedId ? m_registry.section(*m_selectedId) : SettingsSectionPtr();
}

// The id is not checked: one that no row has clears the highlight, and one for which the registry
// returns no section leads to the placeholder. Choosing the current section again still builds a
// fresh view.
void SettingsView::selectSection(const QString &id)
{
    m_selectedId = id;
    for (SettingsSectionRow *row : std::as_const(m_rows))
        row->setSelected(row->section()->id() == id);
    rebuildDetail();
}

void SettingsView::setSearchText(const QString &text)
{
    m_searchText = text;
    // Setting the field emits textChanged, which calls back into this method; the second call
    // finds the texts equal and goes no deeper. While the user types they already match, and
    // skipping setText leaves the cursor where it is.
    if (m_search->text() != text)
        m_search->setText(text);
    rebuildList();
}

void SettingsView::refreshValidation()
{
    // The stored list is what a later click on the banner opens, so the count and a newly opened
    // sheet agree. A count of 0 is still written, while the box is hidden.
    m_errors = m_registry.validateAll();
    m_bannerBox->setVisible(!m_errors.isEmpty());
    m_banner->setIssueCount(int(m_errors.size()));
}

// Returns before the user has answered: open does not block, and the reset happens in the finished
// handler. WA_DeleteOnClose frees the box afterwards.
void SettingsView::requestResetAll()
{
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Reset All Settings?"),
                                tr("Every setting goes back to its default, and the stored AI service API key is "
                                   "removed. This cannot be undone."),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("resetAllDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *reset = kit::addDestructiveAnswer(box, tr("Reset All"), cancel);
    connect(box, &QMessageBox::finished, this, [this, box, reset] {
        // The test is on the button, not on a result code, so Cancel, Escape or closing the box
        // leaves the settings alone.
        if (box->clickedButton() == reset)
            resetAll();
    });
    box->open();
}

void SettingsView::resetAll()
{
    // The reset comes first, so that validation runs on the new values and the new detail view is
    // made after them.
    m_registry.resetAll();
    refreshValidation();
    rebuildDetail();
}

void SettingsView::showValidationErrors()
{
    // m_sheet is a QPointer, so it reads null once a closed sheet has been deleted. One that is
    // still open is closed first, so a repeated call replaces it rather than adding a second.
    if (m_sheet)
        m_sheet->close();
    m_sheet = new ValidationErrorsSheet(m_errors, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show without a selection picks the first listed section; otherwise the choice is kept. If
    // the list is empty, the placeholder stays and the next show tries again.
    if (!m_selectedId) {
        const QList<SettingsSectionPtr> listed = filteredSections();
        if (!listed.isEmpty())
            selectSection(listed.first()->id());
    }
    refreshValidation();
}

void SettingsView::rebuildList()
{
    // Later, not now: the search field or a registry signal may be on the
    // stack, and a row must never vanish under an event it is handling.
    for (SettingsSectionRow *row : std::as_const(m_rows)) {
        // deleteLater leaves the old row alive until control returns to the event loop. Removing
        // and hiding it at once keeps old and new rows from showing together.
        m_list->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    int index = 0;
    for (const SettingsSectionPtr &section : filteredSections()) {
        auto *row = new SettingsSectionRow(section, m_selectedId && *m_selectedId == section->id());
        const QString id = section->id();
        connect(row, &SettingsSectionRow::selected, this, [this, id] { selectSection(id); });
        m_list->insertWidget(index++, row);
        m_rows.append(row);
    }
    m_noResults->setText(tr("No settings match \"%1\".").arg(m_searchText));
    // With no search text an empty list means no enabled sections, and the message would quote an
    // empty text.
    m_noResults->setVisible(m_rows.isEmpty() && !m_searchText.isEmpty());
}

void SettingsView::rebuildDetail()
{
    const SettingsSectionPtr section = selectedSection();
    // The section page keeps its last contents behind the placeholder. The shortcut button is
    // offered when its section is in the registry.
    if (!section) {
        m_configureAI->setVisible(bool(m_registry.section(QStringLiteral("ai-enhancement"))));
        m_detail->setCurrentIndex(0);
        return;
    }
    m_detailTitle->setText(section->title());
    m_detailSubtitle->setText(tr("Configure %1 preferences").arg(inSentence(section->title())));
    m_detailIcon->setPixmap(Symbols::pixmap(section->icon(), QSize(20, 20), section->color()));
    m_detailIcon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 16px;").arg(rgba(theme::withOpacity(section->color(), 0.1))));
    // takeWidget hands the old view back to this code, which must then free it. Calling setWidget
    // alone would delete it on the spot, even when one of its own controls had triggered this
    // rebuild.
    if (QWidget *old = m_detailScroll->takeWidget())
        old->deleteLater();
    // The scroll area takes ownership of the view. makeView runs again at each rebuild that has a
    // section to show.
    m_detailScroll->setWidget(section->makeView());
    m_detail->setCurrentIndex(1);
}

} // namespace tessaro
