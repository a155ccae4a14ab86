#include "tessaro_view.h"

#include "app_icon_loader.h"
#include "app_info_header.h"
#include "app_list_status.h"
#include "application_service.h"
#include "application_state.h"
#include "console.h"
#include "into_sight.h"
#include "kit_style.h"
#include "navigation_text.h"
#include "panel_widget.h"
#include "service_errors.h"
#include "shell_status_badge.h"
#include "sidebar_view.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTransform>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

QIcon turnedIcon(const QString &symbol, qreal degrees, qreal devicePixelRatio)
{
    const QSize size(18, 18);
    const QPixmap base = Symbols::pixmap(symbol, size, theme::color(ColorRole::PrimaryText), devicePixelRatio);
    if (qFuzzyIsNull(degrees))
        return QIcon(base);
    QPixmap turned(base.size());
    turned.setDevicePixelRatio(devicePixelRatio);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(degrees);
    painter.translate(-size.width() / 2.0, -size.height() / 2.0);
    painter.drawPixmap(0, 0, base);
    painter.end();
    return QIcon(turned);
}

QToolButton *makeToolButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(text);
    button->setIcon(Symbols::icon(symbol, theme::color(ColorRole::PrimaryText)));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    return button;
}

// Brings a sidebar control the keyboard reached into sight. The area does
// so itself only for Tab pressed inside it; Tab from the page (round from
// its last control, or back from its first) lands on the selected app's
// card or the last row from outside, and that control would hold the focus
// scrolled out of sight. A pointer's focus is on what it pressed, in sight
// already, and a focus the window gives back keeps the sidebar where it was.
// So does a focus passed on because the control holding it went (a page
// hiding the button just pressed): that is no key the user pressed. A control
// that hides as Tab takes the focus from it went after the key moved the
// focus: that focus is the key's.
class KeyboardFocusInSight final : public QObject {
public:
    KeyboardFocusInSight(QScrollArea *area, QWidget *content)
        : QObject(area)
        , m_area(area)
        , m_goneWatch(new GoneWatch(this))
    {
        follow(content);
        // Told after the new focus's FocusIn, so at that FocusIn it still
        // names the control the focus comes from.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (m_focused)
                m_focused->removeEventFilter(m_goneWatch);
            m_focused = now;
            m_wasFocused = now != nullptr;
            m_wentHoldingFocus = false;
            if (now)
                now->installEventFilter(m_goneWatch);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Controls the sidebar makes later (as the apps come in) are stops
        // as much as those made with it.
        if (event->type() == QEvent::ChildAdded) {
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
                follow(static_cast<QWidget *>(child));
        } else if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool leftBehind = m_wasFocused && (!m_focused || m_wentHoldingFocus);
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !leftBehind) {
                kit::bringIntoSight(m_area, kit::SightCause::key,
                                    [area = QPointer(m_area), control = QPointer(static_cast<QWidget *>(watched))] {
                                        if (area && control && area->isAncestorOf(control))
                                            area->ensureWidgetVisible(control);
                                    });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Sees the focused control hide while it still holds the focus: the
    // focus then passes on because it went, not because a key moved it.
    class GoneWatch final : public QObject {
    public:
        explicit GoneWatch(KeyboardFocusInSight *owner)
            : QObject(owner)
            , m_owner(owner)
        {
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide && watched == m_owner->m_focused && m_owner->m_focused->hasFocus())
                m_owner->m_wentHoldingFocus = true;
            return false;
        }

    private:
        KeyboardFocusInSight *m_owner;
    };

    void follow(QWidget *widget)
    {
        // Installed again for a widget moved within the sidebar, it is still
        // filtered once.
        widget->installEventFilter(this);
        for (QWidget *inside : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            follow(inside);
    }

    QScrollArea *m_area;
    QPointer<QWidget> m_focused;
    // Whether m_focused named a control before it may have gone.
    bool m_wasFocused = false;
    // Whether m_focused hid while it held the focus.
    bool m_wentHoldingFocus = false;
    GoneWatch *m_goneWatch;
};

} // namespace

