#pragma once

#include "bindable.h"
#include "change_tracking_property.h"

#include <QLineEdit>
#include <QLocale>
#include <QObject>

namespace tessaro::kit {

// A text field that writes every edit through the binding and shows what the
// bound member holds whenever `notifier` says it changed.
QLineEdit *makeBoundTextField(light::Binding<QString> binding, light::ChangeTrackingProperty *notifier,
                              const QString &placeholder);

namespace detail {
inline bool parseNumber(const QLocale &locale, const QString &text, qint64 &out)
{
    bool ok = false;
    out = locale.toLongLong(text.trimmed(), &ok);
    return ok;
}
inline bool parseNumber(const QLocale &locale, const QString &text, double &out)
{
    bool ok = false;
    out = locale.toDouble(text.trimmed(), &ok);
    return ok;
}
inline QString formatNumber(const QLocale &locale, qint64 value)
{
    return locale.toString(value);
}
inline QString formatNumber(const QLocale &locale, double value)
{
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace detail

// A number field in the user's locale: a number is written through the
// binding only when the text parses; anything else leaves the value alone.
template<typename T>
QLineEdit *makeBoundNumberField(light::Binding<T> binding, light::ChangeTrackingProperty *notifier,
                                const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setText(detail::formatNumber(QLocale(), binding.get()));
    QObject::connect(field, &QLineEdit::textEdited, field, [binding](const QString &text) {
        T parsed{};
        if (detail::parseNumber(QLocale(), text, parsed))
            binding.set(parsed);
    });
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, binding] {
        T parsed{};
        if (detail::parseNumber(QLocale(), field->text(), parsed))
            field->setText(detail::formatNumber(QLocale(), binding.get()));
    });
    // Rewrite the text only when it no longer says the value, so typing (and
    // the cursor) is left alone while the field agrees with the property.
    QObject::connect(notifier, &light::ChangeTrackingProperty::changed, field, [field, binding] {
        T shown{};
        const T value = binding.get();
        if (!detail::parseNumber(QLocale(), field->text(), shown) || !(shown == value))
            field->setText(detail::formatNumber(QLocale(), value));
    });
    return field;
}

} // namespace tessaro::kit
