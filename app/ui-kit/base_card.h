#pragma once

#include "panel_widget.h"

#include <initializer_list>

class QVBoxLayout;

namespace tessaro::kit {

// Any content as a card: stacked on the leading edge 20 apart, inset 24 (12
// in a card narrower than 400), on a rounded panel with a hairline outline
// and a faint shadow.
class BaseCard : public PanelWidget {
    Q_OBJECT
public:
    explicit BaseCard(QWidget *parent = nullptr);
    BaseCard(std::initializer_list<QWidget *> content, QWidget *parent = nullptr);

    void addContent(QWidget *widget);
    QVBoxLayout *contentLayout() const { return m_layout; }

private:
    QVBoxLayout *m_layout;
};

// The card switch: `content` inside a new BaseCard when `enabled`, else
// `content` itself, untouched. Returns the widget to put in the layout.
QWidget *baseCardStyle(QWidget *content, bool enabled);

} // namespace tessaro::kit
