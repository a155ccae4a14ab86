#pragma once

#include "readiness_assessment.h"

#include <QDialog>

namespace tessaro {

class IssueSection;

// One readiness assessment in full: its status and message, then critical
// issues, rejection risks, optimization and growth opportunities as issue
// sections, or the all-clear panel when all four are empty.
class EnhancedSubmissionIssueDetailView final : public QDialog {
    Q_OBJECT
public:
    explicit EnhancedSubmissionIssueDetailView(ReadinessAssessment assessment, QWidget *parent = nullptr);

    QList<IssueSection *> sections() const;
    bool showsAllClear() const;
    QString statusBadgeText() const;

private:
    ReadinessAssessment m_assessment;
    bool m_criticalExpanded = true;
    bool m_risksExpanded = true;
    bool m_optimizationsExpanded = false;
    bool m_opportunitiesExpanded = false;
    QWidget *m_content = nullptr;
};

} // namespace tessaro
