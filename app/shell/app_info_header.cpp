/*
 * Builds the header's widgets once and then keeps them in step with the service's app list, the
 * selected app and the state of the list load. Changes in any of these lead to refresh(), which
 * works out the whole header afresh instead of tracking what changed. Signals from the selected
 * app's versions take a shorter path to refreshVersionStatus(), through connections that refresh()
 * moves from one app to the next.
 */
#include "app_info_header.h"

#include "app_list_status.h"
#include "app_selector_card.h"
#include "app_selector_sheet.h"
#include "application_service.h"
#include "application_state.h"
#include "busy_indicator.h"
#include "shell_status_badge.h"
#include "stacking_row_layout.h"
#include "symbols.h"
#include "theme.h"
#include "version_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QLabel *makeCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = theme::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
    label->setPalette(palette);
    return label;
}

} // namespace

// The sections are created before the widgets that take them as parents, an order the member
// declarations must keep. appState is held by reference and must outlive the header; listStatus
// may be null.
AppInfoHeader::AppInfoHeader(std::shared_ptr<ApplicationService> appService, ApplicationState &appState,
                             AppListStatus *listStatus, AppIconLoader *iconLoader, QWidget *parent)
    : QWidget(parent)
    , m_service(std::move(appService))
    , m_appState(appState)
    , m_listStatus(listStatus)
    , m_iconLoader(iconLoader)
    , m_card(new AppSelectorCard(iconLoader, this))
    , m_versionSection(new QWidget(this))
    , m_versionSelector(new VersionSelector(appState, m_versionSection))
    , m_statusRow(new QWidget(m_versionSection))
    , m_badge(new StatusBadge(QString(), StatusBadge::Style::capsuleWithDot, m_statusRow))
    , m_listRow(new QWidget(this))
    , m_listProgress(new BusyIndicator(13, m_listRow))
    , m_listIcon(new QLabel(m_listRow))
    , m_listText(new QLabel(m_listRow))
    , m_retry(new QPushButton(tr("Retry"), m_listRow))
{
    setObjectName(QStringLiteral("appInfoHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *selected = new QVBoxLayout;
    selected->setSpacing(8);
    selected->addWidget(makeCaption(tr("SELECTED APP"), this));
    selected->addWidget(m_card);
    column->addLayout(selected);
    connect(m_card, &AppSelectorCard::clicked, this, &AppInfoHeader::openAppSelector);

    auto *versionColumn = new QVBoxLayout(m_versionSection);
    versionColumn->setContentsMargins(0, 0, 0, 0);
    versionColumn->setSpacing(12);
    auto *versionBlock = new QVBoxLayout;
    versionBlock->setSpacing(8);
    versionBlock->addWidget(makeCaption(tr("VERSION"), m_versionSection));
    versionBlock->addWidget(m_versionSelector);
    versionColumn->addLayout(versionBlock);
    // In a compact sidebar a long status goes under its caption.
    auto *statusLine = new kit::StackingRowLayout(m_statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->addWidget(makeCaption(tr("STATUS"), m_statusRow));
    statusLine->addStretch();
    statusLine->addWidget(m_badge, 0, Qt::AlignLeft);
    versionColumn->addWidget(m_statusRow);
    column->addWidget(m_versionSection);

    auto *listLine = new QHBoxLayout(m_listRow);
    listLine->setContentsMargins(0, 8, 0, 0);
    listLine->addWidget(m_listProgress);
    listLine->addWidget(m_listIcon, 0, Qt::AlignTop);
    m_listText->setFont(theme::font(TextStyle::Caption));
    m_listText->setWordWrap(true);
    // An error text can contain characters that look like markup; plain text shows them as they
    // are.
    m_listText->setTextFormat(Qt::PlainText);
    m_listText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette textPalette = m_listText->palette();
    textPalette.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
    m_listText->setPalette(textPalette);
    listLine->addWidget(m_listText, 1);
    listLine->addWidget(m_retry, 0, Qt::AlignTop);
    m_listIcon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(14, 14),
                                          theme::color(ColorRole::Orange), devicePixelRatioF()));
    column->addWidget(m_listRow);
    // Without a status object Retry has no receiver, but it also stays hidden, since refresh()
    // then takes the phase as loading.
    if (m_listStatus) {
        connect(m_retry, &QPushButton::clicked, m_listStatus, &AppListStatus::retryRequested);
        connect(m_listStatus, &AppListStatus::changed, this, &AppInfoHeader::refresh);
    }

    connect(m_service.get(), &ApplicationService::appsChanged, this, &AppInfoHeader::refresh);
    connect(&m_appState, &ApplicationState::selectedAppChanged, this, &AppInfoHeader::refresh);
    // The signals report later changes only, so the first fill is done by hand.
    refresh();
}

AppInfoHeader::~AppInfoHeader() = default;

// Defined here because QPointer casts from QObject, which needs the sheet's complete type. Null
// again once a closed sheet has been deleted.
AppSelectorSheet *AppInfoHeader::appSelectorSheet() const
{
    return m_sheet;
}

void AppInfoHeader::openAppSelector()
{
    // With fewer than two apps there is nothing to choose. The second test keeps one picker at a
    // time; m_sheet clears itself when the sheet is deleted, which allows the next one.
    if (m_service->apps().size() < 2 || m_sheet)
        return;
    m_sheet = new AppSelectorSheet(m_service->apps(), m_appState, m_iconLoader, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void AppInfoHeader::refresh()
{
    const auto apps = m_service->apps();
    const auto app = m_appState.selectedApp();
    m_card->setApp(app);
    // A single app is shown but cannot be clicked: one app gives false here, two give true.
    m_card->setSelectable(apps.size() > 1);
    m_card->setEnabled(apps.size() > 1);

    m_versionSection->setVisible(bool(app));
    m_versionSelector->setApp(app);
    // Without this the previous app would go on updating the status, and repeated refreshes for
    // the same app would pile up duplicate connections. Disconnecting an empty or already dropped
    // handle does nothing.
    for (auto &connection : m_versionConnections)
        disconnect(connection);
    if (app) {
        m_versionConnections[0] =
            connect(app.get(), &AppStore::App::selectedVersionChanged, this, &AppInfoHeader::refreshVersionStatus);
        m_versionConnections[1] =
            connect(app.get(), &AppStore::App::versionsChanged, this, &AppInfoHeader::refreshVersionStatus);
        m_versionConnections[2] =
            connect(app.get(), &AppStore::App::versionStateChanged, this, &AppInfoHeader::refreshVersionStatus);
    }
    // Needed with no app too: it hides the status row and clears the badge.
    refreshVersionStatus();

    // The pointer is also null after the status object is destroyed, and that reads as loading as
    // well.
    const auto phase = m_listStatus ? m_listStatus->phase() : AppListStatus::Phase::loading;
    // Apps already listed win over the load's outcome: with three apps and a failed reload the row
    // stays hidden.
    m_listRow->setVisible(apps.isEmpty());
    const bool failed = phase == AppListStatus::Phase::failed;
    const bool empty = phase == AppListStatus::Phase::loaded;
    // Idle is neither failed nor loaded, so it looks the same as loading.
    m_listProgress->setVisible(!failed && !empty);
    m_listIcon->setVisible(failed);
    m_retry->setVisible(failed);
    // A failed phase can only have come from a live status object, so the pointer is not null
    // here.
    if (failed)
        m_listText->setText(tr("Couldn't load apps: %1").arg(m_listStatus->errorText()));
    else if (empty)
        m_listText->setText(tr("This account has no apps."));
    else
        m_listText->setText(tr("Loading apps..."));
}

void AppInfoHeader::refreshVersionStatus()
{
    const auto app = m_appState.selectedApp();
    const auto version = app ? app->currentVersion() : nullptr;
    // No app, no current version and a version without a state all end as nullopt, which hides the
    // row.
    const auto state = version ? version->effectiveState() : std::nullopt;
    m_statusRow->setVisible(bool(state));
    m_badge->setStatus(state.value_or(QString()));
}

} // namespace tessaro
