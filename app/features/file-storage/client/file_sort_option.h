#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// The sort keys of the file list, in the order the sort menu offers them.
enum class FileSortOption { name, type, size, dateModified };

// "Name", "Type", "Size", "Date Modified": the label and the stored form.
QString rawValue(FileSortOption option);
// Exactly one of the four labels (case-sensitive); anything else gives none.
std::optional<FileSortOption> fileSortOptionFromRawValue(const QString &raw);
QList<FileSortOption> allFileSortOptions();

} // namespace tessaro
