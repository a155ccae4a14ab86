#pragma once

#include <QWidget>

namespace tessaro {

// One numbered 32 px disc of the setup progress: green with a check mark when
// completed (completion wins), blue with the number when active, else faint.
class StepIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit StepIndicator(qint64 step, QWidget *parent = nullptr);

    void setState(bool isActive, bool isCompleted);
    qint64 step() const { return m_step; }
    bool isActive() const { return m_isActive; }
    bool isCompleted() const { return m_isCompleted; }
    QColor discColor() const;

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_step;
    bool m_isActive = false;
    bool m_isCompleted = false;
};

} // namespace tessaro
