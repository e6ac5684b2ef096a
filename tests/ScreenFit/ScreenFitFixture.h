#pragma once

// Screens of the program opened as a user reaches them, against qel-sim's data, and their shown
// views walked: nothing cut by the window's edge (or a clipping parent), no text wider than its
// label, no text over text, every alert's buttons on the screen. QEL_RENDER_DIR set: one PNG per
// screen there, for a person to look over.
#include "tests/ScreenFit/FitCheck.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/ChartPagesController.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/MarketListViewController.h"
#include "Market/ViewController/OpenFundListController.h"
#include "Market/ViewController/PriceVolumeListController.h"
#include "Market/ViewController/QelFindStockController.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/View/OpenFundMemoryView.h"
#include "Market/View/OpenFundStockView.h"
#include "Market/View/StockListView.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Simulator/MarketData.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace screen_fit {

// What the screens' own design lets pass.
inline constexpr std::array kAllowed {
    Allowance { "*", "wide", "in ui::Button ui::NavigationBar ",
                "a back button's title is cut at its end to the button's greatest width" },
    Allowance { "*", "wide", "in hasDetailLabelCell ", "a list row's long name is shortened with \"…\" by its label" },
    Allowance { "*", "wide", "in customerLabelCell ", "a list row's long name is shortened with \"…\" within its row" },
};

// Faults seen and not mended yet. Each is a known fault of its screen, kept here so that the
// check fails on any other; an entry goes when its screen is mended.
inline constexpr std::array<Allowance, 0> kOpen {};

inline bool matches(const Allowance& a, const std::string& screen, const FitCheck::Fault& fault)
{
    if ((a.screen != "*" && a.screen != screen) || (a.kind != "*" && a.kind != fault.kind))
        return false;
    if (a.text == "*")
        return true;
    return a.text.starts_with("in ") ? fault.within.find(a.text.substr(3)) != std::string::npos : a.text == fault.text;
}

inline bool allowed(const std::string& screen, const FitCheck::Fault& fault)
{
    for (const Allowance& a : kAllowed)
        if (matches(a, screen, fault))
            return true;
    for (const Allowance& a : kOpen)
        if (matches(a, screen, fault))
            return true;
    return false;
}

struct Replies : WTDataEngineOberverInterface {
    void responseC(int function, void*) override { functions.push_back(function); }
    void responseD(int, void*) override { keys = true; }
    bool heard(int function) const { return std::count(functions.begin(), functions.end(), function) > 0; }
    std::vector<int> functions;
    bool keys { false };
};

// The quote lists the program took, by list row id, in the order their answers came.
struct ListAnswers : DataEngineOberverInterface {
    void responseList(void*) override { rows.push_back(DataEngine::Instance().list_wRow); }
    std::vector<int> rows;
};

// One program holds one case: the engines are the program's and start once.
class ScreenFit : public testing_support::SimShellTest {
protected:
    ScreenFit() : SimShellTest({ "--seed", "1", "--level2-session", std::to_string(kLevel2Session) }) {}
    ~ScreenFit() override
    {
        if (observing)
            TradeDataEngine::Instance().observer.deatchObserver(&replies);
        if (observingLists)
            engine().observer.deatchObserver(&listAnswers);
    }

    void start()
    {
        ASSERT_TRUE(startShell()) << sim.errors();
        engine().observer.attachObserver(&listAnswers);
        observingLists = true;
    }

    // A quote list asked for from here on has come: the answer of list row `row` and every list
    // shown has rows. Until it comes, a list shows the rows another list's answer left in it
    // (a list view takes every list answer, shown or not).
    std::function<bool()> listAnswered(int row)
    {
        const size_t from = listAnswers.rows.size();
        return [this, row, from] {
            return std::find(listAnswers.rows.begin() + std::ptrdiff_t(from), listAnswers.rows.end(), row) != listAnswers.rows.end()
                && listsFilled();
        };
    }