TessaroView::TessaroView(EnvironmentValues environment, AppListStatus *listStatus, QWidget *parent,
                         DetailScreenFactory screenFactory)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_iconLoader(new AppIconLoader(this))
    , m_listStatus(listStatus)
    , m_spin(new QVariantAnimation(this))
    , m_settle(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("tessaroView"));
    Q_ASSERT(m_environment.applicationService && m_environment.applicationState);
    ApplicationState &state = *m_environment.applicationState;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_header = new AppInfoHeader(m_environment.applicationService, state, listStatus, m_iconLoader);
    m_sidebar = new SidebarView(state, m_header);
    // On a short (or magnified) screen the sidebar scrolls rather than
    // squeezing its controls below their height.
    auto *sidebarScroll = new QScrollArea(this);
    sidebarScroll->setObjectName(QStringLiteral("sidebarScroll"));
    sidebarScroll->setFrameShape(QFrame::NoFrame);
    sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebarScroll->setWidgetResizable(true);
    sidebarScroll->setWidget(m_sidebar);
    sidebarScroll->viewport()->setAutoFillBackground(false);
    // Its rows are the stops: the area scrolls to the row Tab reaches, and
    // the wheel scrolls it without the focus, so as a stop of its own it
    // would only ring the whole sidebar with nothing to act on.
    sidebarScroll->setFocusPolicy(Qt::NoFocus);
    new KeyboardFocusInSight(sidebarScroll, m_sidebar);
    // One width whatever the texts in it say: a longer app name or status
    // wraps inside it rather than widening the sidebar under its scroll bar,
    // and a shorter one does not narrow it. Only the window's width class
    // picks it (see resizeEvent).
    m_sidebarScroll = sidebarScroll;
    sidebarScroll->setFixedWidth(kSidebarWidth);
    m_sidebar->setSizePolicy(QSizePolicy::Ignored, m_sidebar->sizePolicy().verticalPolicy());
    row->addWidget(sidebarScroll);
    auto *divider = new QWidget(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, theme::color(ColorRole::Separator));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);

    auto *detailColumn = new QVBoxLayout;
    detailColumn->setSpacing(0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(18, 18));
    m_platform = new QLabel(m_toolbar);
    m_platform->setObjectName(QStringLiteral("platformIndicator"));
    m_platform->setContentsMargins(8, 0, 8, 0);
    m_platformAction = m_toolbar->addWidget(m_platform);
    auto *spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    m_refresh = makeToolButton(tr("Refresh"), QStringLiteral("arrow.clockwise"), m_toolbar);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(tr("Refresh app details"));
    m_refresh->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A reload of the app's details shows what the service holds: edits not
    // saved yet are asked about first.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        m_environment.applicationState->requestLeave([self = QPointer<TessaroView>(this)] {
            if (self)
                self->refreshAppDetails();
        });
    });
    m_toolbar->addWidget(m_refresh);

    m_badge = new StatusBadge(QString(), StatusBadge::Style::capsuleWithDot, m_toolbar);
    m_badgeAction = m_toolbar->addWidget(m_badge);

    m_link = makeToolButton(tr("App Store Connect"), QStringLiteral("link"), m_toolbar);
    m_link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_link->setToolTip(tr("Open in App Store Connect"));
    m_linkAction = m_toolbar->addWidget(m_link);

    m_options = makeToolButton(tr("Options"), QStringLiteral("ellipsis.circle"), m_toolbar);
    m_options->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_options->setToolTip(tr("Options"));
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *menu = new QMenu(m_options);
    // Nothing stands behind these entries yet: shown unavailable, they are
    // not chosen only for the menu to close on nothing; and each says why
    // when the pointer rests on it, rather than stand greyed unexplained.
    menu->setToolTipsVisible(true);
    const auto unavailable = [menu](const QString &symbol, const QString &text, const QString &why) {
        QAction *entry = menu->addAction(Symbols::icon(symbol), text);
        entry->setEnabled(false);
        entry->setToolTip(why);
        entry->setStatusTip(why);
    };
    unavailable(QStringLiteral("gearshape"), tr("App Settings"),
                tr("App settings are not available in this version of Tessaro."));
    menu->addSeparator();
    unavailable(QStringLiteral("square.and.arrow.up"), tr("Export Data"),
                tr("Exporting data is not available in this version of Tessaro."));
    m_options->setMenu(menu);
    m_toolbar->addWidget(m_options);
    detailColumn->addWidget(m_toolbar);
    auto *toolbarLine = new QWidget(this);
    toolbarLine->setFixedHeight(1);
    toolbarLine->setAutoFillBackground(true);
    toolbarLine->setPalette(dividerPalette);
    detailColumn->addWidget(toolbarLine);

    // A refresh starts from the toolbar: its failure is told right under it.
    auto *refreshError = new kit::PanelWidget(this);
    refreshError->setObjectName(QStringLiteral("refreshError"));
    refreshError->setPanel(0, theme::withOpacity(theme::color(ColorRole::Red), 0.08),
                           theme::withOpacity(theme::color(ColorRole::Red), 0.25));
    auto *errorRow = new QHBoxLayout(refreshError);
    errorRow->setContentsMargins(16, 8, 8, 8);
    errorRow->setSpacing(8);
    errorRow->addWidget(
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), 13, 16), 0,
        Qt::AlignTop);
    m_refreshErrorText = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText));
    m_refreshErrorText->setObjectName(QStringLiteral("refreshErrorText"));
    m_refreshErrorText->setTextFormat(Qt::PlainText);
    m_refreshErrorText->setWordWrap(true);
    m_refreshErrorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorRow->addWidget(m_refreshErrorText, 1);
    auto *dismiss = makeToolButton(tr("Dismiss"), QStringLiteral("xmark"), refreshError);
    dismiss->setObjectName(QStringLiteral("dismissRefreshError"));
    dismiss->setToolTip(tr("Dismiss"));
    dismiss->setToolButtonStyle(Qt::ToolButtonIconOnly);
    dismiss->setIconSize(QSize(12, 12));
    connect(dismiss, &QToolButton::clicked, refreshError, &QWidget::hide);
    errorRow->addWidget(dismiss, 0, Qt::AlignTop);
    refreshError->hide();
    m_refreshError = refreshError;
    detailColumn->addWidget(m_refreshError);

    m_detail = new DetailContentView(m_environment, std::move(screenFactory), this);
    const QPointer<DetailContentView> detail(m_detail);
    state.setLeaveCheck(this, ApplicationState::LeaveCheck{[detail] { return detail && detail->holdsUnsavedWork(); },
                                                           [detail](std::function<void()> leave) {
                                                               if (detail)
                                                                   detail->requestLeave(std::move(leave));
                                                           }});
    detailColumn->addWidget(m_detail, 1);
    row->addLayout(detailColumn, 1);

    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    const auto turnTo = [this](const QVariant &value) {
        m_refreshAngle = value.toReal();
        m_refresh->setIcon(turnedIcon(QStringLiteral("arrow.clockwise"), m_refreshAngle, devicePixelRatioF()));
    };
    connect(m_spin, &QVariantAnimation::valueChanged, this, turnTo);
    m_settle->setDuration(350);
    m_settle->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_settle, &QVariantAnimation::valueChanged, this, turnTo);

    connect(&state, &ApplicationState::selectedSidebarItemChanged, this,
            [this] { m_detail->setSelection(m_environment.applicationState->selectedSidebarItem()); });
    connect(&state, &ApplicationState::selectedAppChanged, this, [this] {
        // What went wrong for the app shown before is no news about this one.
        m_refreshError->hide();
        watchSelectedApp();
        refresh();
    });
    connect(m_environment.applicationService.get(), &ApplicationService::isLoadingChanged, this,
            &TessaroView::refreshLoading);
    if (m_listStatus)
        connect(m_listStatus, &AppListStatus::changed, this, [this] { emit titleChanged(titleText()); });
    m_detail->setSelection(state.selectedSidebarItem());
    watchSelectedApp();
    refresh();
    refreshLoading();
}

