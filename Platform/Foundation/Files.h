#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Whole-file reads and atomic replacement, for settings and saved data in the documents folder.

// nullopt for a missing or unreadable file, or one larger than maxBytes.
std::optional<std::string> readData(const std::string& path, size_t maxBytes = 64u << 20);

// Writes a temporary file beside path, flushes it to disk and renames it over path, so a reader
// sees the old content or the new, never a mix; on any failure the old file is left as it was
// and false comes back. New files get mode 0600.
bool writeData(const std::string& path, std::string_view bytes);

// Like writeData, but never replaces an existing file: false when path already exists.
bool createData(const std::string& path, std::string_view bytes);

} // namespace fnd