    // The demo customer logged in on qel-sim's back office, as the trade login screens do.
    void logIn()
    {
        TradeDataEngine& trade = TradeDataEngine::Instance();
        trade.InitSockServerList({ { "127.0.0.1", uint16_t(sim.port("trade")) } });
        trade.observer.attachObserver(&replies);
        observing = true;
        trade.MobileAccountArray[0].password = "123456";
        trade.MobileAccountArray[0].qsname = "云岫证券";
        trade.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(until([&] { return replies.keys; }, 30)) << "key exchange";
        std::strcpy(TRADEPASS, "111111");
        ASSERT_TRUE(trade.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1));
        ASSERT_TRUE(until([&] { return replies.heard(11100) || replies.heard(11101); }, 30));
        ASSERT_TRUE(hasTradeSession()) << trade.Str21009;
    }

    const sim::Security& first(sim::SecurityKind kind, std::string_view prefix = {})
    {
        for (size_t i = 0; i < market.size(); ++i)
            if (market.security(i).kind == kind && market.security(i).code.starts_with(prefix))
                return market.security(i);
        return market.security(0);
    }
    // The security of the kind whose figures run widest: the highest price it may reach
    // (prevClose for the indices, which have no limit), to its decimals.
    const sim::Security& widest(sim::SecurityKind kind, std::string_view prefix = {})
    {
        const sim::Security* found = &market.security(0);
        auto reach = [](const sim::Security& s) { return double(std::max(s.limitUp, s.prevClose)) / std::pow(10.0, s.decimals); };
        bool any = false;
        for (size_t i = 0; i < market.size(); ++i) {
            const sim::Security& s = market.security(i);
            if (s.kind == kind && s.code.starts_with(prefix) && (!any || reach(s) > reach(*found))) {
                found = &s;
                any = true;
            }
        }
        return *found;
    }
    // The security looked up as the search box does it: its chart screen opens.
    void lookUp(const std::string& code)
    {
        registry().popToRootView();
        host.finishAnimations();
        registry().isneedautoswitch = true;
        engine().requestSecuritySData(code.c_str());
        EXPECT_TRUE(until([&] {
            return engine().securitystaticlist && engine().securitystaticlist->code == code && !registry().isneedautoswitch;
        }, 30)) << code;
        settle();
    }
    // The answers asked for on opening have come (or the wait ended) and the screen is drawn.
    void settle()
    {
        until([&] { return !engine().isbusy && TradeDataEngine::Instance().requestQueue.empty(); }, 5);
        for (int i = 0; i < 3; ++i)
            host.step();
        host.finishAnimations();
    }

    // The demo subscriber logged in, as the settings' login does it: the paid screens show
    // their figures instead of their introduction.
    void logInSubscriber()
    {
        testing_support::startDemoSubscriberLogin(engine(), host);
        ASSERT_TRUE(until([&] {
            while (!host.alerts().empty() && putAlertAway())
                host.finishAnimations();
            return testing_support::demoSubscriberLoggedIn(engine());
        }, 30)) << "no subscriber login";
    }

    // A function code typed on the keypad, as the navigation bar's "查询" opens it.
    void keypad(const std::string& code)
    {
        registry().popToRootView();
        host.finishAnimations();
        registry().switchCurView(screens::kKeypad, 0);
        host.finishAnimations();
        auto* pad = dynamic_cast<KeypadController*>(host.topViewController());
        ASSERT_TRUE(pad && pad->queryNormalStock(code)) << code;
        host.finishAnimations();
    }

    // Asked for as the screen's caller asks, then opened over what is shown.
    void askAndOpen(const std::function<void()>& ask, int id)
    {
        ask();
        registry().switchCurView(id);
        host.finishAnimations();
    }

    ui::ViewController* top() { return host.topViewController(); }
    ui::ViewController* screen(int id) { return registry().view_array[size_t(id)]; }

    // Every list shown on the screen has rows.
    bool listsFilled()
    {
        bool filled = true, any = false;
        std::function<void(ui::View&)> walk = [&](ui::View& view) {
            if (view.isHidden() || view.alpha() < 0.02)
                return;
            if (auto* list = dynamic_cast<ScrollTableListViewBase*>(&view)) {
                any = true;
                filled = filled && !list->m_rows.empty();
            }
            for (ui::View* child : view.subviews())
                walk(*child);
        };
        walk(host.window());
        return any && filled;
    }

    // The screen opened as a user reaches it, with a security and the figures it shows; true
    // when those figures came.
    bool openMarket(int id)
    {
        const std::string stock = first(sim::SecurityKind::Stock, "SH").code;
        const std::string index = first(sim::SecurityKind::Index, "SH").code;
        const std::string future = first(sim::SecurityKind::Future).code;
        DataEngine& e = engine();
        std::function<bool()> shows = [] { return true; };
        auto lists = [&] { return listsFilled(); };
        auto fundList = [&](int row) {
            registry().popToRootView();
            host.finishAnimations();
            registry().switchCurView(screens::kOpenFund);
            host.finishAnimations();
            tapMenuRow(screens::kOpenFund, row);
            until(lists, 30);
        };
        auto fund = [&] {
            fundList(0);
            if (auto* list = dynamic_cast<OpenFundStockViewController*>(top()); list && !list->listRowView()->m_rows.empty())
                tapListRow(*list->listRowView(), 0);
            host.finishAnimations();
            until([&] { return e.openfund_static && !e.openfundtrendlist.empty(); }, 30);
        };
        switch (id) {
        case screens::kFindStock:
            lookUp(stock);
            e.requestKeyQuery("600");
            shows = [&] { return top() == screen(screens::kFindStock) && dynamic_cast<QelFindStockController&>(*top()).findTV()->numberOfRowsInSection(0) > 0; };
            break;
        case screens::kRank: case screens::kRankMenu: shows = listAnswered(0); keypad("60"); break;
        case screens::kSectorMenu: shows = listAnswered(105); keypad("54"); break;
        case screens::kIndexMenu: shows = listAnswered(101); keypad("71"); break;
        case screens::kBondMenu: shows = listAnswered(13); keypad("77"); break;
        case screens::kGlobalMenu: shows = listAnswered(102); keypad("72"); break;
        case screens::kUnderlyingMenu: shows = listAnswered(104); keypad("75"); break;
        case screens::kHistory:
            lookUp(index);
            lookUp(stock);
            registry().popToRootView();
            host.finishAnimations();
            registry().switchCurView(screens::kHistory);
            shows = lists;
            break;
        case screens::kWatchList: case screens::kStockAddBatch:
            lookUp(stock);
            for (const std::string& code : { stock, index })
                if (std::find(e.selfselstocklist.begin(), e.selfselstocklist.end(), code) == e.selfselstocklist.end())
                    e.addSelfSelStock(code.c_str());
            registry().switchCurView(screens::kWatchList);
            host.finishAnimations();
            until(lists, 30);
            if (id == screens::kStockAddBatch)
                registry().switchCurView(screens::kStockAddBatch);
            else
                shows = lists;
            break;
        case screens::kLevel2List: logInSubscriber(); shows = listAnswered(0); keypad("52"); break;
        case screens::kListEx: shows = listAnswered(0); keypad("53"); break;
        case screens::kStock: lookUp(stock); shows = [&] { return e.stk_dynamic && e.hasMinuteData(); }; break;
        case screens::kIndex: lookUp(index); shows = [&] { return e.stk_dynamic && e.hasMinuteData(); }; break;
        case screens::kKline: lookUp(stock); registry().switchCurView(screens::kKline, 0); shows = [&] { return e.hasKlineBars(); }; break;
        case screens::kSectorList: {
            keypad("54");
            // The sector menu's own rows: sectors, each naming its member list. Until the sector
            // list's answer replaces them, the screen's list shows the rows another screen's list
            // answer left in it (it takes every list answer, shown or not), and a tap on one of
            // those opens a stock.
            auto* sectors = dynamic_cast<MarketListViewController*>(top());
            auto sectorRows = [&] {
                return sectors && !sectors->list()->m_rows.empty() && sectors->list()->m_rows.front().pid > 0;
            };
            until(sectorRows, 30);
            if (sectorRows())
                tapListRow(*sectors->list(), 0);
            host.finishAnimations();
            shows = [&] { return top() == screen(screens::kSectorList) && listsFilled(); };
            break;
        }
        case screens::kRelatedInfo: lookUp(stock); askAndOpen([&] { e.requestStockRelInfo(stock.c_str(), 0, 0); }, screens::kRelatedInfo); break;
        case screens::kPanKou:
            lookUp(stock);
            askAndOpen([&] { e.requestIncrementalMinTrade(stock.c_str(), -1, -20); }, screens::kPanKou);
            shows = [&] { return !e.mintradelistex.empty(); };
            break;
        case screens::kFundStock: fundList(0); shows = lists; break;
        case screens::kFundMemory: fundList(1); shows = lists; break;
        case screens::kFundChart: fund(); shows = [&] { return e.openfund_static && !e.openfundtrendlist.empty(); }; break;
        case screens::kIndexContribution: lookUp(index); askAndOpen([&] { e.requestIndexGX(index.c_str(), 1, 0, 20); }, screens::kIndexContribution); shows = lists; break;
        case screens::kFundDetail:
            fundList(1);
            if (auto* money = dynamic_cast<OpenFundMemoryViewController*>(top()); money && !money->listRowView()->m_rows.empty())
                tapListRow(*money->listRowView(), 0);
            host.finishAnimations();
            break;
        case screens::kFundNewsContent: case screens::kFundNewsList:
            fund();
            askAndOpen([&] { e.requestOpenNewsList(e.openfund_code.c_str()); }, screens::kFundNewsList);
            shows = [&] { return !e.openfundnewslist.empty(); };
            break;
        case screens::kFundShares: fund(); askAndOpen([&] { e.requestOpenFundShares(e.openfund_code.c_str()); }, screens::kFundShares); shows = lists; break;
        case screens::kFundStruct: fund(); askAndOpen([&] { e.requestOpenFundStruct(e.openfund_code.c_str()); }, screens::kFundStruct); shows = lists; break;
        case screens::kFundHolderStock: fund(); askAndOpen([&] { e.requestOpenFundHolderStock(e.openfund_code.c_str()); }, screens::kFundHolderStock); shows = lists; break;
        case screens::kProductMarket: keypad("73"); break;
        case screens::kProductList:
            keypad("73");
            until([&] { return !dynamic_cast<MarketMenuController&>(*screen(screens::kProductMarket)).rows().empty(); }, 30);
            tapMenuRow(screens::kProductMarket, 1);
            shows = lists;
            break;
        case screens::kPriceVolume:
            lookUp(future);
            registry().switchCurView(screens::kPriceVolume);
            host.finishAnimations();
            dynamic_cast<PriceVolumeListController&>(*screen(screens::kPriceVolume)).processRefresh(true);
            shows = lists;
            break;
        case screens::kFuturesChart: lookUp(future); shows = [&] { return e.securitydynamiclist && e.securityminvallist; }; break;
        case screens::kFuturesKline: lookUp(future); registry().switchCurView(screens::kFuturesKline); break;
        case screens::kSecurityQuery: lookUp(stock); e.requestSecurityQuery("IF"); shows = [&] { return top() == screen(screens::kSecurityQuery); }; break;
        case screens::kStockPool: logInSubscriber(); keypad("51"); shows = lists; break;
        case screens::kAttention:
            // As the K-line page's "关注度" opens it.
            lookUp(stock);
            askAndOpen([&] {
                e.beginGroupPack();
                e.requestAttentionTrendPlate(stock.c_str(), 5);
                e.requestAttentionTrendStock(stock.c_str(), 5);
                e.endGroupPack();
                dynamic_cast<StockAttentionViewController&>(*screen(screens::kAttention)).setStockCode(stock);
            }, 49);
            shows = [&] { return !e.stockAttentionTrendList.empty() && !e.plantAttentionTrendList.empty(); };
            break;
        default:
            registry().popToRootView();
            host.finishAnimations();
            registry().switchCurView(id, id == screens::kRank || id >= screens::kFirstListMenu ? std::optional<int>(1) : std::nullopt);
            break;
        }
        settle();
        const bool came = until(shows, 30);
        settle();
        return came;
    }

    // A page of a paged chart screen turned to as a swipe ends on it.
    void turnToPage(ChartPagesController& screen, int page)
    {
        screen.mScrollView->setContentOffset({ page * screen.mScrollView->frame().width(), 0 });
        static_cast<ui::ScrollViewDelegate&>(screen).scrollViewDidEndDecelerating(*screen.mScrollView);
        host.finishAnimations();
        settle();
    }

    // A page of a screen's tab bar turned to as a finger does it.
    void tapTab(int screen, int tag)
    {
        auto* owner = dynamic_cast<ViewBaseController*>(registry().view_array[size_t(screen)]);
        ASSERT_TRUE(owner && owner->mToolbar) << screen;
        for (ui::TabBarItem* item : owner->mToolbar->items())
            if (item->tag() == tag) {
                const gfx::Rect r = owner->mToolbar->frameForItem(item);
                host.tap(owner->mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
                host.step(1);  // the pages' scroll
                settle();
                return;
            }
        FAIL() << "screen " << screen << " has no tab " << tag;
    }

    void openTrade(int id)
    {
        registry().popToRootView();
        host.finishAnimations();
        WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeMenu);
        settle();
        if (id != screens::kHome) {
            WTViewControllerMgr::Instance().switchCurView(id);
            settle();
        }
    }

    // The screen on show checked; its picture written when asked.
    void check(const std::string& screen)
    {
        SCOPED_TRACE(screen);
        if (const char* dir = std::getenv("QEL_RENDER_DIR"); dir && *dir)
            host.renderPNG(std::string(dir) + "/" + screen + ".png");
        const gfx::Recording drawn = host.record();
        for (const auto& fault : FitCheck(host.window(), &drawn).run())
            if (!allowed(screen, fault))
                ADD_FAILURE() << screen << " " << fault.kind << ": " << fault.detail << " within " << fault.within;
        ++screensChecked;
        textsChecked += drawn.ofKind(gfx::DrawOp::Kind::Text).size();
        // The screen under an alert it opened with, once the alert is put away.
        if (!host.alerts().empty()) {
            while (!host.alerts().empty() && putAlertAway())
                host.finishAnimations();
            check(screen + "-");
        }
    }

    // The top alert put away by its first button; the stock pools' notice of new stocks, which
    // comes on its own timer over whatever screen is shown (on a slow run over a turned chart), is
    // closed: entering it would leave the screen being checked.
    bool putAlertAway()
    {
        const auto shown = host.alerts();
        const bool poolNotice = std::any_of(shown.begin(), shown.end(), [](const ui::HeadlessHost::ShownAlert& a) {
            return a.buttons == std::vector<std::string> { "进入", "关闭" };
        });
        return (poolNotice && host.pressAlertButton("关闭")) || host.pressAlertButton(0);
    }

    // QEL_FIT_ONLY=12,38 checks those screens alone (while mending them).
    static bool chosen(int id)
    {
        const char* only = std::getenv("QEL_FIT_ONLY");
        return !only || !*only || ("," + std::string(only) + ",").find("," + std::to_string(id) + ",") != std::string::npos;
    }

    void marketRange(int from, int to)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        for (int id = from; id <= to; ++id) {
            // The landscape charts are turned to, not opened upright.
            if (id >= kFirstLandscape && id <= kLastLandscape)
                continue;
            if (!chosen(id))
                continue;
            EXPECT_TRUE(openMarket(id)) << "M" << id << " shows no figures";
            check("M" + std::to_string(id));
        }
    }
    void tradeRange(int from, int to)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(logIn());
        for (int id = from; id <= to; ++id) {
            openTrade(id);
            check("T" + std::to_string(id));
        }
    }

    static constexpr int kFirstLandscape = screens::kLandscapeChart, kLastLandscape = screens::kFuturesLandscapeKline;
    // The Level-2 session qel-sim grants, as a Level-2 subscriber holds one.
    static constexpr int kLevel2Session = 77;
    int screensChecked { 0 };
    size_t textsChecked { 0 };
    const sim::MarketData market { 1 };
    Replies replies;
    bool observing { false };
    ListAnswers listAnswers;
    bool observingLists { false };
};

} // namespace screen_fit
