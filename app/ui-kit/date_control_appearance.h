#pragma once

#include <QObject>

class QCoreApplication;

namespace tessaro::kit {

// Makes every date control of the application borderless on a clear
// background once its geometry has been set, whoever creates it. Install
// once at start-up; the filter is a child of the application.
class DateControlAppearance : public QObject {
    Q_OBJECT
public:
    static void install(QCoreApplication *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace tessaro::kit
