#include "Encryption/Des/Des.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

// Arbitrary saved bytes through Ddes: byte 0 the length, byte 1 the capacity, the next ten the
// key, the rest the buffer. Whatever Ddes accepts, des must give back byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    const int length = static_cast<int8_t>(data[0]);
    const size_t capacity = data[1] % 80;
    const std::string_view key(reinterpret_cast<const char*>(data + 2), 10);
    std::vector<uint8_t> buffer(capacity);
    if (capacity > 0)  // an empty vector may hold no pointer at all
        std::memcpy(buffer.data(), data + 12, std::min(capacity, size - 12));
    const std::vector<uint8_t> saved = buffer;
    if (Ddes(buffer.data(), buffer.size(), key, length) != 0) {
        if (buffer != saved)
            __builtin_trap();
        return 0;
    }
    if (des(buffer.data(), buffer.size(), key, length) != 0 || buffer != saved)
        __builtin_trap();
    return 0;
}
