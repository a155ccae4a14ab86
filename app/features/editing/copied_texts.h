#pragma once

#include "app_store_app.h"
#include "tracked_editable_field_row.h"

#include <optional>

namespace tessaro {

// The store texts a language added to the app starts with: App Store Connect
// creates its localizations with the primary language's texts.
enum class CopiedText {
    description,
    whatsNew,
    keywords,
    promotionalText,
    supportURL,
    marketingURL,
    appName,
    subtitle,
    privacyPolicyURL,
    privacyChoicesURL,
};

// What the app model holds of `text` in the app's primary language, for the
// current version; none when it holds nothing there.
std::optional<QString> primaryLanguageText(const AppStore::App &app, CopiedText text);

// The note of a field holding `text` in the current store language: while
// that language is not the primary one and the field reads exactly as the
// primary language's stored text, it says the text was copied and is still
// to be translated. An empty text is never taken for a copy. A field saved
// as such a copy keeps the note's room while the user types a translation.
kit::TrackedEditableFieldRow::Note copiedTextNote(const AppStore::AppPtr &app, CopiedText text);

// Asks the row's note again whenever the app's primary language or its
// stored texts may read differently; the row's own value changes ask by
// themselves.
void followCopiedText(kit::TrackedEditableFieldRow *row, const AppStore::AppPtr &app);

} // namespace tessaro
