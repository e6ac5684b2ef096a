/*
 * Holds the raw figures as public integers and offers a text and a colour getter for each. Nothing
 * is computed when a field is written, so whoever fills the item needs no further step before
 * reading the texts.
 */
#pragma once

#include <cstdint>
#include <string>

namespace gfx {
// Colours are only passed by pointer here, so a declaration is enough and the graphics header
// stays out.
struct Color;
}

// Capital-flow figures of the open stock. Its prices take the open security's decimals and are
// coloured against the previous close of the held dynamic quote.
class CapitalInfoItem {
public:
    int32_t sellcount { 0 };
    int32_t sellave { 0 };
    int32_t buycount { 0 };
    int32_t buyave { 0 };
    int32_t ddx { 0 };  // × 1000
    int32_t dc { 0 };   // buy orders less sell orders
    // These six are numbers of orders, shown with the unit "笔", unlike sellcount and buycount,
    // which are formatted as volumes.
    int32_t bigbig_buy { 0 }, bigbig_sell { 0 };
    int32_t big_buy { 0 }, big_sell { 0 };
    int32_t mid_buy { 0 }, mid_sell { 0 };

    const std::string& getSellCountString();
    const gfx::Color* getSellCountColor() const;
    const std::string& getBuyCountString();
    const gfx::Color* getBuyCountColor() const;
    const std::string& getSellAveString();
    const gfx::Color* getSellAveColor() const;
    const std::string& getBuyAveString();
    const gfx::Color* getBuyAveColor() const;
    const std::string& getDDXString();
    const gfx::Color* getDDXColor() const;
    const std::string& getDCString();
    const gfx::Color* getDCColor() const;
    const std::string& getBigBigBuyString();
    const gfx::Color* getBigBigBuyColor() const;
    const std::string& getBigBuyString();
    const gfx::Color* getBigBuyColor() const;
    const std::string& getMidBuyString();
    const gfx::Color* getMidBuyColor() const;
    const std::string& getBigBigSellString();
    const gfx::Color* getBigBigSellColor() const;
    const std::string& getBigSellString();
    const gfx::Color* getBigSellColor() const;
    const std::string& getMidSellString();
    const gfx::Color* getMidSellColor() const;

private:
    // One string per text getter; the getters write to them, which is why they are not const while
    // the colour getters are.
    std::string strsellcount, strbuycount, strsellave, strbuyave, strddx, strdc, strbigbig_buy, strbig_buy,
        strmid_buy, strbigbig_sell, strbig_sell, strmid_sell;
};
