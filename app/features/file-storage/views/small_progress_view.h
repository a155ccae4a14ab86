#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tessaro {

// A small spinning arc: work is running.
class SmallProgressView : public QWidget {
    Q_OBJECT
public:
    explicit SmallProgressView(int size = 16, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    int m_angle = 0;
    QVariantAnimation *m_spin;
};

} // namespace tessaro
