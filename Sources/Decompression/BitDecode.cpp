/*
 * Checks at compile time that every entry of the six code tables has 1 to 5 code bits, as the
 * lookup sees only the next 5.
 */
#include "Decompression/BitDecode.h"

namespace {

constexpr bool fitsLookup(const CodeTable& table)
{
    for (int i = 0; i < table.size; ++i)
        if (table.entry[i].len == 0 || table.entry[i].len > CodeTable::kLookupBits
            || table.entry[i].code >= (1u << table.entry[i].len))
            return false;
    return true;
}

static_assert(fitsLookup(ZSpriceCode) && fitsLookup(ZSvolumeCode) && fitsLookup(KLineOpenpriceCode)
    && fitsLookup(KLinepriceCode) && fitsLookup(KLinevolCode) && fitsLookup(KLamountCode));

} // namespace
