#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Overwrites every byte the text's room holds (what a shorter text left there too) with a wipe
// the compiler keeps, and empties it: a password gone from use leaves nothing behind in memory.
void wipe(std::string& secret);

// A secret's text that every copy wipes as it goes (a copy held by a job on another thread too).
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string_view text) : m_text(text) {}
    SecretText(const SecretText&) = default;
    SecretText& operator=(const SecretText& other);
    ~SecretText() { wipe(m_text); }

    const std::string& text() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    void assign(std::string_view text);
    void clear() { wipe(m_text); }

private:
    std::string m_text;
};

} // namespace fnd
