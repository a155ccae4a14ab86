#pragma once

#include <QWidget>

class QLabel;

namespace tessaro {

class StepIndicator;
class WelcomeViewModel;

// Where the user stands in the two-step setup: two discs joined by a line, and
// the current step's name below them.
class WelcomeProgressIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeProgressIndicator(WelcomeViewModel &viewModel, QWidget *parent = nullptr);

    StepIndicator *firstStep() const { return m_first; }
    StepIndicator *secondStep() const { return m_second; }
    // The connector's colour as the key asks for it, and as painted now.
    QColor connectorColor() const;
    QColor paintedConnectorColor() const;
    // Whether a disc or the connector is still easing to its new look.
    bool isChanging() const;
    QString caption() const;

private:
    void refresh();

    WelcomeViewModel &m_viewModel;
    StepIndicator *m_first;
    StepIndicator *m_second;
    QWidget *m_connector;
    QLabel *m_caption;
};

} // namespace tessaro
