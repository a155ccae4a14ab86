#pragma once

#include <span>

namespace tessaro {

struct SymbolEntry {
    const char *name;
    const char *file;
};

// Every symbol name the application knows, sorted by name.
std::span<const SymbolEntry> symbolTable();

} // namespace tessaro
