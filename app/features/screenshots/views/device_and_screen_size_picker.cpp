#include "device_and_screen_size_picker.h"

#include "app_screenshots.h"
#include "device_type_selection_service.h"
#include "screen_size_option.h"

#include "kit_style.h"
#include "modern_loading_view.h"
#include "statistics_log.h"
#include "symbols.h"
#include "theme.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QPointer>
#include <QWheelEvent>

#include <cstdlib>
#include <optional>

namespace tessaro {

namespace {

QCoro::Task<void> createReported(std::shared_ptr<AppScreenshots> entity, ScreenshotDisplayType type)
{
    try {
        co_await entity->createScreenshotSet(type);
    } catch (const std::exception &error) {
        entity->reportFailure(DeviceAndScreenSizePicker::tr("The %1 screenshot set could not be created: %2")
                                  .arg(displaytypes::shortName(type), QString::fromUtf8(error.what())));
        co_return;
    }
    // The set was made to be filled: the screen turns to it.
    co_await entity->selectDisplayType(type);
}

} // namespace

// A vertical wheel turned to scroll the page keeps scrolling it when the page brings a strip
// under the resting pointer: the turns reaching a strip where the page's last turn was are
// handed on to the page. The pointer moved, the strip takes the wheel as it always does.
class PageWheelKeeper final : public QObject {
public:
    using QObject::QObject;

    // Its view, and its slim bar below: a bar takes a vertical turn as one along it.
    void keepFor(QAbstractScrollArea *strip)
    {
        strip->viewport()->installEventFilter(this);
        strip->horizontalScrollBar()->installEventFilter(this);
    }

    // The page around `inside`, whose turns are watched; found once the picker is on it.
    void followPage(QWidget *inside)
    {
        QAbstractScrollArea *page = nullptr;
        for (QWidget *up = inside ? inside->parentWidget() : nullptr; up && !page; up = up->parentWidget())
            page = qobject_cast<QAbstractScrollArea *>(up);
        QWidget *view = page ? page->viewport() : nullptr;
        if (view == m_page)
            return;
        if (m_page)
            m_page->removeEventFilter(this);
        m_page = view;
        m_pageTurnAt.reset();
        m_stripTurnAt.reset();
        if (view)
            view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint at = wheel->globalPosition().toPoint();
        if (watched == m_page) {
            // A strip's own turn, passed on at the strip's end, stays the strip's.
            if (m_stripTurnAt != at) {
                m_pageTurnAt = at;
                m_stripTurnAt.reset();
            }
            return false;
        }
        const QPoint delta = wheel->angleDelta();
        if (std::abs(delta.y()) <= std::abs(delta.x()))
            return false;
        if (!m_page || m_pageTurnAt != at) {
            m_stripTurnAt = at;
            return false;
        }
        const QPointF local = m_page->mapFromGlobal(wheel->globalPosition());
        QWheelEvent handed(local, wheel->globalPosition(), wheel->pixelDelta(), delta, wheel->buttons(),
                           wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(m_page, &handed);
        // Taken here even where the page is at its end: passed on, it would reach the strip.
        wheel->accept();
        return true;
    }

private:
    QPointer<QWidget> m_page;
    // Where the pointer was as the page, or a strip, took its last turn.
    std::optional<QPoint> m_pageTurnAt;
    std::optional<QPoint> m_stripTurnAt;
};

namespace {

QScrollArea *horizontalStrip(QWidget *row, int height)
{
    auto *scroll = new QScrollArea;
    scroll->setWidget(row);
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(height);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll->viewport()->setAutoFillBackground(false);
    // Tab goes to the tabs and options in it, and the strip scrolls to the one focused; a
    // stop on the strip itself would show nothing focused.
    scroll->setFocusPolicy(Qt::NoFocus);
    // A slim bar: the options are many on some platforms, but the strip should stay light.
    scroll->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:horizontal { background: rgba(128,128,128,90); border-radius: 3px;"
                       " min-width: 40px; }"
                       "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
                       "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }"));
    row->setAutoFillBackground(false);
    return scroll;
}

// A status that asks for the width of its one line and wraps only where it has less: a
// wrapping label's own guess broke a short status in two in the middle of an empty row.
class OneLineWhereRoomLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        // Measured as the label breaks its lines, not by the rounded advance, which falls a
        // pixel short and broke the last word off.
        const int textWidth =
            fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, 2000), int(alignment()) | Qt::TextSingleLine, text())
                .width();
        const int line = textWidth + 1 + 2 * margin() + margins.left() + margins.right();
        return QSize(line, heightForWidth(line));
    }
};

} // namespace

