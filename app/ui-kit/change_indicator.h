#pragma once

#include <QWidget>

namespace tessaro::kit {

// The orange "Modified" marker of content with unsaved changes.
class ChangeIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ChangeIndicator(QWidget *parent = nullptr);
};

} // namespace tessaro::kit
