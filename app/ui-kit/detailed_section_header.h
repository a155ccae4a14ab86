#pragma once

#include <QColor>
#include <QWidget>

namespace tessaro::kit {

// The large header of a section frame: symbol on a tinted circle, a bold title
// over a secondary subtitle, inset 24 from both sides.
class DetailedSectionHeader : public QWidget {
    Q_OBJECT
public:
    DetailedSectionHeader(const QString &title, const QString &subtitle, const QString &icon, const QColor &iconColor,
                          QWidget *parent = nullptr);
};

} // namespace tessaro::kit
