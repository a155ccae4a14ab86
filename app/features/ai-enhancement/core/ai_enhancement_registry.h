#pragma once

#include "ai_enhancement.h"

#include <QObject>

namespace tessaro {

// The application-wide list of kinds the enhance menu offers when a field
// brings no list of its own, kept in category order, then priority (stable),
// plus the fixed preset lists each store-text field chooses from. Main thread.
class AIEnhancementRegistry final : public QObject {
    Q_OBJECT
public:
    AIEnhancementRegistry();

    // Created on first use with the ten default chat-completion kinds.
    static AIEnhancementRegistry &shared();

    const AIEnhancementList &enhancements() const { return m_enhancements; }
    void setEnhancements(AIEnhancementList enhancements);

    // Appends, then sorts; duplicates stay.
    void registerEnhancement(AIEnhancementPtr enhancement);
    AIEnhancementList enhancementsFor(const QString &language) const;
    QMap<AIEnhancementCategory, AIEnhancementList> enhancementsByCategory(const QString &language) const;
    void registerDefaultEnhancements();
    void reset();

    // Preset lists of chat-completion kinds, built once, never sorted.
    static const AIEnhancementList &marketingEnhancements();
    static const AIEnhancementList &promotionalTextEnhancements();
    static const AIEnhancementList &descriptionEnhancements();
    static const AIEnhancementList &keywordsEnhancements();
    static const AIEnhancementList &translationEnhancements();
    static const AIEnhancementList &appNameEnhancements();
    static const AIEnhancementList &subtitleEnhancements();

    // Preset lists of the local kinds (samples only).
    static const AIEnhancementList &localMarketingEnhancements();
    static const AIEnhancementList &localWritingEnhancements();
    static const AIEnhancementList &localSEOEnhancements();
    static const AIEnhancementList &localTranslationEnhancements();
    static const AIEnhancementList &allLocalEnhancements();

signals:
    void enhancementsChanged();

private:
    void sort();

    AIEnhancementList m_enhancements;
};

} // namespace tessaro
