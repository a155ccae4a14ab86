#pragma once

#include "sidebar_item.h"

#include <QAbstractButton>

class QVariantAnimation;
#include <QList>
#include <QWidget>

#include <optional>

namespace tessaro {

class ApplicationState;

// One section of the sidebar: its symbol and title, drawn with the accent
// gradient while selected and a faint tint while the pointer is over it.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRow(SidebarItem item, QWidget *parent = nullptr);

    SidebarItem item() const { return m_item; }
    // How much a hovered row grows, about its centre.
    static constexpr qreal kHoverScale = 1.02;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    // 0 to 1: how far the hover look has come in.
    qreal hoverAmount() const { return m_hoverAmount; }
    // Things of the section that went wrong while it was not shown, as a
    // count at the row's end; 0 shows none.
    void setBadgeCount(int count);
    int badgeCount() const { return m_badgeCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lit and put out by the sidebar alone, which knows all its rows.
    friend class SidebarView;
    void setHovered(bool hovered);

    SidebarItem m_item;
    bool m_selected = false;
    bool m_hovered = false;
    // 0 to 1: how far the hover and selection looks have faded in.
    qreal m_hoverAmount = 0;
    qreal m_selectAmount = 0;
    int m_badgeCount = 0;
    QVariantAnimation *m_hoverFade;
    QVariantAnimation *m_selectFade;
};

// The sidebar column: the header handed in (the app information header), a
// separator, the "NAVIGATION" caption and one row per section, in order.
// Clicking a row makes its section the selected one.
class SidebarView final : public QWidget {
    Q_OBJECT
public:
    SidebarView(ApplicationState &appState, QWidget *header, QWidget *parent = nullptr);

    QList<SidebarRow *> rows() const { return m_rows; }
    QSize sizeHint() const override { return {300, QWidget::sizeHint().height()}; }
    SidebarRow *row(SidebarItem item) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshSelection();
    // Lights `row` for the pointer, and no other; null puts them all out.
    void light(SidebarRow *row);
    // Lights the row the pointer is on where it shows, or none.
    void lightUnderPointer();
    // Where the pointer rested at the last wheel turn, until the scroll it
    // asked for has moved the rows.
    std::optional<QPoint> m_wheelAt;
    // The light is to be given to the row under the pointer once the rows
    // being laid out have all moved.
    bool m_relightQueued = false;

    ApplicationState &m_appState;
    QList<SidebarRow *> m_rows;
};

} // namespace tessaro
