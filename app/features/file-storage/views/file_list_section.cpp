#include "file_list_section.h"

#include "error_banner.h"
#include "file_row_view.h"
#include "file_upload_section_manager.h"
#include "focus_ring.h"
#include "into_sight.h"
#include "item_list_layout.h"
#include "kit_style.h"
#include "layout_now.h"
#include "panel_widget.h"
#include "r2_manager.h"
#include "small_progress_view.h"
#include "symbols.h"
#include "theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tessaro {

namespace {

constexpr int kRowBatch = 60;
// Above and below the empty view's folder, while nothing is held for rows that went.
constexpr int kEmptyStateMargin = 40;

QString symbolFor(FileSortOption option)
{
    switch (option) {
    case FileSortOption::name: return QStringLiteral("textformat.abc");
    case FileSortOption::type: return QStringLiteral("doc.on.doc");
    case FileSortOption::size: return QStringLiteral("arrow.up.arrow.down");
    case FileSortOption::dateModified: return QStringLiteral("calendar");
    }
    return {};
}

// The same entry as the store lists it, whichever listing it came from.
bool sameEntry(R2FileItem shown, const R2FileItem &listed)
{
    shown.id = listed.id;
    return shown == listed;
}

// Keeps its scroll bar's room while the bar is off: the rows are as wide
// whether the list scrolls or not, and their buttons stay where they were
// as the list grows or shrinks past its height.
class RowsArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    void setScrolls(bool scrolls)
    {
        setViewportMargins(0, 0, scrolls ? 0 : verticalScrollBar()->sizeHint().width(), 0);
        setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
};

// The rows one under another, each as wide as the list and as tall as it
// asks. What the rows ask for is kept: their heights, tops and widths, and
// the total. A row tells of a change the way a widget does as it changes
// (its own layout asks to be laid out again, it shows or hides, its font,
// style or margins change): only the rows that told are read again, and the
// rows from the first whose height changed are placed again. Rows added at
// the end are measured and placed alone: a batch added to a long list costs
// what the batch costs, however long the list. A new width places them all.
class RowColumn final : public kit::ItemListLayout {
public:
    explicit RowColumn(QWidget *parent)
        : ItemListLayout(parent)
    {
    }

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override
    {
        measure();
        const QMargins margins = contentsMargins();
        return {m_hintWidth + margins.left() + margins.right(), m_bottom + margins.top() + margins.bottom()};
    }
    QSize minimumSize() const override
    {
        measure();
        const QMargins margins = contentsMargins();
        return {m_minimumWidth + margins.left() + margins.right(), m_bottom + margins.top() + margins.bottom()};
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QRect area = rect.marginsRemoved(contentsMargins());
        if (area.width() != m_width || area.topLeft() != m_origin) {
            m_width = area.width();
            m_origin = area.topLeft();
            forgetFrom(0);
        }
        measure();
        for (; m_placed < m_items.size(); ++m_placed) {
            const qsizetype i = m_placed;
            m_items.at(i)->setGeometry(QRect(m_origin.x(), m_origin.y() + m_tops.at(i), m_width, m_heights.at(i)));
        }
    }

protected:
    void added(QLayoutItem *item, qsizetype index) override
    {
        if (QWidget *row = item->widget()) {
            row->installEventFilter(this);
            if (!m_indexStale)
                m_indexOf.insert(row, index);
        }
    }
    void aboutToTake(qsizetype index) override
    {
        forgetFrom(index);
        if (QWidget *row = m_items.at(index)->widget()) {
            row->removeEventFilter(this);
            m_changed.remove(row);
        }
        // The rows after it move up: their places are looked up again once asked for.
        m_indexStale = true;
        m_indexOf.clear();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange: m_changed.insert(watched); break;
        default: break;
        }
        return false;
    }

private:
    int heightOf(const QLayoutItem *item) const
    {
        if (item->isEmpty())
            return 0;
        const int height = m_width >= 0 && item->hasHeightForWidth() ? item->heightForWidth(m_width)
                                                                      : item->sizeHint().height();
        return std::clamp(height, item->minimumSize().height(), item->maximumSize().height());
    }
    // Heights and tops known up to `index`, rows placed before it only.
    void forgetFrom(qsizetype index) const
    {
        if (index < m_heights.size()) {
            m_heights.resize(index);
            m_tops.resize(index);
            m_hintWidths.resize(index);
            m_minimumWidths.resize(index);
            m_bottom = index == 0 ? 0 : m_tops.at(index - 1) + m_heights.at(index - 1);
            widestAgain();
        }
        m_placed = std::min(m_placed, index);
    }
    void widestAgain() const
    {
        m_hintWidth = m_hintWidths.isEmpty() ? 0 : *std::max_element(m_hintWidths.cbegin(), m_hintWidths.cend());
        m_minimumWidth =
            m_minimumWidths.isEmpty() ? 0 : *std::max_element(m_minimumWidths.cbegin(), m_minimumWidths.cend());
    }
    // The widths `item` asks for, and the widest so far with them.
    void widen(const QLayoutItem *item, qsizetype index) const
    {
        const bool empty = item->isEmpty();
        const int hint = empty ? 0 : item->sizeHint().width();
        const int minimum = empty ? 0 : item->minimumSize().width();
        if (index == m_hintWidths.size()) {
            m_hintWidths.append(hint);
            m_minimumWidths.append(minimum);
            m_hintWidth = std::max(m_hintWidth, hint);
            m_minimumWidth = std::max(m_minimumWidth, minimum);
            return;
        }
        const bool narrower = hint < m_hintWidths.at(index) || minimum < m_minimumWidths.at(index);
        m_hintWidths[index] = hint;
        m_minimumWidths[index] = minimum;
        if (narrower)
            widestAgain();
        else {
            m_hintWidth = std::max(m_hintWidth, hint);
            m_minimumWidth = std::max(m_minimumWidth, minimum);
        }
    }
    // The tops from `index` on, after the height of the row there changed.
    void stackFrom(qsizetype index) const
    {
        for (qsizetype i = index; i < m_heights.size(); ++i) {
            const int height = m_heights.at(i);
            m_tops[i] = i == 0 ? 0 : m_tops.at(i - 1) + m_heights.at(i - 1) + (height > 0 ? m_spacing : 0);
        }
        m_bottom = m_heights.isEmpty() ? 0 : m_tops.constLast() + m_heights.constLast();
        m_placed = std::min(m_placed, index);
    }
    void measure() const
    {
        // The room between rows is in every top below the first.
        if (spacing() != m_spacing) {
            m_spacing = spacing();
            forgetFrom(0);
        }
        if (!m_changed.isEmpty()) {
            if (std::exchange(m_indexStale, false)) {
                for (qsizetype i = 0; i < m_items.size(); ++i) {
                    if (QWidget *row = m_items.at(i)->widget())
                        m_indexOf.insert(row, i);
                }
            }
            qsizetype restackFrom = m_heights.size();
            for (const QObject *row : std::as_const(m_changed)) {
                const qsizetype i = m_indexOf.value(row, -1);
                // A row not measured yet is measured as it comes, below.
                if (i < 0 || i >= m_heights.size())
                    continue;
                const QLayoutItem *item = m_items.at(i);
                widen(item, i);
                const int height = heightOf(item);
                if (height != m_heights.at(i)) {
                    m_heights[i] = height;
                    restackFrom = std::min(restackFrom, i);
                }
            }
            m_changed.clear();
            if (restackFrom < m_heights.size())
                stackFrom(restackFrom);
        }
        for (qsizetype i = m_heights.size(); i < m_items.size(); ++i) {
            const QLayoutItem *item = m_items.at(i);
            const int height = heightOf(item);
            const int top = i == 0 ? 0 : m_bottom + (height > 0 ? m_spacing : 0);
            m_tops.append(top);
            m_heights.append(height);
            m_bottom = top + height;
            widen(item, i);
        }
    }

