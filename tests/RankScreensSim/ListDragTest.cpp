#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/DataProvider/DataEngineObserver.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/View/OpenFundStockView.h"
#include "Market/View/PlantListView.h"
#include "Market/View/ProductListView.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/MarketListViewController.h"
#include "Market/ViewController/OpenFundListController.h"
#include "Market/ViewController/PlantListViewController.h"
#include "Market/ViewController/ProductListViewController.h"
#include "Simulator/MarketData.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Toolbar.h"
#include "tests/Support/KeptLog.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/TopRowShown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// Every quote list against qel-sim, dragged as a finger does on its fixed name column and on its
// sliding figure columns, up and down: the grid scrolls under the finger, and a pull past an
// edge brings the next or the previous page.
class SimListDrags : public testing_support::SimShellTest {
protected:
    struct ListScreen {
        const char* name;
        std::function<ScrollTableListViewBase*()> open;
        bool pages;  // more than one page in qel-sim's market
    };
    struct Drag {
        const char* column;
        bool fixed;
        bool up;
    };

    // The row whose name shows at the top of the grid.
    static std::string topRowShown(ScrollTableListViewBase& list) { return testing_support::topRowShown(list); }
    // A window point of the grid: on the name column or on the sliding columns, at grid height y.
    static gfx::Point at(ScrollTableListViewBase& list, bool fixed, double y)
    {
        const double x = fixed ? list.getonecolWidth() / 2.0 : list.getonecolWidth() + 70;
        return list.convertPointTo({ x, ScrollTableListViewBase::kTitleRowHeight + y }, nullptr);
    }
    // A slow drag by dy (negative: up); `before` runs with the finger still down.
    void drag(ScrollTableListViewBase& list, bool fixed, double dy, const std::function<void()>& before = {})
    {
        const double y = list.m_LScrollV->frame().height() / 2;
        const gfx::Point from = at(list, fixed, y);
        host.touchDown(from);
        for (int i = 1; i <= 10; ++i)
            host.touchMove({ from.x, from.y + dy * i / 10 });
        if (before)
            before();
        host.touchUp({ from.x, from.y + dy });
        until([&] { return !list.m_LScrollV->isDecelerating(); });
    }
    // Back to an idle grid after a page arrived (the first drag after a page only lets it go).
    void letGo(ScrollTableListViewBase& list)
    {
        if (list.m_FlipPageType == 4)
            drag(list, false, 15);
    }
    // The figure columns are wider than the room they slide in.
    static bool slides(ScrollTableListViewBase& list)
    {
        return list.getColumnsWidth() + list.getTrailingMargin() > list.m_RScrollV->frame().width() + 1;
    }
    // A finger drawn 150 points from right to left across the rows' figures, resting before it
    // lifts: how far the figure columns slid (the header slid as far, or -1). They go back after.
    double slideRows(ScrollTableListViewBase& list)
    {
        const double y = list.m_LScrollV->frame().height() / 2;
        const gfx::Point from = list.convertPointTo({ list.frame().width() - 20, ScrollTableListViewBase::kTitleRowHeight + y }, nullptr);
        host.touchDown(from);
        for (int i = 1; i <= 6; ++i)
            host.touchMove({ from.x - 25.0 * i, from.y });
        host.step(0.2);
        host.touchUp({ from.x - 150, from.y });
        host.step();
        const double x = list.m_RScrollV->contentOffset().x;
        const bool together = list.m_TitleViewR->contentOffset().x == x;
        list.m_RScrollV->setContentOffset({ 0, 0 });
        return together ? x : -1;
    }
    static double bottom(ScrollTableListViewBase& list)
    {
        return std::max(0.0, list.m_LScrollV->contentSize().height - list.m_LScrollV->frame().height());
    }

