/*
 * Draws one selectable card for an app and eases its look between rest, hovered and chosen. Child
 * widgets hold the texts and the icon, while the frame, the shadows and the round mark are painted
 * by the card from the values of three tweens. Signals of the app lead to refresh(), which
 * rewrites the child widgets. The two flags come from outside through setSelected() and
 * setHovered(), which set the tweens going and remember the outgoing mark for a cross-fade.
 */
#include "app_selection_card.h"

#include "app_card_icon.h"
#include "app_selector_card.h"
#include "eliding_label.h"
#include "motion_painting.h"
#include "scale_effect.h"
#include "shell_status_badge.h"
#include "symbols.h"
#include "theme.h"
#include "tween.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr std::chrono::milliseconds kChange(200);
// Used both for the empty widget that reserves the mark's place in the row and for the pixmap
// painted there; the two sizes must agree.
constexpr int kMarkSize = 22;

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

// The app must not be null: its signals are connected and its values read without a check.
// m_markFade starts at 1, so the current mark is fully opaque and there is no earlier one to fade
// out.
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
    , m_hover(new motion::Tween(this, 0, kChange, motion::easeInOut()))
    , m_selection(new motion::Tween(this, 0, kChange, motion::easeInOut()))
    , m_markFade(new motion::Tween(this, 1, kChange, motion::easeInOut()))
    , m_mark(new QWidget(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The card paints the mark itself, so the old one can fade under the new.
    m_mark->setFixedSize(kMarkSize, kMarkSize);
    // The state badge is shown a size smaller than elsewhere; it keeps its room.
    auto *smaller = new motion::ScaleEffect(m_badge);
    smaller->setScale(0.85);
    m_badge->setGraphicsEffect(smaller);
    auto *row = new QHBoxLayout(this);
    // With kRoom at 8 the contents start 28 pixels from the widget's edge, which is 20 inside the
    // painted card.
    row->setContentsMargins(20 + kRoom, 20 + kRoom, 20 + kRoom, 20 + kRoom);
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

    // Lets presses on the texts or the icon reach the button beneath them. The search covers
    // nested children but only those that exist by now, so a widget added to the card must be
    // created above this loop.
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

// A current version numbered 2.1 gives "v2.1".
QString AppSelectionCard::versionText() const
{
    const auto version = m_app->currentVersion();
    return version ? QStringLiteral("v") + version->version() : QString();
}

// paintMark() makes the same choice of symbol from its own arguments; a change here has to be made
// there too.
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
        // A missing state and an empty one are treated alike. The separator goes with the badge,
        // so the line does not end in a lone dot.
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
    setAccessibleDescription(m_selected ? tr("Selected") : QString());
    update();
}

qreal AppSelectionCard::hoverProgress() const
{
    return m_hover->value();
}

qreal AppSelectionCard::selectionProgress() const
{
    return m_selection->value();
}

// Hovered and not chosen gives 1.02, chosen gives 1.0. At 1.02 the card grows by 1% of its width
// on either side, so a card 400 pixels wide needs 4 of the 8 in kRoom; one wider than 800 would
// need more room.
qreal AppSelectionCard::paintedScale() const
{
    // Hover lifts the card; a chosen card rests at its own size, hovered or not.
    return motion::mix(motion::mix(1.0, 1.02, m_hover->value()), 1.0, m_selection->value());
}

bool AppSelectionCard::isEasing() const
{
    return m_hover->isRunning() || m_selection->isRunning() || m_markFade->isRunning();
}

void AppSelectionCard::setSelected(bool selected)
{
    // A repeated call must not restart the fade or overwrite the remembered mark with the current
    // one.
    if (m_selected == selected)
        return;
    // Taken before m_selected changes. Choosing a hovered card remembers false and true, so the
    // filled circle fades out while the checkmark fades in.
    m_markWasSelected = m_selected;
    m_markWasHovered = m_hovered;
    m_selected = selected;
    m_selection->setTarget(selected ? 1 : 0);
    // The fade rests at 1, so it has to go back to 0 before it can run to 1 again.
    m_markFade->setValue(0);
    m_markFade->setTarget(1);
    refreshMark();
}

void AppSelectionCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_markWasSelected = m_selected;
    m_markWasHovered = m_hovered;
    m_hovered = hovered;
    m_hover->setTarget(hovered ? 1 : 0);
    // A chosen card's mark is the checkmark whether hovered or not, so a hover change has nothing
    // to fade there.
    if (!m_selected) {
        m_markFade->setValue(0);
        m_markFade->setTarget(1);
    }
    refreshMark();
}

// The card reports the pointer but does not change its own flag: its look follows only when the
// listener calls setHovered().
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

bool AppSelectionCard::hitButton(const QPoint &pos) const
{
    // The room around the card is not the card.
    return rect().adjusted(kRoom, kRoom, -kRoom, -kRoom).contains(pos);
}