TessaroView::~TessaroView() = default;

int TessaroView::sidebarWidthFor(int windowWidth)
{
    // A window narrower than the usual minimum (a small or magnified
    // screen) gives the page the room: the compact sidebar still holds its
    // longest section title, a long status and its scroll bar.
    return windowWidth < kCompactBelow ? kCompactSidebarWidth : kSidebarWidth;
}

void TessaroView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (const int sidebar = sidebarWidthFor(width()); m_sidebarScroll && m_sidebarScroll->minimumWidth() != sidebar)
        m_sidebarScroll->setFixedWidth(sidebar);
}

int TessaroView::sidebarScrolled() const
{
    // Not laid out as far down yet, it is on its way there.
    const QScrollBar *bar = m_sidebarScroll->verticalScrollBar();
    if (m_pendingSidebarScroll && bar->maximum() < *m_pendingSidebarScroll)
        return *m_pendingSidebarScroll;
    return bar->value();
}

void TessaroView::keepSidebarScrolled(int scrolled)
{
    const bool watching = m_pendingSidebarScroll.has_value();
    m_pendingSidebarScroll = scrolled;
    settleSidebarScroll();
    if (watching)
        return;
    QScrollBar *bar = m_sidebarScroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_pendingSidebarScroll)
            settleSidebarScroll();
    });
    // The user's own scroll (wheel, keys, the bar), a scroll made for them
    // (Tab to a row out of sight), or another row chosen, is where it stays
    // from then on.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_pendingSidebarScroll.reset(); });
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_settlingSidebarScroll)
            m_pendingSidebarScroll.reset();
    });
    connect(m_environment.applicationState.get(), &ApplicationState::selectedSidebarItemChanged, this,
            [this] { m_pendingSidebarScroll.reset(); });
    // The rows move as the sidebar is laid out, also where its height stays.
    for (SidebarRow *row : m_sidebar->rows())
        row->installEventFilter(this);
}