    // The screen on top as the kind asked; a failure names the screen that is there instead, the
    // stack under it, the alerts over it and the screens the program showed last.
    template <class Screen>
    Screen& onTop()
    {
        ui::ViewController* top = host.topViewController();
        if (auto* screen = dynamic_cast<Screen*>(top))
            return *screen;
        std::string said = std::string("another screen on top: ") + (top ? typeid(*top).name() : "none") + "; the stack:";
        for (ui::ViewController* below : host.navigationStack())
            said += std::string(" ") + typeid(*below).name();
        for (const auto& alert : host.alerts())
            said += "; an alert: " + alert.title + " / " + alert.message;
        const std::vector<std::string> shown = log.linesWith("qel: screen");
        said += "; the screens shown last:";
        for (size_t i = shown.size() > 12 ? shown.size() - 12 : 0; i < shown.size(); ++i)
            said += "\n  " + shown[i];
        throw std::runtime_error(said);
    }

    ScrollTableListViewBase* fromKeypad(const char* code)
    {
        auto& keypad = dynamic_cast<KeypadController&>(*registry().view_array[screens::kKeypad]);
        keypad.queryNormalStock(code);
        host.finishAnimations();
        return onTop<MarketListViewController>().list();
    }
    ScrollTableListViewBase* listScreen(int screen)
    {
        registry().popToRootView();
        registry().switchCurView(screen);
        host.finishAnimations();
        return onTop<MarketListViewController>().list();
    }
    // A row of a market menu opened from the root.
    void fromMenu(int menu, int row)
    {
        registry().popToRootView();
        registry().switchCurView(menu);
        host.finishAnimations();
        tapMenuRow(menu, row);
    }
    std::vector<std::string> stockCodes(size_t n) const
    {
        const sim::MarketData market(1);
        std::vector<std::string> codes;
        for (size_t i = 0; i < market.size() && codes.size() < n; ++i)
            if (market.security(i).kind == sim::SecurityKind::Stock)
                codes.push_back(market.security(i).code);
        return codes;
    }

    std::vector<ListScreen> screens()
    {
        return {
            { "涨跌排行", [&] { return fromKeypad("60"); }, true },
            { "阶段统计", [&] { return fromKeypad("53"); }, true },
            { "DDE", [&] {
                 logInSubscriber();
                 registry().popToRootView();
                 engine().requestStockList(0, 2177, 10, 0, 0, 20);
                 return listScreen(screens::kLevel2List);
             }, true },
            { "板块", [&] { return fromKeypad("54"); }, false },
            { "板块成员", [&] {
                 ScrollTableListViewBase* sectors = fromKeypad("54");
                 until([&] { return !sectors->m_rows.empty(); });
                 tapListRow(*sectors, 0);
                 host.finishAnimations();
                 return onTop<PlantListViewController>().memberList();
             }, false },
            { "我的自选", [&] {
                 engine().selfselstocklist = stockCodes(25);
                 registry().popToRootView();
                 host.finishAnimations();
                 dynamic_cast<ViewBaseController&>(*registry().view_array[screens::kHome]).toolbar2->items()[1]->trigger();  // "自选"
                 host.finishAnimations();
                 return onTop<MarketListViewController>().list();
             }, true },
            { "最近浏览", [&] {
                 engine().historystocklist = stockCodes(25);
                 auto& ranking = dynamic_cast<MarketListViewController&>(*fromKeypad("60")->ownerController);
                 tapTab(ranking, MarketListViewController::kTabBrowse);
                 return onTop<MarketListViewController>().list();
             }, true },
            { "港股", [&] {
                 fromMenu(screens::kHKMarket, 3);
                 return onTop<MarketListViewController>().list();
             }, false },
            { "开放基金", [&] {
                 fromMenu(screens::kOpenFund, 0);
                 return onTop<OpenFundListController>().fundList();
             }, true },
            { "期货", [&] {
                 fromMenu(screens::kGlobalMarket, 1);
                 tapMenuRow(screens::kProductMarket, 1);
                 return onTop<ProductListViewController>().productList();
             }, false },
        };
    }

