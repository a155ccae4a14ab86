#pragma once

#include "theme.h"
#include "validation_result.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace tessaro {

enum class IssuePriority { immediate, high, medium, low };

QString issuePriorityBadgeText(IssuePriority priority);
ColorRole issuePriorityColor(IssuePriority priority);

class BusinessValidationIssueCard;

// One titled, colour-coded block of validation results in a readiness
// sheet: a header with symbol, title, priority and count and, while
// expanded, one card per result in the order given. Whether it is expanded
// belongs to the sheet: the section starts as told and reports each flip.
class IssueSection final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QString title;
        QString subtitle;
        QString icon;
        QColor iconColor;
        QList<vantro::ValidationResult> validations;
        bool isExpanded = true;
        bool showBusinessReason = true;
        bool showFixActions = true;
        IssuePriority priority = IssuePriority::medium;
        bool isCollapsible = false;
        // Per result, what clicking its card does; a missing or empty entry
        // leaves the card a plain panel.
        QList<std::function<void()>> activations;
    };

    explicit IssueSection(Values values, QWidget *parent = nullptr);

    bool isExpanded() const { return m_values.isExpanded; }
    const Values &values() const { return m_values; }
    QString countText() const;
    QToolButton *chevron() const { return m_chevron; }
    QWidget *header() const { return m_header; }
    QList<BusinessValidationIssueCard *> cards() const;

    // The header tap and the chevron; nothing for a section that does not collapse.
    void toggle();
    // New results for the same section (the report changed under an open
    // sheet): the section, its header and its open state stay.
    void setIssues(QList<vantro::ValidationResult> validations, QList<std::function<void()>> activations);

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCards();

    Values m_values;
    QWidget *m_header = nullptr;
    QToolButton *m_chevron = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_cards = nullptr;
};

} // namespace tessaro
