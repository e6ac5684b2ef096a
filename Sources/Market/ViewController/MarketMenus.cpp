/*
 * Holds the rows of three market menus and turns a tapped row into data requests and a screen
 * switch. The global and Hong Kong menus hand fixed rows to the base class when constructed, while
 * the decision menu starts empty and rebuilds its rows whenever it is about to appear, because
 * they depend on the features and rights held at that moment. Requests go through the shared
 * DataEngine and screens through the current ScreenNavigator. The first two menus ask for data
 * before they switch; a decision list switches first and asks afterwards.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/DecisionMakingTVController.h"
#include "Market/ViewController/FeaturePages.h"
#include "Market/ViewController/GlobalMarketTVContorller.h"
#include "Market/ViewController/HKMarketTVController.h"

#include <optional>

// The three market menus: their rows and what each row opens.
namespace {

// ---- global markets

const MarketMenuController::Look kGlobalLook { "全球市场", true, 0 };

// Ties what a row shows to what a tap on it does. rowTapped uses the tapped row's number as index
// into the table, so menu and table must keep the same order.
struct GlobalRow {
    MarketMenuController::Row row;
    int listRow;  // -1: no list asked for
    // Read only when listRow is not negative.
    int mask, sort;
    int screen;
    std::optional<int> listType;
};

const GlobalRow kGlobalRows[] = {
    { { "qqzs.png", "纳斯达克 道琼斯 标普500...", "72" }, 102, 17, 0, screens::kGlobalMenu, 102 },
    { { "gzqh.png", "股指期货 上海期货 大连期货 郑州商品...", "73" }, -1, 0, 0, screens::kProductMarket, std::nullopt },
    { { "gghq.png", "香港指数 国企股 红筹股 蓝筹股...", "74" }, -1, 0, 0, screens::kHKMarket, std::nullopt },
    { { "whsc.png", "美元 英镑 欧元 卢布...", "75" }, 104, 17, 0, screens::kRank, 104 },
    { { "kfjj.png", "股票型 货币型", "76" }, -1, 0, 0, screens::kOpenFund, std::nullopt },
    { { "zq.png", "上证债券、深证债券", "77" }, 13, 17, 1, screens::kBondMenu, 13 },
};

std::vector<MarketMenuController::Row> globalRows()
{
    std::vector<MarketMenuController::Row> rows;
    for (const GlobalRow& r : kGlobalRows)
        rows.push_back(r.row);
    return rows;
}

// ---- Hong Kong

const MarketMenuController::Look kHKLook { "港股行情", false, 1 };
// The Hong Kong rows take consecutive list numbers from here, so the titles in hkRows must stay in
// the order of those numbers: the third, "红筹股", is 30 + 2 = 32.
constexpr int kFirstHKList = 30;

std::vector<MarketMenuController::Row> hkRows()
{
    std::vector<MarketMenuController::Row> rows;
    for (const char* title : { "香港指数", "国企股", "红筹股", "蓝筹股", "AH股", "香港主板" })
        rows.push_back({ "", title, "" });
    return rows;
}

// ---- decision system

const MarketMenuController::Look kDecisionLook { "决策系统", true, 0 };

// Apart from the fixed rows because it leads the menu only while stock pools are available.
const MarketMenuController::Row kPoolRow { "qygpc.png", "五步选好股 优质股池 价值投资 研判新股上涨能量", "51" };
const MarketMenuController::Row kFixedRows[] = {
    { "ddejc.png", "追踪盘口资金 大单监控 DDE选股", "52" },
    { "jdtj.png", "捕捉活跃股 发掘阶段性潜能", "53" },
    { "bkjc.png", "关注市场热点 把握市场方向", "54" },
};
const MarketMenuController::Row kThemeRow { "ztjk.png", "实时主题监控\n搜罗强势个股 透析上涨题材", "55" };

// A decision list: the held list emptied, the screen switched to, then its first page asked for.
void openDecisionList(int screen, int listType, int listRow, int mask, int sort)
{
    DataEngine& engine = DataEngine::Instance();
    // Count and rows are emptied together before the switch, so the new screen does not start on
    // the previous list's rows.
    engine.stocklistcount = 0;
    engine.stocklistlist.clear();
    ScreenNavigator::current().switchCurView(screen, listType);
    engine.requestStockList(uint16_t(listRow), uint16_t(mask), uint16_t(sort), 0, 0, 20);
}

} // namespace

GlobalMarketTVContorller::GlobalMarketTVContorller() : MarketMenuController(kGlobalLook, globalRows()) {}

void GlobalMarketTVContorller::rowTapped(size_t row)
{
    if (row >= std::size(kGlobalRows))
        return;
    const GlobalRow& r = kGlobalRows[row];
    // Rows without a list fall through to the plain switch, except the product market, whose
    // categories are asked for first.
    if (r.listRow >= 0)
        requestFirstPage(r.listRow, r.mask, r.sort);
    else if (r.screen == screens::kProductMarket)
        DataEngine::Instance().requestProductCategory();
    ScreenNavigator::current().switchCurView(r.screen, r.listType);
}

HKMarketTVController::HKMarketTVController() : MarketMenuController(kHKLook, hkRows()) {}

void HKMarketTVController::rowTapped(size_t row)
{
    // One number serves both as the list asked for and as the list type of the screen.
    const int list = kFirstHKList + int(row);
    requestFirstPage(list, 17, 0);
    ScreenNavigator::current().switchCurView(screens::kRank, list);
}

DecisionMakingTVController::DecisionMakingTVController() : MarketMenuController(kDecisionLook, {}) {}

void DecisionMakingTVController::viewWillAppear(bool animated)
{
    MarketMenuController::viewWillAppear(animated);
    // Assigning replaces the rows of the last appearance; appending would double them.
    m_rows.assign(std::begin(kFixedRows), std::end(kFixedRows));
    if (features::hasStockPools())
        m_rows.insert(m_rows.begin(), kPoolRow);
    if (features::hasRight(features::kThemeRight))
        m_rows.push_back(kThemeRow);
    if (tableView())
        tableView()->reloadData();
}

void DecisionMakingTVController::rowTapped(size_t row)
{
    // The badge identifies the row because the optional first row shifts positions: "52" is row 1
    // with the pools and row 0 without them.
    const std::string& badge = m_rows[row].badge;
    if (badge == "51") {
        if (features::hasRight(features::kStockPoolRight))
            features::openStockPools();
        else
            features::openIntroduction("f/qygc.html");
    } else if (badge == "52") {
        if (features::hasRight(features::kDDERight))
            openDecisionList(screens::kLevel2List, 11, 0, 2177, 10);
        else
            features::openIntroduction("f/dde.html");
    } else if (badge == "53") {
        openDecisionList(screens::kListEx, 0, 0, 1025, 5);
    } else if (badge == "54") {
        openDecisionList(screens::kSectorMenu, 105, 105, 17, 1);
    } else if (badge == "55") {
        features::openThemeMonitor();
    }
}
