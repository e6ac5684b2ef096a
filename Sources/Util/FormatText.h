/*
 * Keeps a short text in a fixed buffer and cuts what does not fit instead of failing. After each
 * change m_size is at most kCapacity and a terminator follows the text, so c_str() and view()
 * agree.
 */
#pragma once

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

// A formatted display value held in place: formatting never touches the heap.
class FormatText {
public:
    // Counted in bytes, without the terminator, for which m_text has one byte more.
    static constexpr size_t kCapacity = 95;

    FormatText() = default;
    FormatText(std::string_view text) { assign(text); }

    void assign(std::string_view text)
    {
        m_size = text.size() < kCapacity ? text.size() : kCapacity;
        if (m_size > 0)  // an empty view may carry no pointer at all
            std::memcpy(m_text, text.data(), m_size);
        m_text[m_size] = '\0';
    }
    void append(std::string_view text)
    {
        // Cannot wrap below zero, because m_size never exceeds kCapacity; a full text takes
        // nothing more.
        size_t n = text.size() < kCapacity - m_size ? text.size() : kCapacity - m_size;
        if (n > 0)
            std::memcpy(m_text + m_size, text.data(), n);
        m_size += n;
        m_text[m_size] = '\0';
    }
    void prepend(char c)
    {
        // A full text loses its last byte to make room: of 95 bytes 94 move up, and the size stays
        // 95.
        size_t n = m_size < kCapacity ? m_size : kCapacity - 1;
        // Source and target overlap, so memcpy would not do.
        std::memmove(m_text + 1, m_text, n);
        m_text[0] = c;
        m_size = n + 1;
        m_text[m_size] = '\0';
    }

    const char* c_str() const { return m_text; }
    const char* data() const { return m_text; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return { m_text, m_size }; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    bool operator==(std::string_view other) const { return view() == other; }
    bool operator==(const FormatText& other) const { return view() == other.view(); }
    friend std::ostream& operator<<(std::ostream& out, const FormatText& t) { return out << t.view(); }

private:
    char m_text[kCapacity + 1] { 0 };
    size_t m_size { 0 };
};
