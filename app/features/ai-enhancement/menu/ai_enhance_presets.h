#pragma once

#include "ai_enhance_modifier.h"

// One call per store-text field: attaches the enhance menu with a fixed choice
// of kinds. The context forms wrap every kind with the app's information, so
// the kinds that can use it put it in their prompts.
namespace tessaro::presets {

using Row = kit::TrackedEditableFieldRow;
using Field = vantro::Tracked<QString>;
using Categories = QSet<AIEnhancementCategory>;

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, bool isEnabled = true);
AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, const Categories &categories,
                             bool isEnabled = true);
AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, const Categories &categories,
                             const QSet<QString> &excluding, bool isEnabled = true);
AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage,
                             const AIEnhancementList &enhancements, bool isEnabled = true);

AIEnhanceModifier *aiEnhanceDescription(Row *row, Field &field, const QString &targetLanguage);
AIEnhanceModifier *aiEnhanceMarketingText(Row *row, Field &field, const QString &targetLanguage, bool isEnabled = true);
AIEnhanceModifier *aiEnhancePromotionalText(Row *row, Field &field, const QString &targetLanguage,
                                            const PromotionalContext &context, bool isEnabled = true);
AIEnhanceModifier *aiEnhanceKeywords(Row *row, Field &field, const QString &targetLanguage, bool isEnabled = true);
AIEnhanceModifier *aiEnhanceKeywords(Row *row, Field &field, const QString &targetLanguage, const SEOContext &context,
                                     bool isEnabled = true);
AIEnhanceModifier *aiTranslate(Row *row, Field &field, const QString &targetLanguage, bool isEnabled = true);
AIEnhanceModifier *aiEnhanceAppName(Row *row, Field &field, const QString &targetLanguage, bool isEnabled = true);
AIEnhanceModifier *aiEnhanceAppName(Row *row, Field &field, const QString &targetLanguage, const AppContext &context,
                                    bool isEnabled = true);
AIEnhanceModifier *aiEnhanceSubtitle(Row *row, Field &field, const QString &targetLanguage, const AppContext &context,
                                     bool isEnabled = true);

// The same presets for editors whose language, contexts or availability change
// while the row lives: each is read again whenever the menu is used.
struct Live {
    std::function<QString()> targetLanguage;
    // Null: always offered.
    std::function<bool()> isEnabled;
    // The languages the app keeps texts in; null where not known.
    std::function<QStringList()> appLanguages;
};

AIEnhanceModifier *aiEnhance(Row *row, Field &field, Live live, const Categories &categories);
AIEnhanceModifier *aiTranslate(Row *row, Field &field, Live live);
AIEnhanceModifier *aiEnhanceKeywords(Row *row, Field &field, Live live, std::function<SEOContext()> context);
AIEnhanceModifier *aiEnhancePromotionalText(Row *row, Field &field, Live live,
                                            std::function<PromotionalContext()> context);
AIEnhanceModifier *aiEnhanceAppName(Row *row, Field &field, Live live, std::function<AppContext()> context);
AIEnhanceModifier *aiEnhanceSubtitle(Row *row, Field &field, Live live, std::function<AppContext()> context);

} // namespace tessaro::presets
