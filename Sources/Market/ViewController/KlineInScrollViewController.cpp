/*
 * Builds a quote bar above a K-line chart and keeps both in step with the security held by the
 * shared DataEngine. The host's processRefresh calls send requests, and responseKline later renews
 * the title and repaints the chart. Bar clicks lead to the news or F10 pages for that same
 * security. Most entry points test the chart or bar pointer first, since these are null until
 * loadSelfView has run.
 */
#include "Market/ViewController/KlineInScrollViewController.h"

#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/View/F10SettingsAlertTipView.h"
#include "Market/ViewController/ChartRequests.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <algorithm>
#include <cctype>

namespace {

// The page's layout from the top of its own view.
constexpr double kInScrollInfoBarHeight = 35;
constexpr double kInScrollChartTop = 36;
// Taken from the application frame's height, not the page's: with a height of 460 the chart is 303
// high and ends at 339.
constexpr double kInScrollBelowChart = 157;
constexpr int kTitleWidth = 70;

// Index summaries and type-8 securities have neither news of their own nor company data.
bool hasLinks(int type)
{
    return type != 0 && type != 8;
}

} // namespace

KlineInScrollViewController::KlineInScrollViewController() : alertF10Tip(std::make_unique<F10SettingsAlertTipView>()) {}

KlineInScrollViewController::~KlineInScrollViewController()
{
    // The host's tree holds the page's view: it goes with the page, whose chart refers to it.
    removeViewFromSuperview();
}

void KlineInScrollViewController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const double W = int(frame.width()), H = int(frame.height());
    auto page = std::make_unique<ui::View>(ui::Screen::bounds());
    page->setBackgroundColor(gfx::Color::black());
    // The raw pointer stays good after setView takes the page, because moving the unique_ptr does
    // not move the view itself.
    mainView = page.get();

    minInfoBar = mainView->addSubview(std::make_unique<StockMinuteInfoBar>(gfx::Rect { 0, 0, W, kInScrollInfoBarHeight }, this));
    minInfoBar->setBtnTitle("资讯", kNewsIndex);
    minInfoBar->setBtn2Title("F10", kF10Index);
    minInfoBar->setBtnHidden(false);
    minInfoBar->setBtn2Hidden(false);
    minInfoBar->attach(this);

    double chartHeight = H - kInScrollBelowChart;
    // A page height of 300 limits the chart to 264, so it ends at 36 + 264 = 300. The initial 0,
    // or anything up to 36, sets no limit. The height is read only here, so setPageHeight has to
    // come before loading.
    if (m_pageHeight > kInScrollChartTop)
        chartHeight = std::min(chartHeight, m_pageHeight - kInScrollChartTop);
    klineView = mainView->addSubview(std::make_unique<KLineView>(gfx::Rect { 0, kInScrollChartTop, W, chartHeight }, this));
    klineView->attachOperation(this);
    bView = klineView;
    setView(std::move(page));
}

void KlineInScrollViewController::processRefresh(bool full)
{
    DataEngine& e = DataEngine::Instance();
    const std::string code = e.stk_code;
    if (!klineView || code.empty() || !SecurityCode::fitsRequest(code))
        return;
    const int cycle = klineView->m_selcycle;
    // With no incremental refresh possible, the bars are requested up to now; the static data and
    // the quote are added only when asked for or not yet held.
    if (!klineRefreshes(e, cycle, full)) {
        const int market = code.size() >= 2 ? Util::converMarket(code.substr(0, 2).c_str()) : 0;
        const bool shanghaiOrShenzhenStock = e.stk_type == 1 && (market == 1 || market == 2);
        // A pack is opened only if something may travel with the bars. A day chart of a type 1
        // stock in market 1 or 2 counts even when all data is held, because requestIndexWhenDue
        // runs only inside the pack.
        const bool group = full || !e.securitystaticlist || !e.stk_dynamic ||
                           (shanghaiOrShenzhenStock && cycle == kCycleDay) || e.isRequestIndexInfo;
        if (group)
            e.beginGroupPack();
        if (full || !e.securitystaticlist)
            e.requestSecuritySData(code.c_str());
        if (full || !e.stk_dynamic)
            e.requestDynamic(code.c_str());
        e.requestKlineToNow(code.c_str(), int8_t(cycle));
        // No pack was begun on this path, so it must leave before endGroupPack; the bar request
        // has gone out alone.
        if (!group)
            return;
        requestIndexWhenDue(e);
        e.endGroupPack();
        return;
    }
    e.beginGroupPack();
    e.requestDynamic(code.c_str());
    e.requestMargKline(1, e.klineRefreshCount());
    requestIndexWhenDue(e);
    e.endGroupPack();
}

