#include "text_language.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace tessaro {

namespace {

struct Words {
    const char *language;
    std::initializer_list<const char *> words;
};

// Short words that carry a language; a word two lists share counts for neither.
const std::array<Words, 7> &commonWords()
{
    static const std::array<Words, 7> lists{{
        {"en", {"the", "and", "for", "with", "your", "you", "of", "to", "is", "on", "this", "that", "it", "from",
                "by", "are", "be", "or", "all", "every", "our", "my", "what", "new"}},
        {"de", {"der", "die", "das", "und", "für", "mit", "ist", "ein", "eine", "nicht", "zu", "den", "dem", "auf",
                "sie", "ihre", "ihr", "von", "im", "wie", "jeden", "alle", "neu", "dein", "deine"}},
        {"fr", {"le", "les", "et", "pour", "avec", "des", "une", "est", "du", "dans", "vos", "votre", "sur", "au",
                "aux", "pas", "chaque", "tous", "nouveau", "ton", "ta"}},
        {"es", {"el", "los", "las", "y", "para", "con", "una", "es", "del", "por", "su", "tus", "tu", "que", "más",
                "cada", "todo", "nuevo", "nueva"}},
        {"it", {"il", "lo", "gli", "per", "della", "di", "che", "non", "tuo", "tua", "ogni", "tutti", "nuovo", "è"}},
        {"pt", {"os", "para", "com", "uma", "um", "do", "da", "em", "seu", "sua", "não", "cada", "todos", "novo", "é"}},
        {"nl", {"het", "een", "voor", "met", "van", "op", "je", "jouw", "niet", "te", "zijn", "elke", "alle", "nieuw"}},
    }};
    return lists;
}

QString fromScript(const QString &text)
{
    int han = 0, kana = 0, hangul = 0, cyrillic = 0, arabic = 0, hebrew = 0, greek = 0, thai = 0, devanagari = 0,
        latin = 0;
    for (const QChar c : text) {
        switch (c.script()) {
        case QChar::Script_Han: ++han; break;
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana: ++kana; break;
        case QChar::Script_Hangul: ++hangul; break;
        case QChar::Script_Cyrillic: ++cyrillic; break;
        case QChar::Script_Arabic: ++arabic; break;
        case QChar::Script_Hebrew: ++hebrew; break;
        case QChar::Script_Greek: ++greek; break;
        case QChar::Script_Thai: ++thai; break;
        case QChar::Script_Devanagari: ++devanagari; break;
        case QChar::Script_Latin: ++latin; break;
        default: break;
        }
    }
    const int other = han + kana + hangul + cyrillic + arabic + hebrew + greek + thai + devanagari;
    if (other <= latin)
        return {};
    if (kana > 0)
        return QStringLiteral("ja");
    const std::array<std::pair<int, const char *>, 8> counts{{{han, "zh"},
                                                              {hangul, "ko"},
                                                              {cyrillic, "ru"},
                                                              {arabic, "ar"},
                                                              {hebrew, "he"},
                                                              {greek, "el"},
                                                              {thai, "th"},
                                                              {devanagari, "hi"}}};
    const auto most = std::max_element(counts.cbegin(), counts.cend(),
                                       [](const auto &a, const auto &b) { return a.first < b.first; });
    return QString::fromLatin1(most->second);
}

} // namespace

QString primaryLanguage(const QString &code)
{
    return code.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
}

QString guessedTextLanguage(const QString &text)
{
    if (const QString script = fromScript(text); !script.isEmpty())
        return script;
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"));
    const QStringList words = text.toLower().split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QHash<QString, int> scores;
    for (const QString &word : words) {
        const char *only = nullptr;
        int lists = 0;
        for (const Words &list : commonWords()) {
            for (const char *common : list.words) {
                if (word == QString::fromUtf8(common)) {
                    only = list.language;
                    ++lists;
                    break;
                }
            }
        }
        if (lists == 1)
            ++scores[QString::fromLatin1(only)];
    }
    QString best;
    int bestScore = 0;
    bool tie = false;
    for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
        if (it.value() > bestScore) {
            best = it.key();
            bestScore = it.value();
            tie = false;
        } else if (it.value() == bestScore) {
            tie = true;
        }
    }
    if (bestScore > 0 && !tie)
        return best;
    // Letters only some languages use.
    static const std::array<std::pair<const char *, const char *>, 4> letters{{
        {"de", "äöüß"},
        {"es", "ñ¿¡"},
        {"fr", "çœèêëîïûù"},
        {"pt", "ãõ"},
    }};
    for (const auto &[language, marks] : letters) {
        for (const QChar mark : QString::fromUtf8(marks)) {
            if (text.contains(mark, Qt::CaseInsensitive))
                return QString::fromLatin1(language);
        }
    }
    // Plain letters without a telling word could be any Latin-script
    // language (German typed without umlauts, a list of keywords): unknown.
    return {};
}

QString languageName(const QString &code)
{
    const QLocale locale(code);
    if (code.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    return QLocale::languageToString(locale.language());
}

} // namespace tessaro
