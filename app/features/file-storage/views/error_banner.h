#pragma once

#include "panel_widget.h"

#include <optional>

class QLabel;
class QPushButton;

namespace tessaro {

// A failure shown where its action was started: a red panel with the message,
// wrapped to the width it is given (a long name or path never widens the
// page), and a Dismiss button.
class ErrorBanner : public kit::PanelWidget {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget *parent = nullptr);

    // Shows `message`, or hides the banner for nullopt.
    void setMessage(const std::optional<QString> &message);
    QLabel *textLabel() const { return m_text; }
    QPushButton *dismissButton() const { return m_dismiss; }

signals:
    void dismissed();

private:
    QLabel *m_text;
    QPushButton *m_dismiss;
    QString m_message;
};

} // namespace tessaro
