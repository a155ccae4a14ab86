#pragma once

#include "content_rights_declaration.h"
#include "pressable_panel.h"

namespace tessaro::kit {
class SymbolView;
}

namespace tessaro::compliance {

// One content rights answer to pick.
class ContentRightsOptionRow : public PressablePanel {
    Q_OBJECT
public:
    ContentRightsOptionRow(ContentRightsDeclaration option, bool isSelected, QWidget *parent = nullptr);

    ContentRightsDeclaration option() const { return m_option; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    kit::SymbolView *mark() const { return m_mark; }

private:
    void restyle();

    ContentRightsDeclaration m_option;
    bool m_selected = false;
    kit::SymbolView *m_mark;
};

} // namespace tessaro::compliance
