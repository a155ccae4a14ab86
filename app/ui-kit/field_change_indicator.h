#pragma once

#include <QWidget>

namespace tessaro::kit {

// "Modified" beside a field whose value differs from its saved value; takes
// no space while the field is unchanged.
class FieldChangeIndicator : public QWidget {
    Q_OBJECT
public:
    explicit FieldChangeIndicator(bool isChanged, QWidget *parent = nullptr);

    void setChanged(bool isChanged);
    bool isChanged() const { return m_changed; }

private:
    bool m_changed;
};

} // namespace tessaro::kit
