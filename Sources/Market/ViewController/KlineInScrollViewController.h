#pragma once

#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class F10SettingsAlertTipView;
class KLineView;
class StockMinuteInfoBar;

// The K-line page an intraday screen shows as one page of its pager: a quote info bar with the
// news and company-data (F10) links over the K-line chart of the open security. It is never
// pushed: its host places its view, asks it for refresh batches, resets it when another security
// opens and switches the chart's touches; the page still hears every market answer.
class KlineInScrollViewController : public ViewBaseController, public ViewOperation, public InfoBarOperation {
public:
    KlineInScrollViewController();
    ~KlineInScrollViewController() override;

    void loadSelfView() override;
    // The height of the page the host places this one in, before it does: the chart ends at the
    // page's bottom when that comes before the chart's own (the index screen's pages are shorter).
    void setPageHeight(double height) { m_pageHeight = height; }

    // The K-line batch of the open security: full (or with no bars of the chart's period held) the
    // static data and quote when asked or missing and the newest 100 bars; otherwise the quote and
    // the newest bar(s).
    void processRefresh(bool full);
    void reset();
    int getKlineCycle() const;
    void setMinuteViewUserInteractionEnabled(bool enabled);
    // The two links for securities that have news and company data, none for indices and type 8.
    void setInfoBarContents();

    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override;
    void responseKline(void*) override;

    ui::View* mainView { nullptr };
    KLineView* klineView { nullptr };
    StockMinuteInfoBar* minInfoBar { nullptr };
    std::unique_ptr<F10SettingsAlertTipView> alertF10Tip;

    static constexpr int kNewsIndex = 5;
    static constexpr int kF10Index = 4;

private:
    void openNews();
    void openF10();

    double m_pageHeight { 0 };
};
