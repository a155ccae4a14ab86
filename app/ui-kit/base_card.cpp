#include "base_card.h"

#include "kit_style.h"

#include <QVBoxLayout>

namespace tessaro::kit {

namespace {
constexpr int kNarrowBelow = 400;

int insetAt(int width)
{
    return (width < kNarrowBelow ? 12 : 24) + kShadowMargin;
}

// In a narrow column the padding goes to the content: a value as long as
// the store takes stays whole in its line. The inset follows the width the
// card is measured and placed at, so the height its column asks for at a
// width is the one it takes there, with no second pass after it switches.
class InsetColumn final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override
    {
        const int grown = 2 * (insetAt(width) - contentsMargins().left());
        return QVBoxLayout::heightForWidth(width - grown) + grown;
    }
    int minimumHeightForWidth(int width) const override
    {
        const int grown = 2 * (insetAt(width) - contentsMargins().left());
        return QVBoxLayout::minimumHeightForWidth(width - grown) + grown;
    }
    void setGeometry(const QRect &rect) override
    {
        if (const int m = insetAt(rect.width()); contentsMargins() != QMargins(m, m, m, m))
            setContentsMargins(m, m, m, m);
        QVBoxLayout::setGeometry(rect);
    }
};
} // namespace

BaseCard::BaseCard(QWidget *parent)
    : PanelWidget(parent)
    , m_layout(new InsetColumn(this))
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
