/*
 * Forms outgoing tag=value texts and takes replies apart. The builder checks each piece before
 * appending it and keeps its first fault, so callers can chain calls and test the result once. On
 * the reading side a cursor yields single fields, and the two row readers gather them into one
 * flat list with the start of each row. Nothing is copied while reading: fields and values are
 * views, so the reply text must outlive them unchanged.
 */
#include "Trade/DataProvider/TradeText.h"

#include "Foundation/Secret.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <strings.h>

namespace {

bool isSeparator(char c)
{
    return c == kSOH || c == '\0';
}

// A decimal number at the start of text; 0 when there is none.
int leadingNumber(std::string_view text)
{
    // from_chars leaves the value alone when it finds no digits or the number overflows, so both
    // cases read as 0.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value < 0 ? 0 : value;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

void wipeSecret(std::string& secret)
{
    fnd::wipe(secret);
}

TradeTextBuilder::TradeTextBuilder(size_t capacity)
    : m_capacity(capacity)
{
    // Reserving the whole bound means appending never reallocates, which would leave an earlier
    // copy of a password in freed memory, out of reach of wipe().
    m_text.reserve(capacity);
}

bool TradeTextBuilder::fits(size_t more)
{
    // After a fault even a short piece is refused; otherwise later fields could follow a gap where
    // one was dropped.
    if (m_fault != Fault::None)
        return false;
    // The extra byte is the terminator's: a capacity of 1024 takes 1023 bytes of text and refuses
    // the next.
    if (m_text.size() + more + 1 > m_capacity) {
        m_fault = Fault::TooLong;
        return false;
    }
    return true;
}

TradeTextBuilder& TradeTextBuilder::begin(int function, std::string_view protocol)
{
    char number[16];
    auto [end, error] = std::to_chars(number, number + sizeof number, function);
    (void)error;
    std::string_view digits(number, size_t(end - number));
    // The 6 is the length of "21004="; the pieces are measured together, so the opening goes in
    // whole or not at all.
    if (fits(protocol.size() + 1 + 6 + digits.size())) {
        m_text.append(protocol);
        m_text.push_back(kSOH);
        m_text.append("21004=");
        m_text.append(digits);
    }
    return *this;
}

TradeTextBuilder& TradeTextBuilder::soh()
{
    if (fits(1))
        m_text.push_back(kSOH);
    return *this;
}

TradeTextBuilder& TradeTextBuilder::raw(std::string_view fields)
{
    if (fields.find('\0') != std::string_view::npos) {
        if (m_fault == Fault::None)
            m_fault = Fault::BadValue;
        return *this;
    }
    if (fits(fields.size()))
        m_text.append(fields);
    return *this;
}

TradeTextBuilder& TradeTextBuilder::field(int tag, std::string_view value)
{
    if (!isFieldValue(value)) {
        if (m_fault == Fault::None)
            m_fault = Fault::BadValue;
        return *this;
    }
    char number[16];
    auto [end, error] = std::to_chars(number, number + sizeof number, tag);
    (void)error;
    size_t digits = size_t(end - number);
    // Counts the '=' and the closing SOH too: tag 1205 with value "10" needs 4 + 1 + 2 + 1 = 8
    // bytes.
    if (fits(digits + 1 + value.size() + 1)) {
        m_text.append(number, digits);
        m_text.push_back('=');
        m_text.append(value);
        m_text.push_back(kSOH);
    }
    return *this;
}

void TradeTextBuilder::wipe()
{
    if (!m_text.empty())
        explicit_bzero(m_text.data(), m_text.size());
    m_text.clear();
}

bool isFieldValue(std::string_view value)
{
    return value.find(kSOH) == std::string_view::npos && value.find('\0') == std::string_view::npos;
}

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto c = uint8_t(text[i]);
        // The lead byte tells how many continuation bytes follow, 0 to 3; 9 marks a byte that
        // cannot open a character. 0xE2, for example, calls for two more.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        // Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, so they are refused. The
        // last test keeps the loop below from reading past a character cut off at the end of the
        // text.
        if (extra == 9 || (extra == 1 && c < 0xC2) || i + extra >= text.size() + (extra ? 0 : 1))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

int fieldTag(std::string_view field)
{
    size_t i = 0;
    int tag = 0;
    // Nine digits at most, so the tag cannot overflow an int; a tenth digit stands where '=' is
    // expected and gives -1.
    while (i < field.size() && i < 9 && field[i] >= '0' && field[i] <= '9')
        tag = tag * 10 + (field[i++] - '0');
    if (i == 0 || i >= field.size() || field[i] != '=')
        return -1;
    return tag;
}

std::string_view fieldValue(std::string_view field)
{
    size_t equals = field.find('=');
    return equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
}

bool TradeFieldCursor::next(std::string_view& field)
{
    if (m_at >= m_text.size())
        return false;
    size_t end = m_at;
    while (end < m_text.size() && !isSeparator(m_text[end]))
        ++end;
    field = m_text.substr(m_at, end - m_at);
    // Steps over one separator only, so two in a row yield an empty field between them, while one
    // at the very end yields nothing more.
    m_at = end < m_text.size() ? end + 1 : end;
    return true;
}

std::string_view findTagValue(std::string_view text, std::string_view tagText)
{
    size_t at = 0;
    while (at < text.size()) {
        // Only SOH separates here, unlike in the cursor, and a last field without its SOH is not
        // matched, as its value may be cut short.
        size_t end = text.find(kSOH, at);
        if (end == std::string_view::npos)
            return {};
        if (startsWith(text.substr(at, end - at), tagText))
            return text.substr(at + tagText.size(), end - at - tagText.size());
        at = end + 1;
    }
    return {};
}

std::string_view findTagValue(std::string_view text, int tag)
{
    char tagText[16];
    auto [end, error] = std::to_chars(tagText, tagText + sizeof tagText - 1, tag);
    (void)error;
    *end = '=';
    // The '=' is part of the prefix, so looking for 1207 does not match a field of tag 12070.
    return findTagValue(text, std::string_view(tagText, size_t(end - tagText) + 1));
}

std::span<const TradeField> TradeRows::row(size_t i) const
{
    if (i >= rowStart.size())
        return {};
    size_t from = rowStart[i];
    // A row ends where the next begins, the last one at the end of the list. With starts 0, 3, 3
    // and five fields, the rows have 3, 0 and 2 fields.
    size_t to = i + 1 < rowStart.size() ? rowStart[i + 1] : fields.size();
    return std::span<const TradeField>(fields.data() + from, to - from);
}

std::string_view TradeRows::value(size_t i, int tag) const
{
    std::string_view found;
    for (const TradeField& f : row(i))
        if (f.tag == tag)
            found = f.value;
    return found;
}

bool readRows(std::string_view text, const TradeRowRules& rules, int& count, TradeRows& rows, int requested)
{
    rows.clear();
    TradeFieldCursor cursor(text);
    std::string_view field;
    // A count or total below zero is a lie: no rows.
    auto leadingCount = [](std::string_view f) { return std::max(0, leadingNumber(fieldValue(f))); };
    if (rules.countFirst) {
        if (text.size() <= 7 || !startsWith(text, "21000=") || !cursor.next(field))
            return false;
        count = leadingCount(field);
    } else {
        if (text.size() <= 6 || !startsWith(text, "1289=") || !cursor.next(field))
            return false;
        count = leadingCount(field);
        if (text.size() - cursor.offset() <= 7 || !cursor.next(field) || !startsWith(field, "21000="))
            return false;
    }
    // In both layouts field now holds the "21000=" field. Only the number of rows read is capped;
    // count keeps what the reply said.
    const int announced = std::min(leadingCount(field), kMaxTradeRows);

    bool endOfData = false;
    for (int i = 0; i < announced && !endOfData; ++i) {
        // Rows present in the text are read even past the requested count. If 50 are announced, 3
        // present and 10 requested, the result is 10 rows, the last 7 empty.
        if (cursor.atEnd() && i >= requested)
            break;
        size_t first = rows.fields.size();
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            if (tag < 0 || tag == 21002 || (tag == 21000 && rules.skip21000))
                continue;
            if (tag == 21001) {
                // The rest of this row is still stepped through, up to its 21003, but no longer
                // stored.
                if (rules.endMarker)
                    endOfData = true;
                continue;
            }
            if (!endOfData)
                rows.fields.push_back({ tag, fieldValue(field) });
        }
        if (endOfData)
            rows.fields.resize(first);
        else
            rows.rowStart.push_back(uint32_t(first));
    }
    return true;
}

bool readIndexedReply(std::string_view text, TradeRows& rows)
{
    rows.clear();
    TradeFieldCursor cursor(text);
    std::string_view field;
    if (text.size() <= 7 || !cursor.next(field) || field.size() < 7)
        return false;
    // The first six bytes are skipped unchecked: "21000=12" announces 12 rows.
    int announced = leadingNumber(field.substr(6));
    if (announced > kMaxTradeRows)
        announced = kMaxTradeRows;

    for (int i = 0; i < announced; ++i) {
        char marker[24] = "21002=";
        auto [end, error] = std::to_chars(marker + 6, marker + sizeof marker, i);
        (void)error;
        // The marker is compared as text, counting from 0, so the second row must open with
        // exactly "21002=1". Rows that are missing are not made up here, unlike in readRows.
        if (!cursor.next(field) || field != std::string_view(marker, size_t(end - marker)))
            break;
        rows.rowStart.push_back(uint32_t(rows.fields.size()));
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            if (tag < 0 || tag == 21001 || tag == 21002)
                continue;
            rows.fields.push_back({ tag, fieldValue(field) });
        }
    }
    return true;
}
