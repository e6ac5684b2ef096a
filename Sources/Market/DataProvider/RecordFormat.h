#pragma once

#include "Util/FormatText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gfx {
struct Color;
}

// The shared formatter-pair rules of the market records: security prices, percent change,
// change, clock times and the colour rules, plus the text cache every formatter fills.
class RecordFormat {
public:
    RecordFormat() = delete;

    // A price of the open security: its decimals and type-dependent width, read now.
    static FormatText securityPrice(int32_t value);
    // Percent change of v against r: "--" for v 0, "0.00%" when equal; "+" in front of a rise
    // when plus is set. With magnitude the difference loses its sign.
    static FormatText percentChange(int32_t v, int32_t r, bool plus, bool magnitude = false);
    // The same percent change without "%": "--" for v 0, "0.00" when equal.
    static FormatText percentChangeNoUnit(int32_t v, int32_t r, bool magnitude = false);
    // Change of v against r as a price: "--" for v 0, "0.00" when equal; "+" for a rise when plus.
    static FormatText change(int32_t v, int32_t r, int len, int dig, bool plus);
    // Amplitude |high - low| / low without "%"; 0 when there is no low.
    static FormatText amplitude(int32_t high, int32_t low);
    // A ratio the wire gives in ten-thousandths, as a percent without "%".
    static FormatText share(int32_t tenThousandths);
    // An HHMM time as two-digit hours, ":" and two-digit minutes.
    static FormatText hourMinute(int32_t hhmm);

    // v - r without overflow, held to the 32-bit range.
    static int32_t difference(int32_t v, int32_t r);

    static const gfx::Color* color(std::string_view key);
    // The Ex rule, grey when v is 0 or equals the reference.
    static const gfx::Color* exColorWithGray(int32_t v, int32_t r);

    // Replaces the cached text; reuses the string's storage.
    static const std::string& keep(std::string& cache, const FormatText& text)
    {
        cache.assign(text.data(), text.size());
        return cache;
    }
};
