#include "message_box_titles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace tessaro::kit {

namespace {

// Room a title bar gives to things other than the title: the window's
// icon, its close, minimise and maximise buttons and the margins between.
constexpr int kTitleBarChrome = 160;

const char *const kReservedProperty = "tessaroTitleRoom";

} // namespace

void MessageBoxTitles::install(QCoreApplication *application)
{
    if (application->findChild<MessageBoxTitles *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new MessageBoxTitles(application));
}

int MessageBoxTitles::titleWidth(const QMessageBox &box)
{
    // The platform appends " — " and the application's name to a title
    // that does not name it already.
    QString shown = box.windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && !shown.contains(application))
        shown += QStringLiteral(" \u2014 ") + application;
    // Title bars draw their text bold and often a little larger than body text.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    const int needed = QFontMetrics(font).horizontalAdvance(shown) + kTitleBarChrome;
    const QScreen *screen = box.screen();
    return screen ? std::min(needed, screen->availableGeometry().width()) : needed;
}

bool MessageBoxTitles::eventFilter(QObject *watched, QEvent *event)
{
    // The box fixes its size as it is shown, from its layout: room reserved
    // in the layout just before that counts. The room shares the last row
    // (the buttons'), so the box grows no taller.
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            // A standard button (OK) would carry the style's icon where a
            // desktop asks for one, beside answers of the kit's questions that
            // carry none: every box's buttons are words alone.
            for (QAbstractButton *button : box->buttons())
                button->setIcon(QIcon());
            if (auto *grid = qobject_cast<QGridLayout *>(box->layout()); grid && !grid->property(kReservedProperty).isValid()) {
                grid->setProperty(kReservedProperty, true);
                grid->addItem(new QSpacerItem(titleWidth(*box) - grid->contentsMargins().left() -
                                                  grid->contentsMargins().right(),
                                              0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                              std::max(0, grid->rowCount() - 1), 0, 1, std::max(1, grid->columnCount()));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro::kit
