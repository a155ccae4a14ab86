#include "file_upload_view.h"

#include "confirmation_question.h"
#include "console.h"
#include "default_r2_storage_service.h"
#include "error_banner.h"
#include "file_list_section.h"
#include "file_upload_section_manager.h"
#include "focus_ring.h"
#include "key_hand_over.h"
#include "kit_style.h"
#include "modern_detail_view.h"
#include "name_prompt_dialog.h"
#include "object_names.h"
#include "panel_widget.h"
#include "pointer_anchor.h"
#include "r2_manager.h"
#include "section_card.h"
#include "taken_name_question.h"
#include "unbroken_name.h"
#include "stacking_row_layout.h"
#include "still_pointer_guard.h"
#include "symbols.h"
#include "theme.h"
#include "upload_options_view.h"
#include "upload_progress_row.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QShortcut>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroSignal>
#include <QCoroTask>

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// Files not sent (waiting, or ended before their turn) shown as rows before
// the rest are counted in one line; the same for files uploaded, the latest
// kept. A folder of thousands of files keeps a card of a few dozen rows.
constexpr qsizetype kUnsentRowsShown = 20;
constexpr qsizetype kUploadedRowsShown = 5;
constexpr int kProgressRefreshMs = 200;
// "Delete …?": the name whole where the widest line the box may take holds
// it, else cut in the middle to that line. How wide the box grows is the
// box's own decision, made as it shows, so the name is fitted after it.
class DeleteQuestion final : public QMessageBox {
public:
    DeleteQuestion(const QString &title, const QString &question, const QString &name, QWidget *parent)
        : QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::NoButton, parent)
        , m_question(question)
        , m_name(name)
    {
        setText(withUnbrokenName(question, name, fontMetrics(), QWIDGETSIZE_MAX));
        // Delete reads as what it does; Cancel, the safe answer Enter and
        // Escape give, is plain: a standard Cancel would carry the style's
        // red cross, the look of the answer that destroys.
        QPushButton *cancel = addButton(FileUploadView::tr("Cancel"), QMessageBox::RejectRole);
        // Never the default, not even while it has the focus: Enter on it
        // keeps the file, only a press on purpose deletes.
        m_delete = kit::addDestructiveAnswer(this, FileUploadView::tr("Delete"), cancel);
        // The box's own grid puts its buttons right under the text.
        if (auto *buttons = findChild<QDialogButtonBox *>(); buttons && layout()) {
            const int spacing = std::max(0, layout()->spacing());
            buttons->setContentsMargins(0, std::max(0, kRoomAboveAnswers - spacing), 0, 0);
        }
    }

    QPushButton *deleteButton() const { return m_delete; }

    QLabel *textLabel() const
    {
        for (QLabel *label : findChildren<QLabel *>()) {
            if (label->text() == text())
                return label;
        }
        return nullptr;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QLabel *label = textLabel();
        if (!label)
            return;
        if (layout())
            layout()->activate();
        const int width = label->contentsRect().width();
        if (holdsNameOnOneLine(label->text(), label->font(), width))
            return;
        setText(withUnbrokenName(m_question, m_name, label->fontMetrics(), width));
    }

private:
    // Whether `text`, laid out at `width` as a wrapping label lays it out,
    // has no line that starts inside the name.
    bool holdsNameOnOneLine(const QString &text, const QFont &font, int width) const
    {
        const qsizetype from = m_question.indexOf(QLatin1String("%1"));
        if (from < 0)
            return true;
        const qsizetype to = from + text.size() - (m_question.size() - 2);
        QTextLayout lines(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        lines.setTextOption(option);
        bool whole = true;
        lines.beginLayout();
        for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
            line.setLineWidth(width);
            if (line.textStart() > from && line.textStart() < to)
                whole = false;
        }
        lines.endLayout();
        return whole;
    }

    QString m_question;
    QString m_name;
    QPushButton *m_delete = nullptr;
};

