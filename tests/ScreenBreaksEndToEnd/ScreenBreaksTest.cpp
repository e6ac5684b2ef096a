// Screens without a refresh tick, left open across a break against qel-sim: once it is over each
// shows what the same screen opened afresh shows at the broker's moment after it. Nothing but the
// break brings them on: the one tick given is the home screen's index tick, until the broker is
// heard again.
#include "Graphics/Recording.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/IndexItem.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/View/DelegateQueueView.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/Level2MinView.h"
#include "Market/View/PlantListView.h"
#include "Market/View/StockListView.h"
#include "Market/View/OpenFundMemoryView.h"
#include "Market/View/OpenFundStockView.h"
#include "Market/View/SearBtn.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/KlineViewController.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Market/ViewController/MarketMenuController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/OpenFundListController.h"
#include "Market/ViewController/PlantListViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/ViewController/StockRelInfoViewController.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "UI/ScrollView.h"
#include "UI/TabBar.h"
#include "UI/Window.h"
#include "UI/TableView.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/DemoSubscriber.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/KeptSends.h"
#include "tests/Support/ListGestures.h"
#include "tests/Support/MarketBreaks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testing_support::Break;
using testing_support::BreakCase;
using testing_support::HeadlessLookup;
using testing_support::kCut;
using testing_support::kRestart;
using testing_support::kSleep;
using testing_support::quiet;
using testing_support::until;
using testing_support::withSession;

constexpr int kKeypadDone = 20;

DataEngine& engine() { return DataEngine::Instance(); }
QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }

ViewBaseController* top(HeadlessLookup& run) { return dynamic_cast<ViewBaseController*>(run.host.topViewController()); }

// The grid menu pulled down from the title and the item of that title tapped.
void tapMenuItem(HeadlessLookup& run, ViewBaseController& screen, const std::string& title)
{
    screen.menuButtonClick();
    run.host.finishAnimations();
    run.host.step();
    if (ui::Button* item = screen.customMenuV ? testing_support::buttonTitled(*screen.customMenuV, title) : nullptr)
        run.host.tap(item);
    run.host.finishAnimations();
}

void tapMarketMenuRow(HeadlessLookup& run, int screen, int row)
{
    auto& menu = dynamic_cast<MarketMenuController&>(*registry().view_array[size_t(screen)]);
    menu.didSelectRowAtIndexPath(*menu.tableView(), { 0, row });
    run.host.finishAnimations();
}

std::string rowsShown(const ScrollTableListViewBase& list)
{
    std::string text = "from " + std::to_string(list.m_pos) + ":";
    for (const ITEM_ROW& row : list.m_rows) {
        text += " " + row.code;
        for (const auto& item : row.m_items)
            text += "|" + item.m_title;
    }
    return text;
}

// A screen of the table: how the user opens it from the looked-up security, what it shows once
// its answers are in ("" until then).
struct Screen {
    const char* name;
    const char* code;
    std::function<bool(HeadlessLookup&)> open;
    std::function<std::string()> shown;
    // The refresh tick that finds the broker back (default: the home screen's index tick).
    std::function<void()> tick {};
};

OpenFundListController* fundList(int screen)
{
    return dynamic_cast<OpenFundListController*>(registry().view_array[size_t(screen)]);
}

// The open funds from the root's fund menu, on their second page.
bool openFunds(HeadlessLookup& run)
{
    registry().popToRootView();
    registry().switchCurView(screens::kOpenFund);
    run.host.finishAnimations();
    tapMarketMenuRow(run, screens::kOpenFund, 0);
    ScrollTableListViewBase* list = fundList(screens::kFundStock)->fundList();
    if (!until(run, [&] { return quiet() && list->m_rows.size() == 20; }))
        return false;
    list->pageDown();
    return until(run, [&] { return quiet() && list->m_pos == 20; });
}

std::string fundsShown(int screen)
{
    const OpenFundListController* list = fundList(screen);
    return list && list->isviewupdate && !list->fundList()->m_rows.empty() ? rowsShown(*list->fundList()) : std::string();
}

const Screen kFundList { "OpenFunds", "SH600103", openFunds, [] { return fundsShown(screens::kFundStock); } };

