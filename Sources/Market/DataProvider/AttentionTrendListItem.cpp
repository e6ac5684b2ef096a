/*
 * Turns the raw integers of one trend day into display text, formatting afresh on each call and
 * passing the result with the item's own string to RF::keep. Price text and colour also depend on
 * what the engine holds at the time of the call, so they can change while the item does not.
 */
#include "Market/DataProvider/AttentionTrendListItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <charconv>

using RF = RecordFormat;

const std::string& AttentionTrendListItem::getDateString()
{
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, date).ptr;
    std::string_view text(s, size_t(end - s));
    if (text.size() < 8)
        return RF::keep(strDate, FormatText("--"));
    // For 20240315 this leaves "0315", which becomes "03/15".
    std::string_view md = text.substr(4);
    FormatText out(md.substr(0, 2));
    out.append("/");
    out.append(md.substr(md.size() - 2));
    return RF::keep(strDate, out);
}

const std::string& AttentionTrendListItem::getAttentionString()
{
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, attention).ptr;
    return RF::keep(strAttention, FormatText(std::string_view(s, size_t(end - s))));
}

const std::string& AttentionTrendListItem::getPriceString()
{
    return RF::keep(strPrice, Util::FormatPrice(price, 10, DataEngine::Instance().attenBitStock));
}

const gfx::Color* AttentionTrendListItem::getPriceColor() const
{
    // The quote may be absent, so it is tested before its previous close is read.
    const Stkdynamic* quote = DataEngine::Instance().stk_dynamic.get();
    if (!quote || price == quote->lastclose)
        return ColorConstant::blackColor();
    return price > quote->lastclose ? RF::color("clrRise") : RF::color("clrFall");
}
