#pragma once

#include "panel_widget.h"
#include "validation_result.h"

class QLabel;

namespace tessaro::kit {

class SymbolView;

// The tinted block that shows an entity's failing result: severity symbol and
// title, then the message and, when there is one, the suggestion.
class EntityValidationBlock : public PanelWidget {
    Q_OBJECT
public:
    explicit EntityValidationBlock(QWidget *parent = nullptr);

    void setResult(const vantro::ValidationResult &result);
    QString title() const;
    QString message() const;
    QString suggestion() const;
    QString symbolName() const;

private:
    SymbolView *m_symbol;
    QLabel *m_title;
    QLabel *m_bullet;
    QLabel *m_message;
    QLabel *m_suggestion;
};

} // namespace tessaro::kit