void TessaroView::settleSidebarScroll()
{
    QScrollBar *bar = m_sidebarScroll->verticalScrollBar();
    // Held by value: scrolling moves the rows, whose moves come back here
    // and may let the kept place go before this returns.
    const int kept = *m_pendingSidebarScroll;
    int target = std::min(kept, bar->maximum());
    // The chosen row stays in sight whatever else came to take more or less
    // room above it.
    const SidebarItem chosen = m_environment.applicationState->selectedSidebarItem().value_or(SidebarItem::screenshots);
    if (const SidebarRow *row = m_sidebar->row(chosen)) {
        const int seen = m_sidebarScroll->viewport()->height();
        if (row->geometry().bottom() + 1 - target > seen)
            target = row->geometry().bottom() + 1 - seen;
        target = std::min(target, row->y());
    }
    {
        const QScopedValueRollback settling(m_settlingSidebarScroll, true);
        bar->setValue(std::clamp(target, 0, bar->maximum()));
    }
    // Once the header has filled in with the app list and the sidebar is
    // tall enough for the kept place and scrolled there, the place is kept:
    // a later relayout must not pull the sidebar back from where focus or
    // code takes it.
    const bool filledIn = m_listStatus && (m_listStatus->phase() == AppListStatus::Phase::loaded ||
                                           m_listStatus->phase() == AppListStatus::Phase::failed);
    if (filledIn && bar->maximum() >= kept && bar->value() == target)
        m_pendingSidebarScroll.reset();
}

bool TessaroView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pendingSidebarScroll && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        settleSidebarScroll();
    if (!m_pendingSidebarScroll && qobject_cast<SidebarRow *>(watched))
        watched->removeEventFilter(this);
    return QWidget::eventFilter(watched, event);
}

QString TessaroView::titleText() const
{
    // Until the key's app list has answered, no app is chosen yet only
    // because none is known: asking to select one would not be true.
    const bool listKnown = m_listStatus && (m_listStatus->phase() == AppListStatus::Phase::loaded ||
                                            m_listStatus->phase() == AppListStatus::Phase::failed);
    const AppStore::App *app = m_environment.applicationState->selectedApp().get();
    if (!app && !listKnown)
        return QCoreApplication::applicationName();
    return navigationTitleText(app);
}

