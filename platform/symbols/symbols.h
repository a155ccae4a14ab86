#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tessaro {

// Icons by the symbol names the screens use ("cloud.fill", "checkmark.circle.fill").
// Icons are monochrome and take a tint; without one they follow the palette's
// text colour at paint time, so they track light and dark mode. An unknown name
// gives a neutral icon and is logged once.
class Symbols {
public:
    static bool contains(const QString &name);
    // The bundled resource behind `name`, or the neutral icon's for an unknown name.
    static QString resourcePath(const QString &name);
    static QIcon icon(const QString &name, const QColor &tint = {});
    static QPixmap pixmap(const QString &name, const QSize &size, const QColor &tint = {},
                          qreal devicePixelRatio = 1.0);
};

} // namespace tessaro
