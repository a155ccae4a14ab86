#pragma once

#include "screenshot_display_type.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <QMessageBox>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class AppScreenshots;
class DeviceTab;
class PageWheelKeeper;
class ScreenSizeOption;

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
    // The strip of display-type options, scrolled sideways when they are many.
    QScrollArea *optionsStrip() const { return m_optionsStrip; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void followDisplayType();
    void refreshTabs();
    void refreshOptions();
    // What an option of an unlisted set tells of why it takes no press.
    QString unknownReason() const;
    void revealSelectedOption();
    void threadFocusChain();
    void autoSelectSinglePlatform();
    void autoSelectFirstDisplayType(ScreenshotPlatform platform);
    void selectType(ScreenshotDisplayType type);
    QList<ScreenshotDisplayType> offeredDisplayTypes() const;
    QWidget *buildNoSets();
    void askToCreateFirst();

    std::shared_ptr<AppScreenshots> m_entity;
    ScreenshotPlatform m_selectedPlatform = ScreenshotPlatform::iPhone;
    std::optional<ScreenshotDisplayType> m_displayTypeToCreate;
    QVBoxLayout *m_column;
    // The three contents are built once and shown in turn; the tabs and options change
    // in place, so a pick or an upload leaves the strips where the user scrolled them.
    QWidget *m_loadingRow = nullptr;
    QWidget *m_noSets = nullptr;
    QWidget *m_choices = nullptr;
    QScrollArea *m_tabsStrip = nullptr;
    QHBoxLayout *m_tabsRow = nullptr;
    QList<DeviceTab *> m_tabs;
    QScrollArea *m_optionsStrip = nullptr;
    QHBoxLayout *m_optionsRow = nullptr;
    QList<ScreenSizeOption *> m_options;
    std::optional<ScreenshotPlatform> m_optionsPlatform;
    // The order each platform's options were first shown in: a set made since, or another
    // platform shown in between, does not move an option to another place.
    QMap<ScreenshotPlatform, QList<ScreenshotDisplayType>> m_optionOrders;
    // The display type whose option was last brought into view.
    std::optional<ScreenshotDisplayType> m_revealed;
    // Where the picker sits in the window's focus chain: tabs and options made later are
    // threaded behind it, so Tab reaches them where they are shown, above the screenshots.
    QWidget *m_focusAnchor = nullptr;
    QPointer<QMessageBox> m_alert;
    // Hands the page its wheel where the page slid a strip under the pointer.
    PageWheelKeeper *m_pageWheel = nullptr;
    bool m_tabsShown = false;
    // The first load has ended and the picker has shown what it found.
    bool m_shownOnce = false;
};

} // namespace tessaro
