#pragma once

#include "submission_readiness_provider.h"

#include <QSet>
#include <QWidget>

#include <memory>

namespace tessaro {

// One report as a column of collapsible cards: must fix, should fix and
// could improve (each only when it has issues), then the fields that passed.
class FieldValidationGroupedView final : public QWidget {
    Q_OBJECT
public:
    enum class ValidationGroup { mustFix, shouldFix, couldImprove };

    static QString groupTitle(ValidationGroup group);
    static std::optional<ValidationGroup> groupFromTitle(const QString &title);
    // "1 field", "3 fields".
    static QString countText(qsizetype n);

    FieldValidationGroupedView(SubmissionReadinessReport report, std::shared_ptr<SubmissionReadinessProvider> provider,
                               QWidget *parent = nullptr);

    // Shows another report in place; which cards are open stays as it was.
    void setReport(SubmissionReadinessReport report);
    const SubmissionReadinessReport &report() const { return m_report; }

    bool isExpanded(ValidationGroup group) const { return m_expanded.contains(group); }
    bool validFieldsExpanded() const { return m_validExpanded; }
    void toggle(ValidationGroup group);
    void toggleValidFields();
    // The titles of the cards shown, in order.
    QStringList cardTitles() const;
    // Whether the chevron of the card titled `title` points (or is turning) up.
    bool chevronPointsUp(const QString &title) const;

private:
    void rebuild();
    // Opens or closes the list of the card titled `title` where it stands.
    void showExpanded(const QString &title, bool expanded);
    QWidget *makeCard(const QString &title, const QString &subtitle, const QString &symbol, ColorRole color,
                      bool expanded, QWidget *body, std::function<void()> onToggle);

    SubmissionReadinessReport m_report;
    std::shared_ptr<SubmissionReadinessProvider> m_provider;
    QSet<ValidationGroup> m_expanded{ValidationGroup::mustFix, ValidationGroup::shouldFix,
                                     ValidationGroup::couldImprove};
    bool m_validExpanded = false;
};

} // namespace tessaro