// One platform tab: symbol and name on a rounded, tinted panel while selected.
class DeviceTab final : public QPushButton {
public:
    DeviceTab(ScreenshotPlatform platform, bool isSelected, QWidget *parent)
        : QPushButton(parent)
        , m_platform(platform)
        , m_selected(isSelected)
    {
        setObjectName(QStringLiteral("deviceTab"));
        setText(platforms::rawValue(platform));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setCheckable(true);
        setChecked(isSelected);
        const QFontMetrics metrics(kit::font(TextStyle::Subheadline, QFont::Medium));
        setFixedSize(12 + 14 + 6 + metrics.horizontalAdvance(text()) + 12, 32);
    }
    ScreenshotPlatform platform() const { return m_platform; }
    void setSelected(bool selected)
    {
        if (m_selected == selected)
            return;
        m_selected = selected;
        setChecked(selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor blue = theme::color(ColorRole::Blue);
        painter.setBrush(m_selected ? kit::faded(blue, 0.1) : QColor(Qt::transparent));
        painter.setPen(QPen(m_selected ? blue : kit::faded(theme::color(ColorRole::SecondaryText), 0.3), 1));
        painter.drawRoundedRect(r, 8, 8);
        const QColor ink = m_selected ? blue : theme::color(ColorRole::PrimaryText);
        painter.drawPixmap(QRect(12, (height() - 14) / 2, 14, 14),
                           Symbols::pixmap(platforms::symbolName(m_platform), QSize(14, 14), ink, devicePixelRatioF()));
        painter.setFont(kit::font(TextStyle::Subheadline, QFont::Medium));
        painter.setPen(ink);
        painter.drawText(QRect(12 + 14 + 6, 0, width() - 32, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    ScreenshotPlatform m_platform;
    bool m_selected;
};

DeviceAndScreenSizePicker::DeviceAndScreenSizePicker(std::shared_ptr<AppScreenshots> entity, QWidget *parent)
    : QWidget(parent)
    , m_entity(std::move(entity))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("deviceAndScreenSizePicker"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);

    m_loadingRow = new QWidget(this);
    auto *loading = new QVBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 20, 0, 20);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    row->addWidget(new kit::Spinner(16, theme::color(ColorRole::SecondaryText), m_loadingRow));
    auto *label = new OneLineWhereRoomLabel(tr("Loading available device types..."), m_loadingRow);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::font(TextStyle::Callout));
    label->setWordWrap(true);
    kit::setTextColor(label, theme::color(ColorRole::SecondaryText));
    label->setObjectName(QStringLiteral("loadingAvailableTypes"));
    row->addWidget(label);
    row->addStretch();
    loading->addLayout(row);
    m_column->addWidget(m_loadingRow);

    m_noSets = buildNoSets();
    m_noSets->setParent(this);
    m_column->addWidget(m_noSets);

    m_choices = new QWidget(this);
    auto *choices = new QVBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(16);
    auto *tabs = new QWidget;
    m_tabsRow = new QHBoxLayout(tabs);
    m_tabsRow->setContentsMargins(5, 5, 5, 5);
    m_tabsRow->setSpacing(12);
    m_tabsStrip = horizontalStrip(tabs, 32 + 10 + 4);
    choices->addWidget(m_tabsStrip);
    auto *options = new QWidget;
    m_optionsRow = new QHBoxLayout(options);
    m_optionsRow->setContentsMargins(4, 0, 4, 0);
    m_optionsRow->setSpacing(12);
    // The row is always exactly as wide as its options. Sized once by hand, it stayed wider
    // while an option that went was still in it, and the layout spread the spare width
    // between the options, moving them under the pointer.
    m_optionsRow->setSizeConstraint(QLayout::SetFixedSize);
    m_optionsStrip = horizontalStrip(options, 80 + 14);
    m_optionsStrip->setObjectName(QStringLiteral("screenSizeOptions"));
    m_pageWheel = new PageWheelKeeper(this);
    m_pageWheel->keepFor(m_tabsStrip);
    m_pageWheel->keepFor(m_optionsStrip);
    choices->addWidget(m_optionsStrip);
    m_column->addWidget(m_choices);
    // The loading row stands in for the tabs and options at their height: the types
    // arriving then move nothing below the picker, the add card under a pointer at rest
    // least of all.
    m_loadingRow->setMinimumHeight(m_choices->sizeHint().height());

    connect(m_entity.get(), &AppScreenshots::loadingChanged, this, &DeviceAndScreenSizePicker::refresh);
    connect(m_entity.get(), &AppScreenshots::allScreenshotsByTypeChanged, this, &DeviceAndScreenSizePicker::refresh);
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, this,
            &DeviceAndScreenSizePicker::followDisplayType);
    refresh();
}