QPushButton *navigationButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(Symbols::icon(symbol, theme::color(ColorRole::Blue)), title, parent);
    button->setFont(kit::font(TextStyle::Caption, QFont::Medium));
    button->setIconSize(QSize(12, 12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A folder name cut in the middle where the page shows it in a line of its
// own making (breadcrumb, location): a long name must not widen the page.
QString shortened(const QString &name)
{
    constexpr qsizetype kKept = 18;
    if (name.size() <= 2 * kKept + 4)
        return name;
    return name.left(kKept) + QChar(0x2026) + name.right(kKept);
}

// Starts a browser action; the action reports its own outcome in the state.
void start(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

} // namespace

FileUploadView::FileUploadView(R2Manager &sharedManager, QWidget *parent)
    : QWidget(parent)
    , m_sharedManager(sharedManager)
    , m_network(new QNetworkAccessManager(this))
    , m_fileManager(new FileUploadSectionManager(sharedManager, this))
    , m_progressRefresh(new QTimer(this))
    , m_moveRefresh(new QTimer(this))
{
    // Bars move at the pace of frames, not of the network's reports.
    m_moveRefresh->setSingleShot(true);
    m_moveRefresh->setInterval(33);
    connect(m_moveRefresh, &QTimer::timeout, this, [this] {
        const QSet<QUuid> moved = std::exchange(m_movedRecords, {});
        for (const QUuid &id : moved) {
            UploadProgressRow *row = m_rowsByRecord.value(id);
            const UploadProgress *progress = m_sharedManager.r2Service().record(id);
            if (row && progress && row->record().state == progress->state && row->record() != *progress)
                row->setRecord(*progress);
        }
    });
    m_progressRefresh->setSingleShot(true);
    connect(m_progressRefresh, &QTimer::timeout, this, &FileUploadView::refreshProgress);
    // Ahead of every part of the page that changes with the folder's state,
    // the list's own included.
    connect(m_fileManager, &FileUploadSectionManager::changed, this, &FileUploadView::holdWhatIsUnderThePointer);
    setObjectName(QStringLiteral("fileUploadView"));
    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(20, 0, 20, 0);
    cards->setSpacing(20);

    // Navigation: breadcrumb, then Up, Refresh and New Folder.
    auto *navigation = new QWidget;
    auto *navColumn = new QVBoxLayout(navigation);
    navColumn->setContentsMargins(0, 8, 0, 8);
    navColumn->setSpacing(12);
    m_breadcrumb = new QHBoxLayout;
    m_breadcrumb->setSpacing(8);
    navColumn->addLayout(m_breadcrumb);
    auto *buttons = new kit::StackingRowLayout;
    buttons->setSpacing(12);
    m_up = navigationButton(tr("Up"), QStringLiteral("arrow.up"), navigation);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_refresh = navigationButton(tr("Refresh"), QStringLiteral("arrow.clockwise"), navigation);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    // It says "Refreshing…" while the folder shown is listed again, in the
    // width the longer word takes: New Folder beside it stays where it is.
    m_refresh->setText(tr("Refreshing…"));
    const int busyWidth = m_refresh->sizeHint().width();
    m_refresh->setText(tr("Refresh"));
    m_refresh->setMinimumWidth(std::max(busyWidth, m_refresh->sizeHint().width()));
    m_newFolder = navigationButton(tr("New Folder"), QStringLiteral("folder.badge.plus"), navigation);
    m_newFolder->setObjectName(QStringLiteral("newFolderButton"));
    buttons->addWidget(m_up);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_newFolder);
    buttons->addStretch(1);
    navColumn->addLayout(buttons);
    m_navigationError = new ErrorBanner(navigation);
    m_navigationError->setObjectName(QStringLiteral("navigationErrorBanner"));
    navColumn->addWidget(m_navigationError);
    m_navigationCard = makeSectionCard(tr("Navigation"), QString(), QStringLiteral("folder"),
                                       theme::color(ColorRole::Blue), navigation);
    cards->addWidget(m_navigationCard);

    auto *progress = new QWidget;
    auto *progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(8);
    // A note that comes under the rows as a batch ends makes the column taller
    // at once: laid out in the height it had until the card makes room, it
    // would squeeze the rows above for a frame, and what stands under them.
    progressColumn->setSizeConstraint(QLayout::SetMinimumSize);
    // Its place is kept while the card shows, and it shows only while
    // something runs: nothing moves when a batch starts or ends, and no
    // control that does nothing looks as if it would.
    m_stopUploads = navigationButton(tr("Stop Uploads"), QStringLiteral("stop.fill"), progress);
    m_stopUploads->setObjectName(QStringLiteral("stopUploadsButton"));
    m_stopUploads->setToolTip(tr("Stop the running upload and every file still waiting"));
    QSizePolicy keptPlace = m_stopUploads->sizePolicy();
    keptPlace.setRetainSizeWhenHidden(true);
    m_stopUploads->setSizePolicy(keptPlace);
    m_stopUploads->hide();
    m_progressRows = new QVBoxLayout;
    m_progressRows->setContentsMargins(0, 0, 0, 0);
    m_progressRows->setSpacing(8);
    progressColumn->addLayout(m_progressRows);
    // A large folder waits in one line under the first of its files: a row
    // for each of thousands of files would hold the window for seconds.
    m_moreWaiting = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), progress);
    m_moreWaiting->setObjectName(QStringLiteral("moreWaitingLine"));
    m_moreWaiting->hide();
    progressColumn->addWidget(m_moreWaiting);
    // What a batch left out is said under its rows, where Stop was pressed
    // and the rows were watched; it grows downwards and moves nothing above.
    m_uploadError = new ErrorBanner(progress);
    m_uploadError->setObjectName(QStringLiteral("uploadErrorBanner"));
    m_uploadError->setMaximumTextLines(12);
    progressColumn->addWidget(m_uploadError);
    // What the user cancelled is no failure: told in grey, beside the
    // failures. Of the two, the one of the newer batch stands under the
    // rows, which are that batch's, as each note names its newest batch first.
    m_cancelledNote = new ErrorBanner(progress, ErrorBanner::Tone::note);
    m_cancelledNote->setObjectName(QStringLiteral("cancelledUploadsNote"));
    m_cancelledNote->setMaximumTextLines(12);
    progressColumn->addWidget(m_cancelledNote);
    m_progressCard = makeSectionCard(tr("Upload Progress"), tr("Ongoing file uploads"),
                                     QStringLiteral("arrow.up.circle"), theme::color(ColorRole::Green), progress);
    // Stop goes in the card's header, beside the line that says whether
    // anything runs: a line of its own would stand empty under "No uploads
    // running", and the header is as tall with it as without it.
    addSectionCardAccessory(m_progressCard, m_stopUploads);

    m_fileList = new FileListSection(*m_fileManager, m_network);
    m_filesCard = makeSectionCard(tr("Files & Folders"), QString(), QStringLiteral("list.bullet"),
                                  theme::color(ColorRole::Purple), m_fileList);
    cards->addWidget(m_filesCard);

    auto *actions = new QWidget;
    auto *actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(12);
    m_uploadOptions = new UploadOptionsView;
    actionsColumn->addWidget(m_uploadOptions);
    m_actionsCard = makeSectionCard(tr("Upload Actions"), tr("Add files and folders to your R2 storage"),
                                    QStringLiteral("plus.circle"), theme::color(ColorRole::Green), actions);
    cards->addWidget(m_actionsCard);
    // Last, under the upload buttons: it shows up and grows as a batch is
    // chosen there, and pushes nothing down under the pointer.
    cards->addWidget(m_progressCard);
    // A card that comes or grows (the progress card, as a batch starts) makes
    // the cards taller at once. Laid out in the height they had until the
    // page makes room, they would squeeze the list for a moment and pull the
    // upload buttons up.
    cards->setSizeConstraint(QLayout::SetMinimumSize);

    auto *page =
        new kit::ModernDetailView(tr("R2 File Storage"), tr("Upload and manage files in your Cloudflare R2 bucket"),
                                  QStringLiteral("icloud.and.arrow.up"), content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    m_page = page;
    // The height the file list keeps as its rows go is the page's hold on
    // what lies under a pointer at rest: it lasts as long as the page's
    // anchor holds (see refresh()), and until the user scrolls the page.
    connect(page->verticalScrollBar(), &QScrollBar::actionTriggered, m_fileList,
            &FileListSection::releaseHeldHeight);
    connect(page->pointerAnchor(), &kit::PointerAnchor::letGo, m_fileList, &FileListSection::releaseHeldHeight);
    // A page the user scrolled, by the wheel too, with the pointer where it
    // came to rest as the page showed, is one they look at and aim into.
    connect(page->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_scrolledSinceShow = true; });
    // The page's refresh action, beside the Refresh button.
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    connect(reload, &QShortcut::activated, m_refresh, &QPushButton::click);
    connect(m_up, &QPushButton::clicked, this, [this] { start(m_fileManager->navigateUp()); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { start(m_fileManager->loadFiles()); });
    connect(m_newFolder, &QPushButton::clicked, this, &FileUploadView::showNewFolderDialog);
    connect(m_fileList, &FileListSection::openRequested, this,
            [this](const R2FileItem &item) { start(m_fileManager->openFolder(item)); });
    connect(m_fileList, &FileListSection::renameRequested, this, &FileUploadView::showRenameDialog);
    connect(m_fileList, &FileListSection::deleteRequested, this,
            [this](const R2FileItem &item) { start(confirmAndDelete(item)); });
    connect(m_uploadOptions, &UploadOptionsView::uploadFilesRequested, this, &FileUploadView::openFileImporter);
    connect(m_uploadOptions, &UploadOptionsView::uploadFolderRequested, this, &FileUploadView::openFolderImporter);
    connect(m_fileList, &FileListSection::settingsRequested, this, &FileUploadView::settingsRequested);
    connect(m_fileList, &FileListSection::retryRequested, this, [this] { start(m_fileManager->loadFiles()); });
    connect(m_navigationError, &ErrorBanner::dismissed, m_fileManager, &FileUploadSectionManager::clearErrorMessage);
    connect(m_uploadError, &ErrorBanner::dismissed, m_fileManager, &FileUploadSectionManager::dismissUploadReport);
    connect(m_cancelledNote, &ErrorBanner::dismissed, m_fileManager,
            &FileUploadSectionManager::dismissCancelledReport);
    // What the user ended shows as ended at once.
    connect(m_stopUploads, &QPushButton::clicked, this, [this] {
        m_fileManager->stopUploads();
        refreshProgress();
    });
    connect(m_fileManager, &FileUploadSectionManager::changed, this, &FileUploadView::refresh);
    connect(&m_sharedManager, &R2Manager::loaded, this, &FileUploadView::refresh);
    // Uploads and their report are the service's: they run on and are kept
    // while this screen is not shown, and it shows them as they are.
    DefaultR2StorageService &service = m_sharedManager.r2Service();
    connect(&service, &DefaultR2StorageService::uploadProgressesChanged, this, &FileUploadView::onProgressesChanged);
    connect(&service, &DefaultR2StorageService::uploadRecordChanged, this, &FileUploadView::refreshRecord);
    connect(&service, &DefaultR2StorageService::notUploadedChanged, this, &FileUploadView::refreshReport);
    // Settings removed elsewhere: the folder shown is no longer the store's
    // word, and the page says that no store is set up.
    connect(&service, &DefaultR2StorageService::configurationChanged, this, [this] {
        if (!m_sharedManager.r2Service().configuration() && m_loadedOnce)
            start(m_fileManager->loadFiles());
    });
    refresh();
}

