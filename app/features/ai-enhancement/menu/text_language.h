#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// The primary subtag of a language code: "en-US" gives "en", "zh-Hans" gives "zh".
QString primaryLanguage(const QString &code);

// The primary subtag of the language `text` is most likely written in, or
// empty when the text does not tell. A guess from the script, a few common
// words, letters only some languages use and German and English word shapes;
// it names a language only when that one's hints clearly outweigh all others
// (German with a few English words is no English), and words with nothing
// else to go by leave the language unknown.
QString guessedTextLanguage(const QString &text);

// Whether `text` is known to be written in the language `code` names, its
// variant included: a guess tells the language, and of Chinese the script,
// but no region, so a text is never known to be in one of the regional
// variants the stores keep apart (pt-BR or pt-PT, es-ES or es-MX, en-US or
// en-GB, fr-FR or fr-CA).
bool isTextInLanguage(const QString &text, const QString &code);

// The same, for a text that can only be in one of `languages` (the app's):
// where `code` is the only variant of its language among them, a text known
// to be in that language is in `code` ("en-US" of an app with no other
// English). Without languages, as isTextInLanguage().
bool isTextInLanguage(const QString &text, const QString &code, const QStringList &languages);

// The English name of a language code's language ("fr-FR" gives "French"),
// or the code itself when it names no language the platform knows.
QString languageName(const QString &code);

// The name under which a menu offers a language: its English name, with the
// variant where one language comes in several ("Chinese (Simplified)",
// "Portuguese (Portugal)", "English (United Kingdom)").
QString languageVariantName(const QString &code);

} // namespace tessaro
