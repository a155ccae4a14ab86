#pragma once

#include "api_key_profile.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tessaro {

class PillButton;

// Whether the application has an active key: the connected card with the
// key's masked identifiers, or the not-connected state with a button to add
// the first key.
class ConnectionStatusSection : public QWidget {
    Q_OBJECT
public:
    ConnectionStatusSection(const std::optional<APIKeyProfile> &activeKey, std::function<void()> onAddFirstKey,
                            QWidget *parent = nullptr);

    bool isConnected() const { return m_connected; }
    QString headline() const;
    // Null while connected.
    PillButton *addFirstKeyButton() const { return m_addFirstKey; }

private:
    bool m_connected;
    QLabel *m_headline = nullptr;
    PillButton *m_addFirstKey = nullptr;
};

} // namespace tessaro