FileUploadView::~FileUploadView()
{
    // Actions already started finish on their own; the state they write to
    // stays until the last of them ends.
    m_fileManager->disconnect(this);
    m_fileManager->releaseWhenIdle();
}

void FileUploadView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pointerAtShow = QCursor::pos();
    m_scrolledSinceShow = false;
    // What went wrong while the screen was away is read here now, if the
    // page can show it.
    markReportSeen();
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        start(m_fileManager->loadFiles());
    }
}

void FileUploadView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Another size lays the page out anew: the list as tall as what it shows.
    m_fileList->releaseHeldHeight();
}

void FileUploadView::holdWhatIsUnderThePointer()
{
    // A page that came under a pointer at rest (opened by the keyboard, a
    // window opening under it) opens at its top as its listing comes in:
    // the user has not aimed at anything on it yet.
    if (m_page && (m_scrolledSinceShow || kit::StillPointerGuard::moved(m_pointerAtShow, QCursor::pos())))
        m_page->pointerAnchor()->holdPlace();
}

QList<QPushButton *> FileUploadView::breadcrumbButtons() const
{
    QList<QPushButton *> buttons;
    for (int i = 0; i < m_breadcrumb->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(m_breadcrumb->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

QList<UploadProgressRow *> FileUploadView::progressRows() const
{
    QList<UploadProgressRow *> rows;
    for (int i = 0; i < m_progressRows->count(); ++i) {
        if (auto *row = qobject_cast<UploadProgressRow *>(m_progressRows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void FileUploadView::refresh()
{
    holdWhatIsUnderThePointer();
    // The list has taken in the change by now, and held its height if rows
    // went. With the pointer off the page nothing rests under it: the page
    // takes the height of what it shows at once. (A pointer over the page
    // the anchor holds nothing for, as after a sheet closed over it, keeps
    // the hold until the page scrolls or changes size.)
    if (m_page && !m_page->pointerAnchor()->isWatching()) {
        QWidget *viewport = m_page->viewport();
        if (!viewport->isVisible() || !viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos())))
            m_fileList->releaseHeldHeight();
    }
    if (QLabel *subtitle = sectionSubtitle(m_navigationCard))
        subtitle->setText(tr("Current location: ") + shortened(m_fileManager->currentFolderName()));
    const qsizetype count = m_fileManager->files().size();
    const bool unconfigured = m_fileManager->needsConfiguration();
    // The count says what the list shows: nothing while the settings are
    // missing (the list says so), the folder is first listed or its listing failed.
    if (QLabel *subtitle = sectionSubtitle(m_filesCard)) {
        using State = FileListSection::State;
        const State state = m_fileList->state();
        subtitle->setText(state == State::files   ? tr("%n item(s)", nullptr, int(count))
                          : state == State::empty ? tr("No files in this location")
                                                  : QString());
        // While a folder is first listed its line keeps its room: the count
        // comes back with the rows, and the list under it stays where it is.
        QSizePolicy policy = subtitle->sizePolicy();
        policy.setRetainSizeWhenHidden(state == State::firstListing);
        subtitle->setSizePolicy(policy);
        subtitle->setVisible(!subtitle->text().isEmpty());
    }
    // Nothing can be stored before the settings are read, nor without them.
    const bool usable = m_sharedManager.isLoaded() && !unconfigured;
    m_newFolder->setEnabled(usable);
    m_uploadOptions->setEnabled(usable);
    m_actionsCard->setVisible(!unconfigured);
    m_up->setEnabled(!unconfigured && !m_fileManager->currentPath().isEmpty());
    // Without a store there is nothing to list again: the list says how to
    // set one up, and each control that needs it says why it is off.
    m_refresh->setEnabled(!unconfigured);
    const QString needsStore = unconfigured ? tr("Set up R2 storage in R2 Settings first") : QString();
    for (QPushButton *button : {m_up, m_refresh, m_newFolder})
        button->setToolTip(needsStore);
    // Refresh stays on while the folder is listed: turned off, it would hand
    // its focus on to New Folder, where the next Space opens a prompt. A
    // listing started later wins over one under way.
    // The first listing of a folder says so in the list, in place of its
    // rows; the folder shown listed again keeps its rows until the listing
    // ends, and Refresh says meanwhile that one runs, until it has ended or failed.
    const bool listingAgain = m_fileManager->isLoading() && !m_fileList->isFirstListing();
    m_refresh->setText(listingAgain ? tr("Refreshing…") : tr("Refresh"));
    // What the folder holds now is listed anew: names refused for its entries
    // before are no longer the last word.
    if (m_fileManager->isLoading())
        m_refusedRenames.clear();
    using Place = FileUploadSectionManager::ErrorPlace;
    const auto errorIn = [this, unconfigured](Place place) {
        return m_fileManager->errorPlace() == place && !unconfigured ? m_fileManager->errorMessage() : std::nullopt;
    };
    m_navigationError->setMessage(errorIn(Place::navigation));
    refreshReport();
    if (m_shownPath != m_fileManager->currentPath() || m_breadcrumb->count() == 0) {
        m_shownPath = m_fileManager->currentPath();
        rebuildBreadcrumb();
    }
    for (QPushButton *button : breadcrumbButtons())
        button->setEnabled(!unconfigured);
    refreshProgress();
}

void FileUploadView::rebuildBreadcrumb()
{
    while (QLayoutItem *item = m_breadcrumb->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const QStringList components = m_fileManager->pathComponents();
    for (int i = 0; i < components.size(); ++i) {
        if (i > 0) {
            auto *chevron = new QLabel(this);
            chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), QSize(10, 10),
                                               theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
            m_breadcrumb->addWidget(chevron);
        }
        const bool last = i == components.size() - 1;
        auto *button = new QPushButton(shortened(components.at(i)), this);
        button->setToolTip(components.at(i));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(kit::font(TextStyle::Caption, QFont::Medium));
        button->setProperty("isCurrent", last);
        // Room on every side for the focus ring, drawn inside the button:
        // without it the ring runs through the name's letters.
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 4px 6px; color: %1; }")
                .arg((last ? theme::color(ColorRole::PrimaryText) : theme::color(ColorRole::Blue)).name()));
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_fileManager->setCurrentPath(m_fileManager->pathForComponent(i));
            start(m_fileManager->loadFiles());
        });
        m_breadcrumb->addWidget(button);
    }
    m_breadcrumb->addStretch(1);
}

bool FileUploadView::reportHidden() const
{
    // Without a store the page says how to set one up, and no report.
    return m_fileManager->needsConfiguration() || !m_sharedManager.r2Service().configuration();
}

void FileUploadView::markReportSeen()
{
    // The sidebar counts what the user has not read: a report the page does
    // not show has not been read, and the count stays until it is.
    if (isVisible() && !reportHidden())
        m_sharedManager.r2Service().markNotUploadedSeen();
}

void FileUploadView::refreshReport()
{
    holdWhatIsUnderThePointer();
    const bool unconfigured = reportHidden();
    m_uploadError->setMessage(unconfigured ? std::nullopt : m_fileManager->uploadReport());
    m_cancelledNote->setMessage(unconfigured ? std::nullopt : m_fileManager->cancelledReport());
    if (auto *column = qobject_cast<QVBoxLayout *>(m_uploadError->parentWidget()->layout())) {
        const bool cancelledFirst = m_fileManager->cancelledReportIsNewer();
        if ((column->indexOf(m_cancelledNote) < column->indexOf(m_uploadError)) != cancelledFirst) {
            column->removeWidget(m_cancelledNote);
            column->insertWidget(column->indexOf(m_uploadError) + (cancelledFirst ? 0 : 1), m_cancelledNote);
        }
    }
    markReportSeen();
    m_progressCard->setVisible(m_sharedManager.r2Service().tally().rows() > 0 || !m_uploadError->isHidden() ||
                               !m_cancelledNote->isHidden());
}

void FileUploadView::refreshRecord(const QUuid &record)
{
    UploadProgressRow *row = m_rowsByRecord.value(record);
    const UploadProgress *progress = m_sharedManager.r2Service().record(record);
    if (!row || !progress || row->record() == *progress)
        return;
    // Bytes sent move its bar and nothing else; a new state may change the
    // card, and waits for the card's next refresh.
    if (row->record().state != progress->state) {
        onProgressesChanged();
        return;
    }
    m_movedRecords.insert(record);
    if (!m_moveRefresh->isActive())
        m_moveRefresh->start();
}

void FileUploadView::onProgressesChanged()
{
    const bool recordsChanged = m_sharedManager.r2Service().tally().rows() != m_shownRecordCount;
    if (recordsChanged || !m_sinceProgressRefresh.isValid() || m_sinceProgressRefresh.elapsed() >= kProgressRefreshMs)
        refreshProgress();
    else if (!m_progressRefresh->isActive())
        m_progressRefresh->start(kProgressRefreshMs - int(m_sinceProgressRefresh.elapsed()));
}

void FileUploadView::refreshProgress()
{
    holdWhatIsUnderThePointer();
    m_progressRefresh->stop();
    m_sinceProgressRefresh.start();
    const QList<UploadProgress> &allRecords = m_fileManager->uploadProgress();
    // Worked out from the service's running tally, never by going through
    // every record: a change costs the same in a batch of any size.
    const DefaultR2StorageService::Tally &tally = m_sharedManager.r2Service().tally();
    m_shownRecordCount = tally.rows();
    const bool running = tally.running() > 0;
    // Every file being sent or ended after it was sent has its row, and the
    // first few that were not (waiting, or ended before their turn) and the
    // latest few uploaded; the rest are counted in a line.
    QList<qsizetype> positions(tally.sent.cbegin(), tally.sent.cend());
    std::array<qsizetype, kUploadStateCount> unsentShown{};
    qsizetype taken = 0;
    for (auto unsent = tally.unsent.cbegin(); unsent != tally.unsent.cend() && taken < kUnsentRowsShown;
         ++unsent, ++taken) {
        positions.append(*unsent);
        ++unsentShown.at(std::size_t(allRecords.at(*unsent).state));
    }
    taken = 0;
    for (auto uploaded = tally.completed.crbegin(); uploaded != tally.completed.crend() && taken < kUploadedRowsShown;
         ++uploaded, ++taken)
        positions.append(*uploaded);
    std::sort(positions.begin(), positions.end());
    QList<const UploadProgress *> records;
    records.reserve(positions.size());
    for (const qsizetype position : std::as_const(positions))
        records.append(&allRecords.at(position));
    const auto unshownOf = [&tally, &unsentShown](UploadState state) {
        return tally.unsentCount(state) - unsentShown.at(std::size_t(state));
    };
    const qsizetype uploadedUnshown =
        qsizetype(tally.completed.size()) - std::min<qsizetype>(kUploadedRowsShown, tally.completed.size());
    const qsizetype waitingUnshown = unshownOf(UploadState::waiting);
    const qsizetype stoppedUnshown = unshownOf(UploadState::stopped);
    const qsizetype cancelledUnshown = unshownOf(UploadState::cancelled);
    const qsizetype failedUnshown = unshownOf(UploadState::failed);
    QStringList unshown;
    if (uploadedUnshown > 0)
        unshown << tr("%n more file(s) uploaded", "", int(uploadedUnshown));
    if (waitingUnshown > 0)
        unshown << tr("%n more file(s) waiting", "", int(waitingUnshown));
    if (stoppedUnshown > 0)
        unshown << tr("%n more file(s) stopped before they were sent", "", int(stoppedUnshown));
    if (cancelledUnshown > 0)
        unshown << tr("%n more file(s) cancelled before they were sent", "", int(cancelledUnshown));
    if (failedUnshown > 0)
        unshown << tr("%n more file(s) failed before they were sent", "", int(failedUnshown));
    m_moreWaiting->setText(unshown.join(QStringLiteral("; ")));
    if (m_moreWaiting->isHidden() != unshown.isEmpty())
        m_moreWaiting->setVisible(!unshown.isEmpty());
    m_progressCard->setVisible(tally.rows() > 0 || !m_uploadError->isHidden());
    if (QLabel *subtitle = sectionSubtitle(m_progressCard))
        subtitle->setText(running ? tr("Ongoing file uploads") : tr("No uploads running"));
    // A focused button that is about to go (Stop once nothing runs, a row's
    // Cancel once its file has ended or its row goes) hands its focus to the
    // card first: Qt would pass it on to the next control and scroll the
    // page to it, moving everything under the pointer.
    if (QWidget *focused = window()->focusWidget(); focused && m_progressCard->isAncestorOf(focused)) {
        bool goes = focused == m_stopUploads && !running;
        for (auto row = m_rowsByRecord.cbegin(); row != m_rowsByRecord.cend(); ++row) {
            if (static_cast<QWidget *>(row.value()->cancelButton()) != focused)
                continue;
            const auto shown = std::find_if(records.cbegin(), records.cend(),
                                            [&row](const UploadProgress *record) { return record->id == row.key(); });
            goes = shown == records.cend() || !(*shown)->isRunning();
        }
        if (goes)
            m_progressCard->setFocus(Qt::OtherFocusReason);
    }
    m_stopUploads->setEnabled(running);
    if (m_stopUploads->isHidden() == running)
        m_stopUploads->setVisible(running);
    // Each record keeps its row while it is shown: a file that ends, or a
    // row that goes at the top, leaves the other rows as they are. A row
    // whose record is no longer shown serves the next one that comes, so a
    // folder passing through the card builds a few rows, not one per file.
    QHash<QUuid, UploadProgressRow *> previous;
    previous.swap(m_rowsByRecord);
    QList<const UploadProgress *> unmatched;
    for (const UploadProgress *record : std::as_const(records)) {
        if (UploadProgressRow *row = previous.take(record->id)) {
            if (row->record() != *record)
                row->setRecord(*record);
            m_rowsByRecord.insert(record->id, row);
        } else {
            unmatched.append(record);
        }
    }
    QList<UploadProgressRow *> spare(previous.cbegin(), previous.cend());
    for (const UploadProgress *record : std::as_const(unmatched)) {
        UploadProgressRow *row = nullptr;
        if (!spare.isEmpty()) {
            row = spare.takeLast();
            row->setRecord(*record);
        } else {
            row = new UploadProgressRow(*record, m_progressCard);
            connect(row, &UploadProgressRow::cancelRequested, this, [this, row](const QUuid &id) {
                // Its ✕ goes with the file it cancels: the focus it had, or
                // that nothing had, goes to the nearest ✕ left, not to the
                // card, where the next Tab would start over at the page's top.
                QWidget *focused = window()->focusWidget();
                const bool handOn = !focused || focused == row->cancelButton() || focused == m_progressCard;
                m_fileManager->cancelUpload(id);
                refreshProgress();
                if (handOn)
                    focusNearestCancel(id);
            });
        }
        m_rowsByRecord.insert(record->id, row);
    }
    for (UploadProgressRow *gone : std::as_const(spare)) {
        m_progressRows->removeWidget(gone);
        gone->deleteLater();
    }
    QList<UploadProgressRow *> wanted;
    wanted.reserve(records.size());
    for (const UploadProgress *record : std::as_const(records))
        wanted.append(m_rowsByRecord.value(record->id));
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        QLayoutItem *item = m_progressRows->itemAt(int(i));
        if (item && item->widget() == wanted.at(i))
            continue;
        m_progressRows->removeWidget(wanted.at(i));
        m_progressRows->insertWidget(int(i), wanted.at(i));
    }
}

