#include "app_selector_card.h"

#include "app_card_icon.h"
#include "eliding_label.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace tessaro {

std::optional<QUrl> appIconUrl(const AppStore::App *app)
{
    if (!app)
        return std::nullopt;
    // The current version's build first; a version without one (a new
    // version, one whose builds expired) shows the icon of another version's
    // build: it is the same app.
    QList<AppStore::AppStoreVersionPtr> versions = app->versions();
    versions.prepend(app->currentVersion());
    for (const AppStore::AppStoreVersionPtr &version : std::as_const(versions)) {
        if (!version)
            continue;
        for (const AppStore::Build &build : version->builds()) {
            if (!build.iconAssetToken || build.iconAssetToken->isEmpty())
                continue;
            const QUrl url(*build.iconAssetToken, QUrl::StrictMode);
            if (url.isValid())
                return url;
        }
    }
    return std::nullopt;
}

namespace {

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    // Inside a button a label draws with the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

} // namespace

AppSelectorCard::AppSelectorCard(AppIconLoader *iconLoader, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(new AppCardIcon(44, 10, iconLoader, this))
    , m_title(new ElidingLabel(this))
    , m_subtitle(new ElidingLabel(this))
    , m_chevron(new QLabel(this))
{
    setObjectName(QStringLiteral("appSelectorCard"));
    setCursor(Qt::PointingHandCursor);
    // A button keeps the width and height of its one-line hint; this one
    // narrows with a compact sidebar and grows with the lines its name
    // wraps into.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    QFont headline = theme::font(TextStyle::Headline);
    headline.setWeight(QFont::Medium);
    m_title->setFont(headline);
    // The name is what the card is for: it takes a second line. A longer
    // one ends in "…" there, whole in the tooltip, so that the card keeps
    // its height whatever name is saved.
    m_title->setWordWrap(true);
    m_title->setMaximumLines(2);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->setFont(theme::font(TextStyle::Caption));
    setTextColor(m_subtitle, theme::color(ColorRole::SecondaryText));
    texts->addStretch();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch();
    row->addLayout(texts, 1);
    m_chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.up.chevron.down"), QSize(12, 12),
                                         theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // The card keeps the room of a name on two lines whatever name it shows,
    // its texts centred in it: a name saved longer or shorter moves nothing
    // below the card.
    // Measured as the labels measure their texts.
    m_subtitle->setText(QStringLiteral("X"));
    const int room = m_title->heightOfLines(2) + texts->spacing() + m_subtitle->sizeHint().height();
    row->addItem(new QSpacerItem(0, room, QSizePolicy::Minimum, QSizePolicy::Fixed));
    for (QWidget *child : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_title),
                           static_cast<QWidget *>(m_subtitle), static_cast<QWidget *>(m_chevron)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

void AppSelectorCard::setApp(AppStore::AppPtr app)
{
    for (auto &connection : m_appConnections)
        disconnect(connection);
    m_app = std::move(app);
    if (m_app) {
        m_appConnections[0] = connect(m_app.get(), &AppStore::App::appInfoChanged, this, &AppSelectorCard::refresh);
        m_appConnections[1] =
            connect(m_app.get(), &AppStore::App::selectedVersionChanged, this, &AppSelectorCard::refresh);
        m_appConnections[2] = connect(m_app.get(), &AppStore::App::versionsChanged, this, &AppSelectorCard::refresh);
        m_appConnections[3] = connect(m_app.get(), &AppStore::App::displayNameChanged, this, &AppSelectorCard::refresh);
        m_appConnections[4] =
            connect(m_app.get(), &AppStore::App::versionBuildsChanged, this, &AppSelectorCard::refresh);
    }
    refresh();
}

void AppSelectorCard::setSelectable(bool selectable)
{
    m_selectable = selectable;
    refresh();
}

QString AppSelectorCard::titleText() const
{
    return m_app ? m_app->displayName() : tr("No App Selected");
}

QString AppSelectorCard::subtitleText() const
{
    return m_app ? m_app->bundleId() : tr("Select an app to continue");
}

void AppSelectorCard::refresh()
{
    m_title->setText(titleText());
    setTextColor(m_title, theme::color(m_app ? ColorRole::PrimaryText : ColorRole::SecondaryText));
    // A bundle ID may end in "…" at the sidebar's narrowest; the sentence
    // shown while no app is chosen is read whole, on two lines if need be.
    m_subtitle->setWordWrap(!m_app);
    m_subtitle->setText(subtitleText());
    m_subtitle->setVisible(!subtitleText().isEmpty());
    m_chevron->setVisible(m_selectable);
    m_icon->setIconUrl(appIconUrl(m_app.get()));
    setAccessibleName(titleText());
    // The whole name and bundle ID, also where the card ends them in "…".
    QStringList tip;
    if (m_app)
        tip << titleText();
    if (m_app && !subtitleText().isEmpty())
        tip << subtitleText();
    if (m_selectable)
        tip << tr("Choose another app");
    setToolTip(tip.join(u'\n'));
    // The card's height stays, but a name on another count of lines moves
    // the labels within it: laid out now, the next frame, even one the
    // window system asks for before the posted layout comes, shows the new
    // name whole rather than in the old name's height.
    layout()->activate();
    update();
}

QSize AppSelectorCard::sizeHint() const
{
    return layout()->sizeHint();
}

void AppSelectorCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    painter.fillPath(box, theme::color(ColorRole::ControlBackground));
    if (m_selectable)
        painter.fillPath(box, theme::withOpacity(theme::color(ColorRole::Blue), 0.05));
    const QColor stroke = m_selectable ? theme::withOpacity(theme::color(ColorRole::Blue), 0.3)
                                       : theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1);
    painter.setPen(QPen(stroke, 1.5));
    painter.drawPath(box);
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Accent), 0.6), 2));
        painter.drawPath(box);
    }
}

} // namespace tessaro
