#pragma once

#include <QColor>
#include <QWidget>

namespace tessaro::kit {

// One status line: a 40-point symbol badge, title over wrapping subtitle, and
// the state as a capsule badge at the trailing edge.
class ModernStatusRow : public QWidget {
    Q_OBJECT
public:
    ModernStatusRow(const QString &title, const QString &subtitle, const QString &icon, const QColor &iconColor,
                    const QString &status, QWidget *parent = nullptr);
};

} // namespace tessaro::kit
