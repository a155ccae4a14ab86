#pragma once

#include "symbol_view.h"

namespace tessaro::compliance {

// The questionnaire's radio mark: a blue "checkmark.circle.fill" when
// chosen, else a "circle" in the secondary colour; 18 points.
class RadioMark : public kit::SymbolView {
    Q_OBJECT
public:
    explicit RadioMark(bool selected = false, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    bool m_selected = false;
};

} // namespace tessaro::compliance
