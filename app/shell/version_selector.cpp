/*
 * Shows the current version of one app on a button and lets the user switch to another from its
 * menu. setApp ties the app's signals to refresh, which rereads the texts, the status colour and
 * the enabled state from the app. The menu is emptied and filled anew whenever it is about to
 * open. A clicked row triggers its action, which passes the choice to
 * ApplicationState::chooseVersion; the labels follow once the app signals the change, not at the
 * click.
 */
#include "version_selector.h"

#include "application_state.h"
#include "symbols.h"
#include "theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tessaro {

namespace {

// Plain text format shows markup characters in a version's texts as they are. Being transparent
// for the mouse, the label lets clicks fall through to the button or menu row beneath it.
QLabel *makeLabel(QWidget *parent, TextStyle style, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = theme::font(style);
    font.setWeight(weight);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    // Inside a button a label draws with the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

// One version in the menu: number, state and marker, and a check mark on the
// selected one. Clicking it triggers its action.
class VersionMenuRow final : public QWidget {
public:
    // `version` is read here and not kept: a row does not follow later changes, the next
    // rebuildMenu makes new rows instead.
    VersionMenuRow(QWidgetAction *action, const AppStore::AppStoreVersion &version, bool selected, QWidget *parent)
        : QWidget(parent)
        , m_action(action)
    {
        // Makes Qt send the HoverEnter and HoverLeave events that event() turns into repaints.
        setAttribute(Qt::WA_Hover);
        setMinimumWidth(240);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *number = makeLabel(this, TextStyle::Headline);
        number->setText(version.version());
        texts->addWidget(number);
        auto *state = makeLabel(this, TextStyle::Caption);
        state->setText(VersionSelector::rowStateText(version));
        setTextColor(state, theme::color(ColorRole::SecondaryText));
        texts->addWidget(state);
        auto *marker = makeLabel(this, TextStyle::Caption2);
        marker->setText(VersionSelector::rowMarkerText(version));
        const bool editable = AppStore::isEditableState(version.appVersionState());
        setTextColor(marker, theme::color(editable ? ColorRole::Green : ColorRole::SecondaryText));
        texts->addWidget(marker);
        row->addLayout(texts, 1);
        auto *check = new QLabel(this);
        // The width is held on rows without a tick too, so the texts get the same room in every
        // row.
        check->setFixedWidth(16);
        if (selected)
            check->setPixmap(Symbols::pixmap(QStringLiteral("checkmark"), QSize(14, 14),
                                             theme::color(ColorRole::Accent), devicePixelRatioF()));
        row->addWidget(check, 0, Qt::AlignVCenter);
    }

protected:
    // The row accepts the release itself, so the menu beneath does not see it; triggering the
    // action and closing the menu are therefore both done here.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_action->trigger();
        // Climbs the parents and closes the nearest menu, whether the row sits directly in it or
        // deeper.
        for (QWidget *menu = parentWidget(); menu; menu = menu->parentWidget()) {
            if (auto *asMenu = qobject_cast<QMenu *>(menu)) {
                asMenu->close();
                break;
            }
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Insets the highlight by 4 at the sides and 1 above and below: a row of 240 by 50 gets a
        // box of 232 by 48.
        box.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
        painter.fillPath(box, theme::withOpacity(theme::color(ColorRole::Accent), 0.12));
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

private:
    // The action owns this row as its default widget and deletes it, so the pointer holds for as
    // long as the row lives.
    QWidgetAction *m_action;
};

} // namespace

VersionSelector::VersionSelector(ApplicationState &appState, QWidget *parent)
    : QPushButton(parent)
    , m_appState(appState)
    , m_version(makeLabel(this, TextStyle::Callout, QFont::Medium))
    , m_platform(makeLabel(this, TextStyle::Caption))
    , m_status(makeLabel(this, TextStyle::Caption2))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("versionSelector"));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // The sidebar keeps its width: a long state wraps onto a second line.
    m_status->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch();
    texts->addWidget(m_version);
    texts->addWidget(m_platform);
    texts->addWidget(m_status);
    texts->addStretch();
    setTextColor(m_platform, theme::color(ColorRole::SecondaryText));
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.up.chevron.down"), QSize(12, 12),
                                       theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // The box keeps the room of its fullest look (a number, a platform and
    // a state on two lines) whatever it shows, its texts centred in it: a
    // version without a platform or a shorter state moves nothing below it.
    // Measured as the labels measure their texts.
    m_version->setText(QStringLiteral("X"));
    m_platform->setText(QStringLiteral("X"));
    m_status->setText(QStringLiteral("X\nX"));
    // The status label wraps, so its height depends on a width; 4096 is wide enough that only the
    // line break in the text splits it. The last term is the two gaps between three labels. With
    // line heights of 16, 14 and 12 this gives 16 + 14 + 24 + 4 = 58.
    const int fullest = m_version->sizeHint().height() + m_platform->sizeHint().height() +
                        m_status->heightForWidth(4096) + 2 * texts->spacing();
    // A strut without width: it stands beside the texts in the row and holds the row's height open
    // even when they need less.
    row->addItem(new QSpacerItem(0, fullest, QSizePolicy::Minimum, QSizePolicy::Fixed));
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &VersionSelector::rebuildMenu);
    refresh();
}