    // For the width and place last given; -1 before there is one.
    int m_width = -1;
    QPoint m_origin;
    mutable int m_spacing = -1;
    mutable QList<int> m_heights;
    mutable QList<int> m_tops;
    mutable QList<int> m_hintWidths;
    mutable QList<int> m_minimumWidths;
    // The total: the last row's bottom.
    mutable int m_bottom = 0;
    mutable int m_hintWidth = 0;
    mutable int m_minimumWidth = 0;
    mutable qsizetype m_placed = 0;
    // The rows that told of a change since they were last read.
    mutable QSet<const QObject *> m_changed;
    // Each row's place in the list, looked up again after a row went.
    mutable QHash<const QObject *, qsizetype> m_indexOf;
    mutable bool m_indexStale = false;
};

} // namespace

void FileListSection::retire(FileRowView *row)
{
    // Out of the list at once: until it is deleted it would still stand,
    // and take clicks, where it was.
    row->hide();
    row->deleteLater();
}

QString FileListSection::aimFor(const QString &key)
{
    auto aim = m_aims.find(key);
    if (aim == m_aims.end())
        aim = m_aims.insert(key, QStringLiteral("entry %1").arg(++m_lastAim));
    return *aim;
}

QString FileListSection::sortLabel(const FileUploadSectionManager &manager)
{
    QString label = rawValue(manager.sortOption());
    if (manager.sortOption() == FileSortOption::type)
        label += QStringLiteral(" ") + tr("(Folders first)");
    return label;
}

