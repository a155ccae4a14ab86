#include "app_selection_card.h"

#include "app_card_icon.h"
#include "app_selector_card.h"
#include "eliding_label.h"
#include "shell_status_badge.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QLabel *makeLabel(QWidget *parent, TextStyle style, ColorRole color, QFont::Weight weight = QFont::Normal,
                  bool eliding = false)
{
    QLabel *label = eliding ? new ElidingLabel(parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = theme::font(style);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme::color(color));
    // Inside a button a label draws with the button's text role.
    palette.setColor(QPalette::ButtonText, theme::color(color));
    label->setPalette(palette);
    return label;
}

} // namespace

AppSelectionCard::AppSelectionCard(AppStore::AppPtr app, AppIconLoader *iconLoader, QWidget *parent)
    : QAbstractButton(parent)
    , m_app(std::move(app))
    , m_icon(new AppCardIcon(60, 14, iconLoader, this))
    , m_name(makeLabel(this, TextStyle::Headline, ColorRole::PrimaryText, QFont::Medium, true))
    , m_bundleId(makeLabel(this, TextStyle::Subheadline, ColorRole::SecondaryText, QFont::Normal, true))
    , m_versionLine(new QWidget(this))
    , m_version(makeLabel(m_versionLine, TextStyle::Caption, ColorRole::Blue, QFont::Medium))
    , m_platform(makeLabel(m_versionLine, TextStyle::Caption, ColorRole::SecondaryText))
    , m_stateSeparator(makeLabel(m_versionLine, TextStyle::Caption2, ColorRole::SecondaryText))
    , m_badge(new StatusBadge(QString(), StatusBadge::Style::capsuleWithDot, m_versionLine))
    , m_mark(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_name);
    texts->addWidget(m_bundleId);
    auto *line = new QHBoxLayout(m_versionLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *numberGroup = new QHBoxLayout;
    numberGroup->setSpacing(4);
    auto *number = new QLabel(m_versionLine);
    number->setPixmap(
        Symbols::pixmap(QStringLiteral("number"), QSize(10, 10), theme::color(ColorRole::Blue), devicePixelRatioF()));
    numberGroup->addWidget(number);
    numberGroup->addWidget(m_version);
    line->addLayout(numberGroup);
    auto *dot = makeLabel(m_versionLine, TextStyle::Caption2, ColorRole::SecondaryText);
    dot->setText(QStringLiteral("•"));
    line->addWidget(dot);
    line->addWidget(m_platform);
    m_stateSeparator->setText(QStringLiteral("•"));
    line->addWidget(m_stateSeparator);
    line->addWidget(m_badge);
    line->addStretch();
    texts->addWidget(m_versionLine);
    row->addLayout(texts, 1);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);

    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_app.get(), &AppStore::App::appInfoChanged, this, &AppSelectionCard::refresh);
    connect(m_app.get(), &AppStore::App::selectedVersionChanged, this, &AppSelectionCard::refresh);
    connect(m_app.get(), &AppStore::App::versionsChanged, this, &AppSelectionCard::refresh);
    connect(m_app.get(), &AppStore::App::versionStateChanged, this, &AppSelectionCard::refresh);
    connect(m_app.get(), &AppStore::App::displayNameChanged, this, &AppSelectionCard::refresh);
    connect(m_app.get(), &AppStore::App::versionBuildsChanged, this, &AppSelectionCard::refresh);
    refresh();
}

QString AppSelectionCard::versionText() const
{
    const auto version = m_app->currentVersion();
    return version ? QStringLiteral("v") + version->version() : QString();
}

QString AppSelectionCard::selectionMarkSymbol() const
{
    if (m_selected)
        return QStringLiteral("checkmark.circle.fill");
    return m_hovered ? QStringLiteral("circle.fill") : QStringLiteral("circle");
}

void AppSelectionCard::refresh()
{
    m_name->setText(m_app->displayName());
    m_bundleId->setText(m_app->bundleId());
    m_bundleId->setVisible(!m_app->bundleId().isEmpty());
    const auto version = m_app->currentVersion();
    m_versionLine->setVisible(bool(version));
    if (version) {
        m_version->setText(versionText());
        m_platform->setText(version->platform());
        const QString state = version->appVersionState().value_or(QString());
        m_stateSeparator->setVisible(!state.isEmpty());
        m_badge->setVisible(!state.isEmpty());
        m_badge->setStatus(state);
    }
    m_icon->setIconUrl(appIconUrl(m_app.get()));
    setAccessibleName(m_app->displayName());
    refreshMark();
}

void AppSelectionCard::refreshMark()
{
    QColor tint = theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.4);
    if (m_selected)
        tint = theme::color(ColorRole::Blue);
    else if (m_hovered)
        tint = theme::withOpacity(theme::color(ColorRole::Blue), 0.3);
    m_mark->setPixmap(Symbols::pixmap(selectionMarkSymbol(), QSize(22, 22), tint, devicePixelRatioF()));
    update();
}

void AppSelectionCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    refreshMark();
}

void AppSelectionCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    refreshMark();
}

void AppSelectionCard::enterEvent(QEnterEvent *event)
{
    emit hoverChanged(true);
    QAbstractButton::enterEvent(event);
}

void AppSelectionCard::leaveEvent(QEvent *event)
{
    emit hoverChanged(false);
    QAbstractButton::leaveEvent(event);
}

void AppSelectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    const QColor control = theme::color(ColorRole::ControlBackground);
    QColor fill = control;
    QColor stroke = theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.08);
    qreal width = 1;
    if (m_selected) {
        fill = theme::withOpacity(blue, 0.1);
        stroke = theme::withOpacity(blue, 0.6);
        width = 2;
    } else if (m_hovered) {
        fill = theme::withOpacity(control, 0.8);
        stroke = theme::withOpacity(blue, 0.3);
    }
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(width, width, -width, -width), 16, 16);
    painter.fillPath(box, fill);
    painter.setPen(QPen(stroke, width));
    painter.drawPath(box);
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Accent), 0.5), 1, Qt::DashLine));
        painter.drawPath(box);
    }
}

} // namespace tessaro
