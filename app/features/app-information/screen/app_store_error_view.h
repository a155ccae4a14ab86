#pragma once

#include "service_errors.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tessaro {

// Why the screen could not load: the error, its recovery suggestion, and
// "Retry" where trying again can help (network and sign-in failures).
class AppStoreErrorView final : public QWidget {
    Q_OBJECT
public:
    AppStoreErrorView(const AppStoreError &error, std::function<void()> onRetry, QWidget *parent = nullptr);

    const AppStoreError &error() const { return m_error; }
    // Null when the error offers no retry.
    QPushButton *retryButton() const { return m_retry; }

private:
    AppStoreError m_error;
    QPushButton *m_retry = nullptr;
};

} // namespace tessaro
