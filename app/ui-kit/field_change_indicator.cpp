#include "field_change_indicator.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

FieldChangeIndicator::FieldChangeIndicator(bool isChanged, QWidget *parent)
    : QWidget(parent)
    , m_changed(isChanged)
{
    setObjectName(QStringLiteral("fieldChangeIndicator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QColor orange = theme::color(ColorRole::Orange);
    row->addWidget(new SymbolView(QStringLiteral("circle.fill"), orange, 6, 6, false, this), 0, Qt::AlignVCenter);
    auto *label = makeLabel(tr("Modified"), TextStyle::Caption2, orange, this, QFont::Medium);
    label->setWordWrap(false);
    row->addWidget(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVisible(isChanged);
}

void FieldChangeIndicator::setChanged(bool isChanged)
{
    m_changed = isChanged;
    setVisible(isChanged);
}

} // namespace tessaro::kit
