#include "app_store_section_container.h"

#include "field_place.h"
#include "trackable_entity.h"

#include <QVBoxLayout>

namespace tessaro {

AppStoreSectionContainer::AppStoreSectionContainer(const QList<AppStoreSectionPtr> &sections, bool overrideCanEdit,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_sections(sections)
    , m_canEdit(overrideCanEdit)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    for (const AppStoreSectionPtr &section : m_sections) {
        if (!section || !section->isVisible())
            continue;
        QWidget *view = section->makeView(m_canEdit);
        if (!view)
            continue;
        view->setObjectName(QStringLiteral("section-") + section->id());
        // An issue about a field without a control of its own leads here.
        if (const auto entity = section->entity()) {
            QStringList names;
            for (const vantro::TrackableEntity::NamedField &field : entity->registeredFields())
                names.append(field.name);
            kit::markSectionFields(view, names);
        }
        layout->addWidget(view);
        m_views.append({section->id(), view});
    }
}

QWidget *AppStoreSectionContainer::viewOf(const QString &sectionId) const
{
    for (const auto &[id, view] : m_views) {
        if (id == sectionId)
            return view;
    }
    return nullptr;
}

} // namespace tessaro
