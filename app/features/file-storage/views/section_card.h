#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace tessaro {

namespace kit {
class PanelWidget;
}

// One section of the storage screens: the kit's section (header with icon,
// title and subtitle over the content) on a card.
kit::PanelWidget *makeSectionCard(const QString &title, const QString &subtitle, const QString &icon,
                                  const QColor &iconColor, QWidget *content, QWidget *parent = nullptr);
// Puts `accessory` at the end of the header of a card made by makeSectionCard.
void addSectionCardAccessory(QWidget *card, QWidget *accessory);
// The subtitle label of a card made by makeSectionCard.
QLabel *sectionSubtitle(QWidget *card);

} // namespace tessaro