FileListSection::FileListSection(FileUploadSectionManager &manager, QNetworkAccessManager *network, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_network(network)
{
    // The section only keeps the focus of a row while the row is rebuilt or
    // its action runs: no control of its own, and a ring round all of it
    // would frame the sort bar as if it had the keys.
    setProperty("focusRing", false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QColor secondary = theme::color(ColorRole::SecondaryText);

    // Failures no row tells (the listing's, an action's on an entry no longer shown), above the rows.
    m_banner = new ErrorBanner(this);
    m_banner->setObjectName(QStringLiteral("errorBanner"));
    m_errorText = m_banner->textLabel();
    m_dismiss = m_banner->dismissButton();
    connect(m_banner, &ErrorBanner::dismissed, this, [this] { m_manager.clearErrorMessage(); });
    connect(m_banner, &ErrorBanner::retryRequested, this, [this] {
        // The banner goes as the listing starts: the focus waits here, not
        // on whatever control the window would hand it to.
        if (m_banner->isAncestorOf(QApplication::focusWidget())) {
            m_focusAtRetry = true;
            setFocus(Qt::OtherFocusReason);
        }
        emit retryRequested();
    });
    column->addWidget(m_banner);

    m_sortBar = new QWidget(this);
    m_sortBar->setObjectName(QStringLiteral("sortBar"));
    auto *sortRow = new QHBoxLayout(m_sortBar);
    sortRow->setContentsMargins(0, 0, 0, 8);
    sortRow->addWidget(kit::makeLabel(tr("Sort by:"), TextStyle::Subheadline, secondary, m_sortBar));
    m_sortButton = new QToolButton(m_sortBar);
    m_sortButton->setObjectName(QStringLiteral("sortMenuButton"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortButton->setFont(kit::font(TextStyle::Caption));
    m_sortButton->setIconSize(QSize(12, 12));
    m_sortButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; padding: 4px 8px; "
                                               "background: rgba(128,128,128,0.16); }"
                                               "QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(m_sortButton);
    for (const FileSortOption option : allFileSortOptions()) {
        QAction *action = menu->addAction(Symbols::icon(symbolFor(option)), rawValue(option));
        action->setData(int(option));
        connect(action, &QAction::triggered, this, [this, option] { m_manager.setSortOption(option); });
    }
    m_sortButton->setMenu(menu);
    sortRow->addWidget(m_sortButton);
    sortRow->addStretch(1);
    column->addWidget(m_sortBar);

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("loadingRow"));
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 20, 0, 20);
    loadingRow->addWidget(new SmallProgressView(16, m_loading));
    loadingRow->addWidget(kit::makeLabel(tr("Loading files..."), TextStyle::Callout, secondary, m_loading));
    loadingRow->addStretch(1);
    column->addWidget(m_loading);

    m_scroll = new RowsArea(this);
    m_scroll->setObjectName(QStringLiteral("fileList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setMaximumHeight(400);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listPanel = new kit::PanelWidget;
    listPanel->setPanel(8, kit::quaternaryFill(0.3));
    m_rowsHost = listPanel;
    m_rowsLayout = new RowColumn(m_rowsHost);
    m_rowsLayout->setContentsMargins(4, 4, 4, 4);
    m_rowsLayout->setSpacing(8);
    m_scroll->setWidget(m_rowsHost);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_rowsHost->setAutoFillBackground(false);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Hidden while the folder is listed, the list loses its range and its place.
        if (m_scroll->isVisible())
            m_shownValue = value;
        if (m_built < m_displayed.size() && value >= m_scroll->verticalScrollBar()->maximum() - 200)
            appendRows(kRowBatch);
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_placeToTakeBack < 0 || !m_scroll->isVisible())
            return;
        const int value = std::min(m_placeToTakeBack, maximum);
        if (maximum >= m_placeToTakeBack)
            m_placeToTakeBack = -1;
        m_scroll->verticalScrollBar()->setValue(value);
    });
    column->addWidget(m_scroll);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, kEmptyStateMargin, 0, kEmptyStateMargin);
    emptyColumn->setSpacing(12);
    auto *folder = new QLabel(m_empty);
    folder->setPixmap(Symbols::pixmap(QStringLiteral("folder"), QSize(34, 34), secondary, devicePixelRatioF()));
    folder->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(folder);
    auto *emptyTitle = kit::makeLabel(tr("No Files Found"), TextStyle::Headline, secondary, m_empty, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    auto *emptyHint = kit::makeLabel(tr("Upload some files to get started"), TextStyle::Subheadline,
                                     theme::color(ColorRole::TertiaryText), m_empty);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHint);
    column->addWidget(m_empty);

    m_notConfigured = new QWidget(this);
    m_notConfigured->setObjectName(QStringLiteral("notConfiguredState"));
    auto *setupColumn = new QVBoxLayout(m_notConfigured);
    setupColumn->setContentsMargins(0, 32, 0, 32);
    setupColumn->setSpacing(10);
    auto *gear = new QLabel(m_notConfigured);
    gear->setPixmap(Symbols::pixmap(QStringLiteral("gear"), QSize(34, 34), secondary, devicePixelRatioF()));
    gear->setAlignment(Qt::AlignCenter);
    setupColumn->addWidget(gear);
    auto *setupTitle = kit::makeLabel(tr("R2 Storage Is Not Set Up"), TextStyle::Headline,
                                      theme::color(ColorRole::PrimaryText), m_notConfigured, QFont::DemiBold);
    setupTitle->setAlignment(Qt::AlignCenter);
    setupColumn->addWidget(setupTitle);
    auto *setupHint = kit::makeLabel(tr("Enter the endpoint, bucket name and access keys of your bucket in "
                                        "R2 Settings to browse and upload files."),
                                     TextStyle::Subheadline, secondary, m_notConfigured);
    setupHint->setObjectName(QStringLiteral("notConfiguredHint"));
    setupHint->setAlignment(Qt::AlignCenter);
    setupHint->setWordWrap(true);
    setupColumn->addWidget(setupHint);
    m_openSettings = new QPushButton(Symbols::icon(QStringLiteral("gear"), QColor(Qt::white)), tr("Open R2 Settings"),
                                     m_notConfigured);
    m_openSettings->setObjectName(QStringLiteral("openSettingsButton"));
    m_openSettings->setCursor(Qt::PointingHandCursor);
    m_openSettings->setFont(kit::font(TextStyle::Body, QFont::Medium));
    m_openSettings->setMinimumHeight(36);
    m_openSettings->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                                 "border-radius: 8px; padding: 0 16px; }")
                                      .arg(theme::color(ColorRole::Blue).name()));
    connect(m_openSettings, &QPushButton::clicked, this, &FileListSection::settingsRequested);
    setupColumn->addWidget(m_openSettings, 0, Qt::AlignHCenter);
    column->addWidget(m_notConfigured);
    // The height held as rows go takes up the room under what is shown.
    column->addStretch(1);

    connect(&m_manager, &FileUploadSectionManager::changed, this, &FileListSection::refresh);
    refresh();
}

