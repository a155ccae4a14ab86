#include "build_views.h"

#include "app_icon_view.h"
#include "build_presentation.h"
#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "stacking_row_layout.h"
#include "symbol_view.h"
#include "version_release_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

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
    // One line is a capsule; two keep its rounded ends, not an oval.
    const qreal radius = std::min(height(), 22) / 2.0;
    painter.drawRoundedRect(rect(), radius, radius);
}

BuildInfoRow::BuildInfoRow(const QString &icon, const QColor &iconColor, const QString &label, const QString &value,
                           bool isCompact, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(iconColor)
    , m_value(value)
{
    const TextStyle style = isCompact ? TextStyle::Caption2 : TextStyle::Caption;
    // In a card too narrow for label and value side by side the value goes
    // beneath its label, so the card narrows with a narrow page.
    auto *row = new StackingRowLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *labelLine = new QHBoxLayout;
    labelLine->setSpacing(8);
    labelLine->addWidget(new SymbolView(icon, iconColor, isCompact ? 10 : 12, isCompact ? 12 : 16, false, this));
    auto *labelText = makeLabel(label, style, theme::color(ColorRole::SecondaryText), this);
    labelText->setWordWrap(false);
    labelLine->addWidget(labelText);
    row->addLayout(labelLine);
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
    row->addWidget(new SymbolView(QStringLiteral("star.fill"), orange, 11, 12, false, this), 0, Qt::AlignTop);
    // The words are the information: a narrow card gives them a second line
    // rather than cutting them.
    m_label = makeLabel(tr("Primary Build for Publishing"), TextStyle::Caption, orange, this);
    m_label->setObjectName(QStringLiteral("primaryBuildText"));
    m_label->setFont(kit::font(TextStyle::Caption, QFont::Medium));
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QString PrimaryBuildIndicator::text() const
{
    return m_label->text();
}

QSize PrimaryBuildIndicator::sizeHint() const
{
    // A wrapping label asks for less than its one line: the capsule asks for
    // its whole text on one line and wraps only where the card is narrower.
    QSize hint = QWidget::sizeHint();
    const QMargins margins = layout()->contentsMargins();
    hint.setWidth(margins.left() + margins.right() + 12 + layout()->spacing() + wholeTextWidth());
    return hint;
}

bool PrimaryBuildIndicator::hasHeightForWidth() const
{
    return true;
}

int PrimaryBuildIndicator::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

int PrimaryBuildIndicator::wholeTextWidth() const
{
    return m_label->fontMetrics().horizontalAdvance(m_label->text()) + 1;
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
    // The shared keyboard focus ring, drawn around the card's shape at its
    // chosen size, inside the room kept for its shadow.
    setProperty("focusRingInset", kRoom - 6);
    setProperty("focusRingRadius", 12 + 5);
    setAccessibleName(tr("Build %1").arg(build.attributes.version.value_or(tr("Unknown"))));
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(200));
    // A pick springs: it overshoots its chosen size a little and settles.
    m_selection = new motion::Tween(this, isSelected ? 1 : 0, std::chrono::milliseconds(500), motion::spring());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16 + kRoom, 16 + kRoom, 16 + kRoom, 16 + kRoom);
    column->setSpacing(12);
    auto *header = new BuildHeaderView(build, isSelected, this);
    m_mark = header->findChild<SymbolView *>(QStringLiteral("selectionMark"));
    column->addWidget(header);
    if (buildHasDetails(build)) {
        m_details = new BuildDetailsView(build, isExpiredOrExpiring(build, now), now, this);
        column->addWidget(m_details);
    }
    m_indicator = new PrimaryBuildIndicator(this);
    m_indicator->setVisible(isSelected);
    column->addWidget(m_indicator, 0, Qt::AlignLeft);
    // A build that cannot be attached is shown all the same, with the reason,
    // and takes neither clicks nor the focus.
    if (const QString reason = buildUnavailableReason(build); !reason.isEmpty()) {
        m_reason = makeLabel(reason, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
        m_reason->setObjectName(QStringLiteral("unavailableReason"));
        column->addWidget(m_reason);
        setAccessibleDescription(reason);
        setEnabled(false);
        setCursor(Qt::ArrowCursor);
        // Nor does it answer the pointer: lighting up would offer a choice
        // it does not have.
        m_hover->setEnabled(false);
    }
    column->addStretch(1);
    // Children show the card; the card takes the clicks.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(120 + 2 * kRoom);
    // It grows with its grid column up to its widest and then stands at the
    // column's leading edge.
    setMaximumWidth(kMaximumCardWidth + 2 * kRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, &SelectableBuildColumn::tapped);
}

QSize SelectableBuildColumn::sizeHint() const
{
    return {220 + 2 * kRoom, std::max(120 + 2 * kRoom, layout()->sizeHint().height())};
}

QRect SelectableBuildColumn::cardRect() const
{
    return rect().adjusted(kRoom, kRoom, -kRoom, -kRoom);
}

bool SelectableBuildColumn::isHovered() const
{
    return m_hover->isHovered();
}

QString SelectableBuildColumn::unavailableReason() const
{
    return m_reason ? m_reason->text() : QString();
}

bool SelectableBuildColumn::showsPrimaryIndicator() const
{
    return !m_indicator->isHidden();
}

void SelectableBuildColumn::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (m_mark)
        m_mark->setSymbol(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                          theme::color(selected ? ColorRole::Green : ColorRole::SecondaryText));
    if (isVisible()) {
        m_selection->setTarget(selected ? 1 : 0);
        if (selected)
            motion::popIn(m_indicator, 0.9);
        else
            motion::popOut(m_indicator, 0.9);
    } else {
        m_selection->setValue(selected ? 1 : 0);
        m_indicator->setVisible(selected);
    }
    update();
}

