#pragma once

#include "submission_readiness_provider.h"

#include <QDialog>

#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class ReadinessHeaderView;

// The first-generation issue sheet: the classic status header, the must-fix
// issues under "Quick Improvements" and the field validation overview.
// Without a report: the loading state while assessing, else the error state.
class SubmissionIssueDetailView final : public QDialog {
    Q_OBJECT
public:
    SubmissionIssueDetailView(std::shared_ptr<SubmissionReadinessProvider> provider, const QString &title,
                              const std::optional<QString> &subtitle, QWidget *parent = nullptr);

    // "3/6 complete": validated over validated, must-fix and should-fix.
    static QString overviewTrailingText(const std::optional<SubmissionReadinessReport> &report);

    ReadinessHeaderView *header() const { return m_header; }
    QWidget *content() const { return m_content; }

private:
    void rebuild();

    std::shared_ptr<SubmissionReadinessProvider> m_provider;
    QString m_title;
    std::optional<QString> m_subtitle;
    bool m_isStatusExpanded = false;
    QVBoxLayout *m_outer = nullptr;
    ReadinessHeaderView *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace tessaro
