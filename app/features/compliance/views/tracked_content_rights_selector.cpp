#include "tracked_content_rights_selector.h"

#include "age_rating_values.h"
#include "content_rights_option_row.h"
#include "kit_style.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::compliance {

TrackedContentRightsSelector::TrackedContentRightsSelector(const QString &title,
                                                           vantro::Tracked<ContentRightsDeclaration> &trackedProperty,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_field(&trackedProperty)
    , m_guard(&trackedProperty)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        kit::makeLabel(title, TextStyle::Subheadline, theme::color(ColorRole::PrimaryText), this, QFont::Medium));
    for (const ContentRightsDeclaration option : allContentRightsDeclarations()) {
        auto *row = new ContentRightsOptionRow(option, false, this);
        connect(row, &PressablePanel::clicked, this, [this, option] {
            if (m_guard)
                m_field->setWrappedValue(option);
        });
        m_rows.append(row);
        column->addWidget(row);
    }
    m_message = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
    column->addWidget(m_message);
    connect(&trackedProperty, &vantro::TrackedBase::stateChanged, this, &TrackedContentRightsSelector::refresh);
    refresh();
}

void TrackedContentRightsSelector::refresh()
{
    if (!m_guard)
        return;
    for (ContentRightsOptionRow *row : m_rows)
        row->setSelected(row->option() == m_field->wrappedValue());
    const QString message = m_field->validationResult().message();
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

} // namespace tessaro::compliance
