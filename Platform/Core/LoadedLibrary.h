#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace base {

// Opens a shared library by its file name when first needed (not at the program's start) and
// looks its functions up, prefix + name each: their addresses in the order named, or none at all
// when the library or one of them is missing, with why in error.
std::vector<void*> loadFunctions(const char* library, const char* prefix, std::initializer_list<const char*> names,
                                 std::string& error);

} // namespace base
