#include "pressable_panel.h"

#include "kit_style.h"
#include "theme.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tessaro::compliance {

PressablePanel::PressablePanel(QWidget *parent)
    : kit::PanelWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void PressablePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    kit::PanelWidget::mousePressEvent(event);
}

void PressablePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    kit::PanelWidget::mouseReleaseEvent(event);
}

void PressablePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    kit::PanelWidget::keyPressEvent(event);
}

void PressablePanel::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    kit::PanelWidget::enterEvent(event);
}

void PressablePanel::leaveEvent(QEvent *event)
{
    setHovered(false);
    kit::PanelWidget::leaveEvent(event);
}

void PressablePanel::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged(hovered);
}

QWidget *makeDivider(qreal opacity, QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, kit::faded(theme::color(ColorRole::Separator), opacity));
    divider->setPalette(palette);
    return divider;
}

} // namespace tessaro::compliance