const Screen kMoneyFunds { "MoneyFunds", "SH600103",
                           [](HeadlessLookup& run) {
                               if (!openFunds(run))
                                   return false;
                               fundList(screens::kFundStock)->btnAction(OpenFundListController::kToMoneyButton);
                               run.host.finishAnimations();
                               return until(run, [] { return quiet() && !fundsShown(screens::kFundMemory).empty(); });
                           },
                           [] { return fundsShown(screens::kFundMemory); } };

// From the index screen's grid menu.
const Screen kContribution { "IndexContribution", "SZ399001",
                             [](HeadlessLookup& run) {
                                 auto* index = dynamic_cast<MinuteDPViewController*>(top(run));
                                 if (!index)
                                     return false;
                                 tapMenuItem(run, *index, "指数贡献");
                                 return until(run, [] {
                                     auto* list = dynamic_cast<IndexGXListViewController*>(registry().view_array[screens::kIndexContribution]);
                                     return quiet() && list->isviewupdate && !list->listView->m_rows.empty();
                                 });
                             },
                             [] {
                                 auto* list = dynamic_cast<IndexGXListViewController*>(registry().view_array[screens::kIndexContribution]);
                                 return list->isviewupdate ? rowsShown(*list->listView) : std::string();
                             } };

StockRelInfoViewController* relatedInfo()
{
    return dynamic_cast<StockRelInfoViewController*>(registry().view_array[screens::kRelatedInfo]);
}

// The intraday screen's "实时解盘", then one item back from the newest: the day's quote.
const Screen kRelatedInfo { "RelatedInfo", "SH600103",
                            [](HeadlessLookup& run) {
                                auto* stock = dynamic_cast<MinuteViewController*>(top(run));
                                if (!stock)
                                    return false;
                                tapMenuItem(run, *stock, "实时解盘");
                                StockRelInfoViewController* page = relatedInfo();
                                if (!until(run, [&] { return quiet() && page->curinfoid > 1; }))
                                    return false;
                                const int newest = page->curinfoid;
                                run.host.tap(page->btn->prebtn);
                                return until(run, [&] { return quiet() && page->curinfoid == newest - 1; });
                            },
                            [] {
                                StockRelInfoViewController* page = relatedInfo();
                                return page->isviewupdate ? std::to_string(page->curinfoid) + " " + engine().stk_scontent
                                                          : std::string();
                            } };

// The code keypad from the bar's "查询", then 5, 9 and its done key: the index's comment, whichever
// security is open.
const Screen kRelatedInfoByKeypad { "RelatedInfoByKeypad", "SH600103",
                                    [](HeadlessLookup& run) {
                                        ui::Button* query = run.app->NavController()->navigationBar()->rightButton();
                                        if (!query || query->title() != "查询")
                                            return false;
                                        run.host.tap(query);
                                        run.host.finishAnimations();
                                        auto* keypad = dynamic_cast<KeypadController*>(top(run));
                                        if (!keypad)
                                            return false;
                                        for (int key : { 5, 9, kKeypadDone })
                                            run.host.tap(keypad->keyWithIndex(key));
                                        run.host.finishAnimations();
                                        return top(run) == relatedInfo()
                                            && until(run, [] { return quiet() && relatedInfo()->curinfoid > 0; });
                                    },
                                    kRelatedInfo.shown };

// The K-line screen's "关注度".
const Screen kAttention { "Attention", "SH600217",
                          [](HeadlessLookup& run) {
                              registry().switchCurView(screens::kKline, 0);
                              run.host.finishAnimations();
                              auto* chart = dynamic_cast<KlineViewController*>(top(run));
                              if (!chart || !until(run, quiet))
                                  return false;
                              tapMenuItem(run, *chart, "关注度");
                              return until(run, [] {
                                  return quiet() && engine().stockAttentionTrendList.size() == 5
                                      && engine().plantAttentionTrendList.size() == 5;
                              });
                          },
                          [] {
                              auto* page = dynamic_cast<StockAttentionViewController*>(registry().view_array[screens::kAttention]);
                              std::string text;
                              if (!page->isviewupdate)
                                  return text;
                              for (const auto* series : { &engine().stockAttentionTrendList, &engine().plantAttentionTrendList })
                                  for (const AttentionTrendListItem& day : *series)
                                      text += " " + std::to_string(day.date) + ":" + std::to_string(day.attention) + "@"
                                          + std::to_string(day.price);
                              return text;
                          } };

