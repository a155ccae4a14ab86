#include "small_progress_view.h"

#include "theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tessaro {

SmallProgressView::SmallProgressView(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_spin(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toInt();
        update();
    });
}

void SmallProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1.5, m_size / 8.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.25), pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(theme::color(ColorRole::SecondaryText), pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void SmallProgressView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin->start();
}

void SmallProgressView::hideEvent(QHideEvent *event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}

} // namespace tessaro
