#include "base_card.h"

#include "kit_style.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace tessaro::kit {

namespace {
constexpr int kNarrowBelow = 400;

int insetAt(int width)
{
    return (width < kNarrowBelow ? 12 : 24) + kShadowMargin;
}
} // namespace

BaseCard::BaseCard(QWidget *parent)
    : PanelWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("baseCard"));
    setCardLook();
    // Wide until it is given a width.
    const int m = insetAt(kNarrowBelow);
    m_layout->setContentsMargins(m, m, m, m);
    m_layout->setSpacing(20);
}

BaseCard::BaseCard(std::initializer_list<QWidget *> content, QWidget *parent)
    : BaseCard(parent)
{
    for (QWidget *w : content)
        addContent(w);
}

void BaseCard::resizeEvent(QResizeEvent *event)
{
    PanelWidget::resizeEvent(event);
    // In a narrow column the padding goes to the content: a value as long as
    // the store takes stays whole in its line.
    if (const int m = insetAt(width()); m_layout->contentsMargins() != QMargins(m, m, m, m))
        m_layout->setContentsMargins(m, m, m, m);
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