// The home screen's index ticker, the home screen on view.
const Screen kTicker { "HomeTicker", "SH600103",
                       [](HeadlessLookup& run) {
                           registry().popToRootView();
                           run.host.finishAnimations();
                           return until(run, [] { return quiet() && !engine().indexlist.empty(); });
                       },
                       [] {
                           std::string text;
                           for (const IndexItem& index : engine().indexlist)
                               text += " " + index.indexname + ":" + std::to_string(index.price);
                           return text;
                       } };

MinuteViewController* stockScreen() { return dynamic_cast<MinuteViewController*>(registry().view_array[screens::kStock]); }

// The intraday screen's Level2 button. A fresh qel holds no session: the user logs the demo
// subscriber in first.
bool openLevel2(HeadlessLookup& run)
{
    MinuteViewController* stock = stockScreen();
    if (top(run) != stock)
        return false;
    if (engine().cur_sessionid == 0) {
        testing_support::startDemoSubscriberLogin(engine(), run.host);
        if (!until(run, [] { return quiet() && testing_support::demoSubscriberLoggedIn(engine()); }))
            return false;
    }
    run.host.tap(stock->minInfoBar->BTN2);
    run.host.finishAnimations();
    return true;
}

// The stock screen's own refresh tick, due at once.
void tickStock()
{
    DataEngine& e = engine();
    e.t2 = 0;
    e.updatehandleTimer(*e.updatetimer2.get());
}

// The Level2 pages' first, 十档, with the order queues left of the book; its own tick finds the
// broker back, asking the Level-2 book and queue.
const Screen kOrderQueue { "Level2Queue", "SH600103",
                           openLevel2,
                           // The queues' texts as drawn: each side's price, level volume and 笔,
                           // its orders and 手/笔.
                           [] {
                               MinuteViewController* stock = stockScreen();
                               DelegateQueueView* queues = stock->l2BuySellC->queueView;
                               std::string text;
                               if (!stock->isviewupdate || !queues->window())
                                   return text;
                               gfx::Recording drawn;
                               queues->window()->record(drawn);
                               for (const gfx::DrawOp* op : testing_support::opsOf(drawn, queues, gfx::DrawOp::Kind::Text))
                                   text += (text.empty() ? "" : " ") + op->text;
                               return text;
                           },
                           tickStock };

// ---- what a break must leave as the user had it: a copied row, a pane's choice, a list's place

// A row of a list tapped as a finger does.
void tapListRow(ScrollTableListViewBase& list, int row)
{
    list.tableViewRowTouchBeginAtIndexPath(*list.m_LTableV, { 0, row });
    list.tableViewRowTouchEndAtIndexPath(*list.m_LTableV, { 0, row });
}