    // The refresh button of a quote-list screen's index strip.
    static ui::Button* refreshButton(MarketListViewController& screen)
    {
        for (ui::View* v : screen.IndexView->subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == 0)
                return b;
        return nullptr;
    }
    // A tap, and the quote-list answer it brings taken in by the list.
    bool tapForList(ui::View* view)
    {
        struct Answers : DataEngineOberverInterface {
            int lists = 0;
            void responseList(void*) override { ++lists; }
        } answers;
        engine().observer.attachObserver(&answers);
        host.tap(view);
        const bool answered = until([&] { return answers.lists > 0; });
        engine().observer.deatchObserver(&answers);
        host.finishAnimations();
        return answered;
    }
    // A pull of 120 points past the bottom (or the top) of the grid from the figure columns, and
    // the page it brings.
    bool pullPage(ScrollTableListViewBase& list, bool next)
    {
        letGo(list);
        const int pos = list.m_pos;
        list.m_LScrollV->setContentOffset({ 0, next ? bottom(list) : 0 });
        drag(list, false, next ? -120 : 120);
        const bool came = until([&] { return list.m_pos != pos && !list.m_rows.empty(); });
        host.finishAnimations();
        return came;
    }

    // The program's log, for a failure to say which screens came.
    KeptLog log;
};

TEST_F(SimListDrags, EveryListScrollsAndPagesFromAnyColumn)
{
    ASSERT_TRUE(startShell()) << sim.errors();
    const Drag drags[] = {
        { "name column", true, true },
        { "name column", true, false },
        { "figure columns", false, true },
        { "figure columns", false, false },
    };
    for (const ListScreen& screen : screens()) {
        ScrollTableListViewBase* list = screen.open();
        ASSERT_NE(list, nullptr) << screen.name;
        ASSERT_TRUE(until([&] { return !list->m_rows.empty(); })) << screen.name;
        host.finishAnimations();
        for (const Drag& d : drags) {
            SCOPED_TRACE(std::string(screen.name) + ", " + d.column + (d.up ? ", up" : ", down"));
            letGo(*list);
            // Scrolling: a drag of 60 points moves the grid with the finger.
            const double from = d.up ? 0 : bottom(*list);
            list->m_LScrollV->setContentOffset({ 0, from });
            const std::string before = topRowShown(*list);
            double moved = 0;
            std::string during;
            drag(*list, d.fixed, d.up ? -60 : 60, [&] {
                moved = list->m_LScrollV->contentOffset().y - from;
                during = topRowShown(*list);
            });
            if (d.up)
                EXPECT_GT(moved, 0);
            else
                EXPECT_LT(moved, 0);
            if (bottom(*list) >= 60) {
                EXPECT_NE(during, before) << "the rows shown move";
            }
            // Sideways after a drag the grid took from the figures: they and the header slide.
            if (!d.fixed && slides(*list)) {
                EXPECT_GT(slideRows(*list), 0) << "the figures slide after the scroll";
            }
            if (!screen.pages)
                continue;
            // Paging: a pull of 120 points past the edge brings the page after (or before).
            const int pos = list->m_pos;
            const std::string first = list->m_rows.front().m_items[0].m_title;
            list->m_LScrollV->setContentOffset({ 0, d.up ? bottom(*list) : 0 });
            drag(*list, d.fixed, d.up ? -120 : 120);
            EXPECT_TRUE(until([&] { return list->m_pos != pos && !list->m_rows.empty(); })) << "a new page";
            host.finishAnimations();
            EXPECT_NE(topRowShown(*list), first);
            EXPECT_EQ(topRowShown(*list), list->m_rows.front().m_items[0].m_title);
            if (slides(*list)) {
                EXPECT_GT(slideRows(*list), 0) << "the figures slide on the new page";
            }
        }
    }
}