void DeviceAndScreenSizePicker::followDisplayType()
{
    // The highlighted tab is the one of the display type whose screenshots are shown below,
    // whoever switched it: a tab of another platform would invite an upload to the wrong one.
    m_selectedPlatform = displaytypes::platform(m_entity->displayType.wrappedValue());
    refresh();
}

void DeviceAndScreenSizePicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_pageWheel->followPage(this);
    const bool tabs = m_tabsShown;
    // The tabs' change handler must not run for this first placement.
    m_tabsShown = false;
    m_selectedPlatform = displaytypes::platform(m_entity->displayType.wrappedValue());
    autoSelectSinglePlatform();
    m_tabsShown = tabs;
    autoSelectFirstDisplayType(m_selectedPlatform);
    refresh();
}

void DeviceAndScreenSizePicker::autoSelectSinglePlatform()
{
    const auto platform =
        DeviceTypeSelectionService::platformToAutoSelect(m_entity->availableDisplayTypes(), m_selectedPlatform);
    if (!platform)
        return;
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("📱 Auto-selecting single available platform: %1").arg(platforms::rawValue(*platform));
    setSelectedPlatform(*platform);
}

void DeviceAndScreenSizePicker::setSelectedPlatform(ScreenshotPlatform platform)
{
    if (m_selectedPlatform == platform)
        return;
    m_selectedPlatform = platform;
    if (m_tabsShown)
        autoSelectFirstDisplayType(platform);
    refresh();
}

void DeviceAndScreenSizePicker::autoSelectFirstDisplayType(ScreenshotPlatform platform)
{
    const auto type = DeviceTypeSelectionService::firstDisplayTypeToSelect(
        m_entity->availableDisplayTypes(), m_entity->displayType.wrappedValue(), platform);
    if (!type) {
        // A device of the version without any set yet shows its first display type, ready
        // for the upload that creates its set, rather than the screenshots of another device.
        if (displaytypes::platform(m_entity->displayType.wrappedValue()) != platform)
            for (ScreenshotDisplayType candidate : platforms::displayTypes(platform))
                if (m_entity->showDisplayTypeWithoutSet(candidate))
                    break;
        return;
    }
    selectType(*type);
    qCDebug(lcStatistics).noquote() << QStringLiteral("📱 Auto-selecting first device type for %1: %2")
                                           .arg(platforms::rawValue(platform), displaytypes::shortName(*type));
}

void DeviceAndScreenSizePicker::selectType(ScreenshotDisplayType type)
{
    m_entity->selectDisplayType(type);
}

void DeviceAndScreenSizePicker::refresh()
{
    // Only the first load shows the loading row: the reload after a set was made keeps the
    // tabs and options where they are, as swapping the row in for a moment moved everything
    // below the picker under the pointer. A load that failed is told with its Retry: a
    // spinner beside it, while a load runs again, would say the types are on their way.
    const bool loading = m_entity->isLoadingAvailableTypes() && !m_shownOnce && !m_entity->loadFailure();
    const bool none = !loading && offeredDisplayTypes().isEmpty();
    m_shownOnce = m_shownOnce || !loading;
    m_tabsShown = !loading && !none;
    m_loadingRow->setVisible(loading);
    m_noSets->setVisible(none);
    m_choices->setVisible(m_tabsShown);
    if (!m_tabsShown)
        return;
    refreshTabs();
    refreshOptions();
    threadFocusChain();
}

