#pragma once

#include "field_style.h"

#include <QWidget>

namespace tessaro::kit {

// The rounded background of a tracked field's input: fill and border follow
// the field's result and focus.
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    explicit FieldFrame(QWidget *parent = nullptr);

    void setFieldStyle(const FieldStyle &style);
    const FieldStyle &fieldStyle() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FieldStyle m_style;
};

} // namespace tessaro::kit
