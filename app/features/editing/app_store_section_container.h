#pragma once

#include "app_store_section.h"

#include <QList>
#include <QWidget>

namespace tessaro {

// The sections one below the other, 24 apart, in the order of the list it is
// given (the section list sorts them). Invisible sections take no room.
class AppStoreSectionContainer final : public QWidget {
    Q_OBJECT
public:
    AppStoreSectionContainer(const QList<AppStoreSectionPtr> &sections, bool overrideCanEdit,
                             QWidget *parent = nullptr);

    QList<AppStoreSectionPtr> sections() const { return m_sections; }
    bool overrideCanEdit() const { return m_canEdit; }
    // The view of the section with that id; null when it is hidden or absent.
    QWidget *viewOf(const QString &sectionId) const;

private:
    QList<AppStoreSectionPtr> m_sections;
    bool m_canEdit;
    QList<QPair<QString, QWidget *>> m_views;
};

} // namespace tessaro
