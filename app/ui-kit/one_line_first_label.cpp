#include "one_line_first_label.h"

namespace tessaro::kit {

OneLineFirstLabel::OneLineFirstLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize OneLineFirstLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int line = fontMetrics().horizontalAdvance(text()) + 1 + margins.left() + margins.right() + 2 * margin();
    const int width = std::min(line, maximumWidth());
    return {width, heightForWidth(width)};
}

} // namespace tessaro::kit
