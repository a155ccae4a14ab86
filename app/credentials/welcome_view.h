#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QFileDialog;
class QMessageBox;

namespace tessaro {

class APIKeyChecker;
class UserSettings;
class WelcomeBackground;
class WelcomeHeroSection;
class WelcomeSetupContentView;
class WelcomeViewModel;

// The first-run screen shown while no usable key profile is stored: the hero
// on the left (40 %), the setup steps on the right (60 %). The whole window is
// the drop target for a key file; the file dialog and the error alert belong
// here too. `setupCompleted` fires once the first profile is stored and active.
class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    WelcomeView(UserSettings &userSettings, APIKeyChecker &checker, QWidget *parent = nullptr);
    ~WelcomeView() override;

    // Off: the screens show their settled state and run no timers.
    static void setAnimationsEnabled(bool enabled);

    WelcomeViewModel &viewModel() const { return *m_viewModel; }
    WelcomeHeroSection *heroSection() const { return m_hero; }
    WelcomeSetupContentView *setupContent() const { return m_setup; }
    // The open file dialog or error alert, if one is shown.
    QFileDialog *fileDialog() const;
    QMessageBox *errorAlert() const;

signals:
    void setupCompleted(const QUuid &profileId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void logDropTarget() const;
    void syncFileDialog();
    void showAlert(const QString &message);

    WelcomeViewModel *m_viewModel;
    WelcomeBackground *m_background;
    WelcomeHeroSection *m_hero;
    WelcomeSetupContentView *m_setup;
    QPointer<QFileDialog> m_fileDialog;
    QPointer<QMessageBox> m_alert;
    bool m_dragCarriesFiles = false;
};

} // namespace tessaro
