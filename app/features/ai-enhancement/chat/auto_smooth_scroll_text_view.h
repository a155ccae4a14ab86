#pragma once

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace tessaro {

// Text that grows while it streams in, in a box of fixed height: small
// monospaced lines, slid upward in batches so the newest lines stay in view,
// with fades at the edges while the text overflows.
class AutoSmoothScrollTextView final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kLineHeight = 20;
    static constexpr qreal kLineSpacing = 4;
    static constexpr int kAnimationMs = 800;
    static constexpr int kDebounceMs = 300;
    static constexpr qreal kGradientHeight = 25;

    AutoSmoothScrollTextView(QString streamingText, double batchScrollThreshold, QColor backgroundColor,
                             QWidget *parent = nullptr);

    void setStreamingText(const QString &text);
    const QString &streamingText() const { return m_text; }

    // Split at every line separator, empty pieces dropped.
    static QStringList splitLines(const QString &text);

    QStringList lines() const { return m_lines; }
    qreal scrollOffset() const { return m_scrollOffset; }
    int displayedLineCount() const { return m_displayedLineCount; }
    int unscrolledLineCount() const { return m_unscrolledLineCount; }
    qreal contentHeight() const;
    qreal viewHeight() const { return height(); }
    bool isOverflowing() const;
    bool isAnimating() const;

    QSize sizeHint() const override { return {240, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void lineCountChanged(int newCount);
    void batch(int oldCount, int newCount);
    void scroll();
    void setScrollOffset(qreal offset);

    QString m_text;
    QStringList m_lines;
    double m_threshold;
    QColor m_background;
    qreal m_scrollOffset = 0;
    int m_displayedLineCount = 0;
    int m_unscrolledLineCount = 0;
    QDateTime m_lastScrollTime;
    QVariantAnimation *m_animation;
};

} // namespace tessaro
