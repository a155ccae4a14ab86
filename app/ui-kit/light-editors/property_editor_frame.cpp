#include "property_editor_frame.h"

#include "change_indicator.h"
#include "kit_style.h"
#include "validation_errors_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

PropertyEditorFrame::PropertyEditorFrame(light::ChangeTrackingProperty *property, const QString &label, QWidget *parent)
    : SoftShadowPanel(parent)
    , m_property(property)
    , m_layout(new QVBoxLayout(this))
    , m_changeIndicator(new ChangeIndicator)
    , m_errorsView(new ValidationErrorsView)
{
    setPanel(12, theme::color(ColorRole::ControlBackground));
    setSoftShadow(QColor::fromRgbF(0, 0, 0, 0.05f), 2, QPointF(0, 1));
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *title = makeLabel(label, TextStyle::Headline, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    title->setObjectName(QStringLiteral("editorLabel"));
    header->addWidget(title, 1);
    header->addWidget(m_changeIndicator, 0, Qt::AlignVCenter);
    m_layout->addLayout(header);
    m_layout->addWidget(m_errorsView);

    connect(property, &light::ChangeTrackingProperty::changed, this, &PropertyEditorFrame::refresh);
    refresh();
}

void PropertyEditorFrame::setControl(QWidget *control)
{
    m_layout->insertWidget(1, control);
}

void PropertyEditorFrame::refresh()
{
    if (!m_property)
        return;
    m_changeIndicator->setVisible(m_property->hasChanged());
    const QStringList errors = m_property->validationErrors();
    m_errorsView->setErrors(errors);
    m_errorsView->setVisible(!errors.isEmpty());
}

} // namespace tessaro::kit
