#pragma once

#include "panel_widget.h"

#include <QStringList>

class QVBoxLayout;

namespace tessaro::kit {

// A red, tinted box listing validation messages one per row, verbatim and in
// the order given (a repeated message is shown each time).
class ValidationErrorsView : public PanelWidget {
    Q_OBJECT
public:
    explicit ValidationErrorsView(const QStringList &errors = {}, QWidget *parent = nullptr);

    void setErrors(const QStringList &errors);
    QStringList errors() const { return m_errors; }

private:
    QStringList m_errors;
    QVBoxLayout *m_rows;
};

} // namespace tessaro::kit
