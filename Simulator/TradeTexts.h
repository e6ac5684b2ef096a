#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::trade {

struct Field {
    int tag { 0 };
    std::string value;
};
using Row = std::vector<Field>;

// A request text as the client sends it: "8=QEL1.0" SOH "21004=" number SOH, maybe an empty
// field, the session head, then the function's fields ("8=CTRL1.0" heads the heartbeat alone).
// Fields are kept in order; an empty field is kept with tag 0. The one reader of a request's
// function: a text whose second field is not the function number, that names a function twice,
// carries a field that is not a tag written as digits without a leading zero, "=" and a value,
// or a head not its function's, is unreadable (function 0, no fields).
class Request {
public:
    static Request parse(const std::string& text);

    int function() const { return m_function; }
    bool readable() const { return m_function != 0; }
    bool has(int tag) const;
    // The first occurrence; empty when absent.
    const std::string& value(int tag) const;
    const std::vector<Field>& fields() const { return m_fields; }
    // The fields after the function number, without a leading empty field: whether the text
    // carries a session head (21010 first) or is a plain form.
    bool hasHead() const;
    // The field right after the function number (and the empty one, if any).
    int firstTag() const;

private:
    int m_function { 0 };
    std::vector<Field> m_fields;
};

// Reply texts in the layouts the client reads. Values lose any SOH or NUL they carry.
class Reply {
public:
    // The failure form: the request's own number, 21008 and 21009 right after it.
    static std::string failure(int function, int code, std::string_view text);
    // The answer to an unreadable request: 21008 and 21009 where the number would stand, as no
    // number can be named.
    static std::string unreadable();
    // Indexed layout under number function+1: "21000=" count, each row "21002=" i … "21003=",
    // then "21001=".
    static std::string indexed(int function, const std::vector<Row>& rows);
    // Paged layout: "1289=" total, "21000=" count, the rows, "21001=".
    static std::string paged(int function, size_t total, const std::vector<Row>& rows);
    // The paged layout of the page the request asks for (1206, 1277) out of every row.
    static std::string page(int function, const Request& request, const std::vector<Row>& all,
                            size_t defaultCount = 10);
    // Counted layout (no total): "21000=" count, the rows, "21001=".
    static std::string counted(int function, const std::vector<Row>& rows);

    // Rows that would take a text past this stay out (21000 tells how many came); the client
    // copies a reply into 10,240 bytes.
    static constexpr size_t kMaxText = 10000;

    static std::string head(int function);
    static void field(std::string& out, int tag, std::string_view value);
    // "21000=" count, the rows that fit, "21001=".
    static void rows(std::string& out, const std::vector<Row>& rows);
};

// Start row and row count of a paged request (1206, 1277): rows [start, start + count) of total.
struct Page {
    size_t start { 0 };
    size_t count { 10 };
    static constexpr size_t kMaxRows = 200;
    static Page of(const Request& request, size_t defaultCount = 10);
    template <class T>
    std::vector<T> slice(const std::vector<T>& all) const
    {
        if (start >= all.size())
            return {};
        size_t end = start + std::min(count, all.size() - start);
        return std::vector<T>(all.begin() + long(start), all.begin() + long(end));
    }
};

// Decimal texts: "12.34" with at most `decimals` fraction digits (trailing zeros beyond that are
// accepted). False for anything else, negatives included, or values past 10^15.
bool parseDecimal(std::string_view text, int decimals, int64_t& out);
std::string formatDecimal(int64_t value, int decimals);
// yyyymmdd, a plausible calendar date.
bool parseDate(std::string_view text, int32_t& out);

} // namespace sim::trade
