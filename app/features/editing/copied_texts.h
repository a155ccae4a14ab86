#pragma once

#include "app_store_app.h"
#include "tracked_editable_field_row.h"

#include <optional>

namespace tessaro {

// The store texts a translator changes in a language added to the app, which
// starts with a copy of the primary language's texts. The links are copied
// too, but they are meant to read the same in every language: a copied link
// is no text still to translate, so none is listed here.
enum class CopiedText {
    description,
    whatsNew,
    keywords,
    promotionalText,
    appName,
    subtitle,
};

// The note of a field holding `text` in the current store language: while
// that language is one the user added and the field reads exactly as the
// text it was copied from, it says the text was copied and is still to be
// translated. A language that had texts of its own never shows it, the
// source of a copy among them, even once the copy is made primary. An empty text is never taken for a copy. A field saved
// as such a copy keeps the note's room while the user types a translation.
kit::TrackedEditableFieldRow::Note copiedTextNote(const AppStore::AppPtr &app, CopiedText text);

// Asks the row's note again whenever the app's primary language or its
// stored texts may read differently; the row's own value changes ask by
// themselves.
void followCopiedText(kit::TrackedEditableFieldRow *row, const AppStore::AppPtr &app);

} // namespace tessaro
