#pragma once

#include "Trade/View/TradeQueryTable.h"

#include <optional>
#include <string>

// Trade screen 61, "意向行情查询": every intention quote of the share-transfer board, ten a page
// (12074 without code or kind). A tap opens the quote's menu (62) with its code, seat,
// agreement number, operable type and kind.
class MarketInquiryController final : public TradeQueryTable {
public:
    MarketInquiryController();
    // The quote list's page request, unfiltered or filtered (the filtered list's).
    static const TradeQuery& inquiryQuery();

    void onClicked(WTViewBase* view, void* userdata) override;

    // The values a tap on record `index` hands to the quote menu.
    struct Quote {
        std::string code, seat, promise;
        std::optional<std::string> type;
        std::string kind;
    };
    static Quote quoteOf(size_t index);
};
