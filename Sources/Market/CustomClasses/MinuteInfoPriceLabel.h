#pragma once

#include "UI/Label.h"

#include <cstdint>

// The price box of a quote info bar: the text in white, centred, behind a white arrow that
// points up for a rise and down for a fall.
class MinuteInfoPriceLabel : public ui::Label {
public:
    static constexpr int kPriceFontSize = 20;
    using ui::Label::Label;

    void setZFVal(int32_t value) { nzf = value; }
    int32_t zfVal() const { return nzf; }

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    int32_t nzf { 0 };
};