void tapTab(HeadlessLookup& run, ViewBaseController& screen, int tag)
{
    for (ui::TabBarItem* item : screen.mToolbar->items())
        if (item->tag() == tag) {
            const gfx::Rect r = screen.mToolbar->frameForItem(item);
            run.host.tap(screen.mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
            run.host.finishAnimations();
        }
}

PlantListViewController* sectorScreen()
{
    return dynamic_cast<PlantListViewController*>(registry().view_array[screens::kSectorList]);
}

// 涨跌排行 → 板块 → 科技板块: the sector's own row first, copied from the overview, its members after.
const Screen kSectorList { "SectorList", "SH600103",
                           [](HeadlessLookup& run) {
                               registry().popToRootView();
                               registry().switchCurView(screens::kRankMenu, 0);
                               run.host.finishAnimations();
                               auto* ranking = dynamic_cast<StockListViewController*>(top(run));
                               if (!ranking)
                                   return false;
                               tapTab(run, *ranking, MarketListViewController::kTabSector);
                               StockListView& sectors = *ranking->list();
                               if (!until(run, [&] { return quiet() && sectors.m_row == 105 && !sectors.m_rows.empty(); }))
                                   return false;
                               for (size_t i = 0; i < sectors.m_rows.size(); ++i)
                                   if (sectors.m_rows[i].m_items[0].m_title == "科技板块") {
                                       tapListRow(sectors, int(i));
                                       run.host.finishAnimations();
                                       return top(run) == sectorScreen();
                                   }
                               return false;
                           },
                           [] {
                               PlantListViewController* screen = sectorScreen();
                               return screen->isviewupdate && screen->memberList()->m_rows.size() > 1
                                   ? rowsShown(*screen->memberList())
                                   : std::string();
                           } };

// The sector list's own refresh tick, due at once.
void tickList()
{
    DataEngine& e = engine();
    e.t1 = 0;
    e.updatehandleTimer(*e.updatetimer1.get());
}

// The same, with no overview screen beneath: the ranking screen it was opened from taken out of
// the stack (as after the home screen's shortcuts), so that only the sector list asks at a break.
const Screen kSectorListAlone { "SectorListAlone", "SH600103",
                                [](HeadlessLookup& run) {
                                    if (!kSectorList.open(run))
                                        return false;
                                    ui::NavigationController* stack = run.app->NavController();
                                    std::vector<ui::ViewController*> kept { stack->viewControllers().front(), sectorScreen() };
                                    stack->setViewControllers(kept);
                                    run.host.finishAnimations();
                                    return top(run) == sectorScreen() && stack->viewControllers().size() == 2;
                                },
                                kSectorList.shown, tickList };

Level2MinView* capitalChart() { return stockScreen()->l2C->l2minuteView; }

// The intraday screen's Level2 button, then "资金流向", its lower pane tapped on to the series
// of that mode, each tap's series waited for.
bool openCapitalPane(HeadlessLookup& run, int mode)
{
    if (!openLevel2(run))
        return false;
    MinuteViewController* stock = stockScreen();
    run.host.step();
    ui::Button* capital = testing_support::buttonTitled(*stock->singleStkAnalyzeBar, "资金流向");
    if (!capital)
        return false;
    run.host.tap(capital);
    run.host.finishAnimations();
    Level2MinView* chart = capitalChart();
    const auto served = [&] { return quiet() && !chart->isbusy && chart->heldMinutes(chart->techtype) > 0; };
    if (!until(run, served))
        return false;
    while (chart->techtype != mode) {
        const gfx::Rect pane = chart->convertRectTo(chart->rtL2tech, nullptr);
        run.host.tap({ pane.midX(), pane.midY() });
        if (!until(run, served))
            return false;
    }
    return true;
}

// The pane's mode and the series it draws.
std::string paneShown()
{
    Level2MinView* chart = capitalChart();
    if (!stockScreen()->isviewupdate || chart->heldMinutes(chart->techtype) == 0)
        return {};
    const DataEngine& e = engine();
    std::string text = "mode " + std::to_string(chart->techtype) + ":";
    if (chart->techtype == Level2MinView::kDDX)
        for (int i = 0; i < std::min(e.minddx_count, int(e.minddx_ddx.size())); ++i)
            text += " " + std::to_string(e.minddx_ddx[size_t(i)]);
    else if (chart->techtype == Level2MinView::kVolDiff)
        for (int i = 0; i < std::min(e.mindiffer_count, int(e.mindiffer_value.size())); ++i)
            text += " " + std::to_string(e.mindiffer_value[size_t(i)]);
    else
        for (const Level2MinBuySellVolItem& item : e.level2minbuysellvollist)
            text += " " + std::to_string(item.numbuy) + "/" + std::to_string(item.numsell);
    return text;
}

const Screen kPaneOrderCounts { "CapitalPaneOrderCounts", "SH600103",
                                [](HeadlessLookup& run) { return openCapitalPane(run, Level2MinView::kVolDiff); }, paneShown };
const Screen kPaneVolumes { "CapitalPaneVolumes", "SH600103",
                            [](HeadlessLookup& run) { return openCapitalPane(run, Level2MinView::kBuySellVol); }, paneShown };

MinuteDPViewController* indexScreen() { return dynamic_cast<MinuteDPViewController*>(registry().view_array[screens::kIndex]); }

// The index screen's 贡献 tapped, until more than `rows` rows are in.
bool showContributions(HeadlessLookup& run, size_t rows)
{
    MinuteDPViewController* index = indexScreen();
    if (top(run) != index)
        return false;
    run.host.tap(index->minInfoBar->BTN1);
    return until(run, [&] { return quiet() && index->indexGXV->m_rows.size() > rows; });
}

// The index screen's 贡献, the list drawn up two and a half rows.
const Screen kContributionPlace { "ContributionPlace", "SH000001",
                                  [](HeadlessLookup& run) {
                                      if (!showContributions(run, 5))
                                          return false;
                                      IndexGXListView* list = indexScreen()->indexGXV;
                                      testing_support::dragListUp(run.host, *list, 2.5 * list->getRowHeight());
                                      return list->m_LScrollV->contentOffset().y > 0;
                                  },
                                  [] {
                                      MinuteDPViewController* index = indexScreen();
                                      IndexGXListView* list = index->indexGXV;
                                      if (!index->isviewupdate || list->isHidden() || list->m_rows.empty())
                                          return std::string();
                                      return "at " + std::to_string(int(list->m_LScrollV->contentOffset().y)) + " "
                                          + rowsShown(*list);
                                  } };

const BreakCase kRestartSameDay { "RestartSameDay", Break::RestartForgetsSession, { "--session-minute", "100" },
                                  { "--session-minute", "110" } };

// The looked-up security's screen loaded and the engine's own timers out of the way (the test
// gives the ticks), then the screen opened as the user opens it.
bool openLoaded(HeadlessLookup& run, const Screen& s)
{
    if (!run.started() || !run.chartLoaded())
        return false;
    testing_support::holdRefreshTimers();
    return until(run, quiet) && s.open(run) && until(run, [&] { return quiet() && !s.shown().empty(); });
}

// The home screen's index tick, due at once.
void tickIndex()
{
    DataEngine& e = engine();
    e.t4 = 0;
    e.updatehandleTimer(*e.updatetimer4.get());
}

void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

int timesSaid(const std::string& log, const std::string& line)
{
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        ++n;
    return n;
}

class ScreenBreaks : public testing::TestWithParam<std::tuple<Screen, BreakCase>> {};

std::string caseName(const testing::TestParamInfo<std::tuple<Screen, BreakCase>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

} // namespace

TEST_P(ScreenBreaks, AScreenLeftOpenShowsWhatItShowsOpenedAfresh)
{
    const auto& [s, b] = GetParam();
    std::string expected;
    {
        HeadlessLookup fresh(QEL_SIM_PATH, s.code, b.after);
        ASSERT_TRUE(openLoaded(fresh, s)) << fresh.sim.errors();
        expected = s.shown();
    }

    // The device's clock stands with qel-sim's: a day complete at its close is after 15:00.
    const double pinned = fnd::Dates::now();
    if (b.before.back() == "241")
        fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    HeadlessLookup run(QEL_SIM_PATH, s.code, withSession(b.before));
    ASSERT_TRUE(run.started()) << run.sim.errors();
    engine().cur_sessionid = 77;
    ASSERT_TRUE(openLoaded(run, s)) << run.sim.errors();
    // qel-sim's demo subscriber, remembered as after a login with 记住用户名与密码 on.
    std::snprintf(engine().reg_username, sizeof engine().reg_username, "%s", "vip");
    std::snprintf(engine().reg_userpws, sizeof engine().reg_userpws, "%s", "vip888");
    ASSERT_NE(s.shown(), expected) << "the broker's moment after the break shows otherwise";
    ViewBaseController* screen = top(run);
    const uint64_t told = engine().breaks().breaksTold();

    testing_support::MarketBreak broker;
    const std::function<void()> tick = s.tick ? s.tick : tickIndex;
    ASSERT_TRUE(broker.take(run, b, tick));

    // The tick only until the broker is heard again and the break told, and once more a moment
    // after.
    EXPECT_TRUE(testing_support::settles(run, [&] { return engine().breaks().breaksTold() > told && s.shown() == expected; },
                                         b.kind != Break::Sleep ? tick : nullptr))
        << "shows " << s.shown() << "\nfresh " << expected << "\nbreaks told " << engine().breaks().breaksTold() - told << "\n"
        << broker.errors(run);
    EXPECT_EQ(top(run), screen) << "the screen stays";
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "one break";
    // The silent login comes first on a new connection: nothing is asked under a session the
    // broker no longer knows, and the login goes once (none while the connection stays).
    const std::string said = broker.errors(run);
    EXPECT_EQ(timesSaid(said, "not served"), 0) << said;
    EXPECT_EQ(timesSaid(said, "subscriber login"), b.kind != Break::DayTurnOnTheConnection) << said;
    engine().reg_username[0] = '\0';
    engine().reg_userpws[0] = '\0';
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(Breaks, ScreenBreaks,
                         testing::Combine(testing::Values(kFundList, kMoneyFunds, kContribution, kRelatedInfo,
                                                          kRelatedInfoByKeypad, kAttention, kTicker, kOrderQueue),
                                          testing::Values(kCut, kRestart)),
                         caseName);

// A sleep within the day: the screens whose figures move with the minutes.
INSTANTIATE_TEST_SUITE_P(WithinTheDay, ScreenBreaks,
                         testing::Combine(testing::Values(kContribution, kRelatedInfo, kRelatedInfoByKeypad, kTicker, kOrderQueue),
                                          testing::Values(kSleep)),
                         caseName);

// What the user chose or was shown as a copy stays the broker's now across every kind of break:
// the sector's own row, the capital-flow pane's series, the contribution list's place.
INSTANTIATE_TEST_SUITE_P(KeptAndCopied, ScreenBreaks,
                         testing::Combine(testing::Values(kSectorList, kSectorListAlone, kPaneOrderCounts, kPaneVolumes,
                                                          kContributionPlace),
                                          testing::Values(kCut, kRestart, kRestartSameDay, kSleep, testing_support::kDayTurn)),
                         caseName);

namespace {

// The index screen's 贡献 with its rows in.
const Screen kIndexOnContributions { "IndexOnContributions", "SH000001",
                                     [](HeadlessLookup& run) { return showContributions(run, 0); },
                                     [] { return rowsShown(*indexScreen()->indexGXV); } };

// What the index chart draws: its labels, the quote's and the scale's, and the minutes held.
std::string indexChartShown()
{
    MinuteDPViewController* index = indexScreen();
    if (!index->isViewShow(index->minuteView) || !index->minuteView->window())
        return {};
    gfx::Recording drawn;
    index->minuteView->window()->record(drawn);
    std::string text = std::to_string(engine().stk_minute ? engine().stk_minute->mins.size() : 0) + " minutes:";
    for (const gfx::DrawOp* op : testing_support::opsOf(drawn, index->minuteView, gfx::DrawOp::Kind::Text))
        text += " " + op->text;
    return text;
}

} // namespace

// 13 on 贡献 while qel-sim restarts on the next trading day: 盘口 chosen the moment the break is
// answered draws the day a fresh qel draws, never the day the broker left under the new quote.
TEST(IndexAfterNextDayRestart, QuoteChosenRightAfterTheBreakDrawsTheNewDay)
{
    const BreakCase& b = kRestart;
    std::string expected;
    {
        HeadlessLookup fresh(QEL_SIM_PATH, kIndexOnContributions.code, b.after);
        ASSERT_TRUE(openLoaded(fresh, kIndexOnContributions)) << fresh.sim.errors();
        fresh.host.tap(indexScreen()->minInfoBar->BTN1);
        fresh.host.step();
        expected = indexChartShown();
    }
    ASSERT_FALSE(expected.empty() || expected.starts_with("0 minutes")) << expected;

    HeadlessLookup run(QEL_SIM_PATH, kIndexOnContributions.code, b.before);
    ASSERT_TRUE(openLoaded(run, kIndexOnContributions)) << run.sim.errors();
    const uint64_t told = engine().breaks().breaksTold();
    testing_support::MarketBreak broker;
    ASSERT_TRUE(broker.take(run, b, tickIndex));
    // The home screen's index tick only, until the broker is heard again and the break answered.
    ASSERT_TRUE(until(run, [&] {
        if (!quiet())
            return false;
        if (engine().breaks().breaksTold() > told)
            return true;
        tickIndex();
        return false;
    })) << broker.errors(run);
    // 盘口 chosen the moment the break is told: from then on the chart draws nothing (its answers
    // on their way) or the new day, and the new day once they are in, with no tick given.
    run.host.tap(indexScreen()->minInfoBar->BTN1);
    std::string other;
    EXPECT_TRUE(until(run, [&] {
        const std::string now = indexChartShown();
        if (now != expected && !now.starts_with("0 minutes"))
            other = now;
        return quiet() && now == expected;
    })) << "shows " << indexChartShown() << "\nfresh " << expected;
    EXPECT_EQ(other, "") << "a moment with the day the broker left drawn";
}


namespace {

// The overview page (105) and the sector's members (above 200) among the list requests sent.
struct ListAsks {
    int overview { 0 }, members { 0 };
};

ListAsks listAsks(const testing_support::KeptSends& sends)
{
    ListAsks asks;
    for (const testing_support::SentRequest& r : sends.requests())
        if (r.type == 2955 && r.payload.size() >= 2) {
            const int row = r.payload[0] | r.payload[1] << 8;
            asks.overview += row == 105;
            asks.members += row > 200;
        }
    return asks;
}

class SectorRowTurns : public testing::TestWithParam<Screen> {};

} // namespace

// The broker turns its day on the open connection while the device's clock says nothing (it
// stands at Friday's close): only the lists' ticks ask. The sector's own row follows as its
// members do, each tick asking the overview and the members once; a break (a new connection)
// asks each once too, with the ranking screen beneath or without.
TEST_P(SectorRowTurns, TheSectorsRowIsTheBrokersNowAsItsMembersAre)
{
    const Screen& s = GetParam();
    const std::vector<std::string> monday { "--trading-day", testing_support::kNextDay, "--session-minute",
                                            testing_support::kNextDayMinute };
    std::string expected;
    {
        HeadlessLookup fresh(QEL_SIM_PATH, s.code, monday);
        ASSERT_TRUE(openLoaded(fresh, s)) << fresh.sim.errors();
        expected = s.shown();
    }
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    HeadlessLookup run(QEL_SIM_PATH, s.code, { "--session-minute", "241", "--day-turn-at", "241" });
    ASSERT_TRUE(openLoaded(run, s)) << run.sim.errors();
    ASSERT_NE(s.shown(), expected);
    const uint64_t told = engine().breaks().breaksTold();

    // Over the night, and on to Monday's minute the fresh qel-sim stands at.
    for (int turned = 0; turned < 2 || run.sim.minute() < std::stoi(testing_support::kNextDayMinute); ++turned)
        ASSERT_TRUE(run.sim.stepMinute()) << run.sim.errors();
    testing_support::KeptSends sends(engine());
    tickList();
    // The first list answer clears what is out of its kind: the members' may come in a later pass.
    EXPECT_TRUE(until(run, [&] { return quiet() && s.shown() == expected; }))
        << "one tick after the turn: " << s.shown() << "\nfresh " << expected;
    EXPECT_EQ(engine().breaks().breaksTold(), told) << "nothing told the turn";
    const ListAsks tick = listAsks(sends);
    EXPECT_EQ(tick.overview, 1);
    EXPECT_EQ(tick.members, 1);

    // A wake from sleep (a new connection): the break asks each once, whatever lies beneath.
    sends.clear();
    base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 600.0);
    ASSERT_TRUE(testing_support::settles(run, [&] { return engine().breaks().breaksTold() > told && s.shown() == expected; }))
        << "shows " << s.shown() << "\nfresh " << expected;
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1);
    const ListAsks onBreak = listAsks(sends);
    EXPECT_EQ(onBreak.overview, 1) << "the overview asked once for the break";
    EXPECT_EQ(onBreak.members, 1) << "the members asked once for the break";
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(OnTheOpenConnection, SectorRowTurns, testing::Values(kSectorList, kSectorListAlone),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

namespace {

bool futuresHeld()
{
    const DataEngine& e = engine();
    return e.securityminvallist && !e.securityminvallist->minvallist.empty();
}

// The stock screen on its chart, as the lookup left it.
const Screen kStockChart { "StockChart", "SH600103", [](HeadlessLookup& run) { return top(run) == stockScreen(); },
                           [] { return stockScreen()->isviewupdate && engine().hasMinuteData() ? std::string("shown") : std::string(); },
                           tickStock };

// 13 with 贡献 shown, its own tick.
const Screen kIndexContributions { "IndexContributions", "SH000001",
                                   [](HeadlessLookup& run) { return showContributions(run, 0); },
                                   kIndexOnContributions.shown, tickStock };

// The sector list, the ranking list beneath, the list's own tick.
const Screen kSectorListTicked { "SectorListOverRanking", "SH600103", kSectorList.open, kSectorList.shown, tickList };

// A contract looked up: its intraday page on 38.
const Screen kContractMinutes { "ContractMinutes", "IF2612",
                                [](HeadlessLookup& run) {
                                    return top(run) == registry().view_array[screens::kFuturesChart]
                                        && until(run, [] { return quiet() && futuresHeld(); });
                                },
                                [] { return futuresHeld() ? std::string("shown") : std::string(); }, tickStock };

// The screen looked up or opened, its answers in, the engine's own timers out of the way.
bool openedForCounting(HeadlessLookup& run, const Screen& s)
{
    if (s.code != std::string("IF2612"))
        return openLoaded(run, s);
    // A first start brings the server's announcement, put away as the user does.
    if (!run.started() || !base::RunLoop::main().runUntil(futuresHeld, testing_support::kStartSeconds)
        || !run.putNoticesAway())
        return false;
    testing_support::holdRefreshTimers();
    return until(run, quiet) && s.open(run);
}

// The same day a moment on: qel-sim away long enough for the network alert, back a minute later.
const BreakCase kOutageSameDay { "OutageSameDay", Break::CutWithAlert, { "--session-minute", "100" },
                                 { "--session-minute", "101" } };

// The session that goes ahead of the requests of each packet handed: no request.
constexpr int kSessionPacket = 2925;

// A request told apart from the others of its type by what it asks: a list by its row.
std::string askKey(const testing_support::SentRequest& r)
{
    std::string key = std::to_string(r.type);
    if (r.type == 2955 && r.payload.size() >= 2)
        key += " row=" + std::to_string(r.payload[0] | r.payload[1] << 8);
    return key;
}

// Each request as it went, in order, and those that went more than once.
std::string asked(const testing_support::KeptSends& sends)
{
    std::string text;
    for (const testing_support::SentRequest& r : sends.requests())
        if (r.type != kSessionPacket)
            text += (text.empty() ? "" : ", ") + askKey(r);
    return text;
}

std::string askedTwice(const testing_support::KeptSends& sends)
{
    std::map<std::string, int> times;
    for (const testing_support::SentRequest& r : sends.requests())
        if (r.type != kSessionPacket)
            ++times[askKey(r)];
    std::string twice;
    for (const auto& [key, n] : times)
        if (n > 1)
            twice += (twice.empty() ? "" : ", ") + key + " ×" + std::to_string(n);
    return twice;
}

// Whether the subscriber's session is held across the break (the demo subscriber remembered, as
// after a login with 记住用户名与密码 on): a new connection then starts with the silent login.
enum class Session { None, Held };

class AskedOnce : public testing::TestWithParam<std::tuple<Screen, BreakCase, Session>> {};

std::string askedOnceName(const testing::TestParamInfo<std::tuple<Screen, BreakCase, Session>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name
        + (std::get<2>(info.param) == Session::Held ? "_SessionHeld" : "");
}

} // namespace

// However the new connection came, each thing a screen shows is asked on it once: the screen's
// tick that finds the broker back and the break's own asking, and two screens wanting one page,
// ask it once between them.
TEST_P(AskedOnce, EachThingIsAskedOnceOnTheNewConnection)
{
    const auto& [s, b, session] = GetParam();
    const bool held = session == Session::Held;
    const double pinned = fnd::Dates::now();
    if (b.before.back() == "241")
        fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    HeadlessLookup run(QEL_SIM_PATH, s.code, held ? withSession(b.before) : b.before);
    ASSERT_TRUE(run.started()) << run.sim.errors();
    if (held)
        engine().cur_sessionid = 77;
    ASSERT_TRUE(openedForCounting(run, s)) << run.sim.errors();
    if (held) {
        std::snprintf(engine().reg_username, sizeof engine().reg_username, "%s", "vip");
        std::snprintf(engine().reg_userpws, sizeof engine().reg_userpws, "%s", "vip888");
    }
    const uint64_t told = engine().breaks().breaksTold();

    testing_support::MarketBreak broker;
    ASSERT_TRUE(broker.take(run, b, s.tick));
    testing_support::KeptSends sends(engine());
    // The screen's tick until the broker is heard again and the break told; then no more, until
    // everything asked is in.
    ASSERT_TRUE(testing_support::breakAnswered(run, told, b.kind != Break::Sleep ? s.tick : nullptr))
        << asked(sends) << "\n" << broker.errors(run);
    EXPECT_EQ(engine().breaks().breaksTold(), told + 1) << "one break";
    EXPECT_EQ(askedTwice(sends), "") << "asked: " << asked(sends);
    EXPECT_FALSE(s.shown().empty());
    engine().reg_username[0] = '\0';
    engine().reg_userpws[0] = '\0';
    engine().cur_sessionid = 0;
    fnd::Dates::pin(pinned);
}

INSTANTIATE_TEST_SUITE_P(Table, AskedOnce,
                         testing::Combine(testing::Values(kSectorListTicked, kSectorListAlone, kIndexContributions,
                                                          kStockChart, kContractMinutes, kOrderQueue),
                                          testing::Values(kRestartSameDay, kRestart, kOutageSameDay, kSleep,
                                                          testing_support::kDayTurn),
                                          testing::Values(Session::None, Session::Held)),
                         askedOnceName);
