/*
 * Supplies the market records with common rules for turning integers into prices, percentages,
 * times and colours. The percent functions settle the special cases first, then pass a ratio to
 * Util for the final text. Differences are taken in 64 bits throughout, so extreme inputs do not
 * overflow. securityPrice also depends on the security that Util reports at the call, so the same
 * value can read differently later.
 */
#include "Market/DataProvider/RecordFormat.h"

#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

FormatText RecordFormat::securityPrice(int32_t value)
{
    return Util::FormatPrice(value, Util::GetLenCount(Util::getSecurityType()), Util::getSecurityBit());
}

int32_t RecordFormat::difference(int32_t v, int32_t r)
{
    int64_t d = static_cast<int64_t>(v) - r;
    // For v 2000000000 and r -2000000000 the difference is 4000000000, which is held to
    // 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

namespace {

// (v - r) / r, 0 unless both are positive.
float changeRatio(int32_t v, int32_t r, bool magnitude)
{
    // Guards the division as well: a reference of 0 never reaches it.
    if (r < 1 || v < 1)
        return 0;
    int64_t d = static_cast<int64_t>(v) - r;
    if (magnitude)
        d = std::llabs(d);
    // For v 1050 and r 1000 this is 50 / 1000 = 0.05, a fraction and not yet a percentage.
    return static_cast<float>(d) / static_cast<float>(r);
}

} // namespace

FormatText RecordFormat::percentChange(int32_t v, int32_t r, bool plus, bool magnitude)
{
    // Tested before equality, so 0 against 0 gives "--" and not "0.00%".
    if (v == 0)
        return FormatText("--");
    if (v == r)
        return FormatText("0.00%");
    FormatText text = Util::FormatPerWithUnit(changeRatio(v, r, magnitude));
    // No reference gives "--" alone: a sign in front of it would read as a value.
    if (plus && v > r && text != "--")
        text.prepend('+');
    return text;
}

FormatText RecordFormat::percentChangeNoUnit(int32_t v, int32_t r, bool magnitude)
{
    if (v == 0)
        return FormatText("--");
    if (v == r)
        return FormatText("0.00");
    return Util::FormatPer(changeRatio(v, r, magnitude));
}

FormatText RecordFormat::change(int32_t v, int32_t r, int len, int dig, bool plus)
{
    if (v == 0)
        return FormatText("--");
    if (v == r)
        return FormatText("0.00");
    // The reference is not checked here: v 500 against r 0 gives a change of 500. Callers that may
    // lack a reference must test for it first.
    FormatText text = Util::FormatPrice(difference(v, r), len, dig);
    if (plus && v > r && text != "--")
        text.prepend('+');
    return text;
}

FormatText RecordFormat::amplitude(int32_t high, int32_t low)
{
    float ratio = 0;
    // Without a positive low the ratio stays 0, which avoids dividing by zero. High 1050 and low
    // 1000 give 0.05.
    if (low >= 1)
        ratio = static_cast<float>(std::llabs(static_cast<int64_t>(high) - low)) / static_cast<float>(low);
    return Util::FormatPer(ratio);
}

FormatText RecordFormat::share(int32_t tenThousandths)
{
    // 525 becomes 0.0525, the fraction that FormatPer takes.
    return Util::FormatPer(static_cast<float>(tenThousandths) / 10000.0f);
}

FormatText RecordFormat::hourMinute(int32_t hhmm)
{
    auto twoDigits = [](FormatText& out, int32_t n) {
        char s[16];
        auto end = std::to_chars(s, s + sizeof s, n).ptr;
        // One character means a single digit, which gets a leading zero.
        if (end - s == 1)
            out.append("0");
        out.append(std::string_view(s, static_cast<size_t>(end - s)));
    };
    FormatText text;
    // 935 splits into 9 and 35 and gives "09:35".
    twoDigits(text, hhmm / 100);
    text.append(":");
    twoDigits(text, hhmm % 100);
    return text;
}

const gfx::Color* RecordFormat::color(std::string_view key) { return ColorConstant::Instance().getColorWith(key); }

const gfx::Color* RecordFormat::exColorWithGray(int32_t v, int32_t r)
{
    // Settled before Util is asked, so a missing value and an unchanged one get the same grey.
    if (v == 0 || v == r)
        return ColorConstant::grayColor();
    return Util::getColorFromPriceEx(v, r);
}
