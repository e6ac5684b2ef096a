/*
 * Holds the raw quote of one product and offers it as display texts and colours. The code and name
 * are returned as they are; the other string getters write into private cache strings, which is
 * why they are not const. reference() is the common base for changes and price colours, so
 * altering its rule alters them together.
 */
#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One row of a product list. It carries its own decimals; its reference is the previous
// settlement, or the previous close when there is none.
class ProductListItem {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t medain { 0 };  // decimals of the row's prices
    int16_t unit { 0 };
    int32_t newprice { 0 };
    int32_t lastclose { 0 };
    int32_t volume { 0 };
    int32_t highprice { 0 };
    int32_t lowprice { 0 };
    int32_t openprice { 0 };
    int32_t amount { 0 };
    int32_t settlement { 0 };
    int32_t ysettlement { 0 };
    int32_t position { 0 };
    int32_t yposition { 0 };

    // With ysettlement 3500 and lastclose 3480 this is 3500; with ysettlement 0 it is 3480. When
    // both are 0 the result is 0, which getZDString shows as "--".
    int32_t reference() const { return ysettlement != 0 ? ysettlement : lastclose; }

    const std::string& getProductCodeString() const { return code; }
    const gfx::Color* getProductCodeColror() const;
    const std::string& getProductNameString() const { return name; }
    const gfx::Color* getProductNameColor() const;
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    const std::string& getZDString();
    const gfx::Color* getZDColor() const;
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getDayDiffString();
    const gfx::Color* getDayDiffColor() const;
    const std::string& getVolumeString();
    const gfx::Color* getVolumeColor() const;
    const std::string& getPositionString();
    const gfx::Color* getPositionColor() const;
    const std::string& getSettlementString();
    const gfx::Color* getSettlementColor() const;
    const std::string& getOpenPriceString();
    const gfx::Color* getOpenPriceColor() const;
    const std::string& getHighPriceString();
    const gfx::Color* getHighPriceColor() const;
    const std::string& getLowPriceString();
    const gfx::Color* getLowPriceColor() const;
    const std::string& getYSettlementString();
    const gfx::Color* getYSettlementColor() const;

private:
    // One cache per formatted field. Returned references point in here, so they must not outlive
    // the row, and the next call of the same getter overwrites the text.
    std::string strnewprice, strzd, strzf, strdaydiff, strvolume, strposition, strsettlement, stropenprice,
        strhighprice, strlowprice, strysettlement;
};
