#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <string>

class AttenPlateMinView;
class AttentionStockInfoView;
class StockAttentionHistogramView;
namespace ui {
class SegmentedControl;
}

// Screen 49 "关注度": how much attention a stock and its sector drew over the last five days or
// five weeks: the rank panel, the change comparison and the attention histogram, with the period
// switch in the histogram's title band. The stock intraday screen shows an instance of its own
// as its third page. Its openers send the first requests; the page refreshes only when asked.
class StockAttentionViewController : public ViewBaseController {
public:
    static constexpr int kScreenId = screens::kAttention;
    static constexpr int kFiveDays = 6;
    static constexpr int kFiveWeeks = 26;

    StockAttentionViewController() = default;

    void loadSelfView() override;
    void removeSelfView() override;

    // The code the page shows and asks for; openers set it before the page opens. Empty means
    // the engine's current security.
    void setStockCode(const std::string& code);
    const std::string& stockCode() const { return m_stockCode; }
    // One group pack: the sector series, then the stock's, then the index quotes when due.
    void processRefresh();
    // On its own (screen 49): the days or weeks shown asked again.
    void marketBreak(const base::Notification& notification) override;
    // Empty views, "最近五天" selected without a request, five days asked for next.
    void reset();
    void setSegementIndex(int index);
    void setRequestNum(int count) { requestNum = count; }
    void setResetStatus(bool flag) { isReset = flag; }
    // The user's period change: the chart and histogram empty at once, then the new series.
    void segmentAction(ui::SegmentedControl& control);

    AttentionStockInfoView* stockInfoView { nullptr };
    AttenPlateMinView* plateMinView { nullptr };
    StockAttentionHistogramView* histogramView { nullptr };
    ui::SegmentedControl* segCtrl { nullptr };
    int requestNum { kFiveDays };
    bool isReset { false };

private:
    // The page's code, or nothing when it cannot be asked for.
    std::string requestCode() const;
    void requestSeries(int count, bool withIndex);

    std::string m_stockCode;
};
