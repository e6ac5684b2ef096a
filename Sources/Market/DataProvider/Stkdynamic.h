/*
 * Holds one quote as raw integers and offers texts and colours for its figures. The fields are
 * public and filled from outside; the getters compute from them on demand, so a changed field
 * shows at the next call with nothing to invalidate. The average price and the outer volume have
 * no field of their own and are derived from the others.
 */
#pragma once

#include <cstdint>
#include <string>

namespace gfx {
// A forward declaration is enough, as colours are handed out only as pointers.
struct Color;
}

// The dynamic quote of the open stock; its previous close is the reference of every colour.
class Stkdynamic {
public:
    // Prices are integers scaled by the security's decimals: 1234 with two decimals is 12.34.
    int32_t newprice { 0 };
    int32_t vol { 0 };       // lots
    int32_t amount { 0 };    // units of 万
    int32_t high { 0 };
    int32_t low { 0 };
    int32_t open { 0 };
    int32_t lastclose { 0 };
    // Below 1, getHSString works with a ratio of 0.
    int32_t gb { 0 };
    int32_t wb { 0 };        // hundredths
    int32_t lb { 0 };        // volume ratio × 10000
    int32_t shindex { 0 }, shindexlast { 0 };
    int32_t szindex { 0 }, szindexlast { 0 };
    // Part of vol; the outer volume is vol less this.
    int32_t innervol { 0 };
    int32_t xs { 0 };

    // The text getters are not const because they write a string member; the text behind a
    // returned reference may change with the next call of the same getter.
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    const std::string& getNewPriceStringEx();
    const gfx::Color* getNewPriceColorEx() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;
    const std::string& getAmountString();
    const gfx::Color* getAmountColor() const;
    const std::string& getHighString();
    const gfx::Color* getHighColor() const;
    const std::string& getLowString();
    const gfx::Color* getLowColor() const;
    const std::string& getOpenString();
    const gfx::Color* getOpenColor() const;
    const std::string& getLastCloseString();
    const gfx::Color* getLastCloseColor() const;
    const std::string& getWBString();
    const gfx::Color* getWBColor() const;
    const std::string& getLBString();
    const gfx::Color* getLBColor() const;
    const std::string& getInnerVolString();
    const gfx::Color* getInnerVOlColor() const;
    const std::string& getOutVolString();
    const gfx::Color* getOutVolColor() const;
    const std::string& getXSString();
    const gfx::Color* getXSColor() const;
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getZFStringEx();
    const gfx::Color* getZFColorEx() const;
    const std::string& getZDString();
    const gfx::Color* getZDColor() const;
    const std::string& getZDStringEx();
    const gfx::Color* getZDColorEx() const;
    const std::string& getZFFString();
    const gfx::Color* getZFFColor() const;
    const std::string& getAvePriceString();
    const gfx::Color* getAvePriceColor() const;
    const std::string& getHSString();
    const gfx::Color* getHSColor() const;

    int32_t getZFVal() const;

private:
    // Average price per share; false when there is no volume to divide by.
    bool averagePrice(float& ave) const;

    // The plain and Ex forms have a string each, so asking for one does not overwrite the other.
    std::string strnewprice, strnewpriceEx, strvol, stramount, strhigh, strlow, stropen, strlastvalue,
        strwb, strlb, strinnervol, strxs, strzf, strzfEx, strzff, strzd, strzdEx, strave, strhs, stroutvol;
};
