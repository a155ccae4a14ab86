#pragma once

#include "pressable_panel.h"

class QLabel;

namespace tessaro::compliance {

class RadioMark;

// One selectable answer line of a yes/no question.
class ContentTypeOptionRow : public PressablePanel {
    Q_OBJECT
public:
    ContentTypeOptionRow(const QString &title, bool isSelected, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isSelected() const;
    void setSelected(bool selected);

private:
    QString m_title;
    RadioMark *m_mark;
};

} // namespace tessaro::compliance
