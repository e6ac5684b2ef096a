#include "Foundation/Secret.h"

#include <algorithm>
#include <cstring>

namespace fnd {

void wipe(void* data, size_t size)
{
    if (data && size)
        explicit_bzero(data, size);
}

void wipe(std::string& secret)
{
    // Within the string's own room: resizing to its capacity moves nothing.
    secret.resize(secret.capacity());
    wipe(secret.data(), secret.size());
    secret.clear();
}

void wipe(SecretBytes& bytes)
{
    bytes.resize(bytes.capacity());
    wipe(bytes.data(), bytes.size());
    bytes.clear();
}

SecretText& SecretText::operator=(const SecretText& other)
{
    if (this != &other)
        assign(other.m_text);
    return *this;
}

void SecretText::assign(std::string_view text)
{
    // Wiped first: a longer text moves to new room and the old would be freed unwiped.
    wipe(m_text);
    m_text.assign(text);
}

void replaceWiping(std::string& text, size_t from, size_t length, std::string_view with)
{
    from = std::min(from, text.size());
    length = std::min(length, text.size() - from);
    const size_t oldSize = text.size();
    const size_t newSize = oldSize - length + with.size();
    if (newSize > text.capacity()) {
        std::string grown;
        grown.reserve(std::max(newSize, 2 * text.capacity()));
        grown.append(text, 0, from).append(with).append(text, from + length);
        wipe(text);
        text.swap(grown);
        return;
    }
    text.replace(from, length, with);
    if (newSize < oldSize) {
        text.resize(oldSize);
        wipe(text.data() + newSize, oldSize - newSize);
        text.resize(newSize);
    }
}

} // namespace fnd
