#pragma once

#include "submission_readiness_provider.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class FieldValidationGroupedView;
class ReadinessHeaderView;
class SubmissionIssuesCard;

// The first-generation issue sheet: the classic status header, the must-fix
// issues under "Quick Improvements" and the field validation overview.
// Without a report: the loading state while assessing, else the error state.
// It follows its provider in place, so open groups, the scroll position and
// running fixes survive every new report.
class SubmissionIssueDetailView final : public QDialog {
    Q_OBJECT
public:
    SubmissionIssueDetailView(std::shared_ptr<SubmissionReadinessProvider> provider, const QString &title,
                              const std::optional<QString> &subtitle, QWidget *parent = nullptr);

    // "3/6 complete": validated over validated, must-fix and should-fix.
    static QString overviewTrailingText(const std::optional<SubmissionReadinessReport> &report);

    ReadinessHeaderView *header() const { return m_header; }
    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    enum class Shown { nothing, report, loading, error };
    void refresh();
    void showHeader(const std::optional<SubmissionReadinessReport> &report);
    void showReport(const SubmissionReadinessReport &report);
    void showState(Shown shown);

    std::shared_ptr<SubmissionReadinessProvider> m_provider;
    QString m_title;
    std::optional<QString> m_subtitle;
    bool m_isStatusExpanded = false;
    QVBoxLayout *m_outer = nullptr;
    ReadinessHeaderView *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_reportSections = nullptr;
    QWidget *m_quick = nullptr;
    SubmissionIssuesCard *m_card = nullptr;
    QLabel *m_trailing = nullptr;
    FieldValidationGroupedView *m_overview = nullptr;
    QWidget *m_stateView = nullptr;
    Shown m_shown = Shown::nothing;
    std::optional<SubmissionReadinessReport> m_shownReport;
};

} // namespace tessaro
