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

QColor c(ColorRole role, qreal opacity = 1.0)
{
    return kit::faded(theme::color(role), opacity);
}

} // namespace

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
    setCheckable(false);
    // A selected option stands a little larger whatever the pointer does;
    // the others grow a touch under it.
    m_hover = motion::hoverScale(this, 1.005, std::chrono::milliseconds(200));
    if (isSelected && isAvailable)
        m_hover->setHeldScale(1.01);
}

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
    const int badge = m_available ? 0 : 56;
    const int textWidth = std::max(name.horizontalAdvance(text()) + badge, 150);
    return QSize(16 + 44 + 16 + textWidth + 16 + 22 + 16, 12 + 48 + 12);
}

void ScreenSizeOption::enterEvent(QEnterEvent *)
{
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
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -4);
    const bool selected = m_selected && m_available;
    const qreal t = std::clamp<qreal>(m_hover->progress(), 0, 1);
    motion::scaleAbout(painter, card.center(), m_hover->scale());

    // The shadow, then the card.
    if (selected)
        motion::paintSoftShadow(painter, card, 14, c(ColorRole::Blue, 0.2), 4, QPointF(0, 2));
    else if (m_available)
        motion::paintSoftShadow(painter, card, 14, QColor::fromRgbF(0, 0, 0, 0.05f), 2, QPointF(0, 1));
    QColor fill;
    if (m_available)
        fill = selected ? c(ColorRole::Blue, 0.08) : motion::mix(kit::quaternaryFill(0.2), kit::quaternaryFill(0.4), t);
    else
        fill = motion::mix(kit::quaternaryFill(0.1), c(ColorRole::Blue, 0.05), t);
    QColor fillOpaque = theme::color(ColorRole::WindowBackground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillOpaque);
    painter.drawRoundedRect(card, 14, 14);
    painter.setBrush(fill);
    painter.drawRoundedRect(card, 14, 14);
    if (m_available) {
        const QColor border = selected ? c(ColorRole::Blue, 0.3) : c(ColorRole::Blue, 0.2 * t);
        const qreal width = selected ? 2 : 1;
        painter.setPen(QPen(border, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), 14, 14);
    } else {
        QPen dashed(motion::mix(c(ColorRole::SecondaryText, 0.3), c(ColorRole::Blue, 0.3), t), 1, Qt::CustomDashLine);
        dashed.setDashPattern({5, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

    // Symbol tile.
    const qreal tileScale = motion::mix(1.0, 1.02, t);
    const QRectF tile(card.left() + 16, card.center().y() - 22 * tileScale, 44 * tileScale, 44 * tileScale);
    if (selected) {
        QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
        gradient.setColorAt(0, c(ColorRole::Blue));
        gradient.setColorAt(1, c(ColorRole::Blue, 0.8));
        painter.setBrush(gradient);
    } else {
        painter.setBrush(m_available ? kit::quaternaryFill(0.6) : QColor(Qt::transparent));
    }
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(tile, 12, 12);
    const QColor symbolColor = selected
                                   ? QColor(Qt::white)
                                   : (m_available ? c(ColorRole::PrimaryText, 0.7) : c(ColorRole::SecondaryText, 0.6));
    const QRectF symbol(tile.center().x() - 11, tile.center().y() - 11, 22, 22);
    painter.drawPixmap(symbol.toRect(), Symbols::pixmap(displaytypes::symbolName(m_displayType), QSize(22, 22),
                                                        symbolColor, devicePixelRatioF()));

    // Name, badge, dimensions.
    const qreal textLeft = tile.right() + 16;
    QFont nameFont = kit::font(TextStyle::Body, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(selected ? c(ColorRole::Blue)
                            : (m_available ? c(ColorRole::PrimaryText) : c(ColorRole::SecondaryText)));
    const QFontMetricsF nameMetrics(nameFont);
    const QRectF nameRect(textLeft, card.center().y() - 20, nameMetrics.horizontalAdvance(text()) + 2, 20);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_available) {
        QFont badgeFont = kit::font(TextStyle::Caption2, QFont::DemiBold);
        painter.setFont(badgeFont);
        const QString badge = tr("Create");
        const qreal badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 12;
        const QRectF badgeRect(nameRect.right() + 6, nameRect.center().y() - 8, badgeWidth, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c(ColorRole::Blue, 0.1));
        painter.drawRoundedRect(badgeRect, 8, 8);
        painter.setPen(c(ColorRole::Blue));
        painter.drawText(badgeRect, Qt::AlignCenter, badge);
    }
    const QString dimensions = dimensionsText();
    if (!dimensions.isEmpty()) {
        QFont dimFont = kit::font(TextStyle::Footnote, QFont::Medium);
        const qreal dimWidth = QFontMetricsF(dimFont).horizontalAdvance(dimensions) + 12 + 13;
        const QRectF capsule(textLeft, card.center().y() + 4, dimWidth, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? c(ColorRole::Blue, 0.1) : kit::quaternaryFill(0.3));
        painter.drawRoundedRect(capsule, 9, 9);
        painter.drawPixmap(
            QRectF(capsule.left() + 6, capsule.center().y() - 5, 10, 10).toRect(),
            Symbols::pixmap(m_available ? QStringLiteral("rectangle") : QStringLiteral("rectangle.dashed"),
                            QSize(10, 10), m_available ? c(ColorRole::SecondaryText) : c(ColorRole::SecondaryText, 0.5),
                            devicePixelRatioF()));
        painter.setFont(dimFont);
        painter.setPen(!m_available ? c(ColorRole::SecondaryText, 0.5)
                                    : (selected ? c(ColorRole::Blue, 0.8) : c(ColorRole::SecondaryText)));
        painter.drawText(capsule.adjusted(19, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, dimensions);
        painter.setFont(kit::font(TextStyle::Caption2, QFont::Medium));
        painter.setPen(c(ColorRole::TertiaryText));
        painter.drawText(QRectF(capsule.right() + 6, capsule.top(), 120, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         platforms::rawValue(displaytypes::platform(m_displayType)));
    }

    // Selection or create mark.
    const qreal markScale = motion::mix(1.0, 1.05, t);
    const QPointF markCentre(card.right() - 16 - 11, card.center().y());
    const qreal r = 11 * markScale;
    if (m_available) {
        painter.setBrush(selected ? c(ColorRole::Blue) : QColor(Qt::transparent));
        painter.setPen(selected ? Qt::NoPen : QPen(c(ColorRole::SecondaryText, 0.3), 2));
        painter.drawEllipse(markCentre, r - 1, r - 1);
        if (selected)
            painter.drawPixmap(
                QRectF(markCentre.x() - 7, markCentre.y() - 7, 14, 14).toRect(),
                Symbols::pixmap(QStringLiteral("checkmark"), QSize(14, 14), Qt::white, devicePixelRatioF()));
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