void DeviceAndScreenSizePicker::refreshTabs()
{
    const QList<ScreenshotPlatform> platforms = DeviceTypeSelectionService::availablePlatforms(offeredDisplayTypes());
    QList<ScreenshotPlatform> shown;
    for (DeviceTab *tab : std::as_const(m_tabs))
        shown.append(tab->platform());
    if (shown != platforms) {
        for (DeviceTab *tab : std::as_const(m_tabs)) {
            tab->hide();
            tab->deleteLater();
        }
        m_tabs.clear();
        QWidget *row = m_tabsStrip->widget();
        for (ScreenshotPlatform platform : platforms) {
            auto *tab = new DeviceTab(platform, false, row);
            connect(tab, &QPushButton::clicked, this, [this, platform] { setSelectedPlatform(platform); });
            m_tabsRow->addWidget(tab);
            tab->show();
            m_tabs.append(tab);
        }
        row->adjustSize();
    }
    for (DeviceTab *tab : std::as_const(m_tabs))
        tab->setSelected(tab->platform() == m_selectedPlatform);
}

QList<ScreenshotDisplayType> DeviceAndScreenSizePicker::offeredDisplayTypes() const
{
    // Every device of the version's platform keeps its tab while it has no set yet, so that
    // its set can be created (an iOS version: iPhone and iPad).
    QList<ScreenshotDisplayType> offered = m_entity->availableDisplayTypes();
    if (m_entity->isVersionEditable())
        for (ScreenshotDisplayType type : m_entity->platformDisplayTypes())
            if (!offered.contains(type))
                offered.append(type);
    return offered;
}

