#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QHBoxLayout;
class QWidget;

namespace tessaro::kit {

class SymbolView;

// The header every tracked field row shares: the field's symbol, its label
// with a red "*" when required, an optional subtitle, and the validation
// symbol on the trailing edge (hidden until a result shows).
struct FieldHeader {
    QHBoxLayout *layout = nullptr;
    SymbolView *validationSymbol = nullptr;
};

struct FieldHeaderContent {
    QString icon;
    QColor iconColor;
    QString label;
    bool isRequired = false;
    std::optional<QString> subtitle;
    QString validationSymbol;
};

FieldHeader buildFieldHeader(QWidget *owner, const FieldHeaderContent &content);

} // namespace tessaro::kit
