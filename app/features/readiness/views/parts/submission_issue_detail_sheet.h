#pragma once

#include "issue_section.h"
#include "submission_readiness_provider.h"

#include <QDialog>
#include <QPointer>

#include <functional>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class ReadinessHeaderView;
namespace kit {
class SymbolView;
}
class CircularProgressView;

// The issue sheet of the readiness bar: the status header, one section each
// for critical issues, rejection risks and improvements, the "All
// Validation Data" card and, with nothing at all to report, an all-clear
// panel. Without a report it shows the loading state while the provider
// assesses and the error state with "Try Again" otherwise. It follows the
// provider while open and never submits or edits anything.
class AlternativeSubmissionIssueDetailViewV2 final : public QDialog {
    Q_OBJECT
public:
    AlternativeSubmissionIssueDetailViewV2(std::shared_ptr<SubmissionReadinessProvider> provider, const QString &title,
                                           const std::optional<QString> &subtitle, QWidget *parent = nullptr);

    // An issue as a validation result for its section's card. Critical and
    // error issues stay failures.
    static vantro::ValidationResult validationResult(const SubmissionIssue &issue);
    // At most this many issues are listed under "Issues Found".
    static constexpr int kIssueRowLimit = 5;

    ReadinessHeaderView *header() const { return m_header; }
    QList<IssueSection *> sections() const;
    QWidget *content() const { return m_content; }
    void setAllValidationExpanded(bool expanded);
    // Lets an issue card take the user to its field: `canShow` tells which
    // fields the editor can show, `show` is run with the field's name after
    // the sheet has closed. Cards of other fields stay plain panels.
    void setFieldNavigation(std::function<bool(const QString &)> canShow, std::function<void(const QString &)> show);
    // Names fields by the titles the editor shows for them; a field without
    // one is named by its readable name.
    void setFieldTitles(std::function<QString(const QString &)> titles);
    bool allValidationExpanded() const { return m_allValidationExpanded; }

private:
    void rebuild();
    QWidget *makeAllValidationCard(const SubmissionReadinessReport &report);
    void fillAllValidationCard(const SubmissionReadinessReport &report);
    QWidget *makeAllClearPanel();
    IssueSection::Values sectionValues(const QList<SubmissionIssue> &issues);
    // Keeps, adds or drops one issue section so that it shows `issues`.
    void placeSection(QPointer<IssueSection> &section, const QString &title, const QString &subtitle,
                      const QString &icon, ColorRole color, const QList<SubmissionIssue> &issues, bool *expanded,
                      bool showFixActions, int priority, bool collapsible);

    std::shared_ptr<SubmissionReadinessProvider> m_provider;
    QString m_title;
    std::optional<QString> m_subtitle;
    bool m_criticalExpanded = true;
    bool m_risksExpanded = true;
    bool m_improvementsExpanded = false;
    bool m_isStatusExpanded = false;
    bool m_allValidationExpanded = false;
    std::function<bool(const QString &)> m_canShowField;
    std::function<void(const QString &)> m_showField;
    std::function<QString(const QString &)> m_fieldTitles;

    QVBoxLayout *m_outer = nullptr;
    ReadinessHeaderView *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    // What the content shows, kept from one change of the provider to the
    // next so that a new report updates it in place (the progress ring
    // eases to its new value) instead of starting over.
    QPointer<IssueSection> m_criticalSection;
    QPointer<IssueSection> m_risksSection;
    QPointer<IssueSection> m_improvementsSection;
    QPointer<QWidget> m_allValidationCard;
    QPointer<QWidget> m_allClearPanel;
    QPointer<QWidget> m_loadingView;
    QPointer<QWidget> m_errorView;
    QPointer<QWidget> m_allValidationDetail;
    QPointer<kit::SymbolView> m_allValidationChevron;
    QPointer<QLabel> m_progressLine;
    QPointer<CircularProgressView> m_progressRing;
    QPointer<QWidget> m_allValidationLists;
};

} // namespace tessaro
