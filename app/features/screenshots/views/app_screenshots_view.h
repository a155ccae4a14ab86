#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace tessaro {

class AnalyticsClient;
class AppScreenshots;
class DeviceAndScreenSizePicker;
class ScreenshotManagementSection;
namespace kit {
class TrackedFormContainer;
}

// The screenshot editor: the device and screen-size choice above the screenshots of the
// chosen display type, in a form whose Save sends their order and Discard restores it.
// Each time it comes on screen it reports "app_screenshots_view_appear".
class AppScreenshotsView final : public QWidget {
    Q_OBJECT
public:
    AppScreenshotsView(std::shared_ptr<AppScreenshots> entity, bool isEditMode, AnalyticsClient *analytics,
                       QWidget *parent = nullptr);

    void logViewAppear();

    kit::TrackedFormContainer *form() const { return m_form; }
    DeviceAndScreenSizePicker *picker() const { return m_picker; }
    ScreenshotManagementSection *management() const { return m_management; }
    // Which localization's screenshots are shown ("Localization: German (de-DE)").
    QLabel *localizationLabel() const { return m_localization; }
    // Why Save is unavailable while there are changes to save; hidden otherwise.
    QLabel *saveBlockedReason() const { return m_saveBlocked; }
    // Why there are no screenshots to show where the version has no store texts in the
    // language; hidden otherwise.
    QLabel *noStoreTextsLine() const { return m_noStoreTexts; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateTitles();
    void updateLocalization();
    void updateSaveBlockedReason();

    std::shared_ptr<AppScreenshots> m_entity;
    AnalyticsClient *m_analytics;
    bool m_isEditMode;
    QWidget *m_section;
    kit::TrackedFormContainer *m_form;
    DeviceAndScreenSizePicker *m_picker;
    ScreenshotManagementSection *m_management;
    QLabel *m_localization;
    QLabel *m_saveBlocked;
    QLabel *m_noStoreTexts;
    QWidget *m_deviceSection;
    QWidget *m_divider;
};

} // namespace tessaro
