#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace tessaro::kit {

// The orange "Modified" marker of content with unsaved changes. The marker
// itself carries no animation; wrappers that overlay it use setShownAnimated().
class ChangeIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ChangeIndicator(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Grows from 80 % while fading in, or shrinks to 80 % while fading out,
    // over 0.2 s; hidden at the end of a fade-out.
    void setShownAnimated(bool shown);
    bool isShownTarget() const { return m_target; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    qreal m_progress = 1.0; // 0 = 80 % and transparent, 1 = full size and opaque
    bool m_target = false;
    QVariantAnimation m_animation;
};

} // namespace tessaro::kit
