#pragma once

#include <QString>

namespace tessaro {

// The primary subtag of a language code: "en-US" gives "en", "zh-Hans" gives "zh".
QString primaryLanguage(const QString &code);

// The primary subtag of the language `text` is most likely written in, or
// empty when the text does not tell. A guess from the script, a few common
// words and letters only some languages use; words with nothing else to go by
// leave the language unknown.
QString guessedTextLanguage(const QString &text);

// The English name of a language code's language ("fr-FR" gives "French"),
// or the code itself when it names no language the platform knows.
QString languageName(const QString &code);

} // namespace tessaro
