#include "change_indicator.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

ChangeIndicator::ChangeIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("changeIndicator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor orange = theme::color(ColorRole::Orange);
    row->addWidget(new SymbolView(QStringLiteral("circle.fill"), orange, 6, 6, false, this), 0, Qt::AlignVCenter);
    auto *label = makeLabel(tr("Modified"), TextStyle::Caption2, orange, this, QFont::Medium);
    label->setWordWrap(false);
    row->addWidget(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace tessaro::kit
