#pragma once

#include <QMainWindow>

namespace tessaro {

// The first window of the application until the navigation shell takes its place.
class PlaceholderWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderWindow(QWidget *parent = nullptr);
};

} // namespace tessaro