void DeviceAndScreenSizePicker::refreshOptions()
{
    struct Wanted {
        ScreenshotDisplayType type;
        bool available;
        bool known = true;
    };
    QList<Wanted> wanted;
    const QList<ScreenshotDisplayType> available = m_entity->availableDisplayTypes();
    // With the sets unlisted, no type is known to have one or to lack one: none offers to
    // create its set or shows as chosen until a Retry lists them.
    const bool known = !m_entity->hasLoadFailed();
    for (ScreenshotDisplayType type : DeviceTypeSelectionService::availableDisplayTypes(m_selectedPlatform, available))
        wanted.append({type, true, known});
    if (m_entity->isVersionEditable() || !known)
        for (ScreenshotDisplayType type :
             DeviceTypeSelectionService::unavailableDisplayTypes(m_selectedPlatform, available))
            wanted.append({type, false, known});
    // A display type whose set was made since keeps its place in the strip, also after
    // another platform was shown: moving it to the front with the others that have a set
    // moved the option under the pointer, or away from where the user saw it last.
    if (const auto kept = m_optionOrders.constFind(m_selectedPlatform); kept != m_optionOrders.cend()) {
        const auto place = [&kept](ScreenshotDisplayType type) {
            const qsizetype index = kept->indexOf(type);
            return index < 0 ? kept->size() : index;
        };
        std::stable_sort(wanted.begin(), wanted.end(),
                         [&place](const Wanted &a, const Wanted &b) { return place(a.type) < place(b.type); });
    }

    // Options that stay keep their widget, so their selection eases and the strip keeps
    // its scroll position; only those that come or go are made or removed.
    const int scrolled = m_optionsStrip->horizontalScrollBar()->value();
    QList<ScreenSizeOption *> previous = m_options;
    QList<ScreenSizeOption *> next;
    bool changed = previous.size() != wanted.size();
    QWidget *row = m_optionsStrip->widget();
    const ScreenshotDisplayType current = m_entity->displayType.wrappedValue();
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Wanted &want = wanted.at(i);
        const auto found = std::find_if(previous.begin(), previous.end(), [&want](ScreenSizeOption *option) {
            return option->displayType() == want.type && option->isAvailable() == want.available &&
                   option->isUnknown() == !want.known;
        });
        if (found != previous.end()) {
            if (i >= m_options.size() || m_options.at(i) != *found)
                changed = true;
            // A Retry that failed for another reason: the option kept from before tells the
            // latest one, as one made now would.
            if (!want.known)
                (*found)->setUnknown(unknownReason());
            next.append(*found);
            previous.erase(found);
            continue;
        }
        changed = true;
        const ScreenshotDisplayType type = want.type;
        ScreenSizeOption *option = nullptr;
        if (!want.known) {
            option = new ScreenSizeOption(type, false, false, row);
            option->setUnknown(unknownReason());
        } else if (want.available) {
            option = new ScreenSizeOption(type, type == current, true, row);
            connect(option, &QAbstractButton::clicked, this, [this, type] { selectType(type); });
        } else {
            option = new ScreenSizeCreateOption(type, row);
            connect(option, &QAbstractButton::clicked, this, [this, type] { askToCreate(type); });
        }
        next.append(option);
    }
    m_options = next;
    QList<ScreenshotDisplayType> order;
    for (ScreenSizeOption *option : std::as_const(next))
        order.append(option->displayType());
    m_optionOrders.insert(m_selectedPlatform, order);
    if (changed) {
        for (qsizetype i = 0; i < next.size(); ++i) {
            m_optionsRow->removeWidget(next.at(i));
            m_optionsRow->insertWidget(int(i), next.at(i));
            next.at(i)->show();
        }
        row->adjustSize();
    }
    // Hiding the focused option would pass focus on, and the strip would scroll to the
    // widget that took it: the option's replacement takes the focus first, and the strip
    // stays where it was, so nothing under the pointer moves.
    for (ScreenSizeOption *gone : std::as_const(previous)) {
        if (gone->hasFocus())
            for (ScreenSizeOption *option : std::as_const(next))
                if (option->displayType() == gone->displayType())
                    option->setFocus(Qt::OtherFocusReason);
        gone->hide();
        gone->deleteLater();
    }
    // Another platform's list starts at its beginning.
    if (m_optionsPlatform != m_selectedPlatform) {
        m_optionsPlatform = m_selectedPlatform;
        m_optionsStrip->horizontalScrollBar()->setValue(0);
    } else {
        m_optionsStrip->horizontalScrollBar()->setValue(scrolled);
    }
    for (ScreenSizeOption *option : std::as_const(m_options))
        option->setSelected(!option->isUnknown() && option->displayType() == current);
    revealSelectedOption();
}

QString DeviceAndScreenSizePicker::unknownReason() const
{
    // Two sentences, each ended: a failure's text may end without its stop, and the Retry
    // line after it then read as part of it.
    QString failure = m_entity->loadFailure().value_or(tr("The screenshot sets could not be loaded.")).trimmed();
    if (!failure.isEmpty() && !QStringLiteral(".!?\u2026").contains(failure.back()))
        failure += u'.';
    return failure + u'\n' + tr("Retry, below, lists them again.");
}

void DeviceAndScreenSizePicker::revealSelectedOption()
{
    // A newly chosen option cut off at the strip's edge is scrolled fully into view, once:
    // the strip is left where the user scrolled it while the choice stays.
    const ScreenshotDisplayType current = m_entity->displayType.wrappedValue();
    if (m_revealed == current)
        return;
    m_revealed = current;
    const auto found = std::find_if(m_options.begin(), m_options.end(),
                                    [current](ScreenSizeOption *option) { return option->displayType() == current; });
    if (found == m_options.end() || !m_optionsStrip->isVisible())
        return;
    m_optionsRow->activate();
    // Without a margin: an option already wholly in view stays exactly where it is.
    m_optionsStrip->ensureWidgetVisible(*found, 0, 0);
}