void FileUploadView::focusNearestCancel(const QUuid &cancelled)
{
    const QList<UploadProgressRow *> rows = progressRows();
    qsizetype at = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->record().id == cancelled)
            at = i;
    }
    const auto takes = [](UploadProgressRow *row) { return !row->cancelButton()->isHidden(); };
    QWidget *next = nullptr;
    // The row under it, else the one above it, else Stop.
    for (qsizetype i = at + 1; at >= 0 && !next && i < rows.size(); ++i)
        next = takes(rows.at(i)) ? rows.at(i)->cancelButton() : nullptr;
    for (qsizetype i = (at >= 0 ? at : rows.size()) - 1; !next && i >= 0; --i)
        next = takes(rows.at(i)) ? rows.at(i)->cancelButton() : nullptr;
    if (!next && !m_stopUploads->isHidden() && m_stopUploads->isEnabled())
        next = m_stopUploads;
    if (!next)
        return;
    next->setFocus(Qt::OtherFocusReason);
    // Moved by the page, not by the user: shown, so the next key is pressed knowingly.
    FocusRings::showFocus();
}

void FileUploadView::showNewFolderDialog()
{
    if (m_newFolderDialog)
        return;
    m_newFolderDialog =
        new NamePromptDialog(tr("Create New Folder"), tr("Folder name"), tr("Create"), m_newFolderName, this);
    NamePromptDialog *dialog = m_newFolderDialog;
    dialog->setCheck(nameCheck(true, QString()));
    connect(dialog->field(), &QLineEdit::textEdited, this, [this](const QString &text) { m_newFolderName = text; });
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        dialog->deleteLater();
        if (result != QDialog::Accepted)
            return; // the typed name stays for the next time
        const QString name = m_newFolderName;
        m_newFolderName.clear();
        start(m_fileManager->createFolder(name));
    });
    dialog->open();
}

