#include "Foundation/Secret.h"

#include <cstring>

namespace fnd {

void wipe(std::string& secret)
{
    // Within the string's own room: resizing to its capacity moves nothing.
    secret.resize(secret.capacity());
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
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

} // namespace fnd
