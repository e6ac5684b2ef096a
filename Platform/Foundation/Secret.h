#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// Overwrites every byte the text's room holds (what a shorter text left there too) with a wipe
// the compiler keeps, and empties it: a password gone from use leaves nothing behind in memory.
void wipe(std::string& secret);
void wipe(void* data, size_t size);

// Room that is wiped before it goes back to the heap: a growing or moved vector leaves no copy.
template <typename T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept
    {
        wipe(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <typename U>
    bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};

// Bytes that may carry a password on their way out (requests, packets, send buffers).
using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

// Overwrites the whole room and empties it, keeping the room for the next use.
void wipe(SecretBytes& bytes);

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

// Replaces the bytes [from, from + length) of a text that holds a secret with `with`: room that
// must grow is taken anew and the old wiped before it is freed, and a shorter text leaves no
// bytes behind its end.
void replaceWiping(std::string& text, size_t from, size_t length, std::string_view with);

} // namespace fnd