// The former app's connections go first, or an app still alive elsewhere would keep refreshing
// this button. On the first call the handles are empty and disconnecting them does nothing. A null
// app is allowed and leaves the button disabled with its fallback texts.
void VersionSelector::setApp(AppStore::AppPtr app)
{
    for (auto &connection : m_appConnections)
        disconnect(connection);
    m_app = std::move(app);
    if (m_app) {
        m_appConnections[0] =
            connect(m_app.get(), &AppStore::App::selectedVersionChanged, this, &VersionSelector::refresh);
        m_appConnections[1] = connect(m_app.get(), &AppStore::App::versionsChanged, this, &VersionSelector::refresh);
        m_appConnections[2] =
            connect(m_app.get(), &AppStore::App::versionStateChanged, this, &VersionSelector::refresh);
    }
    refresh();
}

QString VersionSelector::versionText() const
{
    const auto version = m_app ? m_app->currentVersion() : nullptr;
    return version ? version->version() : tr("Select Version");
}

QString VersionSelector::platformText() const
{
    const auto version = m_app ? m_app->currentVersion() : nullptr;
    return version ? version->platform() : QString();
}

QString VersionSelector::statusText() const
{
    return m_app ? m_app->versionStatusText() : tr("No version selected");
}

bool VersionSelector::statusIsEditable() const
{
    return m_app && m_app->isCurrentVersionEditable();
}

QString VersionSelector::rowStateText(const AppStore::AppStoreVersion &version)
{
    const std::optional<QString> state = version.appVersionState();
    return state ? AppStore::versionStateText(*state) : tr("Unknown State");
}

QString VersionSelector::rowMarkerText(const AppStore::AppStoreVersion &version)
{
    // The same rule the editors follow, so the menu and the version box agree.
    return AppStore::isEditableState(version.appVersionState()) ? tr("✏️ Editable") : tr("👁️ Read-only");
}

void VersionSelector::refresh()
{
    m_version->setText(versionText());
    m_platform->setText(platformText());
    // A hidden label takes no room in the layout; the strut from the constructor keeps the
    // button's height all the same.
    m_platform->setVisible(m_app && m_app->currentVersion());
    m_status->setText(statusText());
    setTextColor(m_status, theme::color(statusIsEditable() ? ColorRole::Green : ColorRole::SecondaryText));
    // Without an app or without versions there is nothing to list, so the menu cannot be opened by
    // hand.
    setEnabled(m_app && !m_app->versions().isEmpty());
    setAccessibleName(tr("Version %1").arg(versionText()));
    // sizeHint() comes from the layout, and the new texts may have changed it.
    updateGeometry();
    update();
}

// Clearing deletes the former actions, which belong to the menu, and their rows with them. Running
// at aboutToShow, it needs no upkeep while the menu is closed.
void VersionSelector::rebuildMenu()
{
    m_menu->clear();
    if (!m_app)
        return;
    // Ticked is the version the box shows, also before any was picked: the
    // first, or the only one.
    const auto selected = m_app->currentVersion();
    for (const auto &version : m_app->versions()) {
        const QString text = version->version() + QStringLiteral("  ·  ") + rowStateText(*version) +
                             QStringLiteral("  ·  ") + rowMarkerText(*version);
        auto *action = new QWidgetAction(m_menu);
        action->setText(text);
        action->setObjectName(QStringLiteral("version:") + version->id());
        action->setCheckable(true);
        // Compared by id, so two objects for the same version count as one.
        action->setChecked(selected && selected->id() == version->id());
        action->setDefaultWidget(new VersionMenuRow(action, *version, action->isChecked(), m_menu));
        m_menu->addAction(action);
        // The handler lives as long as its action, until the next rebuild. Weak pointers keep it
        // from holding the app or version alive that long; if either is gone, the click chooses
        // nothing.
        const std::weak_ptr<AppStore::AppStoreVersion> chosen = version;
        const std::weak_ptr<AppStore::App> owner = m_app;
        // Triggering a checkable action flips its tick before this runs, so the tick is set again
        // afterwards. With A shown and B clicked while unsaved work awaits an answer, B was
        // flipped on, the app still shows A, and B is unticked. Clicking A itself flips it off,
        // and it is ticked again.
        connect(action, &QAction::triggered, this, [this, action, chosen, owner] {
            const auto app = owner.lock();
            const auto version = chosen.lock();
            if (app && version)
                m_appState.chooseVersion(*version, *app);
            // Until the version changes, the one shown stays the one ticked.
            const auto shown = app ? app->currentVersion() : nullptr;
            action->setChecked(shown && version && shown->id() == version->id());
        });
    }
}

// The button has no text of its own, so its size is taken from the layout holding the labels.
QSize VersionSelector::sizeHint() const
{
    return layout()->sizeHint();
}

// Replaces the push button's own drawing entirely; the labels and the chevron are child widgets
// and paint themselves on top.
void VersionSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a unit inwards, so the outline one unit wide lies wholly inside the widget and is not
    // cut at its edges.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(box, theme::color(ColorRole::ControlBackground));
    painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::PrimaryText), hasFocus() ? 0.3 : 0.1), 1));
    painter.drawPath(box);
}

} // namespace tessaro