NamePromptDialog::Check FileUploadView::nameCheck(bool forFolder, const QString &own)
{
    // A name another entry of the same kind in its folder has is refused
    // while the user still looks at the name. Only the listing of that folder
    // knows: once another one is shown, the store's answer decides. A file
    // and a folder of one name are no clash: a folder's key ends in "/".
    return [this, forFolder, own, folder = m_fileManager->currentPath()](const QString &text) {
        std::optional<QString> problem = objectNameProblem(text);
        if (problem || (!own.isEmpty() && text == own) || m_fileManager->currentPath() != folder)
            return problem;
        const QList<R2FileItem> &files = m_fileManager->files();
        const bool taken = std::any_of(files.cbegin(), files.cend(), [&text, forFolder](const R2FileItem &other) {
            return other.isFolder == forFolder && other.name == text;
        });
        if (taken)
            problem = forFolder ? tr("A folder with this name is already in this folder.")
                                : tr("A file with this name is already in this folder.");
        return problem;
    };
}

void FileUploadView::showRenameDialog(const R2FileItem &item)
{
    if (m_renameDialog)
        return;
    m_selectedFileForRename = item;
    // A name the store refused is what the user wanted: offered again, not dropped.
    m_renameText = m_refusedRenames.value(item.key, item.name);
    m_renameDialog = new NamePromptDialog(tr("Rename File"), tr("New name"), tr("Rename"), m_renameText, this);
    NamePromptDialog *dialog = m_renameDialog;
    dialog->setCheck(nameCheck(false, item.name));
    // What a rename mostly changes is the name before the extension: typing
    // replaces that and keeps the extension (".tar.gz" whole). A folder's
    // name, a name without a dot and a hidden one (".env", ".eslintrc.json")
    // are selected whole.
    const QString &offered = m_renameText;
    if (const qsizetype dot = extensionStart(offered); !item.isFolder && dot > 0 && !offered.startsWith(u'.'))
        dialog->field()->setSelection(0, int(dot));
    connect(dialog->field(), &QLineEdit::textEdited, this, [this](const QString &text) { m_renameText = text; });
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        dialog->deleteLater();
        const std::optional<R2FileItem> selected = m_selectedFileForRename;
        const QString newName = m_renameText;
        m_selectedFileForRename.reset();
        m_renameText.clear();
        if (result != QDialog::Accepted || !selected)
            return;
        start(renameKeepingFocus(*selected, newName));
    });
    dialog->open();
}

