#include "build_views.h"

#include "app_icon_view.h"
#include "build_presentation.h"
#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessaro {

using namespace kit;

BuildProcessingStateBadge::BuildProcessingStateBadge(const QString &state, QWidget *parent)
    : QWidget(parent)
{
    const SymbolPresentation p = processingStatePresentation(state);
    m_text = p.text;
    m_symbol = p.symbol;
    m_color = theme::color(p.color);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    row->addWidget(new SymbolView(m_symbol, m_color, 10, 12, false, this));
    auto *label = makeLabel(m_text, TextStyle::Caption2, m_color, this, QFont::Medium);
    label->setWordWrap(false);
    row->addWidget(label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void BuildProcessingStateBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(m_color, 0.1));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
}

BuildInfoRow::BuildInfoRow(const QString &icon, const QColor &iconColor, const QString &label, const QString &value,
                           bool isCompact, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(iconColor)
    , m_value(value)
{
    const TextStyle style = isCompact ? TextStyle::Caption2 : TextStyle::Caption;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolView(icon, iconColor, isCompact ? 10 : 12, isCompact ? 12 : 16, false, this));
    auto *labelText = makeLabel(label, style, theme::color(ColorRole::SecondaryText), this);
    labelText->setWordWrap(false);
    row->addWidget(labelText);
    row->addStretch(1);
    auto *valueText = makeLabel(value, style, theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    valueText->setObjectName(QStringLiteral("value"));
    valueText->setWordWrap(false);
    row->addWidget(valueText);
}

BuildDetailsView::BuildDetailsView(const AppBuild &build, bool expiring, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const AppBuild::Attributes &a = build.attributes;
    if (a.uploadedDate)
        column->addWidget(new BuildInfoRow(QStringLiteral("calendar.badge.plus"), theme::color(ColorRole::Blue),
                                           tr("Uploaded"), relativeDateText(*a.uploadedDate, now), true, this));
    if (a.expirationDate)
        column->addWidget(new BuildInfoRow(expiring ? QStringLiteral("calendar.badge.exclamationmark")
                                                    : QStringLiteral("calendar.badge.clock"),
                                           theme::color(expiring ? ColorRole::Red : ColorRole::Orange), tr("Expires"),
                                           relativeDateText(*a.expirationDate, now), true, this));
    if (a.minOsVersion)
        column->addWidget(new BuildInfoRow(QStringLiteral("iphone"), theme::color(ColorRole::Purple), tr("Min OS"),
                                           *a.minOsVersion, true, this));
    if (a.buildAudienceType) {
        const SymbolPresentation audience = audiencePresentation(*a.buildAudienceType);
        column->addWidget(
            new BuildInfoRow(audience.symbol, theme::color(audience.color), tr("Audience"), audience.text, true, this));
    }
}

BuildHeaderView::BuildHeaderView(const AppBuild &build, bool isSelected, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new AppIconView(build.attributes.iconAssetToken, nullptr, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *numberLine = new QHBoxLayout;
    numberLine->setSpacing(8);
    auto *caption =
        makeLabel(tr("Build"), TextStyle::Caption, theme::color(ColorRole::SecondaryText), this, QFont::Medium);
    caption->setWordWrap(false);
    numberLine->addWidget(caption);
    auto *number = makeLabel(build.attributes.version.value_or(tr("Unknown")), TextStyle::Subheadline,
                             theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    number->setObjectName(QStringLiteral("buildNumber"));
    number->setWordWrap(false);
    numberLine->addWidget(number);
    numberLine->addStretch(1);
    texts->addLayout(numberLine);
    if (build.attributes.processingState)
        texts->addWidget(new BuildProcessingStateBadge(*build.attributes.processingState, this), 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    auto *mark =
        new SymbolView(isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       theme::color(isSelected ? ColorRole::Green : ColorRole::SecondaryText), 18, 22, false, this);
    mark->setObjectName(QStringLiteral("selectionMark"));
    row->addWidget(mark, 0, Qt::AlignVCenter);
}

PrimaryBuildIndicator::PrimaryBuildIndicator(QWidget *parent)
    : QWidget(parent)
{
    const QColor orange = theme::color(ColorRole::Orange);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("star.fill"), orange, 11, 12, false, this));
    auto *label = makeLabel(tr("Primary Build for Publishing"), TextStyle::Caption, orange, this, QFont::Medium);
    label->setWordWrap(false);
    row->addWidget(label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void PrimaryBuildIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(theme::color(ColorRole::Orange), 0.1));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
}

SelectableBuildColumn::SelectableBuildColumn(const AppBuild &build, bool isSelected, const QDateTime &now,
                                             QWidget *parent)
    : QAbstractButton(parent)
    , m_build(build)
    , m_selected(isSelected)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Build %1").arg(build.attributes.version.value_or(tr("Unknown"))));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new BuildHeaderView(build, isSelected, this));
    if (buildHasDetails(build)) {
        m_details = new BuildDetailsView(build, isExpiredOrExpiring(build, now), now, this);
        column->addWidget(m_details);
    }
    if (isSelected) {
        m_indicator = new PrimaryBuildIndicator(this);
        column->addWidget(m_indicator, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    // Children show the card; the card takes the clicks.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, &SelectableBuildColumn::tapped);
}

QSize SelectableBuildColumn::sizeHint() const
{
    return {220, std::max(120, layout()->sizeHint().height())};
}

void SelectableBuildColumn::enterEvent(QEnterEvent *event)
{
    m_hovered = isEnabled();
    update();
    QAbstractButton::enterEvent(event);
}

void SelectableBuildColumn::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SelectableBuildColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(area, 12, 12);
    const QColor green = theme::color(ColorRole::Green);
    const QColor blue = theme::color(ColorRole::Blue);
    const QColor primary = theme::color(ColorRole::PrimaryText);

    QColor fill = quaternaryFill(0.3);
    if (m_selected)
        fill = theme::withOpacity(green, 0.06);
    else if (m_hovered)
        fill = theme::withOpacity(blue, 0.04);
    painter.fillPath(shape, fill);
    QLinearGradient sheen(area.topLeft(), area.bottomRight());
    sheen.setColorAt(0, theme::withOpacity(Qt::white, m_selected ? 0.08 : 0.04));
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, sheen);

    QLinearGradient border(area.topLeft(), area.bottomRight());
    qreal width = 1.0;
    if (m_selected) {
        border.setColorAt(0, theme::withOpacity(green, 0.7));
        border.setColorAt(1, theme::withOpacity(green, 0.5));
        width = 2.0;
    } else if (m_hovered) {
        border.setColorAt(0, theme::withOpacity(blue, 0.3));
        border.setColorAt(1, theme::withOpacity(blue, 0.15));
        width = 1.5;
    } else {
        border.setColorAt(0, theme::withOpacity(primary, 0.1));
        border.setColorAt(1, theme::withOpacity(primary, 0.06));
    }
    QPainterPath inner;
    inner.addRoundedRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2), 12, 12);
    painter.strokePath(inner, QPen(QBrush(border), width));
    if (hasFocus()) {
        painter.strokePath(inner, QPen(theme::withOpacity(theme::color(ColorRole::Accent), 0.6), 1.0, Qt::DotLine));
    }
}

} // namespace tessaro
