#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Tag=value texts of the trade wire: fields "tag=value" each followed by SOH (byte 1).

constexpr char kSOH = '\x01';

// Builds a text within a bound. A value holding SOH or NUL, or a text that would pass the
// bound, spoils the builder: such a text is never sent, not even cut short.
class TradeTextBuilder {
public:
    enum class Fault { None, BadValue, TooLong };

    // The text may hold at most capacity - 1 bytes (the builders' buffers keep a terminator).
    explicit TradeTextBuilder(size_t capacity = 1024);

    // "8=QEL1.0" SOH "21004=" and the number, without a trailing SOH.
    TradeTextBuilder& begin(int function, std::string_view protocol = "8=QEL1.0");
    // One SOH: ends the number field, or stands as an empty field.
    TradeTextBuilder& soh();
    // Already formed fields (a session head), checked only for NUL and length.
    TradeTextBuilder& raw(std::string_view fields);
    // tag=value SOH
    TradeTextBuilder& field(int tag, std::string_view value);

    // Spoils the text from outside (a session head that cannot be formed).
    void fail(Fault fault) { if (m_fault == Fault::None) m_fault = fault; }

    bool ok() const { return m_fault == Fault::None; }
    Fault fault() const { return m_fault; }
    const std::string& text() const { return m_text; }
    // Wipes what was built (texts carry passwords).
    void wipe();
    ~TradeTextBuilder() { wipe(); }

private:
    bool fits(size_t more);

    std::string m_text;
    size_t m_capacity;
    Fault m_fault { Fault::None };
};

// True when a value can stand in a field: no SOH, no NUL.
bool isFieldValue(std::string_view value);
// Well-formed UTF-8 (reply values are stored only as such).
bool isValidUtf8(std::string_view text);
// Overwrites a password or key before the string lets go of it, and empties it.
void wipeSecret(std::string& secret);

// A field's tag: the decimal number before its '=', -1 when the field has none.
int fieldTag(std::string_view field);
// The text after the field's '=' (empty without one).
std::string_view fieldValue(std::string_view field);

// Steps through the fields of a text separated by SOH, or by zero bytes once the dispatcher
// has processed it.
class TradeFieldCursor {
public:
    explicit TradeFieldCursor(std::string_view text) : m_text(text) {}
    bool next(std::string_view& field);
    bool atEnd() const { return m_at >= m_text.size(); }
    size_t offset() const { return m_at; }

private:
    std::string_view m_text;
    size_t m_at { 0 };
};

// The value of the first field that starts with tagText (such as "1207="), at a field start
// only and ended by an SOH; empty when there is none.
std::string_view findTagValue(std::string_view text, std::string_view tagText);
// The same for a numeric tag.
std::string_view findTagValue(std::string_view text, int tag);

// One field of a row, pointing into the reply text.
struct TradeField {
    int tag;
    std::string_view value;
};

// The rows of a list reply: every row's fields in reply order, one flat list.
struct TradeRows {
    std::vector<TradeField> fields;
    std::vector<uint32_t> rowStart;

    size_t size() const { return rowStart.size(); }
    std::span<const TradeField> row(size_t i) const;
    // The value of tag in row i (the last occurrence), empty when absent.
    std::string_view value(size_t i, int tag) const;
    void clear() { fields.clear(); rowStart.clear(); }
};

// Rows a reply may announce; more is a lying count.
constexpr int kMaxTradeRows = 1000;

// Paged layout ("1289=" total, "21000=" rows, rows of fields ended by 21003, 21001 ends the
// data). text starts at the first field after the function number. total is set only when the
// reply carries it. Announced rows absent from the text are empty rows. False when the reply
// does not have the layout (rows is then empty). Rows announced but absent are made up only to
// the requested count: a lying count does not become thousands of empty rows.
// How a list reply's rows differ from the plain paged layout.
struct TradeRowRules {
    bool countFirst { false }; // "21000=" opens the reply, no "1289=" total
    bool skip21000 { false };  // a 21000 field inside a row is not data
    bool endMarker { true };   // 21001 ends the data and drops its row
};
// The paged layout with those differences; count takes the "1289=" total, or the "21000=" count
// when it comes first.
bool readRows(std::string_view text, const TradeRowRules& rules, int& count, TradeRows& rows,
              int requested = kMaxTradeRows);
inline bool readPagedReply(std::string_view text, int& total, TradeRows& rows, int requested = kMaxTradeRows)
{
    return readRows(text, {}, total, rows, requested);
}

// Indexed layout (the row count at the seventh byte of the first field, each row opened by
// "21002=" and its index, ended by 21003). Reading stops at the first row marker out of order;
// the rows read so far stay.
bool readIndexedReply(std::string_view text, TradeRows& rows);