QCoro::Task<void> FileUploadView::renameKeepingFocus(R2FileItem item, QString newName)
{
    // Back to the renamed entry's row once the rename has ended, wherever
    // its new name sorts it: the key the manager answers with is the one the
    // entry has now, the old one where the rename failed.
    const QPointer<FileListSection> list = m_fileList;
    const QPointer<FileUploadView> self(this);
    FileUploadSectionManager *manager = m_fileManager;
    // Nothing to rename, nothing to send: the focus stays where the dialog gave it back.
    if (manager->renameChangesNothing(item.key, newName))
        co_return;
    m_refusedRenames.remove(item.key);
    const int action = list->keepFocusAt(item, true);
    const QString key = co_await manager->renameFile(item.key, newName);
    if (self && key == item.key)
        self->m_refusedRenames.insert(item.key, newName);
    if (list)
        list->actionEnded(action, key);
}

QCoro::Task<void> FileUploadView::deleteKeepingFocus(R2FileItem item, QStringList contents)
{
    // Not where the window would hand it on, far down the page.
    const QPointer<FileListSection> list = m_fileList;
    FileUploadSectionManager *manager = m_fileManager;
    const int action = list->keepFocusAt(item);
    if (item.isFolder)
        co_await manager->deleteFolder(item.key, std::move(contents));
    else
        co_await manager->deleteFile(item.key);
    if (list)
        list->actionEnded(action, item.key);
}