void TessaroView::watchSelectedApp()
{
    for (const auto &connection : std::as_const(m_appConnections))
        disconnect(connection);
    m_appConnections.clear();
    const auto app = m_environment.applicationState->selectedApp();
    if (!app)
        return;
    m_appConnections << connect(app.get(), &AppStore::App::selectedVersionChanged, this, &TessaroView::refresh)
                     << connect(app.get(), &AppStore::App::versionsChanged, this, &TessaroView::refresh)
                     << connect(app.get(), &AppStore::App::appInfoChanged, this, &TessaroView::refresh)
                     << connect(app.get(), &AppStore::App::versionStateChanged, this, &TessaroView::refresh)
                     << connect(app.get(), &AppStore::App::displayNameChanged, this, &TessaroView::refresh);
}

void TessaroView::refresh()
{
    const auto app = m_environment.applicationState->selectedApp();
    const auto version = app ? app->currentVersion() : nullptr;

    m_platformAction->setVisible(bool(app));
    m_platformSymbol = platformSymbolName(version ? std::optional(version->platform()) : std::nullopt);
    m_platform->setPixmap(
        Symbols::pixmap(m_platformSymbol, QSize(18, 18), theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
    m_platform->setToolTip(tr("Platform: ") + (version ? version->platform() : tr("Unknown")));

    const auto state = version ? version->effectiveState() : std::nullopt;
    m_badgeAction->setVisible(bool(state));
    m_badge->setStatus(state.value_or(QString()));
    m_linkAction->setVisible(bool(app));
    m_options->setEnabled(bool(app));
    refreshLoading();
    emit titleChanged(titleText());
}

void TessaroView::refreshLoading()
{
    const bool loading = m_environment.applicationService->isLoading();
    m_refresh->setEnabled(m_environment.applicationState->selectedApp() && !loading);
    if (loading && m_spin->state() != QAbstractAnimation::Running) {
        m_settle->stop();
        m_spin->start();
    } else if (!loading && m_spin->state() == QAbstractAnimation::Running) {
        m_spin->stop();
        // The arrow eases back to rest from wherever the spin left it.
        m_settle->stop();
        m_settle->setStartValue(m_refreshAngle);
        m_settle->setEndValue(0.0);
        m_settle->start();
    }
}

void TessaroView::refreshAppDetails()
{
    m_refreshError->hide();
    runRefresh();
}

QString TessaroView::refreshErrorText() const
{
    return m_refreshError->isHidden() ? QString() : m_refreshErrorText->text();
}

void TessaroView::showRefreshError(const QString &text)
{
    m_refreshErrorText->setText(text);
    m_refreshError->show();
}

QCoro::Task<void> TessaroView::runRefresh()
{
    const auto state = m_environment.applicationState;
    const auto service = m_environment.applicationService;
    const auto app = state->selectedApp();
    if (!app)
        co_return;
    const QString appId = app->id();
    const QPointer<TessaroView> alive(this);
    AppStore::AppPtr refreshed;
    try {
        refreshed = co_await service->populateAppDetails(appId);
    } catch (const std::exception &error) {
        console::print(QStringLiteral("Failed to refresh app details: ") + QString::fromUtf8(error.what()));
        // Shown only while the same app is: the user may have moved on meanwhile.
        const auto current = state->selectedApp();
        if (alive && current && current->id() == appId) {
            QString reason = describeError(std::current_exception()).trimmed();
            while (reason.endsWith(u'.'))
                reason.chop(1);
            alive->showRefreshError(
                tr("The app details could not be refreshed: %1. What is shown may be out of date.").arg(reason));
        }
        co_return;
    }
    // A view rebuilt for another account, or a selection moved on to another
    // app meanwhile, must not be overwritten by this late answer.
    if (!alive || !refreshed)
        co_return;
    const auto current = state->selectedApp();
    if (current && current->id() == appId)
        state->setSelectedApp(refreshed);
    auto apps = service->apps();
    for (auto &entry : apps) {
        if (entry->id() == appId) {
            entry = refreshed;
            service->setApps(apps);
            break;
        }
    }
}

} // namespace tessaro
