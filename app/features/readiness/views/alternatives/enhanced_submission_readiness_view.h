#pragma once

#include "enhanced_submission_issue_detail_view.h"
#include "modern_loading_view.h"
#include "readiness_assessment.h"
#include "unified_change_tracker.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
#include <QMessageBox>

namespace tessaro {

class FloatingCard;
class NudgeArrow;

namespace kit {
class TrackerSaver;
}

namespace motion {
class Tween;
}

// A status symbol that cross-fades to a new symbol or colour over 0.3 s,
// the old one fading out as the new one fades in.
class EasedStatusSymbol final : public QWidget {
    Q_OBJECT
public:
    EasedStatusSymbol(const QString &name, const QColor &color, int symbolSize, int frameSize,
                      QWidget *parent = nullptr);
    void setSymbol(const QString &name, const QColor &color);
    QString symbolName() const { return m_name; }
    QColor color() const { return m_color; }
    // Whether the previous look is still fading out.
    bool isChanging() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_color;
    QString m_previousName;
    QColor m_previousColor;
    int m_symbolSize;
    motion::Tween *m_change;
};

// A floating submit card driven by a readiness assessment, either of a
// change tracker's results (rebuilt on every change) or of a fixed list. It
// submits when the status allows it and opens the details sheet otherwise.
// Bound to an editor's tracker, it is bound through the editor's saver:
// without an action of its own it saves all changes as every other way of
// saving the whole editor does, with that saver's parts, so what the saver
// leads with (the languages) goes first.
class EnhancedSubmissionReadinessView final : public QWidget {
    Q_OBJECT
public:
    using SubmitAction = std::function<QCoro::Task<void>()>;

    // Shows and saves the saver's tracker.
    EnhancedSubmissionReadinessView(kit::TrackerSaver &saver, SubmitAction onSubmit = {},
                                    std::function<void()> onShowDetails = {}, QWidget *parent = nullptr);
    EnhancedSubmissionReadinessView(QList<vantro::ValidationResult> validationResults, SubmitAction onSubmit,
                                    std::function<void()> onShowDetails = {}, QWidget *parent = nullptr);

    ReadinessAssessment currentAssessment() const;
    bool canSubmit() const;
    QString titleText() const;
    QString subtitleText() const;
    QString counterText() const;
    QString readyText() const;
    int issueCount() const;
    bool isSubmitting() const { return m_isSubmitting; }
    FloatingCard *card() const { return m_card; }
    NudgeArrow *arrow() const { return m_arrowSymbol; }
    EasedStatusSymbol *statusSymbol() const { return m_symbol; }
    // Stands in for the status symbol while a submission runs.
    QWidget *spinner() const { return m_spinner; }
    QLabel *badge() const { return m_badge; }
    // 0 while the card shows its neutral look, 1 for its filled one, between
    // while the colours of its texts ease from one to the other.
    qreal filledLook() const;
    EnhancedSubmissionIssueDetailView *detailsSheet() const { return m_sheet; }
    QMessageBox *errorAlert() const { return m_alert; }

    void submit();
    // Replaces the fixed results (no effect on a tracker-bound view).
    void setValidationResults(QList<vantro::ValidationResult> results);

private:
    QList<vantro::ValidationResult> currentResults() const;
    void refresh();
    void applyLook();
    void showDetails();
    static QCoro::Task<void> run(QPointer<EnhancedSubmissionReadinessView> self, SubmitAction action);

    std::optional<QList<vantro::ValidationResult>> m_validationResults;
    SubmitAction m_onSubmit;
    std::function<void()> m_onShowDetails;
    std::shared_ptr<vantro::UnifiedChangeTracker> m_changeTracker;
    ReadinessAssessment m_assessment;
    bool m_isSubmitting = false;
    std::optional<QString> m_lastError;

    FloatingCard *m_card = nullptr;
    EasedStatusSymbol *m_symbol = nullptr;
    kit::Spinner *m_spinner = nullptr;
    motion::Tween *m_look = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_readyText = nullptr;
    QProgressBar *m_readyBar = nullptr;
    QWidget *m_arrow = nullptr;
    NudgeArrow *m_arrowSymbol = nullptr;
    // The counter the title shows, to tell a change of it from other changes.
    std::optional<QString> m_shownCounter;
    // Whether the badge is wanted; it lags its visibility while it leaves.
    bool m_badgeWanted = false;
    QPointer<EnhancedSubmissionIssueDetailView> m_sheet;
    QPointer<QMessageBox> m_alert;
};

} // namespace tessaro
