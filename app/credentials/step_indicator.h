#pragma once

#include <QWidget>

namespace tessaro {

namespace motion {
class Tween;
}

// One numbered 32 px disc of the setup progress: green with a check mark when
// completed (completion wins), blue with the number when active, else faint.
// A change of either flag eases the disc's colour and cross-fades its content.
class StepIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit StepIndicator(qint64 step, QWidget *parent = nullptr);

    void setState(bool isActive, bool isCompleted);
    qint64 step() const { return m_step; }
    bool isActive() const { return m_isActive; }
    bool isCompleted() const { return m_isCompleted; }
    // The colour the flags ask for, and the one painted at this moment.
    QColor discColor() const;
    QColor paintedDiscColor() const;
    bool isChanging() const;

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the disc shows inside: the check mark, or the number in a colour.
    struct Content {
        bool check = false;
        QColor numberColor;
    };
    Content content() const;
    void paintContent(QPainter &painter, const Content &content, qreal opacity) const;

    qint64 m_step;
    bool m_isActive = false;
    bool m_isCompleted = false;
    motion::Tween *m_change;
    QColor m_fromDisc;
    Content m_fromContent;
};

} // namespace tessaro
