#pragma once

#include "validation_result.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tessaro {

// One validation result as a card: its symbol, message, optionally its
// business reason, what to change, an "Urgent" mark, and optionally the
// recommended action with a button that carries it out.
class BusinessValidationIssueCard final : public QWidget {
    Q_OBJECT
public:
    BusinessValidationIssueCard(vantro::ValidationResult validation, bool showBusinessReason, bool showFixActions,
                                QWidget *parent = nullptr);

    const vantro::ValidationResult &validation() const { return m_validation; }

    QString symbolName() const { return m_symbol; }
    QColor symbolColor() const { return m_symbolColor; }
    QColor tint() const { return m_tint; }
    QColor border() const { return m_border; }
    bool isUrgent() const;
    // Null when the card shows no recommended action.
    QPushButton *actionButton() const { return m_action; }
    // The options of a quick fix or the steps of a manual action, shown on press.
    QLabel *actionDetails() const { return m_details; }

    // Runs the primary action as the button does.
    void performAction();

    // Makes the whole card a button that runs `onActivate` (a click, or
    // Return or Space while it has the focus). Without one the card is a
    // plain panel: no hand cursor, no hover, no focus.
    void setOnActivate(std::function<void()> onActivate);
    bool isActivatable() const { return bool(m_onActivate); }

    // How external addresses are opened; tests replace it. Returns whether
    // the address was handed on.
    static void setUrlOpener(std::function<bool(const QUrl &)> opener);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    vantro::ValidationResult m_validation;
    QString m_symbol;
    QColor m_symbolColor;
    QColor m_tint;
    QColor m_border;
    QPushButton *m_action = nullptr;
    QLabel *m_details = nullptr;
    std::function<void()> m_onActivate;
    bool m_hovered = false;
};

} // namespace tessaro
