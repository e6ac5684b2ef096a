#pragma once

#include <string_view>

namespace testing_support {

// While it lives, every block given back to the C++ operator delete is searched for `secret`
// before it goes: a copy freed unwiped is counted here, where the heap could no longer be read.
// One at a time; the secret's own storage must outlive the watch (and is not freed under it).
class FreedBytesWatch {
public:
    explicit FreedBytesWatch(std::string_view secret);
    ~FreedBytesWatch();
    FreedBytesWatch(const FreedBytesWatch&) = delete;
    FreedBytesWatch& operator=(const FreedBytesWatch&) = delete;

    // Freed blocks that still held the secret so far.
    int found() const;
};

} // namespace testing_support
