#pragma once

#include <QWidget>

namespace tessaro {

// Stands in for the grid when a read-only display type has no screenshots.
class EmptyScreenshotsView final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyScreenshotsView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaro
