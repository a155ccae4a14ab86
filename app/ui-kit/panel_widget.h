#pragma once

#include <QColor>
#include <QWidget>

namespace tessaro::kit {

// A container that paints a rounded panel behind its children: the tinted
// rows, bars, blocks and cards of the kit are all one of these.
class PanelWidget : public QWidget {
    Q_OBJECT
public:
    enum class Look { Tinted, Card };

    explicit PanelWidget(QWidget *parent = nullptr);

    void setPanel(qreal radius, const QColor &fill, const QColor &stroke = {}, qreal strokeWidth = 1.0);
    // The card look (regular material, hairline, faint shadow), corner radius 16.
    void setCardLook();

    Look look() const { return m_look; }
    qreal radius() const { return m_radius; }
    QColor fill() const { return m_fill; }
    QColor stroke() const { return m_stroke; }
    qreal strokeWidth() const { return m_strokeWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look = Look::Tinted;
    qreal m_radius = 8;
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 0;
};

} // namespace tessaro::kit
