#pragma once

#include <QWidget>

namespace tessaro {

// The picture of an app whose icon is missing or could not be loaded: a
// light grey rounded square (40 points unless resized) with a generic app glyph. The grey is
// fixed, so it stays light in dark appearance too.
class UndefinedAppIconView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 40;

    explicit UndefinedAppIconView(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kSize, kSize}; }

    // The same picture as a pixmap of `side` points, for places that draw
    // icons rather than hold widgets.
    static QPixmap render(int side, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaro
