#include "ai_enhancement.h"

#include <QHash>
#include <QTextBoundaryFinder>

namespace tessaro {

QString rawValue(AIEnhancementCategory category)
{
    switch (category) {
    case AIEnhancementCategory::translation: return QStringLiteral("TRANSLATE");
    case AIEnhancementCategory::writing: return QStringLiteral("IMPROVE TEXT");
    case AIEnhancementCategory::marketing: return QStringLiteral("MARKETING");
    case AIEnhancementCategory::seo: return QStringLiteral("SEO OPTIMIZATION");
    case AIEnhancementCategory::accessibility: return QStringLiteral("ACCESSIBILITY");
    }
    return {};
}

std::optional<AIEnhancementCategory> categoryFromRawValue(const QString &raw)
{
    for (AIEnhancementCategory category : allCategories())
        if (rawValue(category) == raw)
            return category;
    return std::nullopt;
}

QList<AIEnhancementCategory> allCategories()
{
    return {AIEnhancementCategory::translation, AIEnhancementCategory::writing, AIEnhancementCategory::marketing,
            AIEnhancementCategory::seo, AIEnhancementCategory::accessibility};
}

EnhancementResult::EnhancementResult(QString originalText, QString enhancedText, AIEnhancementPtr enhancement,
                                     QString sourceLanguage, double confidence, QMap<QString, QString> metadata)
    : originalText(std::move(originalText))
    , enhancedText(std::move(enhancedText))
    , enhancement(std::move(enhancement))
    , sourceLanguage(std::move(sourceLanguage))
    , confidence(confidence)
    , timestamp(QDateTime::currentDateTime())
    , metadata(std::move(metadata))
{
}

bool StoredEnhancement::equals(const AIEnhancement &other) const
{
    const auto *stored = dynamic_cast<const StoredEnhancement *>(&other);
    if (!stored || typeid(*stored) != typeid(*this))
        return false;
    const Fields &a = m_fields;
    const Fields &b = stored->m_fields;
    return a.id == b.id && a.displayName == b.displayName && a.icon == b.icon && a.color == b.color &&
           a.category == b.category && a.priority == b.priority;
}

size_t StoredEnhancement::hashValue() const
{
    return qHashMulti(0, m_fields.id, m_fields.displayName, m_fields.icon, int(m_fields.color),
                      rawValue(m_fields.category), m_fields.priority);
}

int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString graphemePrefix(const QString &text, int count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
        ++seen;
    }
    return text.left(position);
}

QString wordPrefix(const QString &text, int count)
{
    QString prefix = graphemePrefix(text, count);
    if (prefix.size() >= text.size())
        return prefix;
    // A cut inside a word goes back to the blank before it; a single word
    // longer than the whole limit has no such blank and is cut where it must be.
    if (!prefix.isEmpty() && !prefix.back().isSpace() && !text.at(prefix.size()).isSpace()) {
        qsizetype end = prefix.size();
        while (end > 0 && !prefix.at(end - 1).isSpace())
            --end;
        if (end > 0)
            prefix.truncate(end);
    }
    // Nor does it end on a blank or a dangling separator ("Timer –").
    static const QString separators = QStringLiteral(",;:-\u2013\u2014/|&\u00b7");
    qsizetype end = prefix.size();
    while (end > 0 && (prefix.at(end - 1).isSpace() || separators.contains(prefix.at(end - 1))))
        --end;
    if (end == 0)
        return graphemePrefix(text, count);
    prefix.truncate(end);
    return prefix;
}

} // namespace tessaro
