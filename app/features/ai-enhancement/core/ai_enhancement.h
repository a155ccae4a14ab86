#pragma once

#include "chat_cancellation.h"
#include "theme.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessaro {

// The groups of the enhance menu, in menu order. The raw value is the group's heading.
enum class AIEnhancementCategory { translation, writing, marketing, seo, accessibility };

QString rawValue(AIEnhancementCategory category);
// Exact, case-sensitive match of a heading; nullopt for anything else.
std::optional<AIEnhancementCategory> categoryFromRawValue(const QString &raw);
QList<AIEnhancementCategory> allCategories();

// App information that a few kinds weave into their prompts. An absent field
// (nullopt) and an empty text are different: neither gives a prompt line.
struct SEOContext {
    std::optional<QString> appName;
    std::optional<QString> appDescription;
    std::optional<QString> existingKeywords;
    std::optional<QString> appCategory;
    std::optional<QString> targetAudience;
};

struct PromotionalContext {
    std::optional<QString> appName;
    std::optional<QString> appDescription;
    std::optional<QString> keywords;
    std::optional<QString> appCategory;
    std::optional<QString> targetAudience;
    std::optional<QString> whatsNew;
};

struct AppContext {
    std::optional<QString> appName;
    std::optional<QString> appDescription;
    std::optional<QString> keywords;
    std::optional<QString> appCategory;
    std::optional<QString> targetAudience;
    std::optional<QString> whatsNew;
};

class AIEnhancement;
using AIEnhancementPtr = std::shared_ptr<const AIEnhancement>;
using AIEnhancementList = QList<AIEnhancementPtr>;

// One proposed rewrite. Nothing is written back by producing it.
// The metadata key under which a kind that cut its answer to its limit keeps
// the length it received (in user-perceived characters).
inline constexpr const char *kShortenedFrom = "shortenedFrom";

struct EnhancementResult {
    EnhancementResult(QString originalText, QString enhancedText, AIEnhancementPtr enhancement, QString sourceLanguage,
                      double confidence, QMap<QString, QString> metadata);

    QString originalText;
    QString enhancedText;
    AIEnhancementPtr enhancement;
    QString sourceLanguage;
    double confidence = 0;
    QDateTime timestamp;
    QMap<QString, QString> metadata;
};

// One kind of rewrite offered by the enhance menu. Kinds are immutable values
// shared by pointer; equality and hashing go through equals() and hashValue().
class AIEnhancement : public std::enable_shared_from_this<AIEnhancement> {
public:
    virtual ~AIEnhancement() = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual QString icon() const = 0;
    virtual ColorRole color() const = 0;
    virtual AIEnhancementCategory category() const = 0;
    // Ordering weight within a category; lower first.
    virtual int priority() const = 0;
    virtual bool supports(const QString &language) const = 0;

    // Proposes a new text. Throws on failure (for the chat kinds the service's
    // AIEnhancementError); a cancelled token ends it with EnhancementCancelled.
    // The kind must be held by a shared pointer while the task runs.
    virtual QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage,
                                                   chat::CancellationToken cancellation = {}) const = 0;

    virtual bool equals(const AIEnhancement &other) const = 0;
    virtual size_t hashValue() const = 0;
};

// The six stored fields every concrete kind holds, with memberwise equality.
class StoredEnhancement : public AIEnhancement {
public:
    struct Fields {
        QString id;
        QString displayName;
        QString icon;
        ColorRole color = ColorRole::Blue;
        AIEnhancementCategory category = AIEnhancementCategory::writing;
        int priority = 0;
    };

    QString id() const override { return m_fields.id; }
    QString displayName() const override { return m_fields.displayName; }
    QString icon() const override { return m_fields.icon; }
    ColorRole color() const override { return m_fields.color; }
    AIEnhancementCategory category() const override { return m_fields.category; }
    int priority() const override { return m_fields.priority; }

    bool equals(const AIEnhancement &other) const override;
    size_t hashValue() const override;

protected:
    explicit StoredEnhancement(Fields fields)
        : m_fields(std::move(fields))
    {
    }
    const Fields &fields() const { return m_fields; }

private:
    Fields m_fields;
};

inline bool operator==(const AIEnhancement &a, const AIEnhancement &b)
{
    return a.equals(b);
}

// A user-perceived character count and cut (grapheme clusters, so an emoji or an
// accented letter built from two code points counts once).
int graphemeCount(const QString &text);
QString graphemePrefix(const QString &text, int count);
// At most `count` user-perceived characters of `text`, ended at a word: a cut
// that would split a word ends before it, and no blank or separator is left
// hanging at the end. A first word longer than `count` is cut inside.
QString wordPrefix(const QString &text, int count);

} // namespace tessaro
