/*
 * Draws a small status label from a raw status string, in one of six styles. Text and colour are
 * looked up from the string when needed and not stored, so a repaint picks up a new status or
 * palette. The constructor and both setters end in refresh, which renews the tooltip, accessible
 * name, size and picture. contentSize reserves the room that paintEvent fills, so the spacing
 * numbers in the two have to change together.
 */
#include "shell_status_badge.h"

#include "app_store_version.h"
#include "theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

// The match is exact and case-sensitive. The caller lower-cases the key first, so the words listed
// have to be lower case as well.
bool keyIsOneOf(const QString &key, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (key == QLatin1String(word))
            return true;
    }
    return false;
}

constexpr int kDotSize = 8;
constexpr int kSmallDotSize = 6;

} // namespace

StatusBadge::StatusBadge(QString status, Style style, QWidget *parent)
    : QWidget(parent)
    , m_status(std::move(status))
    , m_style(style)
{
    // paintEvent draws at the natural size from the top left, so a layout should not stretch the
    // badge.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void StatusBadge::setStatus(const QString &status)
{
    m_status = status;
    refresh();
}

void StatusBadge::setStyle(Style style)
{
    m_style = style;
    refresh();
}

QString StatusBadge::displayText(const QString &status)
{
    // Case is ignored for the three local words, but a status that is none of them is passed on
    // with its case unchanged.
    const QString key = status.toLower();
    if (key == QLatin1String("available"))
        return tr("Available");
    if (key == QLatin1String("requires_config"))
        return tr("Setup Required");
    if (key == QLatin1String("coming_soon"))
        return tr("Coming Soon");
    // App Store Connect states read the same here as in every other place.
    return AppStore::stateDisplayName(status);
}

QColor StatusBadge::statusColor(const QString &status)
{
    // Lower-casing "readyForSale" gives "readyforsale" and "READY_FOR_SALE" gives
    // "ready_for_sale", which is why some states are listed in both forms. No word occurs in two
    // groups, so the order of the tests is free.
    const QString key = status.toLower();
    auto at = [](ColorRole role, qreal opacity) { return theme::withOpacity(theme::color(role), opacity); };
    if (keyIsOneOf(key, {"ready_for_sale", "readyforsale", "ready_for_distribution", "readyfordistribution"}))
        return at(ColorRole::Green, 0.9);
    // The colours the App Review screen gives the same states.
    if (keyIsOneOf(key, {"pending_developer_release", "pending_apple_release", "accepted"}))
        return at(ColorRole::Green, 0.9);
    if (keyIsOneOf(key, {"in_review", "inreview", "waiting_for_review", "waiting_for_export_compliance"}))
        return at(ColorRole::Orange, 0.9);
    if (keyIsOneOf(key, {"metadata_rejected", "invalid_binary"}))
        return at(ColorRole::Red, 0.9);
    if (keyIsOneOf(key, {"prepare_for_submission", "prepareforsubmission"}))
        return at(ColorRole::Blue, 0.9);
    if (key == QLatin1String("rejected"))
        return at(ColorRole::Red, 0.9);
    if (key == QLatin1String("available"))
        return theme::color(ColorRole::Green);
    if (key == QLatin1String("requires_config"))
        return theme::color(ColorRole::Orange);
    if (key == QLatin1String("coming_soon"))
        return theme::color(ColorRole::Gray);
    // An empty or unknown status ends up here.
    return at(ColorRole::Gray, 0.9);
}

QFont StatusBadge::labelFont() const
{
    // Measuring and painting both use this font; with two different ones the text could be cut off
    // or sit off-centre.
    switch (m_style) {
    case Style::dotWithText: return theme::font(TextStyle::Caption);
    case Style::minimal: {
        QFont f = theme::font(TextStyle::Caption);
        f.setWeight(QFont::Medium);
        return f;
    }
    case Style::capsule:
    case Style::capsuleWithDot: {
        QFont f = theme::font(TextStyle::Caption2);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    case Style::modernBadge: {
        QFont f = theme::font(TextStyle::Caption2);
        f.setWeight(QFont::Medium);
        return f;
    }
    case Style::dot: break;
    }
    return font();
}

QSize StatusBadge::contentSize() const
{
    const QFontMetrics metrics(labelFont());
    const QSize text(metrics.horizontalAdvance(displayText()), metrics.height());
    switch (m_style) {
    case Style::dot: return {kDotSize, kDotSize};
    case Style::dotWithText: return {kDotSize + 6 + text.width(), std::max(kDotSize, text.height())};
    case Style::capsule: return {text.width() + 16, text.height() + 6};
    case Style::capsuleWithDot:
        // Ten on each side, a dot of 6 and a gap of 6: text 40 wide and 12 high gives 72 by 20.
        // paintEvent starts the text at 22, which leaves 10 after it.
        return {kSmallDotSize + 6 + text.width() + 20, std::max(kSmallDotSize, text.height()) + 8};
    case Style::minimal: return text;
    case Style::modernBadge: return {text.width() + 20, text.height() + 12};
    }
    return {};
}

QSize StatusBadge::sizeHint() const
{
    return contentSize();
}

void StatusBadge::refresh()
{
    // Only the dot hides its label; it still names the state on hover.
    setToolTip(m_style == Style::dot ? displayText() : QString());
    setAccessibleName(displayText());
    // The size hint depends on text and style, so the layout must ask for it again; update alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

void StatusBadge::changeEvent(QEvent *event)
{
    // Colours are read while painting, so a repaint is enough to pick up the new ones.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = statusColor();
    const QString text = displayText();
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(contentSize()));
    painter.setFont(labelFont());

    auto drawDot = [&](qreal x, qreal diameter, const QColor &fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Centred vertically: a dot of 6 in a height of 20 sits at 7.
        painter.drawEllipse(QRectF(x, (area.height() - diameter) / 2, diameter, diameter));
    };
    auto capsule = [&](const QRectF &rect) {
        QPainterPath path;
        path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        return path;
    };

    switch (m_style) {
    case Style::dot: drawDot(0, kDotSize, color); break;
    case Style::dotWithText:
        drawDot(0, kDotSize, color);
        painter.setPen(theme::color(ColorRole::SecondaryText));
        painter.drawText(area.adjusted(kDotSize + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case Style::capsule:
        painter.fillPath(capsule(area), color);
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter, text);
        break;
    case Style::capsuleWithDot:
        painter.fillPath(capsule(area), color);
        drawDot(10, kSmallDotSize, Qt::white);
        painter.setPen(Qt::white);
        painter.drawText(area.adjusted(10 + kSmallDotSize + 6, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case Style::minimal:
        painter.setPen(color);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case Style::modernBadge: {
        // A 1 wide pen straddles its path, so the half-unit inset keeps the whole border inside
        // the area.
        const QRectF box = area.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        // The status colour's own alpha is scaled: 0.9 gives about 0.09 for the fill and 0.18 for
        // the border.
        painter.fillPath(path, theme::withOpacity(color, color.alphaF() * 0.1));
        painter.setPen(QPen(theme::withOpacity(color, color.alphaF() * 0.2), 1));
        painter.drawPath(path);
        painter.setPen(color);
        painter.drawText(area, Qt::AlignCenter, text);
        break;
    }
    }
}

} // namespace tessaro
