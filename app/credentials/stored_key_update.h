#pragma once

#include "api_key_profile.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tessaro {

// A key added again (typed in the key settings or imported on the welcome)
// that is stored already: the stored profile with what was typed, and the
// question that offers it.
struct StoredKeyUpdate {
    APIKeyProfile stored;
    // The stored profile with the typed values: its id, place in the list and
    // whether it is active stay. The check of what was typed goes with it.
    APIKeyProfile replacement;
    QString question;
};

// Nothing when what was typed is what is stored. `nameTyped`: whether the
// typed profile's name is the user's (the welcome names a key itself).
std::optional<StoredKeyUpdate> storedKeyUpdate(const APIKeyProfile &stored, const APIKeyProfile &typed, bool nameTyped);

// Asks, window-modal over `parent`, whether to update the stored key or keep
// its values; `decide` learns the answer once (true: update).
void askToUpdateStoredKey(QWidget *parent, const StoredKeyUpdate &update, std::function<void(bool)> decide);

} // namespace tessaro
