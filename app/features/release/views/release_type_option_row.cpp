#include "release_type_option_row.h"

#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "release_type_text.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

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
    // The shared keyboard focus ring, around the row's grown shape.
    setProperty("focusRingRadius", 8 + kGrowMargin);
    setAccessibleName(releaseTypeDisplayName(releaseType));
    // The row grows a touch under the pointer and while chosen.
    m_hover = motion::hoverScale(this, 1.006, std::chrono::milliseconds(200));
    m_selection = new motion::Tween(this, isSelected ? 1 : 0, std::chrono::milliseconds(200));
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12 + kGrowMargin, 10 + kGrowMargin, 12 + kGrowMargin, 10 + kGrowMargin);
    row->setSpacing(12);
    m_mark = new SymbolView(QStringLiteral("circle"), secondary, 20, 22, false, this);
    row->addWidget(m_mark);
    m_icon = new SymbolView(releaseTypeIconName(releaseType), secondary, 18, 20, false, this);
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = makeLabel(releaseTypeDisplayName(releaseType), TextStyle::Subheadline,
                        theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    m_title->setObjectName(QStringLiteral("title"));
    texts->addWidget(m_title);
    texts->addWidget(makeLabel(releaseTypeSummary(releaseType), TextStyle::Caption, secondary, this));
    row->addLayout(texts, 1);
    m_arrow = new SymbolView(QStringLiteral("arrow.right"), theme::color(ColorRole::Green), 14, 16, false, this);
    m_arrow->setObjectName(QStringLiteral("selectedArrow"));
    // The arrow keeps its room while away, so the texts never shift.
    auto arrowPolicy = m_arrow->sizePolicy();
    arrowPolicy.setRetainSizeWhenHidden(true);
    m_arrow->setSizePolicy(arrowPolicy);
    m_arrow->setVisible(isSelected);
    row->addWidget(m_arrow);
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applySelection();
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

bool ReleaseTypeOptionRow::isHovered() const
{
    return m_hover->isHovered();
}

QWidget *ReleaseTypeOptionRow::arrow() const
{
    return m_arrow;
}

bool ReleaseTypeOptionRow::showsTypeSymbol() const
{
    return !m_icon->isHidden();
}

int ReleaseTypeOptionRow::typeSymbolRoom() const
{
    // A symbol keeps one fixed size.
    return m_icon->minimumWidth() + layout()->spacing();
}

// Both hints are the same whether the symbol shows or not, so leaving it
// out or taking it back never asks for another width.
QSize ReleaseTypeOptionRow::sizeHint() const
{
    QSize hint = layout()->sizeHint();
    if (m_icon->isHidden())
        hint.rwidth() += typeSymbolRoom();
    return hint;
}

QSize ReleaseTypeOptionRow::minimumSizeHint() const
{
    QSize hint = layout()->minimumSize();
    if (!m_icon->isHidden())
        hint.rwidth() -= typeSymbolRoom();
    return hint;
}

int ReleaseTypeOptionRow::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void ReleaseTypeOptionRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The check, the name and the summary say it all; the symbol only
    // repeats the name, so it gives way first on a narrow page.
    const bool room = width() >= minimumSizeHint().width() + typeSymbolRoom();
    if (m_icon->isHidden() == room)
        m_icon->setVisible(room);
}

void ReleaseTypeOptionRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (isVisible()) {
        m_selection->setTarget(selected ? 1 : 0);
        if (selected)
            motion::popIn(m_arrow, 0.5);
        else
            motion::popOut(m_arrow, 0.5);
    } else {
        m_selection->setValue(selected ? 1 : 0);
        m_arrow->setVisible(selected);
    }
    applySelection();
}

void ReleaseTypeOptionRow::applySelection()
{
    const QColor green = theme::color(ColorRole::Green);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    m_mark->setSymbol(m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                      m_selected ? green : secondary);
    m_icon->setSymbol(releaseTypeIconName(m_type), m_selected ? green : secondary);
    setTextColor(m_title, m_selected ? green : theme::color(ColorRole::PrimaryText));
    // A chosen row holds the grown size whether or not the pointer is on it.
    m_hover->setHeldScale(m_selected ? std::optional<qreal>(1.006) : std::nullopt);
    update();
}

void ReleaseTypeOptionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green = theme::color(ColorRole::Green);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    const qreal h = m_hover->progress();
    const qreal s = std::clamp<qreal>(m_selection->value(), 0, 1);
    const QColor fill = motion::mix(quaternaryFill(motion::mix(0.3, 0.5, h)), theme::withOpacity(green, 0.1), s);
    const QColor stroke =
        motion::mix(theme::withOpacity(secondary, motion::mix(0.2, 0.3, h)), theme::withOpacity(green, 0.3), s);
    const qreal width = motion::mix(1.0, 2.0, s);
    const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, kGrowMargin, -kGrowMargin, -kGrowMargin);
    motion::scaleAbout(painter, shape.center(), m_hover->scale());
    paintPanel(painter, shape, 8, fill, stroke, width);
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
