#pragma once

#include "Market/DataProvider/StockList.h"

#include <cstdint>
#include <string_view>

// A column the user may show in the ranking, watch and history lists. The name is the title kept
// in "FieldSettings.plist" and the key of every place that lists the column.
struct ListColumn {
    // Which default lists hold the column: the file the engine creates (and so the editor), the
    // editor's own fallback only, or neither.
    enum class Default : uint8_t { Off, Editor, On };
    using Text = const std::string& (StockList::*)();
    using Colour = const gfx::Color* (StockList::*)() const;

    std::string_view name;
    // The field-mask bit that brings the column's figures (0: they come with every row).
    int16_t wireBit;
    Default byDefault;
    // Its header title ends in "%".
    bool percent;
    // Sort column id, -1 when the list cannot be sorted by it; ids 1 to 16 also pick the local
    // comparator of the lists fetched by code (getRowComparator).
    int sort;
    Text text;
    Colour colour;
    // The code without its market prefix, in place of a formatter pair.
    bool code { false };
};

// In the order of the default lists.
inline constexpr ListColumn kListColumns[] = {
    { "最新", 0, ListColumn::Default::On, false, 4, &StockList::getNewPriceString, &StockList::getNewPriceColor },
    { "涨幅", 0, ListColumn::Default::On, true, 1, &StockList::getZFString, &StockList::getZFColor },
    { "涨跌", 0, ListColumn::Default::On, false, -1, &StockList::getZDString, &StockList::getZDColor },
    { "昨收", 0, ListColumn::Default::On, false, -1, &StockList::getLastClosePriceString,
      &StockList::getLastClosePriceColor },
    { "成交量", 0, ListColumn::Default::On, false, 2, &StockList::getVolString, &StockList::getVolColor },
    { "成交额", 0, ListColumn::Default::On, false, 3, &StockList::getAmountString, &StockList::getAmountColor },
    { "最高", 0, ListColumn::Default::On, false, -1, &StockList::getHighPriceString, &StockList::getHighColor },
    { "最低", 0, ListColumn::Default::On, false, -1, &StockList::getLowPriceString, &StockList::getLowPriceColor },
    { "振幅", 0, ListColumn::Default::On, true, 22, &StockList::getZFFString, &StockList::getZFFColor },
    { "涨速", 1 << 5, ListColumn::Default::On, true, 25, &StockList::getSpeedUpString, &StockList::getSpeedUpColor },
    { "换手", 1 << 4, ListColumn::Default::On, true, 21, &StockList::getHSString, &StockList::getHSColor },
    { "量比", 1 << 3, ListColumn::Default::On, false, 20, &StockList::getVolRatioString,
      &StockList::getVolRatioColor },
    { "委比", 1 << 6, ListColumn::Default::On, true, 26, &StockList::getWBString, &StockList::getWBColor },
    { "市盈", 1 << 8, ListColumn::Default::On, false, 23, &StockList::getSYRatioString,
      &StockList::getSYRatioColor },
    { "市净", 1 << 8, ListColumn::Default::On, false, 24, &StockList::getSJRatioString,
      &StockList::getSJRatioColor },
    { "代码", 0, ListColumn::Default::Editor, false, -1, nullptr, nullptr, true },
    // No list shows it ("--"), but a file that hides it drops its figures from the requests.
    { "现手", 1 << 2, ListColumn::Default::Off, false, -1, nullptr, nullptr },
};

// The column of that name, or none.
constexpr const ListColumn* findListColumn(std::string_view name)
{
    for (const ListColumn& column : kListColumns)
        if (column.name == name)
            return &column;
    return nullptr;
}

// A column named in code: an unknown name does not compile.
consteval const ListColumn& listColumn(std::string_view name)
{
    for (const ListColumn& column : kListColumns)
        if (column.name == name)
            return column;
    throw "no such list column";
}

// Unit and volume (bit 0) and the bulletin count (bit 7) are asked for whatever the columns.
inline constexpr int16_t kAlwaysFieldBits = 1 << 0 | 1 << 7;

// Bits that several columns share: such a bit goes only when none of them is shown.
constexpr int16_t sharedFieldBits()
{
    int16_t seen = 0, shared = 0;
    for (const ListColumn& column : kListColumns) {
        shared = int16_t(shared | (seen & column.wireBit));
        seen = int16_t(seen | column.wireBit);
    }
    return shared;
}

// The mask of the lists before "FieldSettings.plist" says otherwise: every column's figures.
constexpr int16_t defaultFieldMask()
{
    int16_t mask = kAlwaysFieldBits;
    for (const ListColumn& column : kListColumns)
        mask = int16_t(mask | column.wireBit);
    return mask;
}

inline constexpr int16_t kDefaultFieldMask = defaultFieldMask();
