/*
 * Holds one quote as raw integers and offers a text and a colour for most of its figures. The
 * fields are public and filled from outside; nothing is computed when they change, so a getter
 * must be called again after an update. Changes and most price colours also need the reference,
 * which the getters fetch from outside the record.
 */
#pragma once

#include "Market/DataProvider/SecurityDynamicItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
// A declaration is enough here, since colours are only passed as pointers.
struct Color;
}

// The dynamic quote of the open product or futures security; its reference is the previous
// settlement of the static record the engine holds now.
class SecurityDynamic {
public:
    // Zero means no price yet: the change texts then show dashes.
    int32_t newprice { 0 };
    int32_t openprice { 0 };
    int32_t highprice { 0 };
    int32_t lowprice { 0 };
    // Includes sell; the buy volume is worked out from these two.
    int32_t volume { 0 };
    int32_t total { 0 };
    int32_t sell { 0 };     // inner volume
    int32_t curvol { 0 };
    int32_t avgprice { 0 };
    int32_t settlement { 0 };
    // Shown as it is and also compared with an earlier position for the day's difference.
    int32_t position { 0 };
    int32_t incstock { 0 };
    int32_t ratio { 0 };    // hundredths
    int32_t num { 0 };
    // The first half asks, the second half bids.
    std::vector<SecurityDynamicItem> buysellitems;

    // Text getters are not const because they store the text in the object, so one object must not
    // be asked from two threads at once. Colour getters change nothing.
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    const std::string& getNewPriceStringEx();
    const gfx::Color* getNewPriceColorEx() const;
    const std::string& getHighPriceString();
    const gfx::Color* getHighPriceColor() const;
    const std::string& getLowPriceString();
    const gfx::Color* getLowPriceColor() const;
    const std::string& getVolumeString();
    const gfx::Color* getVolumeColor() const;
    const std::string& getSellString();
    const gfx::Color* getSellColor() const;
    const std::string& getBuyString();
    const gfx::Color* getBuyColor() const;
    const std::string& getCurVolString();
    const gfx::Color* getCurVolColor() const;
    const std::string& getAvgPriceString();
    const gfx::Color* getAvgPriceColor() const;
    const std::string& getSettlementString();
    const gfx::Color* getSettlementColor() const;
    const std::string& getPositionString();
    const gfx::Color* getPositionColor() const;
    const std::string& getIncStockString();
    const gfx::Color* getIncStockColor() const;
    const std::string& getDayDiffString();
    const gfx::Color* getDayDiffColor() const;
    const std::string& getRatioString();
    const gfx::Color* getRatioColor() const;
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    const std::string& getZFStringEx();
    const gfx::Color* getZFColorEx() const;
    // Change without sign: the colour tells the direction; only the Ex form marks a rise.
    const std::string& getZDString();
    const gfx::Color* getZDColor() const;
    const std::string& getZDStringEx();
    const gfx::Color* getZDColorEx() const;
    const std::string& getZFFString();
    const gfx::Color* getZFFColor() const;

    int32_t getZFVal() const;

private:
    // One string per text getter, so asking for one text does not overwrite another still in use,
    // such as the plain and Ex forms side by side.
    std::string strnewprice, strnewpriceEx, strhighprice, strlowprice, strvolume, strsell, strbuy, strcurvol,
        stravgprice, strsettlement, strposition, strincstock, strdaydiff, strratio, strzf, strzfEx, strzd, strzdEx,
        strzff;
};
