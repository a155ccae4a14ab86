#include "empty_screenshots_view.h"

#include "kit_style.h"
#include "symbols.h"
#include "theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaro {

EmptyScreenshotsView::EmptyScreenshotsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyScreenshots"));
    setFixedHeight(240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(20);
    column->addStretch();
    auto *icon = new QLabel(this);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("photo.badge.plus"), QSize(56, 56),
                                    theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = kit::makeLabel(tr("No screenshots uploaded"), TextStyle::Title2,
                                 theme::color(ColorRole::SecondaryText), this, QFont::Medium);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // Shown only for a version that can no longer change: nothing can be uploaded to it.
    auto *line = kit::makeLabel(tr("This version can no longer be changed, so no screenshots can be added to it."),
                                TextStyle::Body, theme::color(ColorRole::TertiaryText), this);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setObjectName(QStringLiteral("emptyScreenshotsLine"));
    column->addWidget(line);
    column->addStretch();
}

void EmptyScreenshotsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor gray = theme::color(ColorRole::Gray);
    kit::paintPanel(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 16, theme::withOpacity(gray, 0.08),
                    theme::withOpacity(gray, 0.25), 1.5);
}

} // namespace tessaro
