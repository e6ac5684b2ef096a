#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One row of a quote list with row id 200 or less: ranking, sector ranking (105), stage and DDE
// lists, history (106) and watch list (107). Prices carry the row's own bit decimals and are
// shown 8 wide; the field mask of the answer decides which optional fields are filled.
class StockList {
public:
    std::string code;
    std::string name;
    int32_t market { 0 };
    int32_t bit { 0 };
    int32_t nType { 0 };
    int32_t lastcloseprice { 0 };
    int32_t openprice { 0 };
    int32_t newprice { 0 };
    int32_t highprice { 0 };
    int32_t lowprice { 0 };
    int32_t amount { 0 };       // in 万
    int16_t pid { 0 };          // sector rows: row id of the member list
    int16_t unit { 0 };         // bit 0
    int32_t vol { 0 };          // bit 0, lots
    int32_t sellvol { 0 };      // bit 1
    int32_t xs { 0 };           // bit 2
    int16_t ratio { 0 };        // bit 3, hundredths
    int16_t hs { 0 };           // bit 4, hundredths of a percent
    int16_t speedUp { 0 };      // bit 5
    int16_t wb { 0 };           // bit 6
    int16_t bulletinNum { 0 };  // bit 7
    // bit 8, hundredths; the wire's 32 bits are kept, so a ratio above 327.67 stays right.
    int32_t syRatio { 0 };
    int32_t sjRatio { 0 };
    int32_t sellone { 0 };      // bit 9
    int32_t buyone { 0 };
    int32_t zf7day { 0 };       // bit 10
    int32_t hs7day { 0 };
    int32_t zf30day { 0 };
    int32_t hs30day { 0 };
    int16_t ddx { 0 };          // bit 11, thousandths
    int16_t ddy { 0 };
    int32_t ddz { 0 };
    int32_t ddx60 { 0 };
    int32_t ddy60 { 0 };
    int16_t ddxRedDayNum { 0 };
    int16_t ddxRedNum { 0 };

    const std::string& getStockCodeString() const { return code; }
    const gfx::Color* getStockCodeColor() const;
    const std::string& getStockNameString() const { return name; }
    const gfx::Color* getStockNameColor() const;
    const std::string& getNewPriceString();
    const gfx::Color* getNewPriceColor() const;
    // Signed percent change against the previous close.
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    // Change as a magnitude: the colour tells the direction.
    const std::string& getZDString();
    const gfx::Color* getZDColor() const;
    const std::string& getLastClosePriceString();
    const gfx::Color* getLastClosePriceColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;
    const std::string& getAmountString();
    const gfx::Color* getAmountColor() const;
    const std::string& getHighPriceString();
    const gfx::Color* getHighColor() const;
    const std::string& getLowPriceString();
    const gfx::Color* getLowPriceColor() const;
    // Amplitude over the day's low.
    const std::string& getZFFString();
    const gfx::Color* getZFFColor() const;
    const std::string& getSpeedUpString();
    const gfx::Color* getSpeedUpColor() const;
    const std::string& getHSString();
    const gfx::Color* getHSColor() const;
    const std::string& getVolRatioString();
    const gfx::Color* getVolRatioColor() const;
    const std::string& getWBString();
    const gfx::Color* getWBColor() const;
    const std::string& getSYRatioString();
    const gfx::Color* getSYRatioColor() const;
    const std::string& getSJRatioString();
    const gfx::Color* getSJRatioColor() const;
    const std::string& getZF7DayString();
    const gfx::Color* getZF7DayColor() const;
    const std::string& getHS7DayString();
    const gfx::Color* getHS7DayColor() const;
    const std::string& getZF30DayString();
    const gfx::Color* getZF30DayColor() const;
    const std::string& getHS30DayString();
    const gfx::Color* getHS30DayColor() const;
    const std::string& getDDXString();
    const gfx::Color* getDDXColor() const;
    const std::string& getDDYString();
    const gfx::Color* getDDYColor() const;
    const std::string& getDDZString();
    const gfx::Color* getDDZColor() const;
    const std::string& getDDX60String();
    const gfx::Color* getDDX60Color() const;
    const std::string& getDDY60String();
    const gfx::Color* getDDY60Color() const;
    const std::string& getDDXRedDayNum();
    const gfx::Color* getDDXRedDayNumColor() const;
    const std::string& getDDXRedNum();
    const gfx::Color* getDDXRedNumColor() const;

private:
    std::string strlastclose, stropenprice, strnewprice, strhighprice, strlowprice, stramount, strvol, strsellvol,
        strbuyvol, strxs, strratio, strhs, strspeedup, strwb, strsyratio, strsjratio, strsellone, strbuyone,
        strzf7day, strhs7day, strzf30day, strhs30day, strddx, strddy, strddz, strddx60, strddy60, strddxreddaynum,
        strddxrednum, strzf, strzff, strzd;
};