QList<FileRowView *> FileListSection::rows() const
{
    QList<FileRowView *> rows;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto *row = qobject_cast<FileRowView *>(m_rowsLayout->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void FileListSection::refreshSortButton()
{
    const QString chevron = m_manager.isAscending() ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_sortButton->setText(sortLabel(m_manager) + QStringLiteral("  ") +
                          (m_manager.isAscending() ? QStringLiteral("▲") : QStringLiteral("▼")));
    m_sortButton->setIcon(Symbols::icon(symbolFor(m_manager.sortOption())));
    m_sortButton->setProperty("chevron", chevron);
    for (QAction *action : m_sortButton->menu()->actions()) {
        const bool current = action->data().toInt() == int(m_manager.sortOption());
        action->setText(
            rawValue(FileSortOption(action->data().toInt())) +
            (current ? (m_manager.isAscending() ? QStringLiteral("  ▲") : QStringLiteral("  ▼")) : QString()));
    }
}

int FileListSection::rowsBuiltAgain() const
{
    // As many as were built, for the place the user scrolled to, and a batch at least.
    return std::max(kRowBatch, m_built);
}

bool FileListSection::keepsRow(const FileRowView *row) const
{
    // Built again for the same place, the row of an entry listed as it was
    // is the one shown now, if it comes among the rows built at once.
    if (listedPlace() != m_shownPlace)
        return false;
    const QList<R2FileItem> sorted = m_manager.sortedFiles();
    const qsizetype built = std::min<qsizetype>(sorted.size(), rowsBuiltAgain());
    for (qsizetype i = 0; i < built; ++i) {
        if (sorted.at(i).key == row->item().key)
            return sameEntry(row->item(), sorted.at(i));
    }
    return false;
}

void FileListSection::holdFocusOfGoingRows(bool rowsGo, bool listShown)
{
    QWidget *focused = QApplication::focusWidget();
    if (!rowsGo || !focused || !m_scroll->isAncestorOf(focused))
        return;
    if (listShown) {
        for (FileRowView *row : rows()) {
            if (row->isAncestorOf(focused) && keepsRow(row))
                return;
        }
    }
    // A focused widget that is hidden or deleted hands the focus to the next
    // one in the chain, which the page scrolls to: the Upload buttons, far
    // below where the user was. The list holds it meanwhile.
    const QList<FileRowView *> shown = rows();
    for (int i = 0; i < shown.size(); ++i) {
        FileRowView *row = shown.at(i);
        if (!row->isAncestorOf(focused))
            continue;
        m_refocusRow = i;
        m_refocusKeys = {row->item().key};
        m_refocusPlace = m_rowsPlace;
        m_refocusPath = m_rowsPath;
        m_refocusStop = focused == row                  ? RowStop::row
                        : focused == row->openButton()   ? RowStop::open
                        : focused == row->renameButton() ? RowStop::rename
                                                         : RowStop::remove;
        // The user took the focus back into the list since an action began.
        m_refocusForAction = false;
        break;
    }
    setFocus(Qt::OtherFocusReason);
}

int FileListSection::keepFocusAt(const R2FileItem &item, bool forRename)
{
    const QList<FileRowView *> shown = rows();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i)->item().key != item.key)
            continue;
        m_refocusRow = i;
        m_refocusKeys = {item.key};
        m_refocusPlace = m_rowsPlace;
        m_refocusPath = m_rowsPath;
        m_refocusStop = forRename ? RowStop::rename : RowStop::remove;
        m_refocusForAction = true;
        setFocus(Qt::OtherFocusReason);
        m_focusAction = ++m_lastFocusAction;
        if (forRename)
            m_renamings.insert(m_focusAction, {item.key, aimFor(item.key)});
        return m_focusAction;
    }
    return 0;
}

void FileListSection::actionEnded(int action, const QString &key)
{
    // Renamed, the entry is what its row was: a pointer at rest that aimed
    // at the row before aims at the row its new name has.
    if (const auto renaming = m_renamings.constFind(action); renaming != m_renamings.cend()) {
        const Renaming renamed = *renaming;
        m_renamings.erase(renaming);
        if (renamed.key != key) {
            m_aims.remove(renamed.key);
            m_aims.insert(key, renamed.aim);
            for (FileRowView *row : rows()) {
                if (row->item().key == key)
                    row->setAim(renamed.aim);
            }
        }
    }
    // Only the action the focus waits for now gives it back.
    if (action == 0 || action != m_focusAction)
        return;
    m_focusAction = 0;
    if (!std::exchange(m_refocusForAction, false))
        return;
    if (!m_refocusKeys.contains(key))
        m_refocusKeys.prepend(key);
    giveBackFocus();
}

