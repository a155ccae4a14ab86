#include "info_display_row.h"

#include "kit_style.h"
#include "stacking_row_layout.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tessaro::kit {

void setUpDisplayRowFrame(PanelWidget *row)
{
    row->setPanel(8, quaternaryFill(0.5));
    auto *layout = new StackingRowLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
}

bool InfoDisplayRow::isMissingValue(const QString &value)
{
    return value.contains(QLatin1String("Not provided"));
}

InfoDisplayRow::InfoDisplayRow(const QString &label, const QString &value, const QString &icon, const QColor &iconColor,
                               bool showInfoIcon, QWidget *parent)
    : PanelWidget(parent)
{
    setUpDisplayRowFrame(this);
    auto *layout = static_cast<QBoxLayout *>(this->layout());
    layout->addWidget(new SymbolView(icon, iconColor, 16, 20, true, this), 0, Qt::AlignVCenter);

    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(4);
    auto *labelText = makeLabel(label, TextStyle::Callout, theme::color(ColorRole::SecondaryText), this);
    labelText->setWordWrap(false);
    labelText->setObjectName(QStringLiteral("label"));
    labelRow->addWidget(labelText);
    if (showInfoIcon) {
        // The help text this button is to show is not settled; it does nothing yet.
        auto *info = new QToolButton(this);
        info->setObjectName(QStringLiteral("infoButton"));
        info->setAutoRaise(true);
        info->setIcon(Symbols::icon(QStringLiteral("info.circle"), faded(theme::color(ColorRole::SecondaryText), 0.7)));
        info->setIconSize(QSize(12, 12));
        info->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
        labelRow->addWidget(info);
    }
    layout->addLayout(labelRow);
    layout->addStretch(1);

    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setValue(value);
    layout->addWidget(m_value, 2);
}

void InfoDisplayRow::setValue(const QString &value)
{
    const bool missing = isMissingValue(value);
    m_value->setText(value);
    m_value->setFont(kit::font(TextStyle::Callout, QFont::Medium, missing));
    setTextColor(m_value, theme::color(missing ? ColorRole::TertiaryText : ColorRole::PrimaryText));
}

} // namespace tessaro::kit
