#pragma once

#include <QWidget>

namespace tessaro::kit {

// The placeholder app icon: a neutral symbol on a light grey rounded square.
class UndefinedAppIconView : public QWidget {
    Q_OBJECT
public:
    explicit UndefinedAppIconView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaro::kit