void FileListSection::giveBackFocus()
{
    if (m_refocusRow < 0)
        return;
    const int index = std::exchange(m_refocusRow, -1);
    const QStringList keys = std::exchange(m_refocusKeys, {});
    // Unless the user has put the focus elsewhere since.
    if (window()->focusWidget() != this)
        return;
    const QList<FileRowView *> shown = rows();
    // The folder's last entry went.
    if (!m_scroll->isVisible() || shown.isEmpty()) {
        focusBeforeList();
        return;
    }
    // The entry's own row wherever the order puts it now (the same one after
    // a failed action, the renamed one after a rename); once it is gone, the
    // row that came where it was: the next one after a delete.
    // Another folder listed since: its rows have nothing to do with the one
    // held, whatever their place. The focus goes to a row itself, where a
    // key changes nothing, not to a button that stands where the held one
    // stood: the gone folder's neighbour where the list left a folder that
    // went with its last entry, else (a folder opened from its row) the
    // first entry's. Another store or bucket listed since: none of its rows
    // is where the user was, and no key pressed next is meant for one.
    if (const QString held = std::exchange(m_refocusPlace, {}); held != folderPlace()) {
        if (held != placeOf(m_refocusPath)) {
            focusBeforeList();
            return;
        }
        FileRowView *beside = rowBesideGone(m_refocusPath);
        FileRowView *target = beside ? beside : shown.constFirst();
        target->setFocus(Qt::OtherFocusReason);
        FocusRings::showFocus();
        return;
    }
    FileRowView *row = nullptr;
    for (const QString &key : keys) {
        for (FileRowView *candidate : shown) {
            if (candidate->item().key == key) {
                row = candidate;
                break;
            }
        }
        if (row)
            break;
    }
    // The entry gone, the row that came in its place has its own Delete
    // where the pressed one was: the focus goes to the row, where a key
    // pressed next deletes nothing.
    const bool gone = !row;
    if (!row)
        row = shown.at(std::min<int>(index, int(shown.size()) - 1));
    QWidget *stop = m_refocusStop == RowStop::row || (gone && m_refocusStop == RowStop::remove)
                        ? static_cast<QWidget *>(row)
                    : m_refocusStop == RowStop::open   ? row->openButton()
                    : m_refocusStop == RowStop::rename ? row->renameButton()
                                                       : nullptr;
    if (!stop || stop->isHidden())
        stop = row->deleteButton();
    stop->setFocus(Qt::OtherFocusReason);
    // Moved there by the list, not by the user: shown, so that a key pressed
    // next is not pressed on a control the user did not see coming.
    FocusRings::showFocus();
    bringFocusIntoSight();
}

void FileListSection::focusBeforeList()
{
    // No row to come back to: the control before the list, in sight, rather
    // than a hidden list that hands the focus on later to whatever comes next.
    for (QWidget *w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain()) {
        if (w->window() == window() && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            FocusRings::showFocus();
            return;
        }
    }
    clearFocus();
}

void FileListSection::bringFocusIntoSight()
{
    if (!m_rowsHost->isAncestorOf(QApplication::focusWidget()))
        return;
    // The list moved it there as an action ended, not at a key of the user's.
    kit::bringIntoSight(m_scroll, kit::SightCause::later, [list = QPointer(this)] {
        if (list)
            list->scrollToFocus();
    });
}

void FileListSection::scrollToFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (!m_scroll->isVisible() || !m_rowsHost->isAncestorOf(focused))
        return;
    // The row whole, not its button alone: its name says what the button acts on.
    QWidget *row = focused;
    while (row->parentWidget() != m_rowsHost)
        row = row->parentWidget();
    // Where the list is is decided now: a place kept from before the rebuild is not taken back over it.
    m_placeToTakeBack = -1;
    kit::layOutNow(m_rowsHost);
    m_scroll->ensureWidgetVisible(row, 0, 0);
}

FileListSection::State FileListSection::state() const
{
    const bool loading = m_manager.isLoading();
    if (!loading && m_manager.needsConfiguration())
        return State::notConfigured;
    if (isFirstListing())
        return State::firstListing;
    // Listed again and failed, a folder keeps the rows its last listing
    // brought, under the failure; never listed, or with no rows to keep
    // (see refresh()), it has nothing but the failure.
    if (!loading && m_manager.listingFailure() && folderPlace() != m_lastListedFolder)
        return State::failed;
    return m_manager.files().isEmpty() ? State::empty : State::files;
}

bool FileListSection::isFirstListing() const
{
    // Read off the manager and the last listing that ended, never off what
    // the section shows: a slot on the manager's change that runs before
    // the section's own refresh gets the same answer.
    return m_manager.isLoading() && folderPlace() != m_lastListedFolder;
}

