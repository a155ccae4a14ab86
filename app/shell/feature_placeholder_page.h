#pragma once

#include "sidebar_item.h"

#include <QWidget>

namespace tessaro {

// Stands in for a section whose screen is not part of this build yet: the
// section's symbol and title and a plain note saying so.
class FeaturePlaceholderPage final : public QWidget {
    Q_OBJECT
public:
    explicit FeaturePlaceholderPage(SidebarItem item, QWidget *parent = nullptr);

    SidebarItem item() const { return m_item; }

private:
    SidebarItem m_item;
};

} // namespace tessaro
