#include "welcome_drop_overlay.h"

#include "theme.h"
#include "welcome_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessaro {

WelcomeDropOverlay::WelcomeDropOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeDropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(
        welcome_style::symbolLabel(QStringLiteral("arrow.down.doc.fill"), 48, theme::color(ColorRole::Blue), this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(welcome_style::textLabel(tr("Drop your API key file here"), TextStyle::Title2,
                                              ColorRole::PrimaryText, this, true));
    texts->addWidget(welcome_style::textLabel(tr("Release to import your .p8 file"), TextStyle::Body,
                                              ColorRole::SecondaryText, this));
    column->addLayout(texts);
    column->addStretch(1);
}

void WelcomeDropOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(card, theme::color(ColorRole::CardBackground));
    painter.fillPath(card, theme::withOpacity(theme::color(ColorRole::Blue), 0.10));
    painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Blue), 0.6), 2));
    painter.drawPath(card);
}

} // namespace tessaro
