/*
 * Turns the engine's account records into aligned text lists and adds up their amounts without
 * floating point. fromReply() copies the records, firstRenminbi() finds the default row, and
 * collectable() feeds the other rows of that currency to a DecimalSum. The sum is held as a
 * 128-bit integer and rounded once, in text3(), so no rounding error builds up between the
 * amounts.
 */
#include "Trade/View/FundsLists.h"

#include "Trade/DataProvider/TradeDataEngine.h"

namespace wt {

namespace {

constexpr int kFractionDigits = 18;
// An amount has at most 18 digits before the point; sums stay within 10^38 units, well
// inside 128 bits.
constexpr int kIntegerDigits = 18;

constexpr __int128 power10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

constexpr __int128 kScale = power10(kFractionDigits);
constexpr __int128 kLimit = power10(38);

} // namespace

FundsLists FundsLists::fromReply()
{
    FundsLists lists;
    // A missing field becomes an empty text instead of being skipped. Each record thus adds one
    // entry to all four lists, which lets size() count Array1017 alone.
    for (const FundsFlittingList& record : TradeDataEngine::Instance().ZJDB12093) {
        auto text = [](const std::string* value) { return value ? *value : std::string(); };
        lists.Array1017.push_back(text(record.get1017()));
        lists.Array1028.push_back(text(record.get1028()));
        lists.Array1078.push_back(text(record.get1078()));
        lists.Array1187.push_back(text(record.get1187()));
    }
    return lists;
}

std::optional<size_t> FundsLists::firstRenminbi() const
{
    for (size_t i = 0; i < Array1028.size(); ++i)
        if (Array1028[i] == "0")
            return i;
    return std::nullopt;
}

std::string FundsLists::label(size_t row) const
{
    return row < size() ? Array1187[row] + "(" + Array1017[row] + ")" : std::string();
}

std::optional<std::string> FundsLists::collectable(size_t row) const
{
    if (row >= size())
        return std::nullopt;
    // For rows of one currency holding "100.5", "20" and "3.25", collectable(0) gives "23.250":
    // the row's own funds stay where they are. One amount that cannot be added voids the whole
    // sum, as a partial one would mislead.
    DecimalSum sum;
    for (size_t k = 0; k < Array1028.size() && k < Array1078.size(); ++k)
        if (k != row && Array1028[k] == Array1028[row] && !sum.add(Array1078[k]))
            return std::nullopt;
    return sum.text3();
}

// Reading stops at the first character that does not belong to the number, so "1,234.5" counts as
// 1 and an empty text as 0. When it returns false the sum is unchanged.
bool DecimalSum::add(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    __int128 whole = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Leading zeros do not count against the room.
        if (whole == 0 && text[i] == '0')
            continue;
        if (++digits > kIntegerDigits)
            return false;
        whole = whole * 10 + (text[i] - '0');
    }
    __int128 fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (places < kFractionDigits) {
                fraction = fraction * 10 + (text[i] - '0');
                ++places;
            }
    // Pads the fraction to 18 places so that it is in units: ".5" gives 5 with one place, then
    // seventeen more factors of ten.
    for (; places < kFractionDigits; ++places)
        fraction *= 10;
    const __int128 units = whole * kScale + fraction;
    // Units stay below 10^36 and m_units within 10^38, so this addition cannot overflow before the
    // limit is checked.
    const __int128 next = m_units + (negative ? -units : units);
    if (next > kLimit || next < -kLimit)
        return false;
    m_units = next;
    return true;
}

std::string DecimalSum::text3() const
{
    // One step is a thousandth in units. For -1.2345 the magnitude plus half a step gives 1235
    // thousandths, written "-1.235". For -0.0004 it gives 0, and the sign is dropped to avoid
    // "-0.000".
    const __int128 step = power10(kFractionDigits - 3);
    const bool negative = m_units < 0;
    __int128 magnitude = negative ? -m_units : m_units;
    __int128 thousandths = (magnitude + step / 2) / step;
    const int fraction = int(thousandths % 1000);
    __int128 whole = thousandths / 1000;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    char tail[5] = { '.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0 };
    return (negative && thousandths != 0 ? "-" : "") + digits + tail;
}

} // namespace wt
