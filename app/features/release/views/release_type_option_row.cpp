#include "release_type_option_row.h"

#include "kit_style.h"
#include "release_type_text.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaro {

using namespace kit;

ReleaseTypeOptionRow::ReleaseTypeOptionRow(ReleaseType releaseType, bool isSelected, std::function<void()> action,
                                           QWidget *parent)
    : QAbstractButton(parent)
    , m_type(releaseType)
    , m_selected(isSelected)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(releaseTypeDisplayName(releaseType));
    const QColor green = theme::color(ColorRole::Green);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(new SymbolView(isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                  isSelected ? green : secondary, 20, 22, false, this));
    row->addWidget(
        new SymbolView(releaseTypeIconName(releaseType), isSelected ? green : secondary, 18, 20, false, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = makeLabel(releaseTypeDisplayName(releaseType), TextStyle::Subheadline,
                            isSelected ? green : theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    texts->addWidget(makeLabel(releaseTypeSummary(releaseType), TextStyle::Caption, secondary, this));
    row->addLayout(texts, 1);
    if (isSelected)
        row->addWidget(new SymbolView(QStringLiteral("arrow.right"), green, 14, 16, false, this));
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void ReleaseTypeOptionRow::enterEvent(QEnterEvent *event)
{
    m_hovered = isEnabled();
    update();
    QAbstractButton::enterEvent(event);
}

void ReleaseTypeOptionRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ReleaseTypeOptionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green = theme::color(ColorRole::Green);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    QColor fill = quaternaryFill(m_hovered ? 0.5 : 0.3);
    QColor stroke = theme::withOpacity(secondary, m_hovered ? 0.3 : 0.2);
    qreal width = 1.0;
    if (m_selected) {
        fill = theme::withOpacity(green, 0.1);
        stroke = theme::withOpacity(green, 0.3);
        width = 2.0;
    }
    paintPanel(painter, QRectF(rect()), 8, fill, stroke, width);
    if (hasFocus())
        paintPanel(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 7, Qt::transparent,
                   theme::withOpacity(theme::color(ColorRole::Accent), 0.6), 1.0);
}

SectionHeaderView::SectionHeaderView(const QString &title, const QString &icon, const QColor &iconColor,
                                     QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolView(icon, iconColor, 20, 24, false, this));
    row->addWidget(makeLabel(title, TextStyle::Title3, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold), 1);
}

} // namespace tessaro
