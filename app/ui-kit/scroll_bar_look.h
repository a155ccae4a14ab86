#pragma once

#include <QProxyStyle>

class QApplication;

namespace tessaro::kit {

// Draws every scroll bar's thumb as the one mark that stands out on its
// track, whoever builds the bar. The platform look draws a thumb lighter
// than its track, which on the application's light palette leaves the
// track's darker rest to read as the thumb: where the thumb lies at the top
// the bar then looks scrolled to its end, and a drag on what looks like the
// thumb pages the other way. Everything but the thumb stays the platform's.
class ScrollBarLook : public QProxyStyle {
    Q_OBJECT
public:
    // Puts the look over the application's style; once is enough, again does nothing.
    static void install(QApplication *application);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    using QProxyStyle::QProxyStyle;
};

} // namespace tessaro::kit
