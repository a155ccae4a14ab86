#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace tessaro::kit {

// A small header over one information row per item, in list order.
class ModernInfoSection : public QWidget {
    Q_OBJECT
public:
    struct InfoItem {
        QString label;
        QString value;
        QString icon;
        QColor iconColor;
    };

    ModernInfoSection(const QString &title, const QString &icon, const QColor &iconColor, const QList<InfoItem> &items,
                      QWidget *parent = nullptr);
};

} // namespace tessaro::kit
