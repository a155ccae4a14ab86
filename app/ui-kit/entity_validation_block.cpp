/*
 * Shows one validation result as a tinted panel whose colour and symbol follow the severity. The
 * constructor builds the widgets once with empty texts, and setResult must run before there is
 * anything to read; it may run again, as it rewrites each part that depends on the result. No copy
 * of the result is kept: the getters read back what the labels and the symbol hold.
 */
#include "entity_validation_block.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

EntityValidationBlock::EntityValidationBlock(QWidget *parent)
    : PanelWidget(parent)
{
    setObjectName(QStringLiteral("validationBlock"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    // Red here and on the title and bullet is only a starting colour, which setResult replaces.
    m_symbol = new SymbolView(QStringLiteral("xmark.circle.fill"), Qt::red, 14, 16, false, this);
    m_title = makeLabel(QString(), TextStyle::Callout, Qt::red, this, QFont::Medium);
    m_title->setObjectName(QStringLiteral("title"));
    header->addWidget(m_symbol);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    auto *item = new QHBoxLayout;
    item->setSpacing(6);
    m_bullet = makeLabel(tr("•"), TextStyle::Caption, Qt::red, this);
    m_bullet->setWordWrap(false);
    // Aligned to the top, the bullet stays beside the first line when the message runs over
    // several.
    item->addWidget(m_bullet, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_message = makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
    m_message->setObjectName(QStringLiteral("message"));
    m_suggestion = makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::TertiaryText), this);
    m_suggestion->setObjectName(QStringLiteral("suggestion"));
    m_suggestion->setFont(kit::font(TextStyle::Caption, QFont::Normal, true));
    texts->addWidget(m_message);
    texts->addWidget(m_suggestion);
    item->addLayout(texts, 1);
    column->addLayout(item);
}

void EntityValidationBlock::setResult(const vantro::ValidationResult &result)
{
    using vantro::ValidationSeverity;
    // Error and critical keep these starting values, so their cases below only break.
    ColorRole role = ColorRole::Red;
    QString symbol = QStringLiteral("xmark.circle.fill");
    switch (result.severity()) {
    case ValidationSeverity::none:
        role = ColorRole::Green;
        symbol = QStringLiteral("checkmark.circle.fill");
        break;
    case ValidationSeverity::info:
        role = ColorRole::Blue;
        symbol = QStringLiteral("info.circle.fill");
        break;
    case ValidationSeverity::warning:
        role = ColorRole::Orange;
        symbol = QStringLiteral("exclamationmark.triangle.fill");
        break;
    case ValidationSeverity::error:
    case ValidationSeverity::critical: break;
    }
    // One colour ties the block together: a warning gives orange for symbol and title, the same
    // orange faded to 0.8 for the bullet, and to 0.1 and 0.3 for the panel.
    const QColor color = theme::color(role);
    setPanel(8, faded(color, 0.1), faded(color, 0.3), 1);
    m_symbol->setSymbol(symbol, color);
    m_title->setText(result.severity() == ValidationSeverity::warning ? tr("Validation Warning")
                                                                      : tr("Validation Error"));
    setTextColor(m_title, color);
    setTextColor(m_bullet, faded(color, 0.8));
    m_message->setText(result.message());
    const auto &fix = result.suggestedFix();
    // Hidden without a fix, so the layout reserves no room for it; the text is emptied too, so
    // none is left from an earlier result.
    m_suggestion->setVisible(fix.has_value());
    m_suggestion->setText(fix ? tr("Suggestion: %1").arg(*fix) : QString());
}

QString EntityValidationBlock::title() const
{
    return m_title->text();
}

QString EntityValidationBlock::message() const
{
    return m_message->text();
}

QString EntityValidationBlock::suggestion() const
{
    // Asks isHidden rather than isVisible, which is also false while a parent is not shown and
    // would lose the suggestion of a block not yet on screen. The text comes back with its
    // translated "Suggestion:" lead, not as the bare fix.
    return m_suggestion->isHidden() ? QString() : m_suggestion->text();
}

QString EntityValidationBlock::symbolName() const
{
    return m_symbol->symbolName();
}

} // namespace tessaro::kit