// 涨跌排行's market scroll bar as a user turns it: a sub-market scrolled to its last rows, then
// another; the other's first row shows at once. The refresh button, on the same list, keeps the
// rows the user scrolled to.
TEST_F(SimListDrags, ASubMarketChosenAfterScrollingShowsItsFirstRows)
{
    ASSERT_TRUE(startShell()) << sim.errors();
    ScrollTableListViewBase* list = fromKeypad("60");
    auto& screen = onTop<MarketListViewController>();
    ASSERT_TRUE(until([&] { return !list->m_rows.empty(); }));
    auto choose = [&](size_t item, int row) {
        host.tap(screen.scrollBar()->items()[item]);
        host.finishAnimations();
        return until([&] { return list->m_row == row && !list->m_rows.empty(); });
    };
    // Dragged up until the grid rests at its end, short of a pull past it.
    auto scrollToTheEnd = [&] {
        for (int i = 0; i < 20 && list->m_LScrollV->contentOffset().y < bottom(*list) - 1; ++i)
            drag(*list, true, -std::min(150.0, bottom(*list) - list->m_LScrollV->contentOffset().y));
    };
    const std::string shanghaiB = "上证B股";
    ASSERT_EQ(screen.scrollBar()->items()[3]->title(), shanghaiB);

    ASSERT_TRUE(choose(1, 11)) << "上证A股";
    ASSERT_GT(list->m_rows.size(), 10u);
    scrollToTheEnd();
    ASSERT_GE(list->m_LScrollV->contentOffset().y, bottom(*list) - 1);
    const std::string last = list->m_rows.back().m_items[0].m_title;
    EXPECT_NE(topRowShown(*list), list->m_rows.front().m_items[0].m_title);

    // The same list again: the place kept.
    ui::Button* refresh = refreshButton(screen);
    ASSERT_NE(refresh, nullptr);
    const double place = list->m_LScrollV->contentOffset().y;
    const std::string atTop = topRowShown(*list);
    ASSERT_TRUE(tapForList(refresh)) << "the refresh's answer";
    EXPECT_EQ(list->m_LScrollV->contentOffset().y, place);
    EXPECT_EQ(topRowShown(*list), atTop);

    ASSERT_TRUE(choose(3, 12)) << shanghaiB;
    host.finishAnimations();
    ASSERT_FALSE(list->m_rows.empty());
    EXPECT_EQ(list->m_LScrollV->contentOffset().y, 0);
    EXPECT_EQ(topRowShown(*list), list->m_rows.front().m_items[0].m_title) << "its first row shows";
    const std::string png = testing::TempDir() + "ranking-sub-market-switched.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s (%zu rows)\n", png.c_str(), list->m_rows.size());
}

// 涨跌排行 as a user turns it: its rows' figures slide sideways from right to left, the header
// with them, at first and after each turn: pulled to the next page and on to the last, re-sorted
// from the header, refreshed, switched to a sub-market; so do 开放基金's after a page pull.
TEST_F(SimListDrags, TheRowsSlideSidewaysAfterEveryTurnOfTheList)
{
    ASSERT_TRUE(startShell()) << sim.errors();
    ScrollTableListViewBase* list = fromKeypad("60");
    auto& screen = onTop<MarketListViewController>();
    ASSERT_TRUE(until([&] { return !list->m_rows.empty(); }));
    host.finishAnimations();
    ASSERT_TRUE(slides(*list));
    EXPECT_GT(slideRows(*list), 0) << "at first";

    ASSERT_TRUE(pullPage(*list, true)) << "the next page";
    EXPECT_EQ(list->m_pos, list->pageSize());
    EXPECT_GT(slideRows(*list), 0) << "on the next page";
    EXPECT_GT(slideRows(*list), 0) << "and again";

    // Back to the first page, and past its top to the last.
    ASSERT_TRUE(pullPage(*list, false));
    ASSERT_EQ(list->m_pos, 0);
    ASSERT_TRUE(pullPage(*list, false)) << "the last page";
    const int n = list->pageSize();
    EXPECT_EQ(list->m_pos, list->m_stockcount % n == 0 ? list->m_stockcount - n : list->m_stockcount - list->m_stockcount % n);
    EXPECT_GT(slideRows(*list), 0) << "on the last page";

    // A header tap on a column not sorted by: sorted by it.
    ui::Button* column = nullptr;
    for (ui::Button* b : list->m_btnArray)
        if (const FIELD& f = list->m_Fields[size_t(b->tag())]; !column && f.m_direct == -1 && f.index != -1)
            column = b;
    ASSERT_NE(column, nullptr);
    const int sortedBy = list->m_Fields[size_t(column->tag())].index;
    ASSERT_TRUE(tapForList(column)) << "the sorted list";
    EXPECT_EQ(list->m_typeid, sortedBy);
    EXPECT_GT(slideRows(*list), 0) << "after the sort";

    ASSERT_TRUE(pullPage(*list, true));
    ASSERT_TRUE(tapForList(refreshButton(screen))) << "the refresh's answer";
    EXPECT_GT(slideRows(*list), 0) << "after the refresh";

    // To 上证A股 (one page in qel-sim) and back to 沪深A股, its next page.
    for (const auto& [item, row] : { std::pair { 1, 11 }, std::pair { 0, 0 } }) {
        host.tap(screen.scrollBar()->items()[size_t(item)]);
        host.finishAnimations();
        ASSERT_TRUE(until([&, row = row] { return list->m_row == row && !list->m_rows.empty(); })) << row;
        EXPECT_GT(slideRows(*list), 0) << "on sub-market " << row;
    }
    ASSERT_TRUE(pullPage(*list, true));
    EXPECT_GT(slideRows(*list), 0) << "on the next page after the switches";

    fromMenu(screens::kOpenFund, 0);
    ScrollTableListViewBase* funds = onTop<OpenFundListController>().fundList();
    ASSERT_TRUE(until([&] { return !funds->m_rows.empty(); }));
    ASSERT_TRUE(slides(*funds));
    ASSERT_TRUE(pullPage(*funds, true)) << "开放基金's next page";
    EXPECT_GT(slideRows(*funds), 0) << "开放基金";
}

