#pragma once

namespace base {

// The one implementation of an interface that a higher layer installs at launch, and the
// fallback the lower layers get before that (or after it is gone).
template <class Interface, class Fallback>
class Installed {
public:
    static void install(Interface* installed) { s_installed = installed; }
    static Interface& current()
    {
        static Fallback fallback;
        return s_installed ? *s_installed : fallback;
    }

private:
    static inline Interface* s_installed = nullptr;
};

} // namespace base
