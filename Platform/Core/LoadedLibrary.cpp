/*
 * Binds functions from a shared library at run time, all or nothing, so that a caller cannot end
 * up with a half-filled table.
 */
#include "Core/LoadedLibrary.h"

#include <dlfcn.h>

namespace base {

std::vector<void*> loadFunctions(const char* library, const char* prefix, std::initializer_list<const char*> names,
                                 std::string& error)
{
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = why ? why : std::string(library) + " not found";
        return {};
    }
    std::vector<void*> found;
    found.reserve(names.size());
    for (const char* name : names) {
        void* function = ::dlsym(handle, (std::string(prefix) + name).c_str());
        if (!function) {
            error = std::string(library) + " lacks " + prefix + name;
            return {};
        }
        found.push_back(function);
    }
    // The library is left open here, since these addresses hold only while it stays loaded.
    return found;
}

} // namespace base
