/*
 * Shows the same quote list narrowed by a code and a kind. The query is a copy of the unfiltered
 * one whose request finds this screen through the controller manager and lets requestPage add the
 * filter, so the setters must have run before the first page is asked for.
 */
#include "Trade/View/MarketInquirySubController.h"

#include "Core/Log.h"
#include "Trade/View/MarketInquiryController.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"

#include <string>

namespace {

constexpr size_t kFilterField = 20;

} // namespace

const TradeQuery& MarketInquirySubController::filteredQuery()
{
    static const TradeQuery query = [] {
        TradeQuery filtered = MarketInquiryController::inquiryQuery();
        filtered.request = [](int start) {
            // The static query outlives any one screen, so the screen is looked up at each request
            // instead of being captured. If it is not there, the answer is false and nothing is
            // sent.
            const auto* screen = WTViewControllerMgr::exists() ? dynamic_cast<const MarketInquirySubController*>(
                                                                     WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kMarketInquirySub))
                                                               : nullptr;
            return screen && screen->requestPage(start);
        };
        return filtered;
    }();
    return query;
}

MarketInquirySubController::MarketInquirySubController() : TradeQueryTable(filteredQuery()) {}

bool MarketInquirySubController::requestPage(int start) const
{
    std::string code, kind;
    // The filter counts only when both values are set; with either one unset, both go out as "".
    if (gpcode && gpcodeType) {
        if (!wt::isAlphanumeric(*gpcode) || !wt::isAlphanumeric(*gpcodeType)
            || !wt::fieldText(*gpcode, kFilterField, false, code) || !wt::fieldText(*gpcodeType, kFilterField, false, kind)) {
            base::log::system("filtered quotes: a filter that is no code or kind, nothing asked for");
            return false;
        }
    }
    return TradeDataEngine::Instance().request12074(std::to_string(start).c_str(), "10", code.c_str(), kind.c_str());
}

void MarketInquirySubController::onClicked(WTViewBase*, void*) {}
