#pragma once

#include "submission_readiness_provider.h"

#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;

namespace tessaro {

namespace motion {
class HoverMotion;
}

// One readiness issue: severity badge, field, a "Required" badge for
// errors, the message in the severity colour and the suggested action.
// With a fix action it offers "Fix", which shows progress while it runs.
class SubmissionIssueRow final : public QWidget {
    Q_OBJECT
public:
    SubmissionIssueRow(SubmissionIssue issue, bool isFixing, std::function<void()> onFix, QWidget *parent = nullptr);

    const SubmissionIssue &issue() const { return m_issue; }
    QString fieldText() const;
    bool showsRequiredBadge() const;
    QToolButton *fixButton() const { return m_fix; }

    static QColor backgroundColor(ValidationSeverity severity, bool hovered);
    static QColor borderColor(ValidationSeverity severity, bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SubmissionIssue m_issue;
    motion::HoverMotion *m_hover = nullptr;
    QToolButton *m_fix = nullptr;
};

// A list of issues as one card with an orange-to-red outline. It owns the
// fix operation: ask the provider to fix one issue, then to assess again.
class SubmissionIssuesCard final : public QWidget {
    Q_OBJECT
public:
    SubmissionIssuesCard(QList<SubmissionIssue> issues, std::shared_ptr<SubmissionReadinessProvider> provider,
                         QWidget *parent = nullptr);

    // The issues whose fix runs; a new report that lists one again (under a
    // new id) keeps it marked.
    const QList<SubmissionIssue> &fixingIssues() const { return m_fixing; }
    bool isFixing(const SubmissionIssue &issue) const;
    // Shows another list in place: running fixes keep their marks.
    void setIssues(QList<SubmissionIssue> issues);
    QList<SubmissionIssueRow *> rows() const;
    int dividerCount() const;

    QCoro::Task<void> fixIssue(SubmissionIssue issue);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QList<SubmissionIssue> m_issues;
    std::shared_ptr<SubmissionReadinessProvider> m_provider;
    QList<SubmissionIssue> m_fixing;
    motion::HoverMotion *m_hover = nullptr;
};

} // namespace tessaro
