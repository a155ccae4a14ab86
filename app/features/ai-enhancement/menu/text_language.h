#pragma once

#include <QString>

namespace tessaro {

// The primary subtag of a language code: "en-US" gives "en", "zh-Hans" gives "zh".
QString primaryLanguage(const QString &code);

// The primary subtag of the language `text` is most likely written in, or
// empty when the text does not tell. A guess from the script, a few common
// words and letters only some languages use; plain ASCII words with nothing
// else to go by count as English.
QString guessedTextLanguage(const QString &text);

} // namespace tessaro
