#pragma once

#include "Trade/View/TradeQueryTable.h"
#include "Trade/View/WTScreenSetters.h"

#include <optional>
#include <string>

// Trade screen 64: the intention quotes of one code, of one kind or of all ("" kind), as the
// quote list shows them; every page asks with the filter. A tap selects the row and opens nothing.
class MarketInquirySubController final : public TradeQueryTable, public WTScreenSetters {
public:
    MarketInquirySubController();
    static const TradeQuery& filteredQuery();

    void setGpcode(const std::string& code) override { gpcode = code; }
    void setGpcodeType(const std::string& type) override { gpcodeType = type; }

    void onClicked(WTViewBase* view, void* userdata) override;

    // The page from `start` with this screen's filter; nothing goes out for a filter that
    // cannot stand in its field (a code of digits and letters, a kind of digits).
    bool requestPage(int start) const;

    std::optional<std::string> gpcode;
    std::optional<std::string> gpcodeType;
};
