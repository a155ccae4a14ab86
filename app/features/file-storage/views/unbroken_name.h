#pragma once

#include <QString>

class QFontMetrics;

namespace tessaro {

// `text` with `name` in the place of its "%1": the name cut in the middle
// to what a line of `width` pixels in `metrics`' font leaves it beside the
// characters that cling to it, and joined so that no line breaks inside it.
// A wrapping text that shows it then has it whole on one line, however long
// the name or narrow the text.
QString withUnbrokenName(const QString &text, const QString &name, const QFontMetrics &metrics, int width);

} // namespace tessaro