void AppSelectionCard::paintMark(QPainter &painter, bool selected, bool hovered, qreal opacity) const
{
    // At rest the outgoing mark has opacity 0 and is skipped here.
    if (opacity <= 0)
        return;
    QString symbol = QStringLiteral("circle");
    QColor tint = theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.4);
    if (selected) {
        symbol = QStringLiteral("checkmark.circle.fill");
        tint = theme::color(ColorRole::Blue);
    } else if (hovered) {
        symbol = QStringLiteral("circle.fill");
        tint = theme::withOpacity(theme::color(ColorRole::Blue), 0.3);
    }
    painter.setOpacity(opacity);
    painter.drawPixmap(m_mark->geometry(),
                       Symbols::pixmap(symbol, QSize(kMarkSize, kMarkSize), tint, devicePixelRatioF()));
    // Opacity is set back to 1 rather than to an earlier value, so callers must come with a fully
    // opaque painter.
    painter.setOpacity(1);
}

// Works from the back forwards: card shadow, fill, outline and focus line under the card's scale,
// then the icon's shadow and the marks without it. Child widgets paint themselves afterwards, on
// top of all this.
void AppSelectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    const QColor control = theme::color(ColorRole::ControlBackground);
    const qreal h = m_hover->value();
    const qreal s = m_selection->value();
    // Rest, hovered and selected looks; selection outranks hover in each part.
    const auto blend = [h, s](const QColor &rest, const QColor &hovered, const QColor &chosen) {
        return motion::mix(motion::mix(rest, hovered, h), chosen, s);
    };
    // The outline's width below, for example, is 1 at rest and hovered, and 2 once the selection
    // has fully eased in.
    const auto blendValue = [h, s](qreal rest, qreal hovered, qreal chosen) {
        return motion::mix(motion::mix(rest, hovered, h), chosen, s);
    };
    const QColor fill = blend(control, theme::withOpacity(control, 0.8), theme::withOpacity(blue, 0.1));
    const QColor stroke = blend(theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.08),
                                theme::withOpacity(blue, 0.3), theme::withOpacity(blue, 0.6));
    const qreal width = blendValue(1, 1, 2);
    const QColor shadow = blend(QColor(0, 0, 0, 0), QColor::fromRgbF(0, 0, 0, 0.1f), theme::withOpacity(blue, 0.2));
    const qreal blur = blendValue(0, 4, 8);
    const qreal drop = blendValue(0, 2, 2);

    const QRectF area = QRectF(rect()).adjusted(kRoom, kRoom, -kRoom, -kRoom);
    // The scale must end with the matching restore: the child widgets do not grow with the card,
    // and the icon's shadow and the mark have to line up with their unscaled geometry.
    painter.save();
    motion::scaleAbout(painter, area.center(), paintedScale());
    QPainterPath box;
    // A pen draws half its width to either side of the path. Insetting by that half, 1 pixel for a
    // width of 2, keeps the outline's outer edge on the card's edge.
    box.addRoundedRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
    if (shadow.alpha() > 0 && blur > 0) {
        // The fills are translucent: keep the shadow outside the card.
        painter.save();
        QPainterPath outside;
        // Larger than the widget, so that the card's own shape is the only limit the clip sets to
        // the shadow.
        outside.addRect(QRectF(rect()).adjusted(-kRoom, -kRoom, kRoom, kRoom));
        painter.setClipPath(outside.subtracted(box));
        motion::paintSoftShadow(painter, area, 16, shadow, blur, QPointF(0, drop));
        // Ends the clip, which would otherwise cut away the fill that follows.
        painter.restore();
    }
    painter.fillPath(box, fill);
    painter.setPen(QPen(stroke, width));
    painter.drawPath(box);
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Accent), 0.5), 1, Qt::DashLine));
        painter.drawPath(box);
    }
    painter.restore();

    // The icon's own faint shadow, under the square it fills.
    if (m_icon->shown() != AppCardIcon::Shown::progress) {
        const QRectF icon = QRectF(m_icon->geometry());
        const qreal radius = m_icon->shown() == AppCardIcon::Shown::image ? 14 : 10;
        // Anything but an image gets the shadow of a 40 by 40 square in the middle of the icon: a
        // centre at (100, 50) gives a square from (80, 30) to (120, 70).
        const QRectF shape = m_icon->shown() == AppCardIcon::Shown::image
                                 ? icon
                                 : QRectF(icon.center() - QPointF(20, 20), QSizeF(40, 40));
        motion::paintSoftShadow(painter, shape, radius, QColor::fromRgbF(0, 0, 0, 0.1f), 2, QPointF(0, 1));
    }

    // The two opacities add up to 1: at a fade of 0.25 the old mark is drawn at 0.75 and the new
    // one over it at 0.25.
    const qreal fade = m_markFade->value();
    paintMark(painter, m_markWasSelected, m_markWasHovered, 1 - fade);
    paintMark(painter, m_selected, m_hovered, fade);
}

} // namespace tessaro
