#pragma once

#include "screenshot_display_type.h"

#include <QAbstractButton>

namespace tessaro {

namespace motion {
class HoverMotion;
class Tween;
} // namespace motion

// One display type in the display-type list: a card with the platform's symbol tile, the
// short name, the first accepted size with the platform, and a selection mark. A create
// option (not available) has a dashed outline, a "Create" badge and a plus mark.
class ScreenSizeOption : public QAbstractButton {
    Q_OBJECT
public:
    ScreenSizeOption(ScreenshotDisplayType displayType, bool isSelected, bool isAvailable, QWidget *parent = nullptr);

    ScreenshotDisplayType displayType() const { return m_displayType; }
    bool isSelected() const { return m_selected; }
    // Eases the option between its plain and its selected look.
    void setSelected(bool selected);
    // 0 plain, 1 selected; in between while the selection eases.
    qreal selectionProgress() const;
    motion::Tween *selectionTween() const { return m_selection; }
    bool isAvailable() const { return m_available; }
    bool isHovered() const { return m_hovered; }
    // While the screenshot sets could not be listed, whether this type has one is not known:
    // the option offers nothing (neither to create its set nor to show it as chosen), says
    // so, and tells `why` in its tooltip; told again, it tells the latest `why`.
    void setUnknown(const QString &why);
    bool isUnknown() const { return m_unknown; }
    // "1290 × 2796", or empty without accepted sizes.
    QString dimensionsText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ScreenshotDisplayType m_displayType;
    bool m_selected;
    bool m_available;
    bool m_hovered = false;
    bool m_unknown = false;
    motion::HoverMotion *m_hover;
    motion::Tween *m_selection;
};

// The option for a display type that has no screenshot set yet.
class ScreenSizeCreateOption final : public ScreenSizeOption {
    Q_OBJECT
public:
    explicit ScreenSizeCreateOption(ScreenshotDisplayType displayType, QWidget *parent = nullptr)
        : ScreenSizeOption(displayType, false, false, parent)
    {
    }
};

} // namespace tessaro