void FileListSection::refresh()
{
    const bool loading = m_manager.isLoading();
    const bool unconfigured = !loading && m_manager.needsConfiguration();
    // The folder shown, listed again (after an upload, a rename, Refresh),
    // stays as it is until its new listing replaces it: a loading line in
    // its place would shrink the card for a moment and pull up what is under it.
    const QString place = folderPlace();
    // A folder whose listing failed was not listed: the folder last listed
    // stays the one whose rows may still be shown.
    const bool failed = !loading && m_manager.listingFailure().has_value();
    if (loading)
        m_listing = true;
    else if ((std::exchange(m_listing, false) && !failed) || unconfigured)
        m_lastListedFolder = unconfigured ? QString() : place;
    // One listed empty whose listing failed since has no rows to keep under
    // the failure: it counts as never listed, so the failure is all it shows,
    // never an empty folder, and its next listing is told as its first.
    else if (failed && m_manager.files().isEmpty())
        m_lastListedFolder.clear();
    const State shown = state();
    const bool firstListing = shown == State::firstListing;
    const bool listShown = shown == State::files;
    // Rows are rebuilt only when what they show changed: the entries, or their order.
    QString signature = listedPlace();
    for (const R2FileItem &item : m_manager.files())
        signature += item.id.toString(QUuid::Id128);
    const bool rowsGo = signature != m_shownSignature;
    // Rows that go from the end of the list, the last entry going, or
    // another folder opened in the list's place with fewer of them, would
    // pull up the cards below under a pointer that has not moved: the
    // section keeps the height it has now, before anything it shows changes,
    // until the user scrolls, the window changes or the pointer moves.
    // A banner that goes gives its room back: the cards below moved down as
    // it came, and a press on what moves back under the pointer is refused.
    if ((rowsGo || (!listShown && m_scroll->isVisibleTo(this))) && isVisible()) {
        m_heldHeight = std::max(m_heldHeight, height() - m_bannerRoomInHeight);
        updateGeometry();
    }
    holdFocusOfGoingRows(!listShown || rowsGo, listShown);
    const bool emptyShown = shown == State::empty;
    // Fitted before it shows: shown first, it would be laid out in its own height.
    fitEmptyState(emptyShown);
    // What goes is hidden before what comes shows: a widget shown lays its
    // parent out at once, and with both counted the section would grow for
    // a moment (the loading line over the whole list) and keep that height.
    const std::pair<QWidget *, bool> parts[] = {{m_sortBar, listShown},  {m_loading, firstListing},
                                                {m_scroll, listShown},   {m_empty, emptyShown},
                                                {m_notConfigured, unconfigured}};
    for (const bool showing : {false, true}) {
        for (const auto &[part, shows] : parts) {
            if (shows == showing)
                part->setVisible(shows);
        }
    }
    refreshSortButton();

    if (rowsGo) {
        m_shownSignature = signature;
        rebuildRows();
    }
    // A failure is told once, where the user looks: at the row of the entry
    // it concerns (a refused rename or delete), else in the banner, for
    // those that concern no row shown (a listing, an entry gone meanwhile).
    const bool here = m_manager.errorPlace() == FileUploadSectionManager::ErrorPlace::files && !unconfigured;
    const QString subject = here ? m_manager.errorSubject() : QString();
    bool toldAtRow = false;
    for (FileRowView *row : rows()) {
        const bool its = listShown && !subject.isEmpty() && row->item().key == subject;
        row->setProblem(its ? m_manager.errorMessage() : std::nullopt);
        toldAtRow = toldAtRow || its;
        showUnderway(row);
    }
    // The listing's own failure stays told, with its Try Again, until the
    // folder is listed again: it is all the list shows meanwhile.
    m_banner->setRetryText(failed ? tr("Try Again") : QString());
    m_banner->setMessage(failed && !unconfigured ? m_manager.listingFailure()
                         : here && !toldAtRow     ? m_manager.errorMessage()
                                                  : std::nullopt);
    if (m_focusAtRetry && !loading) {
        m_focusAtRetry = false;
        if (hasFocus()) {
            // Failed again: back on Try Again. Listed: the first row, or the
            // control before the list when the folder is empty.
            if (failed && !unconfigured)
                m_banner->retryButton()->setFocus(Qt::OtherFocusReason);
            else if (listShown && !rows().isEmpty())
                rows().constFirst()->setFocus(Qt::OtherFocusReason);
            else
                focusBeforeList();
            FocusRings::showFocus();
        }
    }
    // A failure told at a row without a size or date line gives it one.
    fitListHeight();
    // The held focus goes back once what it waits for has come: the rows of
    // the listing that followed, or the failure that ended the action
    // without one. The list stays in view while its folder is listed again,
    // so its being shown says nothing about that.
    // A focus held for an action waits for that action's own end instead.
    // A folder opened is not listed yet as its path changes: the rows shown
    // then are the last folder's.
    if (!m_refocusForAction && !loading && (place == m_lastListedFolder || unconfigured || failed) &&
        (rowsGo || m_manager.errorMessage() || unconfigured))
        giveBackFocus();
}

void FileListSection::showUnderway(FileRowView *row) const
{
    using Action = FileUploadSectionManager::EntryAction;
    const std::optional<Action> action = m_manager.actionOn(row->item().key);
    row->setUnderway(!action                      ? std::nullopt
                     : *action == Action::renaming ? std::optional<QString>(tr("Renaming…"))
                                                   : std::optional<QString>(tr("Deleting…")));
}

void FileListSection::chainFocus(const QList<FileRowView *> &added, QWidget *previous)
{
    // Rows are made after the controls below the list, and the rows' host
    // has a focus chain of its own: in the window's they come right after the
    // list, each row and then its buttons, in the order shown.
    for (FileRowView *row : added) {
        QWidget *firstButton = row->openButton() ? static_cast<QWidget *>(row->openButton()) : row->renameButton();
        // Moved as a whole, its labels with it: left behind at the end of the
        // window's chain, the labels of every row built would pile up there,
        // and each row added would be moved past all of them. A row with a
        // child as its focus proxy moves as one; the focused row keeps its
        // focus and moves stop by stop.
        const bool whole = firstButton && !row->hasFocus();
        if (whole) {
            row->setFocusProxy(firstButton);
            QWidget::setTabOrder(previous, row);
            row->setFocusProxy(nullptr);
        }
        for (QWidget *next : {static_cast<QWidget *>(row), static_cast<QWidget *>(row->openButton()),
                              static_cast<QWidget *>(row->renameButton()), static_cast<QWidget *>(row->deleteButton())}) {
            if (!next)
                continue;
            if (!whole)
                QWidget::setTabOrder(previous, next);
            next->installEventFilter(this);
            previous = next;
        }
    }
}

