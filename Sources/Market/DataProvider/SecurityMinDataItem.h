#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One trade tick of the open product or futures security.
class SecurityMinDataItem {
public:
    int32_t dtime { 0 };     // hours then two digits of minutes
    int32_t price { 0 };     // low 31 bits; the top bit marks an active buy
    int32_t volume { 0 };
    int32_t position { 0 };

    // The price with the direction bit cleared.
    int32_t getPrice() const { return static_cast<int32_t>(static_cast<uint32_t>(price) & 0x7fffffffu); }

    const std::string& getTimeString();
    const gfx::Color* getTimeColor() const;
    const std::string& getTimeExString();
    const gfx::Color* getTimeExColor() const;
    const std::string& getPriceString();
    const gfx::Color* getPriceColor() const;
    const std::string& getPriceExString();
    const gfx::Color* getPriceExColor() const;
    const std::string& getVolumeString();
    const gfx::Color* getVolumeExColor() const;
    const gfx::Color* getIncStockColor() const;

private:
    std::string strtime, strtimeex, strprice, strpriceex, strvolume;
};
