#include "tracked_option_selector.h"

#include "field_place.h"
#include "kit_style.h"
#include "layout_now.h"
#include "one_line_first_label.h"
#include "pop_motion.h"
#include "symbol_view.h"
#include "theme.h"
#include "validation_animation_modifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

TrackedOptionSelector::TrackedOptionSelector(const QString &title, vantro::TrackedBase &trackedProperty,
                                             QWidget *parent)
    : QWidget(parent)
    , m_field(&trackedProperty)
{
    // A message naming the field leads to its options, not its section's top.
    kit::markFieldPlace(this, trackedProperty, title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *caption = new kit::OneLineFirstLabel;
    caption->setText(title);
    caption->setFont(kit::font(TextStyle::Caption, QFont::DemiBold));
    kit::setTextColor(caption, theme::color(ColorRole::SecondaryText));
    QFont font = caption->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    caption->setFont(font);
    // One line where the page has room; on a narrow one it wraps rather
    // than widening the page. It takes no stretch: sharing the room with the
    // stretch after the marks, it wrapped at half the row.
    header->addWidget(caption);
    m_changedMark = new kit::SymbolView(QStringLiteral("circle.fill"), theme::color(ColorRole::Orange), 6, 8);
    header->addWidget(m_changedMark);
    m_validationMark = new kit::SymbolView(QStringLiteral("xmark.circle.fill"), theme::color(ColorRole::Red), 10, 12);
    header->addWidget(m_validationMark);
    m_validationAnimation = new kit::ValidationAnimationModifier(m_validationMark);
    header->addStretch(1);
    column->addLayout(header);
    m_rowLayout = new QVBoxLayout;
    m_rowLayout->setSpacing(12);
    column->addLayout(m_rowLayout);
    m_validationRow = new QWidget;
    auto *validation = new QHBoxLayout(m_validationRow);
    validation->setContentsMargins(0, 0, 0, 0);
    validation->setSpacing(4);
    m_validationIcon = new kit::SymbolView(QStringLiteral("xmark.circle.fill"), theme::color(ColorRole::Red), 12, 14);
    validation->addWidget(m_validationIcon);
    m_validationMessage = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red));
    validation->addWidget(m_validationMessage);
    m_validationFix = kit::makeLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::Red));
    validation->addWidget(m_validationFix, 1);
    column->addWidget(m_validationRow);
    connect(&trackedProperty, &vantro::TrackedBase::stateChanged, this, &TrackedOptionSelector::refresh,
            Qt::QueuedConnection);
}

bool TrackedOptionSelector::showsChangedMark() const
{
    return !m_changedMark->isHidden();
}

bool TrackedOptionSelector::showsValidationRow() const
{
    return motion::isRevealed(m_validationRow);
}

QString TrackedOptionSelector::validationText() const
{
    return m_validationMessage->text();
}

bool TrackedOptionSelector::event(QEvent *event)
{
    // The message closing up step by step as a choice answers the rule
    // changes the height of every level up to the page. Each level would
    // take it one turn of the event loop after the one inside it, and a
    // level still as tall as before gives the room to the rows: the one
    // just chosen would grow and drop under the pointer for a frame. All
    // levels take it in this one moment instead.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible() && !m_layingOut) {
        m_layingOut = true;
        kit::layOutNow(this);
        m_layingOut = false;
    }
    return handled;
}

void TrackedOptionSelector::refresh()
{
    if (!m_field || !m_buildRows)
        return;
    const bool selectableInPlace =
        !m_rows.isEmpty() && std::all_of(m_rows.cbegin(), m_rows.cend(), [](const QWidget *row) {
            const int index = row->metaObject()->indexOfProperty("selected");
            return index >= 0 && row->metaObject()->property(index).isWritable();
        });
    if (selectableInPlace) {
        const QList<bool> flags = m_selectedFlags();
        for (qsizetype i = 0; i < m_rows.size() && i < flags.size(); ++i)
            m_rows[i]->setProperty("selected", flags[i]);
    } else {
        // Rows are rebuilt after the click that changed the value has returned:
        // the clicked row is deleted later, never under its own signal.
        for (QWidget *row : std::as_const(m_rows))
            row->deleteLater();
        m_rows = m_buildRows();
        for (QWidget *row : std::as_const(m_rows))
            m_rowLayout->addWidget(row);
    }
    const vantro::ValidationResult result = m_field->validationResult();
    const auto presentation = result.uiPresentation();
    const QColor color = kit::colorFromName(presentation.colorName);
    m_changedMark->setVisible(m_field->hasChanged());
    m_validationMark->setSymbol(presentation.iconName, color);
    m_validationAnimation->setAnimationType(presentation.animationType);
    m_validationAnimation->setShown(!result.isValid(), isVisible());
    const bool messageChanged = !result.isValid() && m_validationMessage->text() != presentation.displayMessage;
    m_validationIcon->setSymbol(presentation.iconName, color);
    m_validationMessage->setText(presentation.displayMessage);
    kit::setTextColor(m_validationMessage, color);
    const QString fix = result.suggestedFix().value_or(QString());
    m_validationFix->setText(fix.isEmpty() ? QString() : QStringLiteral("• ") + fix);
    m_validationFix->setVisible(!fix.isEmpty());
    kit::setTextColor(m_validationFix, theme::withOpacity(color, 0.8));
    motion::showMessage(m_validationRow, !result.isValid(), messageChanged);
}

} // namespace tessaro
