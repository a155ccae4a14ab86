#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tessaro::kit {

// The focus ring of a plain field: a faint rounded fill, stroked in `color`
// while focused and clear otherwise. No animation.
void paintFieldFocusRing(QPainter &painter, const QRectF &rect, bool isFocused, const QColor &color);

// A field's framed input area: the content inset 12, on the focus ring.
class FieldContainer : public QWidget {
    Q_OBJECT
public:
    FieldContainer(QWidget *content, const QColor &focusColor, std::optional<int> minHeight = std::nullopt,
                   std::optional<int> maxHeight = std::nullopt, QWidget *parent = nullptr);

    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    QColor m_focusColor;
    bool m_focused = false;
};

} // namespace tessaro::kit
