#include "loading_view.h"

#include "busy_indicator.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

LoadingView::LoadingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(new BusyIndicator(28, this), 0, Qt::AlignHCenter);
    auto *title = new QLabel(tr("Loading App Information"), this);
    title->setFont(theme::font(TextStyle::Title3));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *line = new QLabel(tr("Fetching your app's details from App Store Connect..."), this);
    line->setFont(theme::font(TextStyle::Body));
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
    line->setPalette(palette);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    column->addStretch();
}

} // namespace tessaro
