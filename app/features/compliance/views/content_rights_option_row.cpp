#include "content_rights_option_row.h"

#include "age_rating_values.h"
#include "kit_style.h"
#include "motion.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace tessaro::compliance {

ContentRightsOptionRow::ContentRightsOptionRow(ContentRightsDeclaration option, bool isSelected, QWidget *parent)
    : PressablePanel(parent)
    , m_option(option)
    , m_mark(new kit::SymbolView(QStringLiteral("circle"), theme::color(ColorRole::SecondaryText), 18, 24, false, this))
{
    const QString text = contentRightsOptionText(option);
    setAccessibleName(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16 + kGrowMargin, 12 + 1, 16 + kGrowMargin, 12 + 1);
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(200));
    m_selection = new motion::Tween(this, isSelected ? 1 : 0, std::chrono::milliseconds(200));
    row->setSpacing(12);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addWidget(kit::makeLabel(text, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium),
                   1);
    connect(this, &PressablePanel::hoveredChanged, this, &ContentRightsOptionRow::restyle);
    setSelected(isSelected);
}

void ContentRightsOptionRow::setSelected(bool selected)
{
    if (selected == m_selected && m_selection->target() == (selected ? 1 : 0)) {
        restyle();
        return;
    }
    m_selected = selected;
    if (isVisible())
        m_selection->setTarget(selected ? 1 : 0);
    else
        m_selection->setValue(selected ? 1 : 0);
    restyle();
}

qreal ContentRightsOptionRow::scale() const
{
    return motion::mix(motion::mix(1.0, 1.01, m_hover->progress()), 1.01, m_selection->value());
}

void ContentRightsOptionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    const qreal h = m_hover->progress();
    const qreal s = std::clamp<qreal>(m_selection->value(), 0, 1);
    const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, 1, -kGrowMargin, -1);
    motion::scaleAbout(painter, shape.center(), scale());
    kit::paintPanel(painter, shape, 12,
                    motion::mix(kit::quaternaryFill(motion::mix(0.3, 0.5, h)), theme::withOpacity(blue, 0.1), s),
                    theme::withOpacity(blue, s), motion::mix(0.0, 2.0, s));
}

void ContentRightsOptionRow::restyle()
{
    const QColor blue = theme::color(ColorRole::Blue);
    m_mark->setSymbol(m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                      m_selected ? blue : theme::color(ColorRole::SecondaryText));
    setPanel(12, m_selected ? theme::withOpacity(blue, 0.1) : kit::quaternaryFill(isHovered() ? 0.5 : 0.3),
             m_selected ? blue : QColor(Qt::transparent), m_selected ? 2.0 : 0.0);
}

} // namespace tessaro::compliance