bool FileListSection::eventFilter(QObject *watched, QEvent *event)
{
    // Reached by the keyboard, a row is scrolled whole into the list's view,
    // also from below the list (Backtab), which the list does not see coming.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *row = qobject_cast<QWidget *>(watched);
        while (row && row->parentWidget() != m_rowsHost)
            row = row->parentWidget();
        // Backtab from below the list comes to the last row built, while
        // the folder has more: the list holds the focus while they are
        // built, a batch a turn (thousands at once would hold the window
        // still), and it goes on to the last.
        auto *fileRow = qobject_cast<FileRowView *>(row);
        if (reason == Qt::BacktabFocusReason && m_built < m_displayed.size() && fileRow &&
            watched == fileRow->deleteButton() && fileRow == rows().constLast()) {
            if (!std::exchange(m_buildingToLastRow, true)) {
                m_movesWhileBuilding = 0;
                QTimer::singleShot(0, this, &FileListSection::buildTowardLastRow);
            }
            setFocus(Qt::OtherFocusReason);
            return QWidget::eventFilter(watched, event);
        }
        if (row && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            kit::bringIntoSight(m_scroll, kit::SightCause::key, [scroll = QPointer(m_scroll), row = QPointer(row)] {
                if (scroll && row)
                    scroll->ensureWidgetVisible(row, 0, 0);
            });
    }
    return QWidget::eventFilter(watched, event);
}

void FileListSection::buildTowardLastRow()
{
    // The user took the focus elsewhere meanwhile: the rest waits for the list to scroll.
    if (!m_buildingToLastRow || QApplication::focusWidget() != this) {
        m_buildingToLastRow = false;
        return;
    }
    if (m_built < m_displayed.size())
        appendRows(kRowBatch);
    if (m_built < m_displayed.size() && m_scroll->isVisible()) {
        QTimer::singleShot(0, this, &FileListSection::buildTowardLastRow);
        return;
    }
    m_buildingToLastRow = false;
    const int moves = std::exchange(m_movesWhileBuilding, 0);
    const QList<FileRowView *> built = rows();
    if (!m_scroll->isVisible() || built.isEmpty())
        return;
    // Laid out now, not on the next turn: the last row is scrolled to where
    // it will be, not where the rows built so far end.
    kit::layOutNow(m_rowsHost);
    built.constLast()->deleteButton()->setFocus(Qt::BacktabFocusReason);
    // The Tab and Backtab keys pressed while the rows were built go on from there.
    for (int i = 0; i < std::abs(moves); ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        QKeyEvent press(QEvent::KeyPress, moves < 0 ? Qt::Key_Backtab : Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &press);
    }
}

