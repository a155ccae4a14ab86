#pragma once

#include "submission_readiness_report.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace tessaro {

namespace motion {
class HoverMotion;
}

// The two twin looks of the status card: the classic card counts errors and
// warnings against the fields it saw; the enhanced one counts critical
// issues, risks and improvements against all fields.
enum class StatusCardPair { classic, enhanced };

// One breakdown cell of a status card.
struct StatusBreakdownCell {
    QString label;
    QString value;
    ColorRole color;
    QString symbol; // enhanced pair only
};

// The expandable card that sums up a readiness report: status, one line of
// counts, a completion ring, and on click a row of counts. Whether it is
// expanded belongs to the sheet; the card reports each flip.
class ReadinessStatusCard : public QWidget {
    Q_OBJECT
public:
    ReadinessStatusCard(StatusCardPair pair, SubmissionReadinessReport report, bool isExpanded,
                        QWidget *parent = nullptr);

    static QString summaryLine(StatusCardPair pair, const SubmissionReadinessReport &report);
    static double completionFraction(StatusCardPair pair, const SubmissionReadinessReport &report);
    static qint64 completionPercent(StatusCardPair pair, const SubmissionReadinessReport &report);
    // What the ring shows in its centre.
    static QString completionLabel(StatusCardPair pair, const SubmissionReadinessReport &report);
    static QList<StatusBreakdownCell> breakdown(StatusCardPair pair, const SubmissionReadinessReport &report);

    bool isExpanded() const { return m_expanded; }
    QWidget *breakdownRow() const { return m_breakdown; }
    void toggle();

signals:
    void expandedChanged(bool expanded);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshExpansion();

    StatusCardPair m_pair;
    SubmissionReadinessReport m_report;
    bool m_expanded;
    motion::HoverMotion *m_hover = nullptr;
    QColor m_color;
    QLabel *m_chevron = nullptr;
    QWidget *m_breakdown = nullptr;
};

class SubmissionReadinessExpandableStatusCard final : public ReadinessStatusCard {
    Q_OBJECT
public:
    SubmissionReadinessExpandableStatusCard(SubmissionReadinessReport report, bool isExpanded,
                                            QWidget *parent = nullptr)
        : ReadinessStatusCard(StatusCardPair::classic, std::move(report), isExpanded, parent)
    {
    }
};

class EnhancedSubmissionReadinessExpandableStatusCard final : public ReadinessStatusCard {
    Q_OBJECT
public:
    EnhancedSubmissionReadinessExpandableStatusCard(SubmissionReadinessReport report, bool isExpanded,
                                                    QWidget *parent = nullptr)
        : ReadinessStatusCard(StatusCardPair::enhanced, std::move(report), isExpanded, parent)
    {
    }
};

// The top bar of an issue sheet: title, subtitle, close button and, with a
// report, the status card.
class ReadinessHeaderView : public QWidget {
    Q_OBJECT
public:
    ReadinessHeaderView(StatusCardPair pair, const QString &title, const std::optional<QString> &subtitle,
                        const std::optional<SubmissionReadinessReport> &readinessReport, bool isStatusExpanded,
                        std::function<void()> onDismiss, QWidget *parent = nullptr);

    QString subtitleText() const;
    QToolButton *closeButton() const { return m_close; }
    ReadinessStatusCard *statusCard() const { return m_card; }

signals:
    void statusExpandedChanged(bool expanded);

private:
    QLabel *m_subtitle = nullptr;
    QToolButton *m_close = nullptr;
    ReadinessStatusCard *m_card = nullptr;
};

class SubmissionReadinessHeaderView final : public ReadinessHeaderView {
    Q_OBJECT
public:
    SubmissionReadinessHeaderView(const QString &title, const std::optional<QString> &subtitle,
                                  const std::optional<SubmissionReadinessReport> &readinessReport,
                                  bool isStatusExpanded, std::function<void()> onDismiss, QWidget *parent = nullptr)
        : ReadinessHeaderView(StatusCardPair::classic, title, subtitle, readinessReport, isStatusExpanded,
                              std::move(onDismiss), parent)
    {
    }
};

class EnhancedSubmissionReadinessHeaderView final : public ReadinessHeaderView {
    Q_OBJECT
public:
    EnhancedSubmissionReadinessHeaderView(const QString &title, const std::optional<QString> &subtitle,
                                          const std::optional<SubmissionReadinessReport> &readinessReport,
                                          bool isStatusExpanded, std::function<void()> onDismiss,
                                          QWidget *parent = nullptr)
        : ReadinessHeaderView(StatusCardPair::enhanced, title, subtitle, readinessReport, isStatusExpanded,
                              std::move(onDismiss), parent)
    {
    }
};

} // namespace tessaro