void FileUploadView::openFileImporter()
{
    if (m_fileImporter)
        return;
    m_fileImporter = new QFileDialog(this, tr("Upload Files"));
    m_fileImporter->setFileMode(QFileDialog::ExistingFiles);
    m_fileImporter->setWindowModality(Qt::WindowModal);
    m_fileImporter->setAttribute(Qt::WA_DeleteOnClose);
    openWhereLastChosen(m_fileImporter);
    connect(m_fileImporter, &QFileDialog::filesSelected, this, &FileUploadView::handleFilesChosen);
    m_fileImporter->open();
}

void FileUploadView::openFolderImporter()
{
    if (m_folderImporter)
        return;
    m_folderImporter = new QFileDialog(this, tr("Upload Folder"));
    m_folderImporter->setFileMode(QFileDialog::Directory);
    m_folderImporter->setOption(QFileDialog::ShowDirsOnly);
    m_folderImporter->setWindowModality(Qt::WindowModal);
    m_folderImporter->setAttribute(Qt::WA_DeleteOnClose);
    openWhereLastChosen(m_folderImporter);
    connect(m_folderImporter, &QFileDialog::filesSelected, this, &FileUploadView::handleFolderChosen);
    m_folderImporter->open();
}

void FileUploadView::openWhereLastChosen(QFileDialog *dialog)
{
    if (const QString folder = m_sharedManager.uploadFolder(); !folder.isEmpty())
        dialog->setDirectory(folder);
}

void FileUploadView::handleFilesChosen(const QStringList &paths)
{
    // Every file shows a waiting row from the moment it is chosen, for the
    // folder open now, also while the names are checked and another batch runs.
    if (paths.isEmpty())
        return;
    m_sharedManager.rememberUploadFolder(QFileInfo(paths.first()).absolutePath());
    start(m_fileManager->uploadBatch(m_fileManager->queueFiles(paths), takenNameAsker()));
}

