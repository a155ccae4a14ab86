#pragma once

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <array>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

class R2Manager;
class R2SettingsManager;

class SmallProgressView;

namespace kit {
class AppSecureField;
class AppTextField;
class ChangeIndicator;
class ModernDetailView;
class UnsavedChangesGuard;
} // namespace kit

// The "R2 Settings" screen: endpoint, bucket, access key id, secret access key
// and region of the object store, bound to the shared settings model, with a
// connection test, save and reset. The screen keeps no settings of its own.
// A required field left empty, or a value that could never work, is pointed
// out once the field was touched or a save or test was tried; until then
// Test Connection says itself why it is off.
// Leaving the screen with edits not saved asks first.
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
    // The "Connection Status" section with the outcome of the last connection
    // test, below the actions; null while there is none.
    QWidget *statusCard() const { return m_statusCard; }
    // Over the test button's end while a test runs; stops it.
    QPushButton *stopTestButton() const { return m_stopTest; }
    // Spins in the test button while a test runs.
    SmallProgressView *testProgress() const { return m_testProgress; }
    // "Modified", shown while the values differ from what was stored.
    kit::ChangeIndicator *modifiedMark() const { return m_modified; }
    kit::UnsavedChangesGuard *leaveGuard() const { return m_leaveGuard; }
    QLabel *storageProblemLabel() const { return m_problem; }
    // Under the buttons while Test Connection is off: what is left to fill in.
    QLabel *testHint() const { return m_testHint; }
    // "Loading settings…", shown while the stored settings are being read.
    QWidget *loadingState() const { return m_loading; }
    // Confirms a finished save until the next edit.
    QLabel *savedNote() const { return m_saved; }
    bool savedNoteShown() const;
    // The open "Reset to Defaults" question, if any.
    QMessageBox *resetConfirmation() const { return m_resetBox; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shown as a window of its own, closing asks about unsaved edits as
    // leaving the screen does.
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void refreshWarnings();
    void refreshStatusCard();
    // Scrolls the page the least that shows the status card whole.
    void scrollToStatusCard();
    // The warning a field shows now, empty for none.
    QString warningFor(kit::AppTextField *field) const;
    // Shows every warning; true when the typed values may be used. Otherwise
    // the first field in question gets the focus.
    bool checkBeforeUse();
    void askToReset();
    QCoro::Task<void> save();
    QStringList saveProblems() const;
    // Why Test Connection is off, said on it: the form names no missing value before
    // the user has been in its field.
    QString whyTestIsOff() const;
    // The same for settings read or not yet, and the fields (endpoint, bucket, access key,
    // secret) empty: one wording for the line and for the room it keeps.
    static QString whyTestIsOff(bool loaded, const std::array<bool, 4> &missing);
    void placeTestProgress();
    void placeModifiedMark();
    // Keeps the hint's room for its longest wording at its width.
    void keepTestHintRoom();

    R2SettingsManager *m_settingsManager;
    R2Manager &m_sharedManager;
    kit::ModernDetailView *m_page;
    QVBoxLayout *m_cards;
    QVBoxLayout *m_actions;
    QWidget *m_configurationCard;
    kit::ChangeIndicator *m_modified;
    SmallProgressView *m_testProgress;
    kit::UnsavedChangesGuard *m_leaveGuard;
    QList<QWidget *> m_sections;
    QWidget *m_loading;
    QWidget *m_statusCard = nullptr;
    // Holds the status card; keeps the room of the tallest card shown, so that
    // the page never shrinks under the pointer when a result goes.
    QWidget *m_statusSlot;
    QPushButton *m_stopTest;
    bool m_closeApproved = false;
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
    QLabel *m_testHint;
    QWidget *m_savedRow;
    QLabel *m_saved;
    QPointer<QMessageBox> m_resetBox;
    QSet<kit::AppTextField *> m_touched;
    bool m_useTried = false;
    bool m_justSaved = false;
    QHash<kit::AppTextField *, QString> m_shownWarnings;
};

} // namespace tessaro