void DeviceAndScreenSizePicker::threadFocusChain()
{
    QWidget *previous = m_focusAnchor;
    const auto follow = [&previous](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (DeviceTab *tab : std::as_const(m_tabs))
        follow(tab);
    for (ScreenSizeOption *option : std::as_const(m_options))
        follow(option);
}

void DeviceAndScreenSizePicker::askToCreate(ScreenshotDisplayType type)
{
    if (!m_entity->isVersionEditable())
        return;
    m_displayTypeToCreate = type;
    auto *alert =
        new QMessageBox(QMessageBox::Question, tr("Create Screenshot Set"),
                        tr("Do you want to create a new screenshot set for %1?").arg(displaytypes::shortName(type)),
                        QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("createScreenshotSetAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *create = alert->addButton(tr("Create"), QMessageBox::AcceptRole);
    create->setObjectName(QStringLiteral("create"));
    std::weak_ptr<AppScreenshots> entity = m_entity;
    QPointer<DeviceAndScreenSizePicker> self(this);
    connect(create, &QPushButton::clicked, this, [self, entity] {
        const auto owner = entity.lock();
        if (!self || !owner || !self->m_displayTypeToCreate)
            return;
        createReported(owner, *self->m_displayTypeToCreate);
    });
    m_alert = alert;
    alert->open();
}

QWidget *DeviceAndScreenSizePicker::buildNoSets()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("noScreenshotSets"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(8);
    auto *icon = new QLabel(view);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("photo.on.rectangle.angled"), QSize(32, 32),
                                    theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = kit::makeLabel(tr("No Screenshot Sets Available"), TextStyle::Callout,
                                 theme::color(ColorRole::PrimaryText), view, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // A version that can no longer change gets no offer to write to it.
    const bool editable = m_entity->isVersionEditable();
    auto *text =
        kit::makeLabel(editable ? tr("You'll need to create your first screenshot set to start uploading screenshots.")
                                : tr("This version has no screenshots, and it can no longer be changed."),
                       TextStyle::Footnote, theme::color(ColorRole::SecondaryText), view);
    text->setObjectName(QStringLiteral("noScreenshotSetsText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addSpacing(8);
    auto *button = new QPushButton(tr("Create First Screenshot Set"), view);
    button->setObjectName(QStringLiteral("createFirstScreenshotSet"));
    button->setVisible(editable);
    button->setDefault(true);
    m_focusAnchor = button;
    connect(button, &QPushButton::clicked, this, &DeviceAndScreenSizePicker::askToCreateFirst);
    column->addWidget(button, 0, Qt::AlignCenter);
    return view;
}

void DeviceAndScreenSizePicker::askToCreateFirst()
{
    if (!m_entity->isVersionEditable())
        return;
    auto *alert = new QMessageBox(QMessageBox::Question, tr("Create Screenshot Set"),
                                  tr("Choose which device type you'd like to create your first screenshot set for:"),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("createFirstScreenshotSetAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    const auto version = m_entity->app() ? m_entity->app()->currentVersion() : nullptr;
    const auto platform = appstoreplatforms::from(version ? std::optional<QString>(version->platform()) : std::nullopt);
    const auto label = [](ScreenshotDisplayType type) {
        switch (type) {
        case ScreenshotDisplayType::APP_IPHONE_67: return tr("Create for iPhone");
        case ScreenshotDisplayType::APP_IPAD_PRO_3GEN_129: return tr("Create for iPad");
        case ScreenshotDisplayType::APP_DESKTOP: return tr("Create for Mac");
        case ScreenshotDisplayType::APP_APPLE_TV: return tr("Create for Apple TV");
        case ScreenshotDisplayType::APP_WATCH_SERIES_10: return tr("Create for Apple Watch");
        case ScreenshotDisplayType::APP_APPLE_VISION_PRO: return tr("Create for Vision Pro");
        default: return tr("Create for %1").arg(displaytypes::shortName(type));
        }
    };
    std::weak_ptr<AppScreenshots> entity = m_entity;
    for (ScreenshotDisplayType type : DeviceTypeSelectionService::requiredDisplayTypes(platform)) {
        QPushButton *button = alert->addButton(label(type), QMessageBox::AcceptRole);
        connect(button, &QPushButton::clicked, this, [entity, type] {
            if (const auto owner = entity.lock())
                createReported(owner, type);
        });
    }
    m_alert = alert;
    alert->open();
}

} // namespace tessaro
