#include "field_container.h"

#include "kit_style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessaro::kit {

void paintFieldFocusRing(QPainter &painter, const QRectF &rect, bool isFocused, const QColor &color)
{
    paintPanel(painter, rect, 8, quaternaryFill(0.3), isFocused ? color : QColor(Qt::transparent), 1);
}

FieldContainer::FieldContainer(QWidget *content, const QColor &focusColor, std::optional<int> minHeight,
                               std::optional<int> maxHeight, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_focusColor(focusColor)
{
    setObjectName(QStringLiteral("fieldContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content, 0, Qt::AlignVCenter);
    if (minHeight)
        setMinimumHeight(*minHeight);
    if (maxHeight)
        setMaximumHeight(*maxHeight);
}

void FieldContainer::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
}

void FieldContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A field that takes no typing (yet) does not look as if it would.
    if (!isEnabled())
        p.setOpacity(0.45);
    paintFieldFocusRing(p, QRectF(rect()), m_focused, m_focusColor);
}

} // namespace tessaro::kit
