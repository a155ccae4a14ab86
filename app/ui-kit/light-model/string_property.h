#pragma once

#include "validated_property.h"

namespace tessaro::kit::light {

// Text with optional length limits (in user-perceived characters), a pattern
// searched in the whole text and an extra rule, checked in that order.
class StringProperty : public ValidatedProperty<QString> {
public:
    StringProperty(QString initialValue, bool isRequired, std::optional<int> minLength = {},
                   std::optional<int> maxLength = {}, std::optional<QString> pattern = {},
                   Validator customValidator = {});

    static QStringList rules(const QString &text, std::optional<int> minLength, std::optional<int> maxLength,
                             const std::optional<QString> &pattern, const Validator &customValidator);
};

class EmailProperty : public StringProperty {
public:
    static constexpr int maximumLength = 254;
    static QString pattern();

    explicit EmailProperty(QString initialValue, bool isRequired = false);
};

// Accepts whatever the URL parser accepts; no scheme or host is demanded.
class URLProperty : public StringProperty {
public:
    explicit URLProperty(QString initialValue, bool isRequired = false);
};

// Number of grapheme clusters, the length a user sees.
int perceivedLength(const QString &text);

} // namespace tessaro::kit::light
