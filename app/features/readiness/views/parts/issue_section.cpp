#include "issue_section.h"

#include "motion.h"

#include "business_validation_issue_card.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "pop_motion.h"
#include "readiness_style.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

QString issuePriorityBadgeText(IssuePriority priority)
{
    switch (priority) {
    case IssuePriority::immediate: return QStringLiteral("URGENT");
    case IssuePriority::high: return QStringLiteral("HIGH");
    case IssuePriority::medium: return QStringLiteral("MEDIUM");
    case IssuePriority::low: return QStringLiteral("LOW");
    }
    return {};
}

ColorRole issuePriorityColor(IssuePriority priority)
{
    switch (priority) {
    case IssuePriority::immediate: return ColorRole::Red;
    case IssuePriority::high: return ColorRole::Orange;
    case IssuePriority::medium: return ColorRole::Blue;
    case IssuePriority::low: return ColorRole::Green;
    }
    return ColorRole::Gray;
}

IssueSection::IssueSection(Values values, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
{
    setObjectName(QStringLiteral("issueSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *header = new kit::PanelWidget;
    header->setObjectName(QStringLiteral("issueSectionHeader"));
    header->setPanel(8, theme::withOpacity(m_values.iconColor, 0.05));
    m_header = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new kit::SymbolView(m_values.icon, m_values.iconColor, 18, 24));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = kit::makeLabel(m_values.title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), nullptr,
                                 QFont::DemiBold);
    title->setObjectName(QStringLiteral("sectionTitle"));
    title->setWordWrap(false);
    titleRow->addWidget(title);
    const QColor priorityColor = theme::color(issuePriorityColor(m_values.priority));
    auto *priority = readiness::makeCapsule(issuePriorityBadgeText(m_values.priority), priorityColor,
                                            theme::withOpacity(priorityColor, 0.2), TextStyle::Caption2);
    priority->setObjectName(QStringLiteral("priorityBadge"));
    titleRow->addWidget(priority);
    titleRow->addStretch(1);
    auto *count = new QLabel(countText());
    m_count = count;
    count->setObjectName(QStringLiteral("countBadge"));
    count->setAlignment(Qt::AlignCenter);
    count->setFont(kit::font(TextStyle::Caption, QFont::DemiBold));
    count->setMinimumSize(20, 20);
    count->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 10px; padding: 0 5px; }")
                             .arg(theme::filledColor(m_values.iconColor).name()));
    titleRow->addWidget(count);
    texts->addLayout(titleRow);
    texts->addWidget(kit::makeLabel(m_values.subtitle, TextStyle::Caption, theme::color(ColorRole::SecondaryText)));
    row->addLayout(texts, 1);
    if (m_values.isCollapsible) {
        m_chevron = new QToolButton;
        m_chevron->setObjectName(QStringLiteral("sectionChevron"));
        m_chevron->setAutoRaise(true);
        m_chevron->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_chevron);
        connect(m_chevron, &QToolButton::clicked, this, &IssueSection::toggle);
        header->setCursor(Qt::PointingHandCursor);
    }
    header->installEventFilter(this);
    column->addWidget(header);
    buildCards();
}

QString IssueSection::countText() const
{
    return QString::number(m_values.validations.size());
}

QList<BusinessValidationIssueCard *> IssueSection::cards() const
{
    return m_cards ? m_cards->findChildren<BusinessValidationIssueCard *>() : QList<BusinessValidationIssueCard *>{};
}

void IssueSection::buildCards()
{
    if (m_chevron) {
        const QString name = m_values.isExpanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
        m_chevron->setIcon(Symbols::icon(name, theme::color(ColorRole::SecondaryText)));
        m_chevron->setProperty("symbolName", name);
    }
    delete m_cards;
    m_cards = nullptr;
    // A collapsed section builds no cards at all.
    if (!m_values.isExpanded)
        return;
    m_cards = new QWidget;
    auto *list = new QVBoxLayout(m_cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    for (qsizetype i = 0; i < m_values.validations.size(); ++i) {
        auto *card = new BusinessValidationIssueCard(m_values.validations[i], m_values.showBusinessReason,
                                                     m_values.showFixActions);
        card->setOnActivate(m_values.activations.value(i));
        list->addWidget(card);
    }
    layout()->addWidget(m_cards);
}

void IssueSection::setIssues(QList<vantro::ValidationResult> validations, QList<std::function<void()>> activations)
{
    m_values.validations = std::move(validations);
    m_values.activations = std::move(activations);
    m_count->setText(countText());
    if (m_values.isExpanded)
        buildCards();
}

void IssueSection::toggle()
{
    if (!m_values.isCollapsible)
        return;
    m_values.isExpanded = !m_values.isExpanded;
    // The list shrinks a little about its centre and fades where it stood
    // before it goes; a new one grows into place from the same size.
    QWidget *leaving = std::exchange(m_cards, nullptr);
    if (leaving && isVisible()) {
        layout()->removeWidget(leaving);
        leaving->setParent(this);
        leaving->setGeometry(leaving->geometry());
        leaving->show();
        motion::popOut(leaving, 0.95, std::chrono::milliseconds(200));
        QTimer::singleShot(std::chrono::milliseconds(250), leaving, &QObject::deleteLater);
    } else {
        delete leaving;
    }
    buildCards();
    if (m_cards && isVisible()) {
        m_cards->hide();
        motion::popIn(m_cards, 0.95, std::chrono::milliseconds(200));
    }
    emit expandedChanged(m_values.isExpanded);
}

bool IssueSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint()))
            toggle();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaro
