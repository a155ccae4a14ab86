#include "base_card.h"

#include "kit_style.h"

#include <QVBoxLayout>

namespace tessaro::kit {

BaseCard::BaseCard(QWidget *parent)
    : PanelWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("baseCard"));
    setCardLook();
    const int m = 24 + kShadowMargin;
    m_layout->setContentsMargins(m, m, m, m);
    m_layout->setSpacing(20);
}

BaseCard::BaseCard(std::initializer_list<QWidget *> content, QWidget *parent)
    : BaseCard(parent)
{
    for (QWidget *w : content)
        addContent(w);
}

void BaseCard::addContent(QWidget *widget)
{
    m_layout->addWidget(widget);
}

QWidget *baseCardStyle(QWidget *content, bool enabled)
{
    if (!enabled)
        return content;
    auto *card = new BaseCard(content->parentWidget());
    card->addContent(content);
    return card;
}

} // namespace tessaro::kit
