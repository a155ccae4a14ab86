#pragma once

#include "content_rights_declaration.h"
#include "pressable_panel.h"

namespace tessaro::kit {
class SymbolView;
}
namespace tessaro::motion {
class HoverMotion;
class Tween;
}

namespace tessaro::compliance {

// One content rights answer to pick.
class ContentRightsOptionRow : public PressablePanel {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    ContentRightsOptionRow(ContentRightsDeclaration option, bool isSelected, QWidget *parent = nullptr);

    ContentRightsDeclaration option() const { return m_option; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    kit::SymbolView *mark() const { return m_mark; }

    // The painted row's scale about its centre: 1.01 while chosen or hovered.
    qreal scale() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Room beside the painted row for it to grow into.
    static constexpr int kGrowMargin = 4;

    void restyle();

    ContentRightsDeclaration m_option;
    bool m_selected = false;
    kit::SymbolView *m_mark;
    motion::HoverMotion *m_hover;
    motion::Tween *m_selection;
};

} // namespace tessaro::compliance
