#pragma once

#include <QWidget>

namespace tessaro::kit {

// The red "Invalid" marker beside the name of an entity that breaks a rule.
class ValidationIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ValidationIndicator(QWidget *parent = nullptr);
};

} // namespace tessaro::kit
