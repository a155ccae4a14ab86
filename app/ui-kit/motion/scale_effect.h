#pragma once

#include <QGraphicsEffect>

namespace tessaro::motion {

// Draws its widget scaled about its centre and faded, leaving its layout
// alone: a control held a little larger while it works, a panel growing in
// from slightly smaller as it opens. Grown past its size it paints over its
// surroundings, as a scaled view does. Remove it once the widget is back at
// scale 1 and fully opaque, so a resting widget paints without it.
class ScaleEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ScaleEffect(QObject *parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

} // namespace tessaro::motion
