#pragma once

#include <QString>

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

// Whether `text` is known to be written in the language `code` names: a
// guess tells the language, and of Chinese the script. A region is no
// language of its own: an English text is in English (United States) as in
// English (United Kingdom), and carrying it from one to the other is no
// translation. Chinese in the other script is a text to translate.
bool isTextInLanguage(const QString &text, const QString &code);

// The English name of a language code's language ("fr-FR" gives "French"),
// or the code itself when it names no language the platform knows.
QString languageName(const QString &code);

// The name under which a menu offers a language: its English name, with the
// variant where one language comes in several ("Chinese (Simplified)",
// "Portuguese (Portugal)", "English (United Kingdom)").
QString languageVariantName(const QString &code);

} // namespace tessaro
