#include "feature_row.h"

#include "theme.h"
#include "welcome_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

FeatureRow::FeatureRow(const QString &icon, const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    QLabel *symbol = welcome_style::symbolLabel(icon, 20, theme::color(ColorRole::Blue), this);
    symbol->setFixedWidth(24);
    row->addWidget(symbol);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *titleLabel = welcome_style::textLabel(title, TextStyle::Headline, ColorRole::PrimaryText, this);
    QLabel *descriptionLabel =
        welcome_style::textLabel(description, TextStyle::Subheadline, ColorRole::SecondaryText, this);
    for (QLabel *label : {titleLabel, descriptionLabel}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        texts->addWidget(label);
    }
    row->addLayout(texts);
    row->addStretch(1);
}

} // namespace tessaro
