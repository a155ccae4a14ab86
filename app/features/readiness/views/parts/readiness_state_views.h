#pragma once

#include "panel_widget.h"

#include <functional>

class QPushButton;

namespace tessaro {

// Shown while a readiness provider assesses and has no report yet.
class AlternativeSubmissionReadinessLoadingViewV2 final : public kit::PanelWidget {
    Q_OBJECT
public:
    explicit AlternativeSubmissionReadinessLoadingViewV2(QWidget *parent = nullptr);
};

// Shown while a provider has no report and is not assessing; "Try Again"
// runs the retry action once per press.
class AlternativeSubmissionReadinessErrorViewV2 final : public kit::PanelWidget {
    Q_OBJECT
public:
    explicit AlternativeSubmissionReadinessErrorViewV2(std::function<void()> onRetry, QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }

private:
    QPushButton *m_retry = nullptr;
};

// The first-generation sheet draws the same two states.
using SubmissionReadinessLoadingView = AlternativeSubmissionReadinessLoadingViewV2;
using SubmissionReadinessErrorView = AlternativeSubmissionReadinessErrorViewV2;

} // namespace tessaro
