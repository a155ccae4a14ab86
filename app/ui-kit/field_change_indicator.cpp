#include "field_change_indicator.h"

#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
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
    if (m_changed == isChanged)
        return;
    m_changed = isChanged;
    // Grows from 80 % while fading in and shrinks back the same way; the
    // space it takes goes only once it has faded.
    if (isChanged)
        motion::popIn(this, 0.8);
    else
        motion::popOut(this, 0.8);
}

} // namespace tessaro::kit
