#include "screenshot_management_section.h"

#include "app_screenshots.h"
#include "empty_screenshots_view.h"
#include "screenshot_card.h"
#include "screenshots_grid.h"

#include "add_screenshot_card.h"
#include "kit_style.h"
#include "layout_now.h"
#include "modern_detail_view.h"
#include "pointer_anchor.h"
#include "section_header.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QCursor>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace tessaro {

namespace {

// Selectable text that wraps inside a word too long for its line (a long file name) and
// takes the height its text needs at its width: a label breaks only between words, and
// breaking points put into the text would be copied with it.
// As wide as the widest of the labels it takes turns showing, in the font and style it has
// now: none moves what stands beside it, nor puts it under the pointer.
class WidestLabelButton final : public QPushButton {
public:
    WidestLabelButton(QStringList labels, QWidget *parent)
        : QPushButton(parent)
        , m_labels(std::move(labels))
    {
    }

    QSize sizeHint() const override
    {
        QSize hint = QPushButton::sizeHint();
        QStyleOptionButton option;
        initStyleOption(&option);
        for (const QString &label : m_labels) {
            option.text = label;
            QSize content = fontMetrics().size(Qt::TextShowMnemonic, label);
            if (!icon().isNull()) {
                content.rwidth() += iconSize().width() + 4;
                content.setHeight(std::max(content.height(), iconSize().height()));
            }
            hint.setWidth(
                std::max(hint.width(), style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this).width()));
        }
        return hint;
    }

private:
    QStringList m_labels;
};

class WrappingText final : public QTextEdit {
public:
    explicit WrappingText(QWidget *parent)
        : QTextEdit(parent)
    {
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::ClickFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // `room`, when given, is text the widget may show later in its place: it is as tall as
    // the taller of the two from now on, so that showing it moves nothing below.
    void setText(const QString &text, const QString &room = QString())
    {
        setPlainText(text);
        m_room = room;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const auto measure = [this, width](const QString &text) {
            QTextDocument measured;
            measured.setDocumentMargin(document()->documentMargin());
            measured.setDefaultTextOption(document()->defaultTextOption());
            measured.setDefaultFont(font());
            measured.setPlainText(text);
            measured.setTextWidth(std::max(1, width));
            return int(std::ceil(measured.size().height()));
        };
        const std::unique_ptr<QTextDocument> measured(document()->clone());
        measured->setDefaultFont(font());
        measured->setTextWidth(std::max(1, width));
        const int shown = int(std::ceil(measured->size().height()));
        return m_room.isEmpty() ? shown : std::max(shown, measure(m_room));
    }
    QSize sizeHint() const override { return QSize(200, heightForWidth(std::max(width(), 1))); }
    QSize minimumSizeHint() const override { return QSize(40, heightForWidth(std::max(width(), 1))); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        // The minimum height is measured at the width the text has: one measured at another
        // width is stale, also where the height happens to fit.
        if (event->oldSize().width() != width() || height() != heightForWidth(width()))
            updateGeometry();
    }

private:
    QString m_room;
};

} // namespace

