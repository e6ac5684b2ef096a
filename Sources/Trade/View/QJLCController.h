#pragma once

#include "Trade/View/FundQueryTable.h"
#include "Trade/View/WTScreenSetters.h"

// Trade screen 67, the broker's wealth products, of the whole series or of one fund company, ten
// to a page, asked for without a session; a tap shows the product's details.
class QJLCController final : public FundQueryTable, public WTScreenSetters {
public:
    static constexpr int kRequestType = 7;
    // The list type of the whole series, and the code that asks for it.
    static constexpr int kSeries = -1;
    static constexpr const char* kSeriesCode = "QJLC";

    QJLCController();
    static const TradeQuery& productQuery();

    // -1 the series, else a fund company's code; kept for later showings when none is given.
    void setListType(int type) override { listType = type; }
    int listType { kSeries };

    void viewWillAppear(bool animated) override;
    void onClicked(WTViewBase* view, void* userdata) override;

private:
    static bool requestPage(int start);
};
