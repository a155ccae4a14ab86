#include "file_sort_option.h"

namespace tessaro {

QString rawValue(FileSortOption option)
{
    switch (option) {
    case FileSortOption::name: return QStringLiteral("Name");
    case FileSortOption::type: return QStringLiteral("Type");
    case FileSortOption::size: return QStringLiteral("Size");
    case FileSortOption::dateModified: return QStringLiteral("Date Modified");
    }
    return {};
}

std::optional<FileSortOption> fileSortOptionFromRawValue(const QString &raw)
{
    for (const FileSortOption option : allFileSortOptions()) {
        if (rawValue(option) == raw)
            return option;
    }
    return std::nullopt;
}

QList<FileSortOption> allFileSortOptions()
{
    return {FileSortOption::name, FileSortOption::type, FileSortOption::size, FileSortOption::dateModified};
}

} // namespace tessaro