ScreenshotManagementSection::ScreenshotManagementSection(std::shared_ptr<AppScreenshots> entity, bool isEditMode,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_entity(std::move(entity))
    , m_editMode(isEditMode)
{
    setObjectName(QStringLiteral("screenshotManagement"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header =
        new kit::SectionHeader(QString(), QStringLiteral("photo.stack"), theme::color(ColorRole::Blue), this);
    m_title = header->findChild<QLabel *>(QStringLiteral("title"));
    column->addWidget(header);

    m_failureBar = new QWidget(this);
    m_failureBar->setObjectName(QStringLiteral("failureBar"));
    m_failureBar->setAttribute(Qt::WA_StyledBackground);
    m_failureBar->setStyleSheet(
        QStringLiteral("#failureBar { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(theme::withOpacity(theme::color(ColorRole::Red), 0.08).name(QColor::HexArgb),
                 theme::withOpacity(theme::color(ColorRole::Red), 0.3).name(QColor::HexArgb)));
    auto *bar = new QHBoxLayout(m_failureBar);
    bar->setContentsMargins(12, 8, 8, 8);
    auto *icon = new QLabel(m_failureBar);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(16, 16),
                                    theme::color(ColorRole::Red), devicePixelRatioF()));
    bar->addWidget(icon, 0, Qt::AlignTop);
    m_failure = new WrappingText(m_failureBar);
    m_failure->setFont(kit::font(TextStyle::Callout));
    kit::setTextColor(m_failure, theme::color(ColorRole::PrimaryText));
    m_failure->setObjectName(QStringLiteral("failureMessage"));
    bar->addWidget(m_failure, 1);
    // A load that failed is tried again from where it is told. While it runs the button
    // says so, held; it is as wide as its widest text, so nothing moves under the pointer.
    m_retryLoad = new WidestLabelButton({retryLabel(false), retryLabel(true)}, m_failureBar);
    m_retryLoad->setObjectName(QStringLiteral("retryLoad"));
    m_retryLoad->hide();
    followLoading();
    connect(m_retryLoad, &QPushButton::clicked, this, [this] {
        ++m_retries;
        m_lastRetry = QTime::currentTime();
        m_entity->loadScreenshots();
    });
    bar->addWidget(m_retryLoad, 0, Qt::AlignTop);
    auto *dismiss = new QToolButton(m_failureBar);
    dismiss->setAutoRaise(true);
    dismiss->setIcon(Symbols::icon(QStringLiteral("xmark"), theme::color(ColorRole::SecondaryText)));
    dismiss->setAccessibleName(tr("Dismiss"));
    connect(dismiss, &QToolButton::clicked, this, &ScreenshotManagementSection::dismiss);
    bar->addWidget(dismiss, 0, Qt::AlignTop);
    m_failureBar->hide();
    m_failureBar->installEventFilter(this);
    column->addWidget(m_failureBar);

    // Stands over the page, in no layout: coming, it moves nothing.
    m_note = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), this);
    m_note->setObjectName(QStringLiteral("noteBesideAdd"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setAttribute(Qt::WA_StyledBackground);
    m_note->setStyleSheet(QStringLiteral("#noteBesideAdd { background: %1; border: 1px solid %2; border-radius: 8px; "
                                         "padding: 8px; }")
                              .arg(theme::color(ColorRole::CardBackground).name(QColor::HexArgb),
                                   theme::withOpacity(theme::color(ColorRole::Red), 0.4).name(QColor::HexArgb)));
    m_note->hide();

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);

    connect(&m_entity->screenshots, &vantro::TrackedBase::valueChanged, this, &ScreenshotManagementSection::refresh);
    connect(m_entity.get(), &AppScreenshots::operationFailed, this, &ScreenshotManagementSection::showFailure);
    connect(m_entity.get(), &AppScreenshots::uploadReportChanged, this, &ScreenshotManagementSection::followReport);
    connect(m_entity.get(), &AppScreenshots::loadingChanged, this, [this] {
        refreshTitle();
        followLoading();
        if (m_entity->isLoadingAvailableTypes())
            return;
        // The load that was retried got through: what it told is no longer true.
        if (!m_entity->loadFailure())
            m_retries = 0;
        if (!m_entity->loadFailure() && !m_retryLoad->isHidden()) {
            m_retryLoad->hide();
            m_failureBar->hide();
            followDisplayType();
        }
    });
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, this,
            &ScreenshotManagementSection::followDisplayType);
    if (const std::optional<QString> &failure = m_entity->loadFailure())
        showFailure(*failure);
    else
        followDisplayType(); // a report kept from before this screen was shown
    refresh();
}

QString ScreenshotManagementSection::title() const
{
    return m_title ? m_title->text() : QString();
}

QString ScreenshotManagementSection::failureMessage() const
{
    return m_failureBar->isHidden() ? QString() : m_failure->toPlainText();
}

void ScreenshotManagementSection::showFailure(const QString &message)
{
    m_shownBatch.reset();
    const std::optional<QString> &loadFailure = m_entity->loadFailure();
    const bool ofLoad = loadFailure && *loadFailure == message;
    // The same words after a Retry would not tell that it ran: the bar says it failed again,
    // and when it last tried.
    // A Retry that fails too adds its line below the message: the room for it is kept from the
    // first failure on (in its longer form), so the Add card and all below stay where the
    // pointer left them.
    static_cast<WrappingText *>(m_failure)
        ->setText(ofLoad && m_retries > 0 ? message + u'\n' + triedAgain() : message,
                  ofLoad ? message + u'\n' + triedAgain(99) : QString());
    m_retryLoad->setVisible(ofLoad);
    followLoading();
    m_failureBar->show();
    // A note beside the Add card tells only the report it was shown for.
    placeNote();
}

QString ScreenshotManagementSection::retryLabel(bool loading)
{
    return loading ? tr("Trying Again\u2026") : tr("Retry");
}

void ScreenshotManagementSection::followLoading()
{
    // A load under way (a Retry pressed, or the screen shown again) is the retry: the button
    // says so, held.
    const bool loading = m_entity->isLoadingAvailableTypes();
    m_retryLoad->setEnabled(!loading);
    m_retryLoad->setText(retryLabel(loading));
}

QString ScreenshotManagementSection::triedAgain() const
{
    return triedAgain(m_retries);
}

