/*
 * Builds and paints a clickable card for one display type, in three looks: available, still to be
 * created, or unknown. The constructor fixes the display type and availability, and later calls
 * change only the selection and the unknown state. Two animated values, one for hover and one for
 * selection, drive the painting, which blends colours, sizes and opacities from them instead of
 * switching on flags. The size hint and the painting each spell out the same paddings, so a change
 * to one has to be carried into the other.
 */
#include "screen_size_option.h"

#include "kit_style.h"
#include "motion.h"
#include "symbols.h"
#include "theme.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

// Room around the card for the focus ring and the gap inside it.
constexpr int kRingRoom = 4;

QColor c(ColorRole role, qreal opacity = 1.0)
{
    return kit::faded(theme::color(role), opacity);
}

} // namespace

// The selection tween starts at the value that matches `isSelected`, so a card created as selected
// is painted that way at once instead of easing in.
ScreenSizeOption::ScreenSizeOption(ScreenshotDisplayType displayType, bool isSelected, bool isAvailable,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_displayType(displayType)
    , m_selected(isSelected)
    , m_available(isAvailable)
{
    setObjectName(isAvailable ? QStringLiteral("screenSizeOption") : QStringLiteral("screenSizeCreateOption"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setText(displaytypes::shortName(displayType));
    setAccessibleName(isAvailable ? displaytypes::shortName(displayType)
                                  : tr("Create %1").arg(displaytypes::shortName(displayType)));
    setToolTip(displaytypes::displayName(displayType));
    // A click must not flip any state here: the choice is held in `m_selected` and changes only
    // through setSelected().
    setCheckable(false);
    // The keyboard's focus ring goes round the card with a gap, outside the blue border that
    // marks the chosen option, so that focus and choice can be told apart.
    setProperty("focusRingRadius", 14 + kRingRoom);
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(200));
    m_selection = new motion::Tween(this, isSelected ? 1 : 0, std::chrono::milliseconds(250));
}

// `m_selected` flips at once while the tween's value trails behind it, and painting reads only the
// tween. A repeated call with the same value returns early and leaves a running ease alone.
void ScreenSizeOption::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_selection->setTarget(selected ? 1 : 0);
    update();
}

// This goes one way: nothing in the class clears `m_unknown` again. The badge and the empty ring
// of the unknown look are painted only on an option that is not available.
void ScreenSizeOption::setUnknown(const QString &why)
{
    // Told again: only the reason may have changed, and an unchanged one costs nothing.
    if (m_unknown) {
        if (toolTip() != why)
            setToolTip(why);
        return;
    }
    m_unknown = true;
    setObjectName(QStringLiteral("screenSizeUnknownOption"));
    setAccessibleName(tr("%1: cannot be loaded").arg(displaytypes::shortName(m_displayType)));
    setToolTip(why);
    setCursor(Qt::ArrowCursor);
    // A disabled button takes neither mouse nor keyboard input, so it emits no click while the
    // state of its set is unknown.
    setEnabled(false);
    // The size hint measures the badge text, which has just changed from "Create" to "Not loaded",
    // so the layout has to ask for it again.
    updateGeometry();
    update();
}

// The raw value of the tween. It moves for a create option too, although paintEvent() holds most
// of that card's selected look at 0.
qreal ScreenSizeOption::selectionProgress() const
{
    return m_selection->value();
}

// Only the first accepted size is shown. The empty check has to come first, since first() may not
// be called on an empty list; paintEvent() then leaves out the whole dimensions capsule.
QString ScreenSizeOption::dimensionsText() const
{
    const QList<PixelSize> sizes = displaytypes::acceptedSizes(m_displayType);
    if (sizes.isEmpty())
        return {};
    return QStringLiteral("%1 \u00d7 %2").arg(sizes.first().width).arg(sizes.first().height);
}

QSize ScreenSizeOption::sizeHint() const
{
    const QFontMetrics name(kit::font(TextStyle::Body, QFont::DemiBold));
    const QString badgeText = m_unknown ? tr("Not loaded") : tr("Create");
    const int badge =
        m_available ? 0
                    : std::max(56, QFontMetrics(kit::font(TextStyle::Caption2, QFont::DemiBold)).horizontalAdvance(badgeText) + 18);
    const int textWidth = std::max(name.horizontalAdvance(text()) + badge, 150);
    // Across: margin, 44 tile, gap, text, gap, 22 mark, margin, then the ring's room on both
    // sides. With the least text width of 150 that is 280 + 8 = 288 wide, and 72 + 8 = 80 high.
    return QSize(16 + 44 + 16 + textWidth + 16 + 22 + 16 + 2 * kRingRoom, 12 + 48 + 12 + 2 * kRingRoom);
}

void ScreenSizeOption::enterEvent(QEnterEvent *)
{
    // This flag only answers isHovered(); the painted hover look follows the progress of
    // `m_hover`.
    m_hovered = true;
    update();
}

void ScreenSizeOption::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void ScreenSizeOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 6 on the left, top and right and by 8 below, where the shadow is offset downwards.
    // A widget of 288 by 80 gets a card of 276 by 66.
    const QRectF card = QRectF(rect()).adjusted(2 + kRingRoom, 2 + kRingRoom, -2 - kRingRoom, -4 - kRingRoom);
    // Hover and selection each blend between two looks; a selected option keeps its look
    // under the pointer, where only its tile and mark grow.
    const qreal t = std::clamp<qreal>(m_hover->progress(), 0, 1);
    // Held at 0 for a create option, so its symbol, name and capsule keep their plain colours even
    // when it is chosen; a separate outline further down shows that choice.
    const qreal s = m_available ? std::clamp<qreal>(m_selection->value(), 0, 1) : 0;
    // Applies to everything drawn after it. The outer mix lets selection override hover: plain and
    // hovered gives 1.005, while selected gives 1.01 with or without the pointer. At 1.01 a card
    // 276 wide grows by about 1.4 on each side, well within its inset.
    motion::scaleAbout(painter, card.center(), motion::mix(motion::mix(1.0, 1.005, t), 1.01, s));

    // The shadow, then the card.
    if (m_available)
        motion::paintSoftShadow(painter, card, 14,
                                motion::mix(QColor::fromRgbF(0, 0, 0, 0.05f), c(ColorRole::Blue, 0.2), s),
                                motion::mix(2.0, 4.0, s), QPointF(0, motion::mix(1.0, 2.0, s)));
    QColor fill;
    if (m_available)
        fill = motion::mix(motion::mix(kit::quaternaryFill(0.2), kit::quaternaryFill(0.4), t), c(ColorRole::Blue, 0.08),
                           s);
    else
        fill = motion::mix(kit::quaternaryFill(0.1), c(ColorRole::Blue, 0.05), t);
    painter.setPen(Qt::NoPen);
    // The fill that follows is translucent, so the window's colour goes down first; without it the
    // shadow would show through the card.
    painter.setBrush(theme::color(ColorRole::WindowBackground));
    painter.drawRoundedRect(card, 14, 14);
    painter.setBrush(fill);
    painter.drawRoundedRect(card, 14, 14);
    if (m_available) {
        // With neither hover nor selection the opacity is 0, so a plain card at rest shows no
        // border.
        const QColor border = motion::mix(c(ColorRole::Blue, 0.2 * t), c(ColorRole::Blue, 0.3), s);
        const qreal width = motion::mix(1.0, 2.0, s);
        painter.setPen(QPen(border, width));
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so the path moves in by half the pen's width (1 for a
        // pen of 2) to keep the border inside the card.
        painter.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), 14, 14);
    } else {
        QPen dashed(motion::mix(c(ColorRole::SecondaryText, 0.3), c(ColorRole::Blue, 0.3), t), 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths; with a pen of 1 that is 5 drawn and 3 left open.
        dashed.setDashPattern({5, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // The display type shown below before its set exists: its first upload creates it.
        if (const qreal chosen = m_unknown ? 0 : std::clamp<qreal>(m_selection->value(), 0, 1); chosen > 0) {
            // Reads the tween itself, as `s` stays 0 in this branch, and fades a solid outline in
            // over the dashes.
            painter.setPen(QPen(c(ColorRole::Blue, 0.6 * chosen), 2));
            painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), 14, 14);
        }
    }

    // Symbol tile.
    const qreal tileScale = motion::mix(1.0, 1.02, t);
    // The left edge stays put while the tile grows to the right and evenly up and down: at full
    // hover it is 44.88 wide, so the name, placed from the tile's right edge, shifts by 0.88.
    const QRectF tile(card.left() + 16, card.center().y() - 22 * tileScale, 44 * tileScale, 44 * tileScale);
    if (m_available) {
        QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
        gradient.setColorAt(0, motion::mix(kit::quaternaryFill(0.6), c(ColorRole::Blue), s));
        gradient.setColorAt(1, motion::mix(kit::quaternaryFill(0.6), c(ColorRole::Blue, 0.8), s));
        painter.setBrush(gradient);
    } else {
        painter.setBrush(QColor(Qt::transparent));
    }
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(tile, 12, 12);
    const QRect symbol = QRectF(tile.center().x() - 11, tile.center().y() - 11, 22, 22).toRect();
    const QString symbolName = displaytypes::symbolName(m_displayType);
    // The plain symbol gives way to the white one as the option is selected.
    if (s < 1) {
        // The two symbols cross-fade: at `s` = 0.25 the plain one is drawn at 0.75 and the white
        // one at 0.25.
        painter.setOpacity(1 - s);
        painter.drawPixmap(
            symbol, Symbols::pixmap(symbolName, QSize(22, 22),
                                    m_available ? c(ColorRole::PrimaryText, 0.7) : c(ColorRole::SecondaryText, 0.6),
                                    devicePixelRatioF()));
    }
    if (s > 0) {
        painter.setOpacity(s);
        painter.drawPixmap(symbol, Symbols::pixmap(symbolName, QSize(22, 22), Qt::white, devicePixelRatioF()));
    }
    // Without this reset, the text and the mark below would be drawn at the opacity of the last
    // symbol.
    painter.setOpacity(1);

    // Name, badge, dimensions.
    const qreal textLeft = tile.right() + 16;
    QFont nameFont = kit::font(TextStyle::Body, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(m_available ? motion::mix(c(ColorRole::PrimaryText), c(ColorRole::Blue), s)
                               : c(ColorRole::SecondaryText));
    const QFontMetricsF nameMetrics(nameFont);
    // Only as wide as the name itself, because the badge is placed from this rectangle's right
    // edge.
    const QRectF nameRect(textLeft, card.center().y() - 20, nameMetrics.horizontalAdvance(text()) + 2, 20);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_available) {
        QFont badgeFont = kit::font(TextStyle::Caption2, QFont::DemiBold);
        painter.setFont(badgeFont);
        const QString badge = m_unknown ? tr("Not loaded") : tr("Create");
        const qreal badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 12;
        const QRectF badgeRect(nameRect.right() + 6, nameRect.center().y() - 8, badgeWidth, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_unknown ? kit::quaternaryFill(0.4) : c(ColorRole::Blue, 0.1));
        painter.drawRoundedRect(badgeRect, 8, 8);
        painter.setPen(m_unknown ? c(ColorRole::SecondaryText) : c(ColorRole::Blue));
        painter.drawText(badgeRect, Qt::AlignCenter, badge);
    }
    const QString dimensions = dimensionsText();
    if (!dimensions.isEmpty()) {
        QFont dimFont = kit::font(TextStyle::Footnote, QFont::Medium);
        // The 25 added to the text's width are 6 before the icon, 10 for the icon, 3 between icon
        // and text, and 6 after the text. The text rectangle below starts at 19 and ends 4 short
        // of the edge, which leaves 2 to spare.
        const qreal dimWidth = QFontMetricsF(dimFont).horizontalAdvance(dimensions) + 12 + 13;
        const QRectF capsule(textLeft, card.center().y() + 4, dimWidth, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(motion::mix(kit::quaternaryFill(0.3), c(ColorRole::Blue, 0.1), s));
        painter.drawRoundedRect(capsule, 9, 9);
        painter.drawPixmap(
            QRectF(capsule.left() + 6, capsule.center().y() - 5, 10, 10).toRect(),
            Symbols::pixmap(m_available ? QStringLiteral("rectangle") : QStringLiteral("rectangle.dashed"),
                            QSize(10, 10), m_available ? c(ColorRole::SecondaryText) : c(ColorRole::SecondaryText, 0.5),
                            devicePixelRatioF()));
        painter.setFont(dimFont);
        painter.setPen(m_available ? motion::mix(c(ColorRole::SecondaryText), c(ColorRole::Blue, 0.8), s)
                                   : c(ColorRole::SecondaryText, 0.5));
        painter.drawText(capsule.adjusted(19, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, dimensions);
        painter.setFont(kit::font(TextStyle::Caption2, QFont::Medium));
        painter.setPen(c(ColorRole::TertiaryText));
        painter.drawText(QRectF(capsule.right() + 6, capsule.top(), 120, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         platforms::rawValue(displaytypes::platform(m_displayType)));
    }

    // Selection or create mark.
    const qreal markScale = motion::mix(1.0, 1.05, t);
    // The centre lies 16 + 11 in from the right edge, matching the margin and half of the 22
    // reserved in sizeHint(); it stays fixed, so the mark grows evenly around it on hover.
    const QPointF markCentre(card.right() - 16 - 11, card.center().y());
    const qreal r = 11 * markScale;
    if (m_available) {
        // The ring fades as the blue disc and its check fill in.
        painter.setBrush(c(ColorRole::Blue, s));
        // At full selection the pen is dropped altogether, leaving only the filled disc.
        painter.setPen(s < 1 ? QPen(c(ColorRole::SecondaryText, 0.3 * (1 - s)), 2) : QPen(Qt::NoPen));
        painter.drawEllipse(markCentre, r - 1, r - 1);
        if (s > 0) {
            painter.setOpacity(s);
            painter.drawPixmap(
                QRectF(markCentre.x() - 7, markCentre.y() - 7, 14, 14).toRect(),
                Symbols::pixmap(QStringLiteral("checkmark"), QSize(14, 14), Qt::white, devicePixelRatioF()));
            painter.setOpacity(1);
        }
    } else if (m_unknown) {
        // Neither created nor to be created: an empty ring, in no colour that invites a press.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(c(ColorRole::SecondaryText, 0.3), 2));
        // The radius is 1 less than `r` because half of the pen of 2 falls outside the path, which
        // brings the ring's outer edge to `r`.
        painter.drawEllipse(markCentre, r - 1, r - 1);
    } else {
        painter.setBrush(c(ColorRole::Blue, 0.1));
        painter.setPen(QPen(c(ColorRole::Blue, 0.3), 2));
        painter.drawEllipse(markCentre, r - 1, r - 1);
        painter.drawPixmap(
            QRectF(markCentre.x() - 6, markCentre.y() - 6, 12, 12).toRect(),
            Symbols::pixmap(QStringLiteral("plus"), QSize(12, 12), c(ColorRole::Blue), devicePixelRatioF()));
    }
}

} // namespace tessaro
