#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vantro {

class ShowcaseAppEntity;
class ShowcaseUserEntity;
class UnifiedChangeTracker;
class ValidationCache;

// A self-contained screen that shows the change-tracking pieces working
// together on a sample app entity: fields with live status, the tracker's
// status, the shared cache's statistics, and discard, cache-test and submit
// buttons. Outcomes of submitting and of the cache test go to the console.
class NewChangeTrackingDemo : public QWidget {
    Q_OBJECT
public:
    // `entitySaveDelay` is the sample entity's simulated save time; tests pass zero.
    explicit NewChangeTrackingDemo(std::chrono::milliseconds entitySaveDelay = std::chrono::milliseconds(500),
                                   QWidget *parent = nullptr);
    ~NewChangeTrackingDemo() override;

    UnifiedChangeTracker &tracker() const { return *m_tracker; }
    ShowcaseAppEntity &appEntity() const { return *m_appEntity; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildAppInformation();
    QWidget *buildSystemStatus();
    QWidget *buildCacheStatistics();
    QWidget *buildActions();

    void setupDemo();
    void addKeyword();
    void removeKeyword(qsizetype index);
    void testCache();
    void submitAllChanges();
    QCoro::Task<void> runSubmission();

    void refresh();
    void refreshFields();
    void refreshKeywords();
    void refreshStatus();
    void refreshCacheStatistics();

    std::unique_ptr<UnifiedChangeTracker> m_tracker;
    std::shared_ptr<ShowcaseAppEntity> m_appEntity;
    std::shared_ptr<ShowcaseUserEntity> m_userEntity;
    ValidationCache &m_cache;
    // Held only; nothing on the screen reads or changes it.
    QStringList m_demoKeywords;

    QLineEdit *m_appNameInput = nullptr;
    QLabel *m_appNameIcon = nullptr;
    QLabel *m_appNameMessage = nullptr;
    QLineEdit *m_subtitleInput = nullptr;
    QLabel *m_subtitleIcon = nullptr;
    QLineEdit *m_versionInput = nullptr;
    QLabel *m_versionIcon = nullptr;
    QLabel *m_versionMessage = nullptr;
    QLineEdit *m_keywordInput = nullptr;
    QPushButton *m_addKeywordButton = nullptr;
    QWidget *m_chipArea = nullptr;
    QStringList m_shownChips;
    QLabel *m_keywordCounter = nullptr;
    QPlainTextEdit *m_descriptionInput = nullptr;

    QLabel *m_changesIcon = nullptr;
    QLabel *m_changesValue = nullptr;
    QLabel *m_validationIcon = nullptr;
    QVBoxLayout *m_validationLines = nullptr;
    QLabel *m_canSubmitIcon = nullptr;
    QLabel *m_canSubmitValue = nullptr;
    QLabel *m_entitiesValue = nullptr;

    QLabel *m_validationsValue = nullptr;
    QLabel *m_cacheHitsValue = nullptr;
    QLabel *m_hitRateValue = nullptr;
    QLabel *m_cacheSizeValue = nullptr;

    QPushButton *m_discardButton = nullptr;
    QPushButton *m_testCacheButton = nullptr;
    QPushButton *m_submitButton = nullptr;
};

} // namespace vantro
