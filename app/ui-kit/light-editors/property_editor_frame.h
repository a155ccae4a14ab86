#pragma once

#include "change_tracking_property.h"
#include "soft_shadow_panel.h"

#include <QPointer>

class QLabel;
class QVBoxLayout;

namespace tessaro::kit {

class ChangeIndicator;
class ValidationErrorsView;

// The card every property editor shares: the label with the "Modified" marker
// while the property differs from its saved value, the control, and the
// property's messages while it has any. Redraws from the property's signal.
class PropertyEditorFrame : public SoftShadowPanel {
    Q_OBJECT
public:
    PropertyEditorFrame(light::ChangeTrackingProperty *property, const QString &label, QWidget *parent = nullptr);

    // Places the editor's control under the header.
    void setControl(QWidget *control);

    ChangeIndicator *changeIndicator() const { return m_changeIndicator; }
    ValidationErrorsView *errorsView() const { return m_errorsView; }

private:
    void refresh();

    QPointer<light::ChangeTrackingProperty> m_property;
    QVBoxLayout *m_layout;
    ChangeIndicator *m_changeIndicator;
    ValidationErrorsView *m_errorsView;
};

} // namespace tessaro::kit
