#pragma once

#include "panel_widget.h"

#include <QList>

namespace tessaro::compliance {

// A rounded panel that acts as a plain button: a click (or Space and Enter
// while focused) emits clicked(). Tracks the pointer for hover looks.
class PressablePanel : public kit::PanelWidget {
    Q_OBJECT
public:
    explicit PressablePanel(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

signals:
    void clicked();
    void hoveredChanged(bool hovered);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_pressed = false;
    bool m_hovered = false;
};

// Makes the answers of one question a single keyboard stop, as radio groups
// are on every desktop: Tab reaches only the marked answer (the first while
// none is), and the arrow keys move the mark to the neighbouring answer.
class RadioGroupKeys final : public QObject {
    Q_OBJECT
public:
    RadioGroupKeys(QList<PressablePanel *> answers, QObject *parent);
    // The answer marked now, or -1.
    void setMarked(qsizetype index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<PressablePanel *> m_answers;
    qsizetype m_marked = -1;
};

// A divider line in the primary text colour at `opacity`.
QWidget *makeDivider(qreal opacity, QWidget *parent = nullptr);

} // namespace tessaro::compliance