QString ScreenshotManagementSection::triedAgain(int retries) const
{
    // Before any Retry, the room kept for its line is measured at a time of the widest digits.
    const QString at = QLocale().toString(m_lastRetry.isValid() ? m_lastRetry : QTime(20, 58, 58), QLocale::ShortFormat);
    return retries == 1 ? tr("Tried again at %1: it failed again.").arg(at)
                        : tr("Tried again %n time(s), last at %1: it failed again.", nullptr, retries).arg(at);
}

namespace {
QScrollArea *scrollAreaAround(const QWidget *widget)
{
    for (QWidget *around = widget->parentWidget(); around; around = around->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(around))
            return area;
    return nullptr;
}
} // namespace

void ScreenshotManagementSection::followReport(ScreenshotDisplayType type)
{
    // A load that failed stays told with its Retry: each file it stopped says so on its own
    // card, and the batch's report comes once the list is known again.
    if (m_entity->loadFailure())
        return;
    // The report shrinks or goes as uploads are retried from their cards, the pointer on the
    // grid below it: the grid stays where it is in sight.
    const bool held = pointerOnGrid() && holdGridInPlace();
    if (m_entity->uploadReports().contains(type)) {
        showReport(type);
    } else if (m_shownBatch == type) {
        // Everything it named got in or is gone.
        m_shownBatch.reset();
        m_failureBar->hide();
    }
    if (held)
        settleHeldGrid();
}

bool ScreenshotManagementSection::pointerOnGrid() const
{
    QScrollArea *area = scrollAreaAround(this);
    if (!area || !m_grid || !m_grid->isVisible())
        return false;
    const QPoint pointer = QCursor::pos();
    return m_grid->rect().contains(m_grid->mapFromGlobal(pointer)) &&
           area->viewport()->rect().contains(area->viewport()->mapFromGlobal(pointer));
}

bool ScreenshotManagementSection::holdGridInPlace()
{
    // The page's own anchor keeps what the pointer rests on there as the bar above changes,
    // until the pointer moves or leaves: the grid is no field the user works in.
    kit::ModernDetailView *page = kit::ModernDetailView::around(this);
    if (!page || !m_grid || !m_grid->isVisible())
        return false;
    page->pointerAnchor()->holdPlace();
    return page->pointerAnchor()->holdsPlace();
}

void ScreenshotManagementSection::settleHeldGrid()
{
    // Showing or hiding the bar lays out every level from here to the page at once (Qt
    // activates the layouts above a widget it shows), so the grid has moved already, yet
    // the scroll area learns of the page's new height only from the request it posted: the
    // anchor puts the grid back as that request is answered. Answered a turn of the event
    // loop later, a repaint already waiting (a busy machine has one more often than not)
    // would show the grid moved under the pointer first. Answered now, nothing shows it.
    kit::layOutNow(this);
}

void ScreenshotManagementSection::showReport(ScreenshotDisplayType type)
{
    const QString message = m_entity->uploadReports().value(type).message();
    const bool here = type == m_entity->displayType.wrappedValue();
    // Seen with another set's screenshots, the report says which set it is about.
    showStill(here ? message : tr("%1 screenshots: %2").arg(displaytypes::shortName(type), message));
    m_retryLoad->hide();
    m_shownBatch = type;
    placeNote();
}

void ScreenshotManagementSection::showStill(const QString &message)
{
    // The report comes as files are given on the Add card, the pointer on it: the bar
    // growing above the grid, now and as its text settles to its width, must not move the
    // card away under it. Only a pointer resting on the Add card is kept from: files chosen
    // in the dialog or given by keys leave no pointer there.
    AddScreenshotCard *add = m_grid ? m_grid->addCard() : nullptr;
    const bool pointerOnAdd = add && add->isVisible() && add->rect().contains(add->mapFromGlobal(QCursor::pos()));
    const bool held = isVisible() && pointerOnAdd && holdGridInPlace();
    showFailure(message);
    if (held)
        settleHeldGrid();
}

QLabel *ScreenshotManagementSection::noteBesideAdd() const
{
    return m_note->isHidden() ? nullptr : m_note;
}

