#pragma once

#include "Trade/View/FundQueryTable.h"

#include <string_view>

// Trade screen 68, the fund companies of the broker's wealth products, ten to a page, asked for
// without a session; a tap opens the company's products (67).
class FundMarketController final : public FundQueryTable {
public:
    // The list's request type tag of 11924 (the fund account opening asks under 0).
    static constexpr int kRequestType = 1;
    static constexpr int kProducts = 67;

    FundMarketController();
    static const TradeQuery& marketQuery();
    // A company code as a number: leading blanks, a sign and the digits up to the first other
    // character; 0 when there are none.
    static int companyNumber(std::string_view code);

    void onClicked(WTViewBase* view, void* userdata) override;
};
