#include "field_footer.h"

#include "character_count_view.h"
#include "kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

FieldFooter::FieldFooter(const std::optional<QString> &hint, QWidget *validationView,
                         CharacterCountView *characterCount, QWidget *parent)
    : QWidget(parent)
    , m_count(characterCount)
{
    setObjectName(QStringLiteral("fieldFooter"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    if (characterCount)
        row->addWidget(characterCount, 0, Qt::AlignTop);
    // The message takes the room the counter leaves: beside a stretch, a wrapping
    // label is held to its narrow preferred width and reads as a column of stubs.
    if (validationView)
        row->addWidget(validationView, 1);
    else
        row->addStretch(1);
    column->addLayout(row);
    if (hint) {
        auto *label = makeLabel(*hint, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
        label->setObjectName(QStringLiteral("hint"));
        column->addWidget(label);
    }
}

} // namespace tessaro::kit
