#pragma once

#include "floating_card.h"
#include "review_submission_info.h"

class QLabel;

namespace tessaro {

namespace kit {
class SymbolView;
class Spinner;
} // namespace kit

// The red card that withdraws a version from App Review while its review
// submission still waits. A tap only reports clicked(); the host cancels.
class CancelReviewFloatingButton final : public FloatingCard {
    Q_OBJECT
public:
    explicit CancelReviewFloatingButton(QWidget *parent = nullptr);

    // `justSubmitted`: the submission was sent from here a moment ago, and
    // the card says it went in.
    void setState(const AppStore::ReviewSubmissionInfo &submission, bool isCanceling, bool justSubmitted = false);

    QString titleText() const;
    QString subtitleText() const;
    // The width the card takes with the widest of its titles and lines.
    int widestWidth() const;
    bool isCanceling() const { return m_canceling; }
    // Tighter padding, for a narrow or short page, as the readiness card's
    // compact look; both lines stay, the review's state is what it tells.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    NudgeArrow *arrow() const { return m_arrow; }

private:
    // What the card says, each worded here alone.
    static QString cancelTitle();
    static QString cancelingTitle();
    static QString waitLine();
    static QString submittedLine(const QString &state);
    // Every line under the title the card may come to show, what it shows now too.
    QStringList lines() const;

    bool m_canceling = false;
    bool m_compact = false;
    // What the second line says, as set; compact, it may be shown on more lines.
    QString m_line;
    int lineRoom() const;
    QString shownLine(const QString &line) const;
    kit::SymbolView *m_symbol = nullptr;
    kit::Spinner *m_spinner = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    NudgeArrow *m_arrow = nullptr;
};

} // namespace tessaro
