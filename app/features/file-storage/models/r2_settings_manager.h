#pragma once

#include "r2_manager.h"

#include <QObject>

namespace tessaro {

// What the storage settings screen holds beside it: the one shared settings model.
class R2SettingsManager : public QObject {
    Q_OBJECT
public:
    explicit R2SettingsManager(R2Manager &sharedManager, QObject *parent = nullptr)
        : QObject(parent)
        , m_sharedManager(sharedManager)
    {
    }

    R2Manager &sharedManager() const { return m_sharedManager; }

private:
    R2Manager &m_sharedManager;
};

} // namespace tessaro