// The fund lists as a user switches them with the strip's buttons against qel-sim: a list dragged
// down and slid to its last columns, then the other list, then this one again: its first page
// shows from its first row and column.
TEST_F(SimListDrags, AFundListSwitchedBackToShowsItsFirstRowAndColumn)
{
    ASSERT_TRUE(startShell()) << sim.errors();
    struct Case {
        const char* name;
        bool money;  // the list dragged
    };
    const Case cases[] = {
        { "money funds, pushed again over the open funds", true },
        { "open funds, popped back to from the money funds", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fromMenu(screens::kOpenFund, 0);
        ScrollTableListViewBase* opened = onTop<OpenFundListController>().fundList();
        ASSERT_TRUE(until([&] { return !opened->m_rows.empty(); }));
        // The strip's button to the other list, and that list's first page taken in.
        auto switchList = [&] {
            OpenFundListController& from = onTop<OpenFundListController>();
            host.tap(from.switchButton());
            host.finishAnimations();
            OpenFundListController& to = onTop<OpenFundListController>();
            return &to != &from && until([&] { return to.fundList()->m_rows.size() > 10 && to.fundList()->m_pos == 0; });
        };
        if (c.money) {
            ASSERT_TRUE(switchList());
        }
        ScrollTableListViewBase* list = onTop<OpenFundListController>().fundList();
        letGo(*list);
        drag(*list, true, -4 * list->getRowHeight());
        for (int i = 0; i < 4; ++i) {
            const gfx::Point from = at(*list, false, 100);
            host.drag(from, { from.x - 150, from.y });
            host.step(2);
        }
        ASSERT_GT(list->m_LScrollV->contentOffset().y, list->getRowHeight());
        ASSERT_GT(list->m_RScrollV->contentOffset().x, 0);
        ASSERT_NE(topRowShown(*list), list->m_rows.front().m_items[0].m_title);

        ASSERT_TRUE(switchList());
        ASSERT_TRUE(switchList());
        ASSERT_EQ(onTop<OpenFundListController>().fundList(), list);
        host.finishAnimations();
        EXPECT_EQ(list->m_LScrollV->contentOffset().y, 0);
        EXPECT_EQ(topRowShown(*list), list->m_rows.front().m_items[0].m_title) << "its first row shows";
        EXPECT_EQ(list->m_RScrollV->contentOffset().x, 0);
        EXPECT_EQ(list->m_TitleViewR->contentOffset().x, 0) << "its first columns show";
    }
}
