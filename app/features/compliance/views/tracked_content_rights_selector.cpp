#include "tracked_content_rights_selector.h"

#include "age_rating_values.h"
#include "content_rights_option_row.h"
#include "tracked_option_selector.h"

#include <QVBoxLayout>

namespace tessaro::compliance {

TrackedContentRightsSelector::TrackedContentRightsSelector(const QString &title,
                                                           vantro::Tracked<std::optional<ContentRightsDeclaration>> &trackedProperty,
                                                           QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No declaration selects no row: the user answers, nothing is assumed.
    QList<std::optional<ContentRightsDeclaration>> options;
    for (const ContentRightsDeclaration declaration : allContentRightsDeclarations())
        options.append(declaration);
    m_selector = new TrackedOptionSelector(
        title, trackedProperty, options,
        TrackedOptionSelector::RowBuilder<std::optional<ContentRightsDeclaration>>(
            [](const std::optional<ContentRightsDeclaration> &option, bool isSelected,
               std::function<void()> select) -> QWidget * {
                auto *row = new ContentRightsOptionRow(*option, isSelected);
                QObject::connect(row, &PressablePanel::clicked, row, [select] { select(); });
                return row;
            }),
        this);
    layout->addWidget(m_selector);
}

QList<ContentRightsOptionRow *> TrackedContentRightsSelector::rows() const
{
    QList<ContentRightsOptionRow *> rows;
    for (QWidget *row : m_selector->rows())
        if (auto *option = qobject_cast<ContentRightsOptionRow *>(row))
            rows.append(option);
    return rows;
}

} // namespace tessaro::compliance
