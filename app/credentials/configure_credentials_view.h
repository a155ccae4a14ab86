#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tessaro {

class WelcomeButton;
class WelcomeViewModel;

// The second step: confirms the key was loaded, takes the key ID and issuer
// ID, runs the check and stores the first profile. Everything shown follows
// the model; the private key itself is never shown here.
class ConfigureCredentialsView final : public QWidget {
    Q_OBJECT
public:
    explicit ConfigureCredentialsView(WelcomeViewModel &viewModel, QWidget *parent = nullptr);

    QLineEdit *keyIDField() const { return m_keyID; }
    QLineEdit *issuerIDField() const { return m_issuerID; }
    WelcomeButton *validateButton() const { return m_validate; }
    WelcomeButton *completeButton() const { return m_complete; }
    QPushButton *backButton() const { return m_back; }
    // The result line under the check button; hidden when there is nothing to say.
    QWidget *banner() const { return m_banner; }
    QString bannerText() const;
    // What a typed ID lacks, shown under its field; empty while nothing is wrong.
    QString keyIDProblemText() const;
    QString issuerIDProblemText() const;

    // Whether the check button's spinner turns; only while a check runs and the step is shown.
    bool isSpinning() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void validate();
    void complete();

    WelcomeViewModel &m_viewModel;
    QLineEdit *m_keyID;
    QLineEdit *m_issuerID;
    QLabel *m_keyIDCheck;
    QLabel *m_keyIDProblem;
    QLabel *m_issuerIDCheck;
    QLabel *m_issuerIDProblem;
    WelcomeButton *m_validate;
    WelcomeButton *m_complete;
    QPushButton *m_back;
    QWidget *m_banner;
    QLabel *m_bannerIcon;
    QLabel *m_bannerText;
    QTimer *m_spinner;
    int m_spinnerAngle = 0;
};

} // namespace tessaro
