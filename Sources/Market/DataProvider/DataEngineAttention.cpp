/*
 * Decodes the attention answers for the open stock and for its sector into the engine's fields.
 * Both parsers read into locals and assign the members only after readPoints accepts the list, so
 * a refused answer is logged and the trend held before stays whole. The two share one point
 * layout; the sector's answer puts a code and a name before it.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketWire.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"

#include <algorithm>

// The attention trends of the open stock (2960) and of its sector (2962).

using marketwire::available;

namespace {

// Three 32-bit values: date, attention and price.
constexpr size_t kPointSize = 12;
// The sector's code and name went through 256-byte buffers.
constexpr size_t kSectorTextMax = 255;

std::string sectorText(fnd::ByteReader& r)
{
    // Only the copy is shortened, at a UTF-8 character boundary; the reader has taken the string
    // as a whole, so the next field is read from its proper place.
    std::string_view text = r.strView();
    return std::string(text.substr(0, fnd::characterBoundary(text, kSectorTextMax, fnd::Charset::UTF8)));
}

// The points of a trend, or false when they run past the payload.
bool readPoints(fnd::ByteReader& r, std::vector<AttentionTrendListItem>& points)
{
    const int16_t n = r.i16();
    // Tested before the resize, so a count the payload cannot hold allocates nothing: 10 points
    // need 120 bytes behind the count. A zero or negative count passes and gives an empty list.
    if (!r.ok() || (n > 0 && size_t(n) * kPointSize > r.remaining()))
        return false;
    points.resize(size_t(std::max<int16_t>(n, 0)));
    for (AttentionTrendListItem& p : points) {
        p.date = r.i32();
        p.attention = r.i32();
        p.price = r.i32();
    }
    return r.ok();
}

} // namespace

void DataEngine::parseAttentionTrendStock(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    const int8_t bit = r.i8();
    const int16_t rank = r.i16();
    std::vector<AttentionTrendListItem> points;
    if (!readPoints(r, points)) {
        base::log::system("--忽略个股关注度趋势--");
        return;
    }
    base::log::system("--个股关注度趋势--");
    attenBitStock = bit;
    attenSortId = rank;
    stockAttentionTrendList = std::move(points);
}

void DataEngine::parseAttentionTrendPlate(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, available(length));
    std::string code = sectorText(r);
    std::string name = sectorText(r);
    const int8_t bit = r.i8();
    std::vector<AttentionTrendListItem> points;
    if (!readPoints(r, points)) {
        base::log::system("--忽略个股所属板块关注度趋势--");
        return;
    }
    base::log::system("--个股所属板块关注度趋势--");
    attentionPlantCode = std::move(code);
    attentionPlantName = std::move(name);
    attentionBit = bit;
    plantAttentionTrendList = std::move(points);
}
