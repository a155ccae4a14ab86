#pragma once

#include <QWidget>

namespace tessaro {

// Shown while a connection exists but its services are not ready yet.
class LoadingView final : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);
};

} // namespace tessaro
