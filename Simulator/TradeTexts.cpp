#include "Simulator/TradeTexts.h"

#include "Simulator/TradeFunctions.h"

#include <algorithm>
#include <charconv>

namespace sim::trade {

namespace {

constexpr char kSoh = '\x01';
constexpr int kFunctionTag = 21004;

// A tag is written one way only: one to six digits without a leading zero, then "=". 0 for an
// empty field, the one field without a tag a text may carry; -1 for anything else ("021004=",
// "0021004=", " 21004=", "+21004=", text without "="), which no sender writes.
int tagOf(std::string_view field, size_t& equals)
{
    equals = 0;
    if (field.empty())
        return 0;
    equals = field.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals > 6 || field[0] == '0')
        return -1;
    int tag = 0;
    for (char c : field.substr(0, equals)) {
        if (c < '0' || c > '9')
            return -1;
        tag = tag * 10 + (c - '0');
    }
    return tag;
}

// Digits without a leading zero, as every sender writes a function number; 0 for anything else
// (a sign, a space, a letter), which from_chars alone would take for a negative number.
int numberOf(std::string_view text)
{
    int number = 0;
    if (text.empty() || text.size() > 9 || text[0] == '0'
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size() ? number : 0;
}

const std::string kEmpty;

} // namespace

Request Request::parse(const std::string& text)
{
    Request request;
    size_t at = 0;
    int index = 0;
    bool control = false;
    while (at < text.size()) {
        size_t soh = text.find(kSoh, at);
        size_t end = soh == std::string::npos ? text.size() : soh;
        std::string_view field(text.data() + at, end - at);
        size_t equals = 0;
        int tag = tagOf(field, equals);
        // Only the second field names the function; a text that names one anywhere else, or
        // writes a tag another way, could be read as two requests and is none.
        if (index == 0) {
            control = field == "8=CTRL1.0";
            if (field != "8=QEL1.0" && !control)
                return {};
        } else if (tag < 0 || (tag == kFunctionTag) != (index == 1)) {
            return {};
        }
        if (index == 1) {
            request.m_function = numberOf(field.substr(equals + 1));
            // The heartbeat's head is its own: under it any other function is no request.
            if (request.m_function == 0 || control != (request.m_function == fn::kHeartbeat))
                return {};
        } else if (index >= 2) {
            Field f;
            f.tag = tag;
            if (tag)
                f.value.assign(field.substr(equals + 1));
            request.m_fields.push_back(std::move(f));
        }
        ++index;
        if (soh == std::string::npos)
            break;
        at = soh + 1;
    }
    return request;
}

bool Request::has(int tag) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [tag](const Field& f) { return f.tag == tag; });
}

const std::string& Request::value(int tag) const
{
    for (const Field& f : m_fields)
        if (f.tag == tag)
            return f.value;
    return kEmpty;
}

int Request::firstTag() const
{
    for (const Field& f : m_fields)
        if (f.tag)
            return f.tag;
    return 0;
}

bool Request::hasHead() const
{
    return firstTag() == 21010;
}

std::string Reply::head(int function)
{
    return "8=QEL1.0\x01" "21004=" + std::to_string(function) + "\x01";
}

void Reply::field(std::string& out, int tag, std::string_view value)
{
    out += std::to_string(tag);
    out += '=';
    for (char c : value)
        out += (c == kSoh || c == '\0') ? ' ' : c;
    out += kSoh;
}

namespace {

// The rows that fit the text below the client's reply buffer, as text, and how many they are.
size_t rowsWithin(std::string& out, const std::vector<Row>& rows, size_t used)
{
    size_t count = 0;
    std::string text;
    for (const Row& row : rows) {
        std::string one;
        Reply::field(one, 21002, std::to_string(count));
        for (const Field& f : row)
            Reply::field(one, f.tag, f.value);
        Reply::field(one, 21003, "");
        if (used + text.size() + one.size() + 32 > Reply::kMaxText)
            break;
        text += one;
        ++count;
    }
    out += text;
    return count;
}

std::string withRows(std::string out, const std::vector<Row>& rows)
{
    std::string body;
    size_t count = rowsWithin(body, rows, out.size());
    Reply::field(out, 21000, std::to_string(count));
    out += body;
    // Also keeps the last 21003 readable: the client reads a field only with 8 bytes to go.
    Reply::field(out, 21001, "");
    return out;
}

} // namespace

void Reply::rows(std::string& out, const std::vector<Row>& rows)
{
    out = withRows(out, rows);
}

std::string Reply::failure(int function, int code, std::string_view text)
{
    std::string out = head(function);
    field(out, 21008, std::to_string(code));
    field(out, 21009, text);
    return out;
}

std::string Reply::unreadable()
{
    std::string out = "8=QEL1.0\x01";
    field(out, 21008, "-121");
    field(out, 21009, "请求格式有误");
    return out;
}

std::string Reply::indexed(int function, const std::vector<Row>& list)
{
    return withRows(head(fn::replyTo(function)), list);
}

std::string Reply::paged(int function, size_t total, const std::vector<Row>& list)
{
    std::string out = head(fn::replyTo(function));
    field(out, 1289, std::to_string(total));
    return withRows(out, list);
}

std::string Reply::page(int function, const Request& request, const std::vector<Row>& all, size_t defaultCount)
{
    return paged(function, all.size(), Page::of(request, defaultCount).slice(all));
}

std::string Reply::counted(int function, const std::vector<Row>& list)
{
    return withRows(head(fn::replyTo(function)), list);
}

Page Page::of(const Request& request, size_t defaultCount)
{
    Page page;
    page.count = defaultCount;
    int64_t v = 0;
    if (parseDecimal(request.value(1206), 0, v))
        page.start = size_t(std::min<int64_t>(v, 1000000));
    if (parseDecimal(request.value(1277), 0, v) && v > 0)
        page.count = size_t(std::min<int64_t>(v, int64_t(kMaxRows)));
    return page;
}

bool parseDecimal(std::string_view text, int decimals, int64_t& out)
{
    if (text.empty() || text.size() > 24)
        return false;
    int64_t whole = 0;
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool point = false;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digits = true;
        int d = c - '0';
        if (!point) {
            whole = whole * 10 + d;
            if (whole > 1000000000000000ll)
                return false;
        } else if (fractionDigits < decimals) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        } else if (d != 0) {
            return false;
        }
    }
    if (!digits)
        return false;
    for (; fractionDigits < decimals; ++fractionDigits)
        fraction *= 10;
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    out = whole * scale + fraction;
    return true;
}

std::string formatDecimal(int64_t value, int decimals)
{
    bool negative = value < 0;
    uint64_t v = negative ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    std::string out = negative ? "-" : "";
    out += std::to_string(v / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(v % scale);
        out += '.';
        out += std::string(size_t(decimals) - fraction.size(), '0') + fraction;
    }
    return out;
}

bool parseDate(std::string_view text, int32_t& out)
{
    int64_t v = 0;
    if (text.size() != 8 || !parseDecimal(text, 0, v))
        return false;
    int month = int(v / 100 % 100);
    int day = int(v % 100);
    if (v < 19000101 || v > 29991231 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    out = int32_t(v);
    return true;
}

} // namespace sim::trade
