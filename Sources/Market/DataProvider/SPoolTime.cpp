/*
 * Writes a packed pool entry time as text in three layouts, picking the parts out with the
 * SPoolTime accessors and appending them in order to a FormatText.
 */
#include "Market/DataProvider/SPoolTime.h"

#include <charconv>

namespace {

void appendNumber(FormatText& out, int n)
{
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, n).ptr;
    out.append(std::string_view(s, size_t(end - s)));
}

void twoDigits(FormatText& out, int n)
{
    if (n <= 9)
        out.append("0");
    appendNumber(out, n);
}

} // namespace

FormatText SPoolTime::inPoolTime(int32_t t)
{
    FormatText text;
    twoDigits(text, month(t));
    text.append("/");
    twoDigits(text, day(t));
    text.append(" ");
    twoDigits(text, hour(t));
    text.append(":");
    twoDigits(text, minute(t));
    return text;
}

FormatText SPoolTime::date(int32_t t)
{
    FormatText text;
    // The year is not padded, month and day are: 5 March 2024 gives "20240305".
    appendNumber(text, year(t));
    twoDigits(text, month(t));
    twoDigits(text, day(t));
    return text;
}

FormatText SPoolTime::time(int32_t t)
{
    FormatText text;
    // The hour has no leading zero, so 9:30 gives "930", as the number 930 prints; inPoolTime
    // writes "09:30" for it.
    appendNumber(text, hour(t));
    twoDigits(text, minute(t));
    return text;
}
