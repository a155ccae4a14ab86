#include "text_language.h"

#include <algorithm>

#include <QCoreApplication>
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
        {"en", {"the", "and",  "for", "with", "your", "you", "of",  "to",    "is",  "on", "this", "that",
                "it",  "from", "by",  "are",  "be",   "or",  "all", "every", "our", "my", "what", "new"}},
        {"de", {"der",   "die",    "das",   "und",    "für",    "mit",   "ist",   "ein",  "eine", "nicht", "zu",
                "den",   "dem",    "auf",   "sie",    "ihre",   "ihr",   "von",   "im",   "wie",  "jeden", "alle",
                "neu",   "dein",   "deine", "deinen", "deinem", "einen", "einem", "auch", "oder", "aber",  "sich",
                "wird",  "werden", "kann",  "mehr",   "noch",   "bei",   "beim",  "zum",  "zur",  "nach",  "über",
                "unser", "unsere", "jede",  "jeder",  "ohne",   "durch", "dich",  "dir",  "wir"}},
        {"fr", {"le",    "les", "et", "pour", "avec", "des",    "une",  "est",     "du",  "dans", "vos",
                "votre", "sur", "au", "aux",  "pas",  "chaque", "tous", "nouveau", "ton", "ta"}},
        {"es",
         {"el", "los", "las", "y", "para", "con", "una", "es", "del", "por", "su", "tus", "tu", "que", "más", "cada",
          "todo", "nuevo", "nueva"}},
        {"it", {"il", "lo", "gli", "per", "della", "di", "che", "non", "tuo", "tua", "ogni", "tutti", "nuovo", "è"}},
        {"pt", {"os", "para", "com", "uma", "um", "do", "da", "em", "seu", "sua", "não", "cada", "todos", "novo", "é"}},
        {"nl", {"het", "een", "voor", "met", "van", "op", "je", "jouw", "niet", "te", "zijn", "elke", "alle", "nieuw"}},
    }};
    return lists;
}

// Word shapes English hardly has: German endings ("Planung", "Zeitlich",
// "konzentriert") and "sch"/"tz" inside a word. A hint, not a verdict.
bool looksGerman(const QString &word)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:.{3,}(?:ung|ungen|keit|heit|lich|iert|ieren|isch|schaft)|.*(?:sch|tz).*)$"));
    // "young", "school", "schedule", "scheme", "blitz": English words of those shapes.
    static const QStringList english{QStringLiteral("school"), QStringLiteral("schedule"), QStringLiteral("scheme"),
                                     QStringLiteral("schema"), QStringLiteral("blitz"),    QStringLiteral("quartz")};
    return shape.match(word).hasMatch() && !english.contains(word) && !word.startsWith(u"schedul");
}