qreal SelectableBuildColumn::scale() const
{
    // 1.01 under the pointer, 1.02 once chosen; a chosen card keeps its look
    // whether or not the pointer is on it.
    return motion::mix(motion::mix(1.0, 1.01, m_hover->progress()), 1.02, m_selection->value());
}

void SelectableBuildColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(cardRect());
    const QColor green = theme::color(ColorRole::Green);
    const QColor blue = theme::color(ColorRole::Blue);
    const QColor primary = theme::color(ColorRole::PrimaryText);
    const qreal h = m_hover->progress();
    const qreal s = std::clamp<qreal>(m_selection->value(), 0, 1);
    const auto blend = [h, s](const QColor &rest, const QColor &hovered, const QColor &chosen) {
        return motion::mix(motion::mix(rest, hovered, h), chosen, s);
    };
    const auto blendValue = [h, s](qreal rest, qreal hovered, qreal chosen) {
        return motion::mix(motion::mix(rest, hovered, h), chosen, s);
    };
    motion::scaleAbout(painter, area.center(), scale());
    if (!isEnabled())
        painter.setOpacity(0.6);

    QPainterPath shape;
    shape.addRoundedRect(area, 12, 12);
    // The card's fills are translucent: the shadow is kept outside its shape
    // so it never darkens the card itself.
    painter.save();
    QPainterPath outside;
    outside.addRect(QRectF(rect()).adjusted(-kRoom, -kRoom, kRoom, kRoom));
    painter.setClipPath(outside.subtracted(shape));
    motion::paintSoftShadow(
        painter, area, 12,
        blend(theme::withOpacity(primary, 0.06), theme::withOpacity(primary, 0.12), theme::withOpacity(green, 0.3)),
        blendValue(2, 4, 6), QPointF(0, blendValue(0.5, 1, 2)));
    painter.restore();

    painter.fillPath(shape,
                     blend(quaternaryFill(0.3), theme::withOpacity(blue, 0.04), theme::withOpacity(green, 0.06)));
    QLinearGradient sheen(area.topLeft(), area.bottomRight());
    sheen.setColorAt(0, theme::withOpacity(Qt::white, motion::mix(0.04, 0.08, s)));
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, sheen);

    QLinearGradient border(area.topLeft(), area.bottomRight());
    const qreal width = blendValue(1.0, 1.5, 2.0);
    border.setColorAt(
        0, blend(theme::withOpacity(primary, 0.1), theme::withOpacity(blue, 0.3), theme::withOpacity(green, 0.7)));
    border.setColorAt(
        1, blend(theme::withOpacity(primary, 0.06), theme::withOpacity(blue, 0.15), theme::withOpacity(green, 0.5)));
    QPainterPath inner;
    inner.addRoundedRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2), 12, 12);
    painter.strokePath(inner, QPen(QBrush(border), width));
}

} // namespace tessaro
