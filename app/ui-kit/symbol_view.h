#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tessaro::kit {

// One tinted symbol in a fixed square frame, optionally on a circle of the
// same colour at 10 %. Scale and opacity are animatable, about the centre.
class SymbolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    SymbolView(const QString &name, const QColor &color, int symbolSize, int frameSize, bool circle = false,
               QWidget *parent = nullptr);

    QString symbolName() const { return m_name; }
    QColor color() const { return m_color; }
    bool hasCircle() const { return m_circle; }
    // How strongly the circle is tinted: 0.1 unless set (a selected row shows 0.2).
    void setCircleOpacity(qreal opacity);
    qreal circleOpacity() const { return m_circleOpacity; }
    void setSymbol(const QString &name, const QColor &color);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // The plain colour the view stands on. Set, the view paints it itself and
    // a repaint (a pulse) redraws only the view, nothing beneath it.
    void setBackdrop(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_color;
    int m_symbolSize;
    bool m_circle;
    qreal m_scale = 1.0;
    qreal m_opacity = 1.0;
    qreal m_circleOpacity = 0.1;
    QColor m_backdrop;
};

} // namespace tessaro::kit