void FileUploadView::handleFolderChosen(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Chosen from the folder around it, where its neighbours are.
    m_sharedManager.rememberUploadFolder(QFileInfo(QDir::cleanPath(paths.first())).absolutePath());
    start(m_fileManager->uploadBatch(m_fileManager->queueFolder(paths.first()), takenNameAsker()));
}

FileUploadSectionManager::TakenNameAsker FileUploadView::takenNameAsker()
{
    // The screen may go while its batch is checked: a name taken then is
    // left unanswered, its file not sent, and never filed as a Cancel.
    const QPointer<FileUploadView> self(this);
    // Where the batch's last question was, for its next one.
    const auto place = std::make_shared<std::optional<QRect>>();
    return [self, place](QString name, QString alternative,
                         int othersTaken) -> QCoro::Task<FileUploadSectionManager::TakenNameAnswer> {
        if (!self)
            co_return FileUploadSectionManager::TakenNameAnswer{};
        co_return co_await self->askAboutTakenName(std::move(name), std::move(alternative), othersTaken, place);
    };
}

QCoro::Task<FileUploadSectionManager::TakenNameAnswer>
FileUploadView::askAboutTakenName(QString name, QString alternative, int othersTaken,
                                  std::shared_ptr<std::optional<QRect>> place)
{
    using Choice = FileUploadSectionManager::TakenNameChoice;
    // Window-modal and answered through its signal, as the delete question is.
    QPointer<TakenNameQuestion> box = new TakenNameQuestion(name, alternative, othersTaken, this);
    // The batch's questions follow one another: each opens where the one
    // before was, which the user may have moved, as wide and with its foot
    // where that one's was, so its buttons come under the pointer that
    // answered the last. It is as tall as what it asks: one without the
    // "do the same" keeps no room for it.
    if (*place) {
        const QSize own = box->sizeHint().expandedTo(box->minimumSizeHint());
        const QSize size(std::max(own.width(), (*place)->width()), own.height());
        box->resize(size);
        box->move((*place)->left(), (*place)->top() + (*place)->height() - size.height());
    }
    // It opens when the names have been checked, while the user may be typing
    // elsewhere in the window: those keys must not answer it unread.
    kit::KeyHandOver::openOver(box, this);
    co_await qCoro(box.data(), &QDialog::finished);
    if (!box)
        co_return FileUploadSectionManager::TakenNameAnswer{};
    *place = QRect(box->pos(), box->size());
    const QAbstractButton *clicked = box->clickedButton();
    const bool forAll = box->sameForOthers() && box->sameForOthers()->isChecked();
    const bool replace = clicked == box->replaceButton();
    const bool keepBoth = clicked == box->keepBothButton();
    box->deleteLater();
    if (replace)
        co_return FileUploadSectionManager::TakenNameAnswer{Choice::replace, forAll};
    if (keepBoth)
        co_return FileUploadSectionManager::TakenNameAnswer{Choice::keepBoth, forAll};
    co_return FileUploadSectionManager::TakenNameAnswer{Choice::cancel, forAll};
}

QCoro::Task<void> FileUploadView::confirmAndDelete(R2FileItem item)
{
    const kit::KeyHandOver::Press press = kit::KeyHandOver::userPress();
    if (!item.isFolder) {
        askToDelete(item, tr("Delete the file “%1”?"), press, {});
        co_return;
    }
    // A folder is everything under its prefix: say how much goes with it.
    QPointer<FileUploadView> self(this);
    FileUploadSectionManager *manager = m_fileManager;
    const std::optional<QStringList> contents = co_await manager->folderContents(item.key);
    if (!self || !contents)
        co_return;
    const qsizetype count = contents->size();
    // The count goes in first, and the name keeps its place: a "%2" in a
    // name is part of the name.
    // Asked once the contents are counted: at once, or later, by itself,
    // while the user may have gone on typing elsewhere on the page.
    askToDelete(item,
                count == 0   ? tr("Delete the empty folder “%1”?")
                : count == 1 ? tr("Delete the folder “%1” and the 1 item in it?")
                             : tr("Delete the folder “%1” and the %2 items in it?")
                                   .arg(QStringLiteral("%1"), QString::number(count)),
                press, *contents);
}

void FileUploadView::askToDelete(const R2FileItem &item, const QString &question,
                                 const kit::KeyHandOver::Press &press, const QStringList &contents)
{
    // Window-modal and answered through its signal: no nested event loop runs
    // inside the click of a row that a reload may replace meanwhile.
    auto *box = new DeleteQuestion(item.isFolder ? tr("Delete Folder") : tr("Delete File"), question, item.name, this);
    // The name whole on one line, or cut in the middle and whole in its tooltip.
    if (QLabel *label = box->textLabel()) {
        label->setToolTip(item.name);
        label->setAccessibleName(QString(question).replace(QLatin1String("%1"), item.name));
    }
    box->setObjectName(item.isFolder ? QStringLiteral("deleteFolderConfirmation")
                                     : QStringLiteral("deleteFileConfirmation"));
    // The open folder goes with its last entry unless the store keeps a marker for it.
    box->setInformativeText(
        m_fileManager->deletingEmptiesFolder(item)
            ? tr("The folder “%1” holds nothing else, so it goes too. This cannot be undone.")
                  .arg(m_fileManager->currentFolderName())
            : tr("This cannot be undone."));
    QPushButton *remove = box->deleteButton();
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // What was counted is what goes: the folder is not listed again once answered.
    connect(box, &QDialog::finished, this, [this, box, remove, item, contents] {
        if (box->clickedButton() != remove)
            return;
        start(deleteKeepingFocus(item, contents));
    });
    kit::KeyHandOver::openAnswering(box, this, press);
}

} // namespace tessaro