void KlineInScrollViewController::reset()
{
    if (!klineView)
        return;
    klineView->clearViewData();
    klineView->reset();
}

int KlineInScrollViewController::getKlineCycle() const
{
    return klineView ? klineView->m_selcycle : kCycleDay;
}

void KlineInScrollViewController::setMinuteViewUserInteractionEnabled(bool enabled)
{
    if (!klineView)
        return;
    // The cursor is hidden before touches are switched, so none stays on the chart while it cannot
    // be touched.
    klineView->hideCursor(nullptr);
    klineView->setUserInteractionEnabled(enabled);
}

void KlineInScrollViewController::setInfoBarContents()
{
    if (!minInfoBar)
        return;
    const bool links = hasLinks(DataEngine::Instance().stk_type);
    // The titles are set again only when the links will show; for types 0 and 8 the hidden buttons
    // keep their old ones.
    if (links) {
        minInfoBar->setBtnTitle("资讯", kNewsIndex);
        minInfoBar->setBtn2Title("F10", kF10Index);
    }
    minInfoBar->setBtnHidden(!links);
    minInfoBar->setBtn2Hidden(!links);
    minInfoBar->setNeedsDisplay();
}

void KlineInScrollViewController::InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index)
{
    if (!sender)
        return;
    // Both the button's tag and its index must match, so a button given another index does nothing
    // here.
    if (sender->tag() == 0 && buttonIndex == kNewsIndex)
        openNews();
    else if (sender->tag() == 1 && button2Index == kF10Index)
        openF10();
}

void KlineInScrollViewController::openNews()
{
    const DataEngine& e = DataEngine::Instance();
    const bool second = e.nF10InfoIndex == 1;
    if (e.stk_type == 0) {
        ScreenNavigator::current().openNewsPage(second ? "/wap/news/news/gaoduan/index.html" : "/wap/html/1/market/index.html", "资讯", true);
        return;
    }
    // stockPath may give no path for the code, and then no page opens.
    const std::optional<std::string> path = second ? SecurityCode::stockPath("/wap/news/stock/", e.stk_code, "/index_gaoduan.html")
                                                   : SecurityCode::stockPath("/wap/html/1/stock/", e.stk_code, "/news/index.html");
    if (path)
        ScreenNavigator::current().openNewsPage(*path, "资讯", true);
}

void KlineInScrollViewController::openF10()
{
    alertF10Tip->askOrOpenF10(DataEngine::Instance().stk_code);
}

void KlineInScrollViewController::responseKline(void*)
{
    if (!klineView)
        return;
    const std::string name = klineView->getTitle();
    // Without a name the old title stays, rather than being replaced by a bare code.
    if (name.empty())
        return;
    const SecurityStatic* security = DataEngine::Instance().securitystaticlist.get();
    // With no static record the code part is empty and the title is the shortened name followed by
    // a space.
    const std::string_view code = security ? SecurityCode::shown(security->code) : std::string_view();
    titleC->setTitleText(Gdip::getDspStringEX(name, Util::GetSysFont(), kTitleWidth) + " " + std::string(code));
    setTitle("K线");
    klineView->setNeedsDisplay();
}
