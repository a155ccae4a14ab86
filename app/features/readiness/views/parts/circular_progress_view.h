#pragma once

#include <QWidget>

class QPainter;

namespace tessaro {

namespace motion {
class Tween;
}

namespace readiness {
// Draws `label` centred on `centre` in `font`, made smaller (and, below the
// smallest size read at a glance, narrower) where its ink would come nearer
// than `gap` to a ring's inner edge `inner` from the centre.
void drawRingFigure(QPainter &painter, const QPointF &centre, qreal inner, qreal gap, QFont font,
                    const QString &label);
} // namespace readiness

// A ring that fills clockwise from the top to a fraction, with the figure
// it stands for in its centre: the words the page says it in elsewhere
// ("17/22"), so the ring and the lines beside it read as one fact. Its
// percentage is told to assistive tools as well.
class CircularProgressView final : public QWidget {
    Q_OBJECT
public:
    CircularProgressView(double progress, const QString &label, double lineWidth, int size, QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress, const QString &label);
    QString labelText() const { return m_label; }
    // The fraction the arc covers right now, on its way to arcFraction(progress()).
    double shownFraction() const;

    // The fraction the arc covers: 0 to 1; 0 for a value that is not a number.
    static double arcFraction(double progress);
    // progress × 100 cut toward zero, then "%"; a value that is not finite
    // reads 0, and one beyond the integer range is held at its edge.
    static QString percentText(double progress);

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress;
    QString m_label;
    double m_lineWidth;
    int m_size;
    motion::Tween *m_arc;
};

} // namespace tessaro