// Letter groups few other Latin-script languages write: "ght" ("light",
// "flight"), "wh" ("what", "whale") and "th" inside a word ("weather",
// "with"; at the start German has it too: "Thema"). A hint, not a verdict:
// a text also holding other languages' hints stays unknown.
bool looksEnglish(const QString &word)
{
    static const QRegularExpression shape(QStringLiteral("ght|wh|.th"));
    return shape.match(word).hasMatch();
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

// The languages the stores keep in several regions.
bool isRegional(const QString &primary)
{
    static const QStringList regional{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                                      QStringLiteral("pt")};
    return regional.contains(primary);
}

// The script of a Chinese text, "Hans" or "Hant", from common characters
// written differently in the two; empty when the text holds none of them or
// both kinds.
QString chineseScript(const QString &text)
{
    static const QString simplified =
        QStringLiteral("这个们说时为会来国对么发后过还应让间动实点与开关长学经页无体现电记书计题视员进务专业级设单网图轻写");
    static const QString traditional =
        QStringLiteral("這個們說時為會來國對麼發後過還應讓間動實點與開關長學經頁無體現電記書計題視員進務專業級設單網圖輕寫");
    int hans = 0, hant = 0;
    for (const QChar c : text) {
        if (simplified.contains(c))
            ++hans;
        else if (traditional.contains(c))
            ++hant;
    }
    if (hans > 0 && hant == 0)
        return QStringLiteral("Hans");
    if (hant > 0 && hans == 0)
        return QStringLiteral("Hant");
    return {};
}

// The script a Chinese language code asks for: named, or implied by its region.
QString chineseScriptOf(const QString &code)
{
    const QLocale locale(code);
    if (code.contains(u"Hant", Qt::CaseInsensitive) || locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("Hant");
    if (code.contains(u"Hans", Qt::CaseInsensitive) || locale.script() == QLocale::SimplifiedChineseScript)
        return QStringLiteral("Hans");
    return {};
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
        else if (lists == 0 && looksGerman(word))
            ++scores[QStringLiteral("de")];
        else if (lists == 0 && looksEnglish(word))
            ++scores[QStringLiteral("en")];
    }
    // Letters only some languages use count as one more hint for each.
    static const std::array<std::pair<const char *, const char *>, 4> letters{{
        {"de", "äöüß"},
        {"es", "ñ¿¡"},
        {"fr", "çœèêëîïûù"},
        {"pt", "ãõ"},
    }};
    for (const auto &[language, marks] : letters) {
        for (const QChar mark : QString::fromUtf8(marks)) {
            if (text.contains(mark, Qt::CaseInsensitive)) {
                ++scores[QString::fromLatin1(language)];
                break;
            }
        }
    }
    QString best;
    int bestScore = 0;
    int others = 0;
    for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
        if (it.value() > bestScore) {
            others += bestScore;
            best = it.key();
            bestScore = it.value();
        } else {
            others += it.value();
        }
    }
    // A text that mixes languages ("Notizen für dein Team, for your focus")
    // is in none of them for sure: only a clear lead names a language. Plain
    // letters without a telling word could be any Latin-script language
    // (German typed without umlauts, a list of keywords): unknown.
    if (bestScore == 0 || bestScore < 3 * others)
        return {};
    return best;
}

bool isTextInLanguage(const QString &text, const QString &code)
{
    const QString primary = primaryLanguage(code);
    const QString written = guessedTextLanguage(text);
    if (written.isEmpty() || written != primary)
        return false;
    const bool variant = code.contains(QRegularExpression(QStringLiteral("[-_]")));
    if (primary == u"zh")
        return !variant || (!chineseScript(text).isEmpty() && chineseScript(text) == chineseScriptOf(code));
    return !variant || !isRegional(primary);
}

bool isTextInLanguage(const QString &text, const QString &code, const QStringList &languages)
{
    if (isTextInLanguage(text, code))
        return true;
    const QString primary = primaryLanguage(code);
    // The two scripts of Chinese are told apart by the text itself.
    if (languages.isEmpty() || primary == u"zh" || guessedTextLanguage(text) != primary)
        return false;
    const auto same = [](QString a, QString b) {
        return a.replace(u'_', u'-').compare(b.replace(u'_', u'-'), Qt::CaseInsensitive) == 0;
    };
    return std::none_of(languages.cbegin(), languages.cend(), [&](const QString &other) {
        return primaryLanguage(other) == primary && !same(other, code);
    });
}

QString languageName(const QString &code)
{
    const QLocale locale(code);
    if (code.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    return QLocale::languageToString(locale.language());
}

QString languageVariantName(const QString &code)
{
    const QString name = languageName(code);
    if (name == code)
        return name;
    const QStringList parts = code.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    const QLocale locale(code);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.size() == 4) {
            // Chinese comes in two scripts, each a language of its own to a reader.
            if (part.compare(u"Hans", Qt::CaseInsensitive) == 0)
                return QCoreApplication::translate("TextLanguage", "%1 (Simplified)").arg(name);
            if (part.compare(u"Hant", Qt::CaseInsensitive) == 0)
                return QCoreApplication::translate("TextLanguage", "%1 (Traditional)").arg(name);
            return QStringLiteral("%1 (%2)").arg(name, QLocale::scriptToString(locale.script()));
        }
    }
    // A language kept in a single region needs no region named.
    if (parts.size() > 1 && isRegional(primaryLanguage(code)) && locale.territory() != QLocale::AnyTerritory)
        return QStringLiteral("%1 (%2)").arg(name, QLocale::territoryToString(locale.territory()));
    return name;
}

} // namespace tessaro
