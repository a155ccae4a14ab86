#pragma once

#include "change_detectable.h"
#include "validation_cache.h"
#include "validation_result.h"
#include "validation_rules.h"

#include <QDebug>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>

namespace vantro {

class TrackableEntity;

// The signals and the type-independent state of every tracked field. Use
// Tracked<T>; this base exists because a class template cannot carry signals.
//
// A field is used from one thread at a time (the thread that owns it).
class TrackedBase : public QObject, public TrackedValidatable {
    Q_OBJECT
public:
    ~TrackedBase() override;

    ValidationResult validationResult() const override { return m_result; }
    std::optional<QString> propertyName() const override { return m_propertyName; }
    // Emits propertyNameChanged only when the name really changes, so a view
    // that refreshes on it while reading listings does not loop.
    void setPropertyName(const std::optional<QString> &name) override;
    bool isDerived() const override { return m_derived; }
    void markDerived() { m_derived = true; }

    // Distinct for every field created in this process; never reused, unlike
    // an address.
    quint64 serialNumber() const { return m_serialNumber; }
    // The entity the field registered with, if any.
    TrackableEntity *owner() const;

signals:
    // The current value was written: by an edit (also of an equal value), a
    // load or a discard.
    void valueChanged();
    void originalValueChanged();
    // A validation result was stored (it may equal the previous one).
    void validationResultChanged();
    void validationRulesChanged();
    void propertyNameChanged();
    // Emitted once at the end of every operation that changed any of the
    // above; the owning entity forwards it as its own change signal.
    void stateChanged();

protected:
    // With an owner, the field registers with it; fields declared as members
    // therefore register in declaration order. The stored name loses one
    // leading underscore ("_appName" is reported as "appName").
    TrackedBase(TrackableEntity *owner, const QString &storedName);

