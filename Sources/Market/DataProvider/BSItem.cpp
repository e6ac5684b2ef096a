/*
 * Unpacks the mark's bits and words them as an explanation. getBSString reads p1, s1 and bs, not
 * tag, so parsetag must run after tag is set.
 */
#include "Market/DataProvider/BSItem.h"

#include "Util/Util.h"

void BSItem::parsetag()
{
    // A tag of 5 (binary 101) gives p1 = 1, s1 = 0 and bs = 1, which getBSString words as "B点"
    // with a downward short-term trend.
    p1 = tag & 0x01;
    s1 = (tag >> 1) & 0x01;
    bs = (tag >> 2) & 0x01;
}

std::string BSItem::getBSString() const
{
    const FormatText priceUdd = Util::FormatPrice(udd, 6, bit);
    const FormatText priceUpp = Util::FormatPrice(upp, 6, bit);
    const FormatText priceLs = Util::FormatPrice(ls, 6, bit);
    const FormatText priceHs = Util::FormatPrice(hs, 6, bit);

    std::string signal = p1 ? "明收 < " + priceUdd.str() + " , 出现S点" : "明收 > " + priceUpp.str() + ", 出现B点";
    std::string shortTerm = s1 ? "明收 < " + priceLs.str() + ", 卖出机会" : "明收 > " + priceHs.str() + ", 买入机会";
    const char* state = p1 ? (bs ? "B点" : "持股") : (bs ? "S点" : "持币");
    const char* trend = s1 ? "向上" : "向下";
    std::string energy = "能量级别: " + Util::FormatDStr(static_cast<float>(d3) / 100.0f, 5, 2).str() + " 级";

    return std::string("BS点: ") + state + "," + signal + "\n 短线: " + trend + "," + shortTerm + "\n " + energy;
}
