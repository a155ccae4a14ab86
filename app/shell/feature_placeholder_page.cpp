#include "feature_placeholder_page.h"

#include "symbols.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

FeaturePlaceholderPage::FeaturePlaceholderPage(SidebarItem item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("placeholder:") + sidebarItemTitle(item));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    auto *icon = new QLabel(this);
    icon->setPixmap(Symbols::pixmap(sidebarItemSymbolName(item), QSize(48, 48), theme::color(ColorRole::SecondaryText),
                                    devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = new QLabel(sidebarItemTitle(item), this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setFont(theme::font(TextStyle::Title));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *note = new QLabel(tr("Placeholder: this section is not available in this build yet."), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setFont(theme::font(TextStyle::Body));
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
    note->setPalette(palette);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch();
}

} // namespace tessaro
