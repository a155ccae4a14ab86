#pragma once

// tracked.h formats numbers with QLocale without including it.
#include <QLocale>

#include "trackable_entity.h"
#include "tracked.h"

#include <QPointer>

#include <memory>

namespace vantro {

// Shortens a too-long text field for real when the user takes the "Auto-trim"
// action of its finding: the rule language itself holds no reference to the
// field, so the field's owner binds the action to it here.
class AutoTrimBinding {
public:
    // Wraps `rule` so that any auto-fix in its findings cuts the bound field's
    // text (without surrounding white space) to `limit` user-perceived
    // characters. Until bind() is called, or once the field is gone, the
    // action does nothing.
    TextRule wrap(TextRule rule, qint64 limit) const;
    void bind(Tracked<QString> *field) { *m_field = field; }

    // The text with surrounding white space removed, cut to `limit` characters.
    static QString trimmed(const QString &text, qint64 limit);

private:
    std::shared_ptr<QPointer<Tracked<QString>>> m_field = std::make_shared<QPointer<Tracked<QString>>>();
};

// A sample entity whose five text fields are declared in the rule language.
class AppEssentialsWithDSL final : public TrackableEntity {
    Q_OBJECT
public:
    explicit AppEssentialsWithDSL(QObject *parent = nullptr);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return QStringLiteral("App Essentials (Simple DSL)"); }
    bool hasUnsavedChanges() const override;
    // The changed fields' labels, or "app essentials" when none changed.
    QString changeDescription() const override;
    // Combines the fields' stored results.
    ValidationResult validationResult() const override;
    // Marks every field saved; stores nothing and never fails.
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

    Tracked<QString> &appName() { return m_appName; }
    Tracked<QString> &subtitle() { return m_subtitle; }
    Tracked<QString> &description() { return m_description; }
    Tracked<QString> &supportEmail() { return m_supportEmail; }
    Tracked<QString> &keywords() { return m_keywords; }

    // "Support email should contain @" for a non-empty text without "@".
    static ValidationResult supportEmailCheck(const QString &value);

private:
    QList<const Tracked<QString> *> fields() const;

    QString m_entityId;
    AutoTrimBinding m_appNameTrim, m_subtitleTrim, m_descriptionTrim, m_keywordsTrim;
    Tracked<QString> m_appName;
    Tracked<QString> m_subtitle;
    Tracked<QString> m_description;
    Tracked<QString> m_supportEmail;
    Tracked<QString> m_keywords;
};

// The text of a business impact as the demonstration shows it, e.g.
// "blocker(Required field)" or "rejectionRisk(high)".
QString businessImpactText(const BusinessImpact &impact);

} // namespace vantro
