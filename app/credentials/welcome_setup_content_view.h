#pragma once

#include <QScrollArea>

class QStackedWidget;

class QVBoxLayout;

namespace tessaro {

class ConfigureCredentialsView;
class ImportKeyView;
class WelcomeProgressIndicator;
class WelcomeViewModel;

// The right-hand panel: a scrolling column with the progress indicator above
// the current step's view.
class WelcomeSetupContentView final : public QScrollArea {
    Q_OBJECT
public:
    explicit WelcomeSetupContentView(WelcomeViewModel &viewModel, QWidget *parent = nullptr);

    WelcomeProgressIndicator *progressIndicator() const { return m_progress; }
    ImportKeyView *importKeyView() const { return m_importKey; }
    // Built when first needed: most starts never reach this step, and building
    // it with the first window made that window slower to appear.
    ConfigureCredentialsView *configureCredentialsView();
    QWidget *currentStepView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void refresh();

    WelcomeViewModel &m_viewModel;
    QVBoxLayout *m_column = nullptr;
    WelcomeProgressIndicator *m_progress;
    QStackedWidget *m_steps;
    ImportKeyView *m_importKey;
    ConfigureCredentialsView *m_configure = nullptr;
};

} // namespace tessaro
