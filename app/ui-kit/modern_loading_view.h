#pragma once

#include "panel_widget.h"

namespace tessaro::kit {

// The placeholder card shown while the app's data is not ready: a spinner and
// "Loading App Information".
class ModernLoadingView : public PanelWidget {
    Q_OBJECT
public:
    explicit ModernLoadingView(QWidget *parent = nullptr);
};

// An indeterminate circular spinner.
class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(int diameter, const QColor &color, QWidget *parent = nullptr);
    // The plain colour the spinner turns on. Set, it paints it itself and
    // each turn redraws only the spinner, nothing beneath it.
    void setBackdrop(const QColor &color);
    // The colour it turns in: one that stands out from what it turns on.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QColor m_backdrop;
    int m_angle = 0;
    int m_timer = 0;
};

} // namespace tessaro::kit
