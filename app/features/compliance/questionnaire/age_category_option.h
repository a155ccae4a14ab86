#pragma once

#include "age_rating_questionnaire.h"
#include "pressable_panel.h"

namespace tessaro::compliance {

class RadioMark;

// One age category to choose, with its description.
class AgeCategoryOption : public PressablePanel {
    Q_OBJECT
public:
    AgeCategoryOption(AgeCategory category, bool isSelected, QWidget *parent = nullptr);

    AgeCategory category() const { return m_category; }
    bool isSelected() const;
    void setSelected(bool selected);

private:
    AgeCategory m_category;
    RadioMark *m_mark;
};

} // namespace tessaro::compliance
