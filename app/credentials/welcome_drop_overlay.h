#pragma once

#include <QWidget>

namespace tessaro {

// The card laid over the drop zone while a file is dragged over the window.
class WelcomeDropOverlay final : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeDropOverlay(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaro
