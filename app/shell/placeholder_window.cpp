#include "placeholder_window.h"

#include "symbols.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

PlaceholderWindow::PlaceholderWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Tessaro"));
    resize(1100, 720);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addStretch();

    auto *icon = new QLabel(central);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("app.badge"), QSize(64, 64), theme::color(ColorRole::Accent),
                                    devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *title = new QLabel(tr("Tessaro"), central);
    title->setFont(theme::font(TextStyle::LargeTitle));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *subtitle = new QLabel(tr("Manage your apps' store presence."), central);
    subtitle->setFont(theme::font(TextStyle::Body));
    QPalette pal = subtitle->palette();
    pal.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
    subtitle->setPalette(pal);
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);

    layout->addStretch();
    setCentralWidget(central);
}

} // namespace tessaro
