#include "settings_registry.h"

#include "theme.h"

#include <algorithm>

namespace tessaro {

QString rawValue(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general: return QStringLiteral("General");
    case SettingsCategory::aiEnhancement: return QStringLiteral("AI Enhancement");
    case SettingsCategory::appearance: return QStringLiteral("Appearance");
    case SettingsCategory::privacy: return QStringLiteral("Privacy & Security");
    case SettingsCategory::advanced: return QStringLiteral("Advanced");
    case SettingsCategory::about: return QStringLiteral("About");
    }
    return {};
}

std::optional<SettingsCategory> settingsCategoryFromRawValue(const QString &raw)
{
    for (SettingsCategory category : allSettingsCategories())
        if (rawValue(category) == raw)
            return category;
    return std::nullopt;
}

QList<SettingsCategory> allSettingsCategories()
{
    return {SettingsCategory::general, SettingsCategory::aiEnhancement, SettingsCategory::appearance,
            SettingsCategory::privacy, SettingsCategory::advanced,      SettingsCategory::about};
}

QString categoryIcon(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general: return QStringLiteral("gearshape");
    case SettingsCategory::aiEnhancement: return QStringLiteral("sparkles");
    case SettingsCategory::appearance: return QStringLiteral("paintbrush");
    case SettingsCategory::privacy: return QStringLiteral("lock.shield");
    case SettingsCategory::advanced: return QStringLiteral("wrench.and.screwdriver");
    case SettingsCategory::about: return QStringLiteral("info.circle");
    }
    return {};
}

QColor categoryColor(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general: return theme::color(ColorRole::Gray);
    case SettingsCategory::aiEnhancement: return theme::color(ColorRole::Purple);
    case SettingsCategory::appearance: return theme::color(ColorRole::Blue);
    case SettingsCategory::privacy: return theme::color(ColorRole::Green);
    case SettingsCategory::advanced: return theme::color(ColorRole::Orange);
    case SettingsCategory::about: return theme::color(ColorRole::Indigo);
    }
    return {};
}

QString categoryMatchWord(SettingsCategory category)
{
    switch (category) {
    case SettingsCategory::general: return QStringLiteral("general");
    case SettingsCategory::aiEnhancement: return QStringLiteral("ai");
    case SettingsCategory::appearance: return QStringLiteral("appearance");
    case SettingsCategory::privacy: return QStringLiteral("privacy");
    case SettingsCategory::advanced: return QStringLiteral("advanced");
    case SettingsCategory::about: return QStringLiteral("about");
    }
    return {};
}

SettingsRegistry &SettingsRegistry::shared()
{
    static SettingsRegistry registry;
    return registry;
}

void SettingsRegistry::registerSection(SettingsSectionPtr section)
{
    m_sections.append(std::move(section));
    std::stable_sort(
        m_sections.begin(), m_sections.end(),
        [](const SettingsSectionPtr &a, const SettingsSectionPtr &b) { return a->displayOrder() < b->displayOrder(); });
    emit sectionsChanged();
}

QList<SettingsSectionPtr> SettingsRegistry::enabledSections() const
{
    QList<SettingsSectionPtr> result;
    for (const SettingsSectionPtr &section : m_sections)
        if (section->isEnabled())
            result.append(section);
    return result;
}

QMap<SettingsCategory, QList<SettingsSectionPtr>> SettingsRegistry::sectionsByCategory() const
{
    QMap<SettingsCategory, QList<SettingsSectionPtr>> groups;
    for (SettingsCategory category : allSettingsCategories())
        for (const SettingsSectionPtr &section : m_sections)
            if (section->id().contains(categoryMatchWord(category)))
                groups[category].append(section);
    return groups;
}

SettingsSectionPtr SettingsRegistry::section(const QString &id) const
{
    for (const SettingsSectionPtr &section : m_sections)
        if (section->id() == id)
            return section;
    return {};
}

QList<SettingsValidationError> SettingsRegistry::validateAll() const
{
    QList<SettingsValidationError> result;
    for (const SettingsSectionPtr &section : m_sections)
        result.append(section->validate());
    return result;
}

void SettingsRegistry::resetAll()
{
    for (const SettingsSectionPtr &section : m_sections)
        section->resetToDefaults();
}

} // namespace tessaro
