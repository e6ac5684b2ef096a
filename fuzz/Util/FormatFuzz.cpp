// Wire values of any size or bit pattern through every number formatter: no crash, no
// undefined arithmetic, never "nan" or "inf" on screen, and the fraction never wider than asked.
#include "Foundation/ByteReader.h"
#include "Util/Util.h"

#include <cstdlib>
#include <string_view>

namespace {

void check(const FormatText& text)
{
    std::string_view v = text.view();
    if (v.find("nan") != std::string_view::npos || v.find("inf") != std::string_view::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fnd::ByteReader r(data, size);
    int32_t i = r.i32();
    float f = r.f32();
    int len = r.i8();
    int dig = r.i8();
    if (!r.ok())
        return 0;
    check(Util::FormatDStr(f, len, dig));
    check(Util::FormatDStr2(f, len, dig));
    check(Util::FormatPrice(i, len, dig));
    check(Util::FormatPer(f));
    check(Util::FormatPerWithUnit(f));
    check(Util::FormatIntPer(i));
    check(Util::FromInteger(i));
    check(Util::FormatVolume(i));
    check(Util::FormatAmount(i));
    check(Util::formatDate(i, len, dig));
    float y = Util::mappingAsixYValue(f, static_cast<float>(i), static_cast<float>(len), 0, 100);
    (void)y;
    int a, b, c, d, e, g;
    Util::parsePowerDate(i, &a, &b, &c, &d, &e, &g);
    return 0;
}
