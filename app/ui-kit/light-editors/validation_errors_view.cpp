#include "validation_errors_view.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

ValidationErrorsView::ValidationErrorsView(const QStringList &errors, QWidget *parent)
    : PanelWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    setPanel(8, faded(theme::color(ColorRole::Red), 0.1));
    m_rows->setContentsMargins(12, 8, 12, 8);
    m_rows->setSpacing(4);
    setErrors(errors);
}

void ValidationErrorsView::setErrors(const QStringList &errors)
{
    if (errors == m_errors && m_rows->count() == errors.size())
        return;
    m_errors = errors;
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor red = theme::color(ColorRole::Red);
    for (const QString &message : errors) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.circle.fill"), red, 12, 14), 0,
                          Qt::AlignVCenter);
        auto *label = makeLabel(message, TextStyle::Caption, red);
        label->setObjectName(QStringLiteral("validationMessage"));
        layout->addWidget(label, 1);
        m_rows->addWidget(row);
    }
}

} // namespace tessaro::kit
