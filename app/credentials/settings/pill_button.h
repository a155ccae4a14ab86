#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <chrono>
#include <optional>

namespace tessaro {

namespace motion {
class Tween;
}

// A small plain button drawn as a pill: a symbol and a title on a rounded
// panel filled with the tint at 10 %, everything drawn in the tint. The label
// of the key screen's action buttons.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    PillButton(const QString &symbol, const QString &title, const QColor &tint, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor tint() const { return m_tint; }
    void setLook(const QString &symbol, const QString &title, const QColor &tint, const QColor &fill);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setScale(qreal scale);
    // From now on a change of scale eases over `scaleDuration` and a change of
    // fill over `fillDuration`, each from wherever it is painted at the time.
    void easeChanges(std::chrono::milliseconds scaleDuration, std::chrono::milliseconds fillDuration);
    // What the button paints at this moment.
    qreal paintedScale() const;
    QColor paintedFill() const;
    bool isEasing() const;
    // Larger call-to-action pills: a title font and padding of their own.
    void setTitleFont(const QFont &font, int horizontalPadding, int verticalPadding);

    // Titles the button may show in turn: it is as wide as the widest of
    // them throughout, so what stands beside it does not slide.
    void setWidthTitles(const QStringList &titles);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_symbol;
    QColor m_tint;
    QColor m_fill;
    bool m_busy = false;
    int m_spinTimer = 0;
    int m_spinAngle = 0;
    qreal m_scale = 1.0;
    qreal m_fromScale = 1.0;
    QColor m_fromFill;
    motion::Tween *m_scaleTween = nullptr;
    motion::Tween *m_fillTween = nullptr;
    std::optional<QFont> m_font;
    QStringList m_widthTitles;
    int m_horizontalPadding = 10;
    int m_verticalPadding = 5;
};

// The action buttons of the key screens ("Activate", "Edit", "Delete", "Cancel").
class ActionPillLabel : public PillButton {
    Q_OBJECT
public:
    ActionPillLabel(const QString &symbol, const QString &title, const QColor &tint, QWidget *parent = nullptr)
        : PillButton(symbol, title, tint, parent)
    {
    }
};

} // namespace tessaro
