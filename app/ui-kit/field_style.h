#pragma once

#include "validation_result.h"

#include <QColor>

namespace tessaro::kit {

// How a tracked field's input is drawn for its current result and focus.
struct FieldStyle {
    QColor validationColor;
    QColor background;
    QColor border;
    qreal borderWidth = 0;
};

// Critical failures tint the fill at 5 %; every other result keeps the
// neutral fill. A valid field shows a border only while focused (in
// `iconColor`); an invalid one always shows it, at half strength unfocused.
FieldStyle fieldStyle(const vantro::ValidationResult &result, bool focused, const QColor &iconColor);

// A field that takes no text now: a faint fill without border, unlike
// the fill of one waiting for input.
FieldStyle unavailableFieldStyle();

// Whether a text row shows the validation symbol and message line: for every
// failure, and for valid results that point at an opportunity.
bool showsValidationIndicator(const vantro::ValidationResult &result);

// The message line's trailing text: "• " and the suggested fix, or nothing
// when there is no fix or it is empty.
QString suggestedFixText(const vantro::ValidationResult &result);

} // namespace tessaro::kit