    void storeResult(const ValidationResult &result);

private:
    ValidationResult m_result = ValidationResult::valid();
    std::optional<QString> m_propertyName;
    QPointer<QObject> m_owner;
    TrackableEntity *m_ownerEntity = nullptr;
    quint64 m_serialNumber;
    bool m_derived = false;
};

namespace detail {

// The text form of a value in change descriptions and cache keys.
template<typename T> QString describe(const T &value)
{
    if constexpr (std::is_convertible_v<const T &, QString>) {
        return QString(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_integral_v<T>) {
        return QString::number(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        QString text = QString::number(double(value), 'g', QLocale::FloatingPointShortest);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
            text += QStringLiteral(".0");
        return text;
    } else if constexpr (std::is_enum_v<T>) {
        return QString::number(qint64(value));
    } else if constexpr (requires(QDebug debug, const T &v) { debug << v; }) {
        QString text;
        QDebug(&text).noquote().nospace() << value;
        return text;
    } else {
        return QStringLiteral("(value)");
    }
}

} // namespace detail

// One editable field: its current value, the value last loaded or saved (the
// original), its validation rules and the result of the last validation.
//
// Declare fields as members of an entity, passing the entity and the member's
// name so the tracker's listings can find and name them:
//
//     Tracked<QString> _subtitle{this, "_subtitle", QString(), {subtitleRule()}};
//
// Editors read and write wrappedValue(), read hasChanged() and
// validationResult(), and connect to the signals of TrackedBase.
template<typename T> class Tracked final : public TrackedBase {
public:
    using Rule = std::function<ValidationResult(const T &)>;

    // A field starts unchanged, with its rules already run once.
    explicit Tracked(T initialValue = T{}, QList<Rule> rules = {})
        : Tracked(nullptr, QString(), std::move(initialValue), std::move(rules))
    {
    }

    Tracked(TrackableEntity *owner, const QString &storedName, T initialValue = T{}, QList<Rule> rules = {})
        : TrackedBase(owner, storedName)
        , m_value(initialValue)
        , m_original(std::move(initialValue))
        , m_rules(std::move(rules))
    {
        storeResult(validate());
    }

    // A text field declared in the rule language: one rule built by textRule().
    Tracked(const QString &initialValue, ValidationRequirement requirement, const QList<ValidationCheck> &checks,
            const std::optional<ValidationGuidance> &guidance = std::nullopt,
            const QString &field = QStringLiteral("Field")) requires std::same_as<T, QString>
        : Tracked(initialValue, {textRule(requirement, checks, guidance, field)})
    {
    }

    Tracked(const Tracked &) = delete;
    Tracked &operator=(const Tracked &) = delete;

    const T &wrappedValue() const { return m_value; }

    // A user edit. Always emits valueChanged, also for an equal value; runs
    // the rules only when the value differs from the current one.
    void setWrappedValue(const T &value)
    {
        const bool differs = !(value == m_value);
        m_value = value;
        emit valueChanged();
        if (differs)
            storeResult(validate());
        emit stateChanged();
    }

    // A value from the store, not a user edit: becomes both the current and
    // the saved value, and the rules run on it.
    void load(const T &value)
    {
        m_value = value;
        m_original = value;
        emit valueChanged();
        emit originalValueChanged();
        storeResult(validate());
        emit stateChanged();
    }

    // The value last loaded or saved.
    const T &originalValue() const { return m_original; }

    bool hasChanged() const override { return !(m_value == m_original); }

    QString changeDescription() const override
    {
        if (!hasChanged())
            return QString();
        const QString from = detail::describe(m_original);
        const QString to = detail::describe(m_value);
        if (const auto name = propertyName())
            return QStringLiteral("%1: '%2' \u2192 '%3'").arg(*name, from, to);
        return QStringLiteral("Changed from '%1' to '%2'").arg(from, to);
    }

    // The current value becomes the saved one. Prefer markSaved(sentValue)
    // after an asynchronous save: the user may have typed on meanwhile.
    void markSaved() override { markSaved(m_value); }

    // The value that was sent to the store becomes the saved one; an edit
    // made while the save was in flight stays a change.
    void markSaved(const T &sentValue)
    {
        m_original = sentValue;
        emit originalValueChanged();
        emit stateChanged();
    }

    // Restores the saved value and runs the rules again.
    void discardChanges() override
    {
        m_value = m_original;
        emit valueChanged();
        storeResult(validate());
        emit stateChanged();
    }

    // Runs every rule in order on the current value; the last rule's result
    // stands (`valid` without rules). Stores nothing.
    ValidationResult validate() const
    {
        ValidationResult result = ValidationResult::valid();
        for (const Rule &rule : m_rules)
            result = rule(m_value);
        return result;
    }

    void revalidate() override
    {
        storeResult(validate());
        emit stateChanged();
    }

    // Appends a rule without running it: validationResult() keeps its result
    // until the value changes, is discarded, or revalidate() is called.
    void addValidation(Rule rule)
    {
        m_rules.append(std::move(rule));
        emit validationRulesChanged();
        emit stateChanged();
    }

    // Validates through the shared cache, keyed by this field and its current
    // value. Does not touch validationResult().
    ValidationResult validateCached() const
    {
        const QString key = QString::number(serialNumber()) + QLatin1Char(':') + detail::describe(m_value);
        return ValidationCache::shared().validate(key, [this] { return validate(); });
    }

    // Preset store-text fields.
    static Tracked appNameDSL(const QString &initialValue) requires std::same_as<T, QString>
    {
        return Tracked(initialValue, {appNameRule()});
    }
    static Tracked subtitleDSL(const QString &initialValue) requires std::same_as<T, QString>
    {
        return Tracked(initialValue, {subtitleRule()});
    }
    static Tracked descriptionDSL(const QString &initialValue) requires std::same_as<T, QString>
    {
        return Tracked(initialValue, {descriptionRule()});
    }
    static Tracked keywordsDSL(const QString &initialValue) requires std::same_as<T, QString>
    {
        return Tracked(initialValue, {keywordsRule()});
    }
    static Tracked supportURLDSL(const QString &initialValue) requires std::same_as<T, QString>
    {
        return Tracked(initialValue, {supportURLRule()});
    }

private:
    T m_value;
    T m_original;
    QList<Rule> m_rules;
};

} // namespace vantro
