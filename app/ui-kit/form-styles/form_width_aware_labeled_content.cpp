#include "form_width_aware_labeled_content.h"

#include "kit_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace tessaro::kit {

int labelColumnWidth(qreal formWidth)
{
    return int(std::lround(std::min(formWidth * 0.35, 220.0)));
}

bool hasLabel(const QWidget *row)
{
    return row && row->property(kHasLabelProperty).toBool();
}

namespace {
// Single-line controls sit on the label's line; taller content starts at its top.
bool isOneLine(const QWidget *content)
{
    return content->sizeHint().height() <= 36;
}
} // namespace

FormWidthAwareLabeledContent::FormWidthAwareLabeledContent(const QString &label, QWidget *content, QWidget *parent)
    : FormWidthAwareLabeledContent(makeLabel(label, TextStyle::Subheadline, theme::color(ColorRole::PrimaryText)),
                                   content, parent)
{
}

FormWidthAwareLabeledContent::FormWidthAwareLabeledContent(QWidget *label, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_content(content)
{
    setProperty(kHasLabelProperty, true);
    setMinimumHeight(44);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(16);
    const Qt::Alignment vertical = isOneLine(content) ? Qt::AlignVCenter : Qt::AlignTop;
    layout->addWidget(label, 0, Qt::AlignLeft | vertical);
    // Controls of one fixed size (switches) start the value column; the rest fill it.
    const bool fixedWidth = content->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
    layout->addWidget(content, 1, fixedWidth ? (Qt::AlignLeft | vertical) : vertical);
    setFormWidth(kDefaultFormWidth);
}

int FormWidthAwareLabeledContent::labelColumn() const
{
    return labelColumnWidth(m_formWidth);
}

void FormWidthAwareLabeledContent::setFormWidth(qreal width)
{
    m_formWidth = width;
    const int column = labelColumn();
    m_label->setFixedWidth(column);
    // A wrapped label keeps all its lines; the row grows instead of clipping.
    if (auto *text = qobject_cast<QLabel *>(m_label); text && text->wordWrap())
        text->setMinimumHeight(text->heightForWidth(column));
}

void FormWidthAwareLabeledContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A form tells its rows its width when it is shown or resized; a row added
    // later asks the form itself.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        const QVariant width = w->property(kFormWidthProperty);
        if (width.isValid()) {
            if (width.toReal() != m_formWidth)
                setFormWidth(width.toReal());
            break;
        }
    }
}

void FormWidthAwareLabeledContent::mousePressEvent(QMouseEvent *event)
{
    // The whole row takes the press, so nothing behind it does. A button
    // acts only on a press on itself: a stray click on its label or beside
    // it must not switch or trigger anything. A field takes the focus, as it
    // would from a click on its label.
    if (!qobject_cast<QAbstractButton *>(m_content) && m_content->isEnabled() &&
        (m_content->focusPolicy() & Qt::ClickFocus))
        m_content->setFocus(Qt::MouseFocusReason);
    event->accept();
}

} // namespace tessaro::kit
