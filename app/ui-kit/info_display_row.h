#pragma once

#include "panel_widget.h"

class QLabel;

namespace tessaro::kit {

// One labelled read-only value on a tinted rounded row. A value that says
// "Not provided" anywhere is drawn dimmed and italic.
class InfoDisplayRow : public PanelWidget {
    Q_OBJECT
public:
    InfoDisplayRow(const QString &label, const QString &value, const QString &icon, const QColor &iconColor,
                   bool showInfoIcon = false, QWidget *parent = nullptr);

    // Shows another value, drawn as the constructor draws one.
    void setValue(const QString &value);

    static bool isMissingValue(const QString &value);

private:
    QLabel *m_value = nullptr;
};

// The frame both display rows share: a row, 8 above and below, 12 at the sides.
void setUpDisplayRowFrame(PanelWidget *row);

} // namespace tessaro::kit
