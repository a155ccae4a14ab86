#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

class R2Manager;
class R2SettingsManager;

namespace kit {
class AppSecureField;
class AppTextField;
} // namespace kit

// The "R2 Settings" screen: endpoint, bucket, access key id, secret access key
// and region of the object store, bound to the shared settings model, with a
// connection test, save and reset. The screen keeps no settings of its own.
class R2SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit R2SettingsView(R2Manager &sharedManager, QWidget *parent = nullptr);

    kit::AppTextField *endpointField() const { return m_endpoint; }
    kit::AppTextField *bucketNameField() const { return m_bucket; }
    kit::AppTextField *accessKeyIdField() const { return m_accessKey; }
    kit::AppSecureField *secretAccessKeyField() const { return m_secret; }
    kit::AppTextField *regionField() const { return m_region; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *resetButton() const { return m_reset; }
    // The "Connection Status" card, null while there is no test result.
    QWidget *statusCard() const { return m_statusCard; }
    QLabel *storageProblemLabel() const { return m_problem; }

private:
    void refresh();
    void refreshStatusCard();

    R2SettingsManager *m_settingsManager;
    R2Manager &m_sharedManager;
    QVBoxLayout *m_cards;
    QWidget *m_statusCard = nullptr;
    int m_shownStatus = -1;
    QString m_shownMessage;
    kit::AppTextField *m_endpoint;
    kit::AppTextField *m_bucket;
    kit::AppTextField *m_accessKey;
    kit::AppSecureField *m_secret;
    kit::AppTextField *m_region;
    QPushButton *m_test;
    QPushButton *m_save;
    QPushButton *m_reset;
    QLabel *m_problem;
};

} // namespace tessaro
