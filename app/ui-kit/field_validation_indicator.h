#pragma once

#include <QWidget>

namespace tessaro::kit {

// A green check or an orange warning with a message, under a plain field.
// Draws nothing for a valid field unless asked to.
class FieldValidationIndicator : public QWidget {
    Q_OBJECT
public:
    FieldValidationIndicator(bool isValid, const QString &message, bool showWhenValid = false,
                             QWidget *parent = nullptr);

    bool isShown() const { return !m_isValid || m_showWhenValid; }
    bool isValid() const { return m_isValid; }
    QString symbolName() const;

private:
    bool m_isValid;
    bool m_showWhenValid;
};

} // namespace tessaro::kit
