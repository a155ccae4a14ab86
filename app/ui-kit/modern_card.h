#pragma once

#include "panel_widget.h"

namespace tessaro::kit {

// Title over a wrapping subtitle: the head of a ModernCard.
class ModernCardHeader : public QWidget {
    Q_OBJECT
public:
    ModernCardHeader(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
};

// A card with a head, a divider and the content, 24 apart, inset 24.
class ModernCard : public PanelWidget {
    Q_OBJECT
public:
    // Takes ownership of `content` (which may be null for an empty card).
    ModernCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *parent = nullptr);
};

} // namespace tessaro::kit
