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

RadioGroupKeys::RadioGroupKeys(QList<PressablePanel *> answers, QObject *parent)
    : QObject(parent)
    , m_answers(std::move(answers))
{
    for (PressablePanel *answer : std::as_const(m_answers))
        answer->installEventFilter(this);
    setMarked(-1);
}

void RadioGroupKeys::setMarked(qsizetype index)
{
    m_marked = index;
    const qsizetype stop = index >= 0 ? index : 0;
    for (qsizetype i = 0; i < m_answers.size(); ++i)
        m_answers.at(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroupKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const qsizetype at = m_answers.indexOf(static_cast<PressablePanel *>(watched));
    if (at < 0)
        return false;
    qsizetype step = 0;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    default: return false;
    }
    const qsizetype count = m_answers.size();
    PressablePanel *next = m_answers.at((at + step + count) % count);
    // The focus moves first, so the answer marked is also the one with the ring.
    next->setFocus(Qt::TabFocusReason);
    emit next->clicked();
    return true;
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
