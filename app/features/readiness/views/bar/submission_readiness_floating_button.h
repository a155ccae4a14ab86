#pragma once

#include "floating_card.h"
#include "submission_readiness_report.h"

#include <optional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace tessaro {

namespace kit {
class SymbolView;
class Spinner;
} // namespace kit

// The bar's submission control: status symbol, title, one-line summary and
// either an issue count with the fields' progress or, when nothing must be
// fixed, a forward arrow and an info button that opens the issue sheet. The
// card turns green (or blue with suggestions left) when ready.
class SubmissionReadinessFloatingButton final : public FloatingCard {
    Q_OBJECT
public:
    struct State {
        std::optional<SubmissionReadinessReport> report;
        bool isSubmitting = false;
        QString title;
        QString subtitle;
        QString accessibilityLabel;
    };

    explicit SubmissionReadinessFloatingButton(QWidget *parent = nullptr);

    // `offReason`: why a tap cannot submit now; the button is off and says so.
    void setState(const State &state, std::optional<QString> offReason = std::nullopt);
    // The title alone on tighter padding, for a narrow page.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // The width the card takes with the widest of `titles`, whichever of its
    // marks (progress or arrow) it shows: what does not change as it changes.
    int widestWidth(const QStringList &titles) const;
    // Every title the card may come to show, for the room a compact title takes.
    void setTitles(const QStringList &titles);

    bool canSubmit() const;
    bool isFilled() const;
    QString symbolName() const;
    QString titleText() const;
    QString subtitleText() const;
    // Empty while no badge shows.
    QString badgeText() const;
    QString progressText() const;
    bool showsProgress() const;
    QToolButton *infoButton() const { return m_info; }
    NudgeArrow *arrow() const { return m_arrowSymbol; }

signals:
    void infoClicked();

private:
    std::optional<QString> m_offReason;
    State m_state;
    bool m_compact = false;
    QString shownTitle(const QString &title) const;
    int m_titleRoom = 0;
    QWidget *m_subtitleRow = nullptr;
    kit::SymbolView *m_symbol = nullptr;
    kit::Spinner *m_spinner = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QWidget *m_arrow = nullptr;
    NudgeArrow *m_arrowSymbol = nullptr;
    HoverCircleButton *m_info = nullptr;
};

} // namespace tessaro
