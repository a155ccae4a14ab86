#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

class QWidget;

namespace tessaro {

enum class SettingsCategory { general, aiEnhancement, appearance, privacy, advanced, about };

QString rawValue(SettingsCategory category);
std::optional<SettingsCategory> settingsCategoryFromRawValue(const QString &raw);
QList<SettingsCategory> allSettingsCategories();
QString categoryIcon(SettingsCategory category);
QColor categoryColor(SettingsCategory category);
// The word sectionsByCategory() looks for in section ids.
QString categoryMatchWord(SettingsCategory category);

struct SettingsValidationError {
    enum class ValidationSeverity { error, warning, info };

    SettingsValidationError(QString field, QString message, ValidationSeverity severity)
        : id(QUuid::createUuid())
        , field(std::move(field))
        , message(std::move(message))
        , severity(severity)
    {
    }

    QUuid id;
    QString field;
    QString message;
    ValidationSeverity severity;
};

// One page of the settings screen.
class SettingsSection {
public:
    virtual ~SettingsSection() = default;
    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString icon() const = 0;
    virtual QColor color() const = 0;
    virtual int displayOrder() const = 0;
    virtual bool isEnabled() const = 0;
    // A new editing view; the caller owns it.
    virtual QWidget *makeView() = 0;
    virtual QList<SettingsValidationError> validate() const = 0;
    virtual void resetToDefaults() = 0;
    // The names of the settings the section holds ("Model", "Temperature"):
    // a search finds the section by them too.
    virtual QStringList searchTerms() const { return {}; }
};

using SettingsSectionPtr = std::shared_ptr<SettingsSection>;

// The sections of the settings screen, kept in display order (stable).
class SettingsRegistry final : public QObject {
    Q_OBJECT
public:
    SettingsRegistry() = default;
    static SettingsRegistry &shared();

    const QList<SettingsSectionPtr> &sections() const { return m_sections; }
    void registerSection(SettingsSectionPtr section);
    QList<SettingsSectionPtr> enabledSections() const;
    QMap<SettingsCategory, QList<SettingsSectionPtr>> sectionsByCategory() const;
    SettingsSectionPtr section(const QString &id) const;
    QList<SettingsValidationError> validateAll() const;
    void resetAll();

signals:
    void sectionsChanged();

private:
    QList<SettingsSectionPtr> m_sections;
};

} // namespace tessaro
