#pragma once

#include <QWidget>

namespace tessaro::kit {

// The blue banner announcing that a feature can be edited and how.
class BusinessEditingIndicator : public QWidget {
    Q_OBJECT
public:
    BusinessEditingIndicator(const QString &feature, const QString &capability, QWidget *parent = nullptr);
};

} // namespace tessaro::kit