void ScreenshotManagementSection::placeNote()
{
    AddScreenshotCard *add = m_grid ? m_grid->addCard() : nullptr;
    QScrollArea *area = scrollAreaAround(this);
    const bool report = m_shownBatch.has_value() && !m_failureBar->isHidden();
    bool barInSight = true;
    if (area && report) {
        const QRect bar(m_failureBar->mapTo(area->viewport(), QPoint()), m_failureBar->size());
        barInSight = area->viewport()->rect().intersects(bar);
    }
    if (!add || !report || barInSight) {
        m_note->hide();
        return;
    }
    add->installEventFilter(this);
    if (!m_watchedScroll && area) {
        m_watchedScroll = true;
        // Scrolling moves neither the bar nor the card: the note follows what is in sight.
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeNote(); });
    }
    const QString text = m_failure->toPlainText();
    if (m_note->text() != text)
        m_note->setText(text);
    const QRect card(add->mapTo(this, QPoint()), add->size());
    const int width = std::min(320, std::max(160, this->width() - 24));
    const int height = m_note->heightForWidth(width);
    // The note goes only where it covers no card and not the pointer: a note over a card
    // would take the click aimed at its delete or Retry. With no such room the bar alone
    // tells the report.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const auto clear = [&](const QRect &place) {
        if (place.left() < 0 || place.right() >= this->width() || place.top() < 0 || place.bottom() >= this->height())
            return false;
        if (place.contains(pointer) || place.intersects(card))
            return false;
        const QList<ScreenshotCard *> cards = m_grid->cards();
        return std::none_of(cards.cbegin(), cards.cend(), [&](ScreenshotCard *other) {
            return other->isVisible() && place.intersects(QRect(other->mapTo(this, QPoint()), other->size()));
        });
    };
    const int centred = std::clamp(card.center().x() - width / 2, 0, std::max(0, this->width() - width));
    const std::array<QRect, 4> places{QRect(card.right() + 12, card.top(), width, height),
                                      QRect(card.left() - 12 - width, card.top(), width, height),
                                      QRect(centred, card.bottom() + 12, width, height),
                                      QRect(centred, card.top() - 12 - height, width, height)};
    const auto place = std::find_if(places.cbegin(), places.cend(), clear);
    if (place == places.cend()) {
        m_note->hide();
        return;
    }
    m_note->setGeometry(*place);
    m_note->raise();
    m_note->show();
}

bool ScreenshotManagementSection::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_failureBar || (m_grid && watched == m_grid->addCard()))
            placeNote();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenshotManagementSection::followDisplayType()
{
    // A load that failed is about every display type: with the sets unlisted, another type
    // shown is no more known than the one before, and an empty grid alone would tell it
    // has no screenshots. The failure stays told with its Retry until a load gets through.
    if (const std::optional<QString> &failure = m_entity->loadFailure()) {
        if (m_failureBar->isHidden() || m_shownBatch)
            showFailure(*failure);
        return;
    }
    // A message about another display type's screenshots would only confuse; the shown
    // set's own report comes back with it.
    m_failureBar->hide();
    m_shownBatch.reset();
    const ScreenshotDisplayType type = m_entity->displayType.wrappedValue();
    if (m_entity->uploadReports().contains(type))
        showReport(type);
}

void ScreenshotManagementSection::dismiss()
{
    const std::optional<ScreenshotDisplayType> shown = m_shownBatch;
    m_shownBatch.reset();
    m_failureBar->hide();
    if (shown)
        m_entity->dismissReport(*shown);
}

void ScreenshotManagementSection::refreshTitle()
{
    // While the last load failed the list is not known: a count would claim what the
    // server holds.
    if (m_entity->hasLoadFailed()) {
        if (m_title)
            m_title->setText(tr("Your Screenshots"));
        return;
    }
    const AppScreenshotList &list = m_entity->screenshots.wrappedValue();
    // A failed upload is not in the store, but its card keeps its place among the 10 until
    // it is retried or deleted: the count says how many of them failed.
    const auto failed =
        std::count_if(list.begin(), list.end(), [](const AppScreenshotPtr &s) { return s->isFailed(); });
    if (m_title)
        m_title->setText(failed > 0 ? tr("Your Screenshots (%1 of 10, %2 failed)").arg(list.size()).arg(failed)
                                    : tr("Your Screenshots (%1 of 10)").arg(list.size()));
}

void ScreenshotManagementSection::refresh()
{
    const AppScreenshotList &list = m_entity->screenshots.wrappedValue();
    const qsizetype count = list.size();
    for (const AppScreenshotPtr &screenshot : list)
        connect(screenshot.get(), &AppScreenshot::uploadStateChanged, this, &ScreenshotManagementSection::refreshTitle,
                Qt::UniqueConnection);
    refreshTitle();
    const bool empty = count == 0 && !m_editMode;
    const bool showsGrid = m_grid != nullptr;
    if (m_content && showsGrid == !empty)
        return;
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_grid = nullptr;
    if (empty) {
        m_content = new EmptyScreenshotsView(this);
    } else {
        m_grid = new ScreenshotsGrid(m_entity, m_editMode, this);
        m_content = m_grid;
    }
    m_body->addWidget(m_content);
}

} // namespace tessaro
