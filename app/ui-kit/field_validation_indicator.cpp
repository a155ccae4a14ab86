#include "field_validation_indicator.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

FieldValidationIndicator::FieldValidationIndicator(bool isValid, const QString &message, bool showWhenValid,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_isValid(isValid)
    , m_showWhenValid(showWhenValid)
{
    setObjectName(QStringLiteral("fieldValidation"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor c = theme::color(isValid ? ColorRole::Green : ColorRole::Orange);
    row->addWidget(new SymbolView(symbolName(), c, 12, 12, false, this), 0, Qt::AlignTop);
    auto *label = makeLabel(message, TextStyle::Caption, c, this);
    label->setObjectName(QStringLiteral("message"));
    row->addWidget(label, 1);
    if (!isShown()) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
}

QString FieldValidationIndicator::symbolName() const
{
    return m_isValid ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
}

} // namespace tessaro::kit
