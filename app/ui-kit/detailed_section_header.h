#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;

namespace tessaro::kit {

// The large header of a section frame: symbol on a tinted circle, a bold title
// over a secondary subtitle, inset 24 from both sides.
class DetailedSectionHeader : public QWidget {
    Q_OBJECT
public:
    DetailedSectionHeader(const QString &title, const QString &subtitle, const QString &icon, const QColor &iconColor,
                          QWidget *parent = nullptr);

    // A control of the section's own (an action on what it shows) at the
    // header's end, centred on the title and subtitle; the header takes it
    // over and is no taller for it than its texts.
    void addAccessory(QWidget *accessory);

private:
    QHBoxLayout *m_row;
};

} // namespace tessaro::kit
