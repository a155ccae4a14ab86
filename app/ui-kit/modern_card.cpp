/*
 * Stacks a title block, a thin divider and the caller's widget in one column on a panel; the
 * constructors do all the work and keep no pointers.
 */
#include "modern_card.h"

#include "kit_style.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

ModernCardHeader::ModernCardHeader(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *t = makeLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    t->setObjectName(QStringLiteral("title"));
    auto *s = makeLabel(subtitle, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), this);
    s->setObjectName(QStringLiteral("subtitle"));
    column->addWidget(t);
    column->addWidget(s);
}

ModernCard::ModernCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *parent)
    : PanelWidget(parent)
{
    setCardLook();
    auto *column = new QVBoxLayout(this);
    // kShadowMargin comes on top of the 24, so the column starts further in than 24 from the
    // widget's own edge.
    const int m = 24 + kShadowMargin;
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(24);
    column->addWidget(new ModernCardHeader(title, subtitle, this));
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    // A frame without a shape draws nothing itself: only this fill paints the Window colour set
    // below, and without it the line would not show.
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, faded(theme::color(ColorRole::Separator), 0.6));
    divider->setPalette(pal);
    column->addWidget(divider);
    // Adding it to the layout makes the card its parent, so the card deletes it.
    if (content)
        column->addWidget(content);
}

} // namespace tessaro::kit
