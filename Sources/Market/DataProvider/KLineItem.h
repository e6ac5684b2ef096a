#pragma once

#include <memory>
#include <string>
#include <vector>

class BSItem;
namespace gfx {
struct Color;
}

// One bar of the held K-line series. Prices are integers with the security's implied decimals.
class KLineItem {
public:
    int ktype { 0 };  // 7 day, 8 week or month, 1 any minute period
    int date { 0 };   // YYYYMMDD, or the packed minute time for minute bars
    int open { 0 }, high { 0 }, low { 0 }, close { 0 };
    int vol { 0 };
    int amount { 0 };
    int eropen { 0 }, erhigh { 0 }, erlow { 0 }, erclose { 0 };
    int position { 0 };
    const KLineItem* preKItem { nullptr };  // the bar before, not owned
    float ddxvalue { 0 }, ddyvalue { 0 }, ddzvalue { 0 };
    float suplvalue { 0 };
    std::shared_ptr<BSItem> bsitem;

    // Formatter pairs: the text is cached in the str field named after the value. Colours that
    // compare with the previous bar are "clrRise" on the first bar.
    const std::string& getDateString();
    const gfx::Color* getDateColor() const;
    const std::string& getOpenString();
    const gfx::Color* getOpenColor() const;
    const std::string& getHighString();
    const gfx::Color* getHighColor() const;
    const std::string& getLowString();
    const gfx::Color* getLowColor() const;
    const std::string& getCloseString();
    const gfx::Color* getCloseColor() const;
    const std::string& getVolString();
    const gfx::Color* getVolColor() const;
    const std::string& getAmountString();
    const gfx::Color* getAmountColor() const;
    const std::string& getZFString();
    const gfx::Color* getZFColor() const;
    // None while the engine holds no dynamic quote.
    const std::string* getHSString();
    const gfx::Color* getHSColor() const;
    const std::string& getDDXValueString();
    const std::string& getDDYValueString();
    const std::string& getDDZValueString();
    const std::string& getSuplString();
    const std::string& getEROpenString();
    const gfx::Color* getEROpenColor() const;
    const std::string& getERHighString();
    const gfx::Color* getERHighColor() const;
    const std::string& getERLowString();
    const gfx::Color* getERLowColor() const;
    const std::string& getERCloseString();
    const gfx::Color* getERCloseColor() const;
    const std::string& getERZFString();
    const gfx::Color* getERZFColor() const;
    const std::string& getSecurityOpenString() { return getOpenString(); }
    const gfx::Color* getSecurityOpenColor() const { return getOpenColor(); }
    const std::string& getSecurityHighString() { return getHighString(); }
    const gfx::Color* getSecurityHighColor() const { return getHighColor(); }
    const std::string& getSecurityLowString() { return getLowString(); }
    const gfx::Color* getSecurityLowColor() const { return getLowColor(); }
    const std::string& getSecurityCloseString() { return getCloseString(); }
    const gfx::Color* getSecurityCloseColor() const { return getCloseColor(); }
    const std::string& getSecurityVolString();
    const gfx::Color* getSecurityVolColor() const;
    const std::string& getSecurityPositionString();
    const gfx::Color* getSecurityPositionColor() const;
    const std::string& getSecurityIncStockString();
    const gfx::Color* getSecurityIncStockColor() const;

    std::string strdate, stropen, strhigh, strlow, strclose, strvol, stramount, strposition,
        strincstock, strzf, strhs, streropen, strerhigh, strerlow, strerclose, strerzf,
        strddxvalue, strddyvalue, strddzvalue, strsuplvalue;
};

// The held bars in ascending date order; each bar's preKItem is the one before it.
using KLineSeries = std::vector<KLineItem>;
