#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <cstdint>

// The latest 20 trades of the open futures contract, oldest on top: time, price, volume, change
// in open interest and the trade's nature, from the engine's full trade-tick page. No column
// sorts and the list does not page.
class PriceVolumeListView : public ScrollTableListViewBase {
public:
    PriceVolumeListView(const gfx::Rect& frame, ui::ViewController* controller);

    static constexpr int kRows = 20;
    static constexpr int kTradesAsked = 21;  // one more than shown: the oldest is the reference

    void buildListHeader() override;
    void setOneColAlignment() override { ONECOLALIGNMENT = 2; }
    int getCanShowRowCount() const override { return kRows; }
    void FillRows() override;
    void pageUp() override {}
    void pageDown() override {}
    // Another contract's trades start at the first row and column; the same contract's keep the place.
    std::string shownList() const override;

    // Whether the trade opened or closed long or short positions, from its raw price (direction
    // bit on top), volume and the open interest after and before it.
    static const char* getStockType(int32_t price, int32_t volume, int32_t position, int32_t prevposition);
    static std::string getIncStock(int32_t prevposition, int32_t position);

    void responseSecurityMin(void*) override;
    void responseUpdate(void* timer) override;
    std::string getTitle() override;

    int scrollPos { 0 };
    int32_t prevposition { 0 };
};
