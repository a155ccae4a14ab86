#include "growing_text_edit.h"

#include <QAbstractTextDocumentLayout>

namespace tessaro::kit {

GrowingTextEdit::GrowingTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowingTextEdit::fit);
    fit();
}

void GrowingTextEdit::setHeightRange(int minHeight, int maxHeight)
{
    m_min = std::max(0, minHeight);
    m_max = std::max(m_min, maxHeight);
    fit();
}

void GrowingTextEdit::setLineRange(int minLines, int maxLines)
{
    const int line = fontMetrics().lineSpacing();
    const int chrome = int(document()->documentMargin() * 2) + 2;
    setHeightRange(std::max(1, minLines) * line + chrome, std::max(1, maxLines) * line + chrome);
}

void GrowingTextEdit::setTrailingInset(int inset)
{
    inset = std::max(0, inset);
    if (inset == m_trailingInset)
        return;
    m_trailingInset = inset;
    if (layoutDirection() == Qt::RightToLeft)
        setViewportMargins(inset, 0, 0, 0);
    else
        setViewportMargins(0, 0, inset, 0);
}

QSize GrowingTextEdit::sizeHint() const
{
    return {200, height()};
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return {60, m_min};
}

void GrowingTextEdit::fit()
{
    const int content = int(document()->size().height()) + 2;
    const int h = std::clamp(content, m_min, m_max);
    if (h != height())
        setFixedHeight(h);
    // Setting a policy re-lays out the scroll area even when it stays the same,
    // and this runs on every keystroke.
    const Qt::ScrollBarPolicy policy = content > m_max ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

} // namespace tessaro::kit
