#pragma once

#include <QWidget>

namespace tessaro::kit {

// The head of a detail page: a blue symbol badge, a large title and a
// subtitle that wraps to as many lines as it needs.
class ModernDetailHeader : public QWidget {
    Q_OBJECT
public:
    ModernDetailHeader(const QString &title, const QString &subtitle, const QString &icon, QWidget *parent = nullptr);
};

} // namespace tessaro::kit
