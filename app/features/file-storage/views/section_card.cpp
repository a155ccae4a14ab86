/*
 * Builds a panel around one titled section and later finds that section's header or subtitle again
 * by searching the panel's children, so callers need keep only the card.
 */
#include "section_card.h"

#include "detailed_section_header.h"
#include "modern_section.h"
#include "panel_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

kit::PanelWidget *makeSectionCard(const QString &title, const QString &subtitle, const QString &icon,
                                  const QColor &iconColor, QWidget *content, QWidget *parent)
{
    auto *card = new kit::PanelWidget(parent);
    card->setCardLook();
    card->setObjectName(title);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 20, 0, 24);
    layout->addWidget(new kit::ModernSection(title, subtitle, icon, iconColor, content, card));
    return card;
}

void addSectionCardAccessory(QWidget *card, QWidget *accessory)
{
    // Direct children only, so a section nested in the content is never taken; without a match the
    // accessory stays untouched.
    if (auto *section = card->findChild<kit::ModernSection *>(QString(), Qt::FindDirectChildrenOnly))
        section->header()->addAccessory(accessory);
}

QLabel *sectionSubtitle(QWidget *card)
{
    // Searches all depths by object name; null if no label matches.
    return card ? card->findChild<QLabel *>(QStringLiteral("subtitle")) : nullptr;
}

} // namespace tessaro
