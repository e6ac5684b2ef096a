#pragma once

#include "Util/FormatText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gfx {
struct Color;
class Font;
}

// The system's number, date and market helpers. No state: every operation is a class operation.
// Texts come back as FormatText, held in place, so a formatter allocates nothing.
class Util {
public:
    Util() = delete;

    // Security types: decimals and display width of prices.
    static int GetDigCount(int type);
    static int GetLenCount(int type);

    // Price colours against a reference.
    static const gfx::Color* getColorFromPrice(int32_t price, int32_t twoPrice);
    static const gfx::Color* getColorFromPriceEx(int32_t price, int32_t twoPrice);

    // Number texts: printed with dig decimals, then the fraction cut to len characters.
    static FormatText FormatDStr(float value, int len, int dig);
    static FormatText FormatDStr2(float value, int len, int dig);
    static FormatText FormatPrice(int32_t value, int len, int dig);
    static FormatText FormatPer(float ratio);
    static FormatText FormatPerWithUnit(float ratio);
    static FormatText FormatIntPer(int32_t value);
    static FormatText FromInteger(int32_t value);
    static FormatText FormatVolume(int32_t value);
    static FormatText FormatVolumeNoUnit(int32_t value);
    static FormatText FormatAmount(int32_t value);
    static FormatText FormatAmount2(int32_t value);

    // Fonts the views lay out with and their text metrics.
    static gfx::Font GetSysFont();
    static gfx::Font GetSysFont2(int size);
    static gfx::Font GetBoldSysFont();
    static gfx::Font GetBoldSysFont2(int size);
    static int GetSysFontHeight();
    static int GetSysFontHeight2(int size);
    static int GetSysFontWidth();
    static int GetSysFontWidth(int size);

    // The open security's static record as the market engine holds it; defaults when none.
    static int getSecurityType();
    static int getSecurityBit();
    static int16_t getSecurityVolUnit();
    static int32_t getSecurityLastClose();
    static int32_t getSecurityYPosition();
    static int32_t getSecurityYSettlement();
    // What the open security's change is measured against: its previous settlement, else its
    // previous close; 0 when none is held.
    static int32_t getSecurityReference();

    // Markets and charts.
    static int getMinLen(int market);
    static int getMinLenEX(int market, int type);
    static int converMarket(const char* market);
    static float mappingAsixYValue(float max, float min, float v, float top, float bottom);

    // Dates and files.
    static FormatText formatDate(int year, int month, int day);
    static void parsePowerDate(int32_t value, int* byear, int* bmonth, int* bday, int* eyear, int* emonth, int* eday);
    static std::string getFilePath(std::string_view name);
    // The broker's customer-service number: the "QEL_HOTLINE" setting, else the edition's own.
    static std::string customerServiceNumber();
};
