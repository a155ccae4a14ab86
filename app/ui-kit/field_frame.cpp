#include "field_frame.h"

#include "kit_style.h"

#include <QPaintEvent>
#include <QPainter>

namespace tessaro::kit {

FieldFrame::FieldFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fieldFrame"));
}

void FieldFrame::setFieldStyle(const FieldStyle &style)
{
    if (style.background == m_style.background && style.border == m_style.border &&
        style.borderWidth == m_style.borderWidth && style.validationColor == m_style.validationColor)
        return;
    m_style = style;
    update();
}

void FieldFrame::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintPanel(p, QRectF(rect()), 6, m_style.background, m_style.border, m_style.borderWidth, event->rect());
}

} // namespace tessaro::kit
