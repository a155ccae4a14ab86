#pragma once

#include "tween.h"

#include <QWidget>

namespace tessaro::motion {

// Holds `content` and brings it in from the trailing edge while it fades in,
// and takes it out the same way (actions that appear under the pointer). The
// holder keeps the content's room while it is out, so nothing beside it
// moves. The fade's opacity effect lives only while the content moves.
class TrailingReveal final : public QWidget {
    Q_OBJECT
public:
    explicit TrailingReveal(QWidget *content, std::chrono::milliseconds duration = 200ms, qreal slide = 16,
                            QWidget *parent = nullptr);

    void setRevealed(bool revealed);
    bool isRevealed() const { return m_progress.target() > 0; }
    bool isRunning() const { return m_progress.isRunning(); }
    QWidget *content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QWidget *m_content;
    Tween m_progress;
    qreal m_slide;
};

} // namespace tessaro::motion
