#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace tessaro {

class SubmissionManager;
class SubmissionReadinessView;

// A stand-alone sample of how a live readiness provider and the readiness
// bar are put together over a submission manager of its own (a fresh
// tracker, no release service).
class ExampleSubmissionReadinessIntegration final : public QWidget {
    Q_OBJECT
public:
    explicit ExampleSubmissionReadinessIntegration(QWidget *parent = nullptr);

    void setupProvider();
    SubmissionReadinessView *readinessView() const { return m_view; }
    QPushButton *setupButton() const { return m_setup; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SubmissionManager> m_manager;
    SubmissionReadinessView *m_view = nullptr;
    QPushButton *m_setup = nullptr;
};

} // namespace tessaro
