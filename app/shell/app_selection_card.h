#pragma once

#include "app_store_app.h"

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;
class QPainter;

namespace tessaro {

namespace motion {
class Tween;
}

class AppIconLoader;
class AppCardIcon;
class StatusBadge;

// One app of the picker: icon, name, bundle identifier, a line about its
// current version, and a round selection mark. Selection outranks hover in
// every part of its look.
class AppSelectionCard final : public QAbstractButton {
    Q_OBJECT
public:
    // Room around the painted card for its hovered size and its shadows; the
    // list spaces the cards with this in mind.
    static constexpr int kRoom = 8;

    AppSelectionCard(AppStore::AppPtr app, AppIconLoader *iconLoader, QWidget *parent = nullptr);

    AppStore::AppPtr app() const { return m_app; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }

    // "v" and the current version's number, empty without a current version.
    QString versionText() const;
    // The symbol of the selection mark for the current flags.
    QString selectionMarkSymbol() const;
    // What is painted at this moment: both flags ease over 0.2 s.
    qreal paintedScale() const;
    qreal hoverProgress() const;
    qreal selectionProgress() const;
    bool isEasing() const;
    AppCardIcon *iconView() const { return m_icon; }
    StatusBadge *statusBadge() const { return m_badge; }

signals:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();
    void refreshMark();
    void paintMark(QPainter &painter, bool selected, bool hovered, qreal opacity) const;

    AppStore::AppPtr m_app;
    bool m_selected = false;
    bool m_hovered = false;
    AppCardIcon *m_icon;
    QLabel *m_name;
    QLabel *m_bundleId;
    QWidget *m_versionLine;
    QLabel *m_version;
    QLabel *m_platform;
    QLabel *m_stateSeparator;
    StatusBadge *m_badge;
    motion::Tween *m_hover;
    motion::Tween *m_selection;
    motion::Tween *m_markFade;
    QWidget *m_mark;
    // The mark shown before the last change, fading out under the new one.
    bool m_markWasSelected = false;
    bool m_markWasHovered = false;
};

} // namespace tessaro
