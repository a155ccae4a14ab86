#pragma once

#include "screenshot_display_type.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
#include <QMessageBox>
class QVBoxLayout;

namespace tessaro {

class AppScreenshots;

// Platform tabs above the display types of the chosen platform: the ones with a set to
// choose from and, for an editable version, the ones without to create. While the entity
// loads it shows a loading row; with no display type at all, the first-set prompt.
class DeviceAndScreenSizePicker final : public QWidget {
    Q_OBJECT
public:
    explicit DeviceAndScreenSizePicker(std::shared_ptr<AppScreenshots> entity, QWidget *parent = nullptr);

    ScreenshotPlatform selectedPlatform() const { return m_selectedPlatform; }
    void setSelectedPlatform(ScreenshotPlatform platform);
    std::optional<ScreenshotDisplayType> displayTypeToCreate() const { return m_displayTypeToCreate; }
    // The create-set question for a display type without a set; "Create" makes the set.
    void askToCreate(ScreenshotDisplayType type);
    QMessageBox *createSetAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void autoSelectSinglePlatform();
    void autoSelectFirstDisplayType(ScreenshotPlatform platform);
    void selectType(ScreenshotDisplayType type);
    QList<ScreenshotDisplayType> offeredDisplayTypes() const;
    QWidget *buildTabs();
    QWidget *buildOptions();
    QWidget *buildNoSets();
    void askToCreateFirst();

    std::shared_ptr<AppScreenshots> m_entity;
    ScreenshotPlatform m_selectedPlatform = ScreenshotPlatform::iPhone;
    std::optional<ScreenshotDisplayType> m_displayTypeToCreate;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QPointer<QMessageBox> m_alert;
    bool m_tabsShown = false;
};

} // namespace tessaro
