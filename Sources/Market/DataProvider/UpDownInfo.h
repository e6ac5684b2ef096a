/*
 * Carries the breadth numbers as public integers, each paired with a text getter, a colour getter
 * and a private string. The text getters are non-const because they fill that string; the colour
 * getters read no field.
 */
#pragma once

#include <cstdint>
#include <string>

namespace gfx {
// The forward declaration is enough, as colours are only handed out as pointers here.
struct Color;
}

// The breadth figures of the open index.
class UpDownInfo {
public:
    int32_t uprise { 0 };
    int32_t pin { 0 };
    int32_t downfall { 0 };
    int32_t ave { 0 };   // hundredths
    int32_t qave { 0 };  // hundredths
    int32_t marketamount { 0 };
    int32_t qmarketamount { 0 };

    const std::string& getUpRiseString();
    const gfx::Color* getUpRiseColor() const;
    const std::string& getPinString();
    const gfx::Color* getPinColor() const;
    const std::string& getDownFallString();
    const gfx::Color* getDownFallColor() const;
    const std::string& getAveString();
    const gfx::Color* getAveColor() const;
    const std::string& getQAveString();
    const gfx::Color* getQAveColor() const;
    const std::string& getMarketAmountString();
    const gfx::Color* getMarketAmountColor() const;
    const std::string& getQMarketAmountString();
    const gfx::Color* getQMarketAmountColor() const;

private:
    // One string per number, so a text stays in place while another getter is called.
    std::string struprise, strpin, strdownfall, strave, strqave, strmarketamount, strqmarketamount;
};