bool FileListSection::focusNextPrevChild(bool next)
{
    // While the rows toward the last are built, the list holds the focus:
    // a Tab or Backtab then is kept for when the last row has it.
    if (m_buildingToLastRow && QApplication::focusWidget() == this) {
        m_movesWhileBuilding += next ? 1 : -1;
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

QString FileListSection::folderPlace() const
{
    return placeOf(m_manager.currentPath());
}

QString FileListSection::placeOf(const QString &path) const
{
    // The store the listing came from, not what the settings screen shows unsaved.
    const R2Configuration store = m_manager.sharedManager().r2Service().configuration().value_or(R2Configuration{});
    return store.endpoint + u'\n' + store.bucketName + u'\n' + path;
}

FileRowView *FileListSection::rowBesideGone(const QString &path) const
{
    const QString current = m_manager.currentPath();
    const QString inside = current.isEmpty() ? QString() : current + u'/';
    if (!path.startsWith(inside) || path.size() <= inside.size())
        return nullptr;
    const QList<FileRowView *> shown = rows();
    if (shown.isEmpty())
        return nullptr;
    // Where it stood is where the list's order puts it among what is left.
    R2FileItem gone;
    gone.name = path.mid(inside.size()).section(u'/', 0, 0);
    gone.key = inside + gone.name + u'/';
    gone.isFolder = true;
    for (FileRowView *row : shown) {
        if (m_manager.compareFiles(gone, row->item()))
            return row;
    }
    return shown.constLast();
}

QString FileListSection::listedPlace() const
{
    return folderPlace() + u'\n' + QString::number(int(m_manager.sortOption())) + (m_manager.isAscending() ? u'+' : u'-');
}

QSize FileListSection::minimumSizeHint() const
{
    // Raised by the height held, never below what the rows need: a minimum
    // set on the widget would stand for its layout's and let the page
    // squeeze the list.
    QSize size = QWidget::minimumSizeHint();
    if (m_heldHeight > 0)
        size.setHeight(std::max(size.height(), m_heldHeight + bannerRoom()));
    return size;
}

void FileListSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bannerRoomInHeight = bannerRoom();
}

int FileListSection::bannerRoom() const
{
    return m_banner->isVisibleTo(this) ? m_banner->sizeHint().height() + layout()->spacing() : 0;
}

void FileListSection::releaseHeldHeight()
{
    if (m_heldHeight == 0)
        return;
    m_heldHeight = 0;
    fitEmptyState(m_empty->isVisibleTo(this));
    updateGeometry();
}

void FileListSection::fitEmptyState(bool shown)
{
    // In place of the rows that went, it takes the height they leave, not
    // its own: the cards below stay where they were. Its room around the
    // folder gives way first.
    QLayout *column = m_empty->layout();
    int top = kEmptyStateMargin;
    int bottom = kEmptyStateMargin;
    if (m_heldHeight > 0 && shown) {
        const QMargins margins = column->contentsMargins();
        const int spare = std::max(0, m_heldHeight - (column->sizeHint().height() - margins.top() - margins.bottom()));
        top = std::min(kEmptyStateMargin, spare / 2);
        bottom = std::min(kEmptyStateMargin, spare - top);
    }
    if (column->contentsMargins() == QMargins(0, top, 0, bottom))
        return;
    column->setContentsMargins(0, top, 0, bottom);
    // Now, not with the next layout pass: the section is laid out before it.
    m_empty->updateGeometry();
}

void FileListSection::rebuildRows()
{
    m_displayed = m_manager.sortedFiles();
    // The same folder in the same order listed again (after a rename or a
    // delete) shows the rows it showed; another one starts at its top.
    const QString place = listedPlace();
    const bool samePlace = place == m_shownPlace;
    m_shownPlace = place;
    m_rowsPlace = folderPlace();
    m_rowsPath = m_manager.currentPath();
    // Names are kept for the entries listed; another place's are other entries.
    QHash<QString, QString> aims;
    if (samePlace) {
        for (const R2FileItem &item : std::as_const(m_displayed)) {
            if (const auto aim = m_aims.constFind(item.key); aim != m_aims.cend())
                aims.insert(item.key, *aim);
        }
    }
    m_aims.swap(aims);
    m_reusable.clear();
    for (FileRowView *row : rows()) {
        m_rowsLayout->removeWidget(row);
        if (samePlace) {
            // One row for a key: another shown under it would stay on screen.
            if (FileRowView *other = m_reusable.take(row->item().key))
                retire(other);
            m_reusable.insert(row->item().key, row);
        }
        else
            retire(row);
    }
    const int shownValue = m_shownValue;
    const int count = samePlace ? rowsBuiltAgain() : kRowBatch;
    m_built = 0;
    appendRows(count);
    for (FileRowView *row : std::as_const(m_reusable))
        retire(row);
    m_reusable.clear();
    // The new rows' range comes with the next layout: the place is taken back then.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int value = samePlace ? shownValue : 0;
    m_placeToTakeBack = value > bar->maximum() ? value : -1;
    bar->setValue(value);
    // The place of the rows built now, also while the list is hidden for a
    // first listing: the rows of the listing that follows take it.
    m_shownValue = value;
}

void FileListSection::appendRows(int count)
{
    const QString endpoint =
        m_manager.sharedManager().r2Service().configuration().value_or(R2Configuration{}).endpoint;
    const int end = std::min<int>(m_built + count, m_displayed.size());
    // The stop the batch follows in the focus chain: the last row's last, or the list.
    QWidget *previous = m_scroll;
    if (m_rowsLayout->count() > 0) {
        if (auto *last = qobject_cast<FileRowView *>(m_rowsLayout->itemAt(m_rowsLayout->count() - 1)->widget()))
            previous = last->deleteButton();
    }
    QList<FileRowView *> added;
    added.reserve(end - m_built);
    // Each row shown lays the whole list out again at once: held back
    // while the batch is added, the list is laid out once for all of them.
    m_rowsLayout->setEnabled(false);
    for (; m_built < end; ++m_built) {
        const R2FileItem &item = m_displayed.at(m_built);
        FileRowView *row = m_reusable.take(item.key);
        if (row && !sameEntry(row->item(), item)) {
            retire(row);
            row = nullptr;
        }
        if (!row) {
            row = new FileRowView(item, endpoint, m_network, m_rowsHost);
            row->setAim(aimFor(item.key));
            connect(row, &FileRowView::openRequested, this, &FileListSection::openRequested);
            connect(row, &FileRowView::renameRequested, this, &FileListSection::renameRequested);
            connect(row, &FileRowView::deleteRequested, this, &FileListSection::deleteRequested);
        }
        showUnderway(row);
        m_rowsLayout->addWidget(row);
        added.append(row);
        // Now, not a turn later: a key pressed meanwhile goes on to it, not
        // past the list to what comes below it.
        row->show();
    }
    m_rowsLayout->setEnabled(true);
    // The list's range grows with the rows now: a key that moves on to one
    // of them scrolls to where it stands.
    kit::layOutNow(m_rowsHost);
    chainFocus(added, previous);
    fitListHeight();
}

void FileListSection::fitListHeight()
{
    // The list is as tall as its rows, up to 400; longer lists scroll inside the card.
    const int height = m_rowsHost->sizeHint().height();
    m_scroll->setFixedHeight(std::min(400, height));
    static_cast<RowsArea *>(m_scroll)->setScrolls(height > 400);
}

} // namespace tessaro
