#include "sectioned_content.h"

#include "form_width_aware_labeled_content.h"
#include "kit_style.h"
#include "labeled_content_styles.h"
#include "motion_painting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessaro::kit {

namespace {

const QColor &sectionFill()
{
    static const QColor fill = faded(theme::color(ColorRole::Gray), 0.1);
    return fill;
}

const QColor &sectionBorder()
{
    static const QColor border = faded(theme::color(ColorRole::Gray), 0.2);
    return border;
}

class SectionCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2.5, 0.5, -2.5, -4.5);
        QPainterPath path;
        path.addRoundedRect(r, 10, 10);
        motion::paintSoftShadow(p, r, 10, QColor::fromRgbF(0, 0, 0, 0.05f), 4, QPointF(0, 2));
        p.fillPath(path, palette().color(QPalette::Base));
        p.fillPath(path, sectionFill());
        p.setPen(QPen(sectionBorder(), 1));
        p.drawPath(path);
    }
};

class Divider : public QWidget {
public:
    Divider()
    {
        setFixedHeight(1);
        setObjectName(QStringLiteral("sectionDivider"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect().adjusted(16, 0, 0, 0), sectionBorder());
    }
};

} // namespace

FormSection::FormSection(const QString &header, const QString &footer, bool shouldIndentAllContent, QWidget *parent)
    : QWidget(parent)
    , m_indentAll(shouldIndentAllContent)
    , m_card(new SectionCard)
    , m_cardLayout(new QVBoxLayout(m_card))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    const QColor gray = theme::color(ColorRole::Gray);
    if (!header.isEmpty()) {
        auto *title = makeLabel(header, TextStyle::Headline, gray, this, QFont::DemiBold);
        title->setObjectName(QStringLiteral("sectionHeader"));
        title->setContentsMargins(0, 0, 0, 4);
        layout->addWidget(title);
    }
    m_card->setObjectName(QStringLiteral("sectionCard"));
    // Room for the border and the shadow painted inside the card's rectangle.
    m_cardLayout->setContentsMargins(3, 1, 3, 5);
    m_cardLayout->setSpacing(0);
    layout->addWidget(m_card);
    if (!footer.isEmpty()) {
        auto *note = makeLabel(footer, TextStyle::Caption, gray);
        note->setObjectName(QStringLiteral("sectionFooter"));
        note->setContentsMargins(0, 4, 0, 0);
        layout->addWidget(note);
    } else {
        layout->addSpacing(0);
    }
}

QWidget *FormSection::addRow(QWidget *row)
{
    if (auto *field = qobject_cast<QLineEdit *>(row))
        row = ExtractLabelTextFieldStyle::apply(field);
    if (m_indentAll && !hasLabel(row))
        row = CustomLabeledContentStyle::apply(QString(), row);
    if (!m_rows.isEmpty())
        m_cardLayout->addWidget(new Divider);
    // Every row is padded 16 on the sides and 12 above and below.
    auto *padded = new QWidget;
    auto *layout = new QVBoxLayout(padded);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(row);
    padded->setProperty(kHasLabelProperty, hasLabel(row));
    m_cardLayout->addWidget(padded);
    m_rows << row;
    return row;
}

QWidget *FormSection::addRow(const QString &label, QWidget *content)
{
    return addRow(CustomLabeledContentStyle::apply(label, content));
}

int FormSection::dividerCount() const
{
    return int(m_card->findChildren<QWidget *>(QStringLiteral("sectionDivider"), Qt::FindDirectChildrenOnly).size());
}

SectionedContent::SectionedContent(bool shouldIndentAllContent, QWidget *parent)
    : QWidget(parent)
    , m_indentAll(shouldIndentAllContent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
}

FormSection *SectionedContent::addSection(const QString &header, const QString &footer)
{
    auto *section = new FormSection(header, footer, m_indentAll);
    m_layout->insertWidget(m_layout->count() - 1, section);
    m_sections << section;
    return section;
}

} // namespace tessaro::kit
