#include "custom_form_style.h"

#include "form_width_aware_labeled_content.h"
#include "kit_style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessaro::kit {

CustomFormStyle::CustomFormStyle(bool shouldIndentAllContent, QWidget *parent)
    : QScrollArea(parent)
    , m_content(new SectionedContent(shouldIndentAllContent))
{
    setMinimumWidth(kMinimumWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(m_content);
    setWidget(page);
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
}

FormSection *CustomFormStyle::addSection(const QString &header, const QString &footer)
{
    FormSection *section = m_content->addSection(header, footer);
    applyFormWidth();
    return section;
}

void CustomFormStyle::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    applyFormWidth();
}

void CustomFormStyle::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    applyFormWidth();
}

// The width the form is offered is what every row sizes its label column by.
void CustomFormStyle::applyFormWidth()
{
    m_formWidth = qMax(width(), kMinimumWidth);
    setProperty(kFormWidthProperty, m_formWidth);
    for (auto *row : findChildren<FormWidthAwareLabeledContent *>())
        row->setFormWidth(m_formWidth);
}

SwitchToggle::SwitchToggle(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwitchToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor on = theme::color(ColorRole::Accent);
    const QColor off = faded(theme::color(ColorRole::Gray), 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? on : off);
    if (!isEnabled())
        p.setOpacity(0.5);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

} // namespace tessaro::kit
