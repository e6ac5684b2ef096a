#include "StockPoolFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/SPoolNewerInfo.h"
#include "Market/View/StockPoolConfig.h"
#include "UI/AlertView.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"

namespace {

const gfx::Color* colour(const char* key)
{
    return ColorConstant::Instance().getColorWith(key);
}

StockPoolTest::Member member(const std::string& name, int32_t inTime, int inPrice, int newprice, int lastclose = 1000)
{
    StockPoolTest::Member m;
    m.quote.name = name;
    m.quote.newprice = newprice;
    m.quote.lastclose = lastclose;
    m.in_time = inTime;
    m.in_price = inPrice;
    return m;
}

} // namespace

// ---- the member list

TEST_F(StockPoolTest, ListRowsShowTheEntryAndTheGains)
{
    struct Case {
        const char* name;
        Member row;
        std::vector<std::string> cells;  // columns 1 to 5
        const gfx::Color* gainColour;
    };
    const int32_t today = packed(kToday, 10, 5), earlier = packed(20261201, 14, 30);
    const std::vector<Case> cases {
        { "entered today: its time", member("今天", today, 1000, 1050), { " 10:05", "10.00", "10.50", "5.00", "5.00" },
          colour("clrRise") },
        { "entered earlier: its day", member("早先", earlier, 1100, 1050), { "12/01", "11.00", "10.50", "-4.55", "5.00" },
          colour("clrFall") },
        { "no latest price", member("停牌", earlier, 1000, 0), { "12/01", "10.00", "--", "--", "--" },
          colour("clrPlane") },
        { "latest at the entry price", member("持平", today, 1000, 1000, 990), { " 10:05", "10.00", "10.00", "0.00", "1.01" },
          colour("clrPlane") },
        { "no entry price: against the close", member("无价", today, 0, 1100), { " 10:05", "--", "11.00", "10.00", "10.00" },
          colour("clrRise") },
    };
    openPools();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed(2950, memberAnswer(11, 1, { c.row }));
        ASSERT_EQ(list().m_rows.size(), 1u);
        const ITEM_ROW& row = list().m_rows[0];
        ASSERT_EQ(row.m_items.size(), 6u);
        EXPECT_EQ(row.m_items[0].m_title, c.row.quote.name);
        EXPECT_EQ(row.m_items[0].m_cr, colour("clrText"));
        for (size_t i = 1; i < 6; ++i)
            EXPECT_EQ(row.m_items[i].m_title, c.cells[i - 1]) << "column " << i;
        EXPECT_EQ(row.m_items[1].m_cr, colour("clrPlane"));
        EXPECT_EQ(row.m_items[2].m_cr, colour("clrWhiteText"));
        EXPECT_EQ(row.m_items[4].m_cr, c.gainColour);
    }
}

TEST_F(StockPoolTest, ListPagesByTwentyWithItsTitle)
{
    struct Case {
        const char* name;
        int total;
        int pos;     // of the page shown
        bool down;
        std::string title;
        int asked;   // start of the page asked for, -1 none
    };
    const std::vector<Case> cases {
        { "empty pool", 0, 0, true, "强势突破池", 0 },
        { "one page", 20, 0, true, "强势突破池", 0 },
        { "an exact multiple, forward from the last page", 40, 20, true, "强势突破池 2 / 2", 0 },
        { "an exact multiple, back from the first", 40, 0, false, "强势突破池 1 / 2", 20 },
        { "a short last page, back from the first", 45, 0, false, "强势突破池 1 / 3", 40 },
        { "a short last page, forward", 45, 20, true, "强势突破池 2 / 3", 40 },
    };
    giveConfig();
    openPools();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().requestSPoolStockList(11, c.pos, 20);
        std::vector<Member> rows(size_t(std::clamp(c.total - c.pos, 0, 20)), member("股票", packed(kToday, 10, 0), 1000, 1010));
        feed(2950, memberAnswer(11, c.total, rows));
        EXPECT_EQ(pools().titleC->titleStr(), c.title);
        EXPECT_EQ(pools().title(), c.title.substr(0, c.title.find(' ')));
        StubNet::reset();
        if (c.down)
            list().pageDown();
        else
            list().pageUp();
        EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2950, 11, c.asked, 20 } }));
    }
}

// On the last page of a pool; the refresh tick's answer says the pool holds fewer pages now
// (stocks left it): the list or the panel asks for the page that is its last now as the tick asks
// (the queue kept), counts it as the page shown, shows that page's rows when they come, and pages
// on from there. An emptied pool asks for nothing more.
TEST_F(StockPoolTest, ARefreshPastTheEndOfAPoolThatShrankTurnsToItsLastPage)
{
    struct Case {
        const char* name;
        int tab, item;  // the group's tab and the pool's item in its bar
        int poolId;
        bool panel;
        int before, after;  // members before and after stocks left
        int lastPos, turnedPos, backPos;
        std::string lastTitle, turnedTitle, backTitle;
    };
    const std::vector<Case> cases {
        { "list", 1, 0, 11, false, 45, 30, 40, 20, 0, "强势突破池 3 / 3", "强势突破池 2 / 2", "强势突破池 1 / 2" },
        { "panel of minute charts", 1, 1, 12, true, 12, 6, 9, 3, 0, "量价齐升池 4 / 4", "量价齐升池 2 / 2",
          "量价齐升池 1 / 2" },
        { "panel of the second group, a short last page", 2, 1, 22, true, 8, 4, 6, 3, 0, "业绩预增池 3 / 3",
          "业绩预增池 2 / 2", "业绩预增池 1 / 2" },
        { "panel of the third group, down to one page", 3, 0, 104, true, 7, 2, 6, 0, 0, "能量突破池 3 / 3",
          "能量突破池", "能量突破池" },
        { "panel of an emptied pool", 1, 1, 12, true, 12, 0, 9, -1, -1, "量价齐升池 4 / 4", "量价齐升池", "" },
    };
    giveConfig();
    openPools();
    DataEngine& e = engine();
    e.t1 = 15;
    e.InitTimer();
    auto code = [](int i) { return "SH6" + std::to_string(10000 + i); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int perPage = c.panel ? 3 : 20;
        auto ask = [&](int pos) {
            return c.panel ? PoolAsk { 2951, c.poolId, pos, 3, 1, 8 } : PoolAsk { 2950, c.poolId, pos, 20 };
        };
        // The server's answer for the page from pos of a pool of total members.
        auto answerPage = [&](int total, int pos) {
            const int n = std::clamp(total - pos, 0, perPage);
            if (c.panel) {
                std::vector<PanelItem> items(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    items[size_t(i)].quote.code = code(pos + i);
                    items[size_t(i)].entries = { { c.poolId, packed(kToday, 10, 0), 1000 } };
                }
                feed(2951, pageAnswer(c.poolId, total, items));
            } else {
                std::vector<Member> members(size_t(n), member("股票", packed(kToday, 10, 0), 1000, 1010));
                for (int i = 0; i < n; ++i)
                    members[size_t(i)].quote.code = code(pos + i);
                feed(2950, memberAnswer(c.poolId, total, members));
            }
        };
        auto shownCodes = [&] {
            std::vector<std::string> codes;
            if (c.panel)
                for (const VITEM_ROW& row : panel().m_rows)
                    codes.push_back(row.code);
            else
                for (const ITEM_ROW& row : list().m_rows)
                    codes.push_back(row.code);
            return codes;
        };
        auto codesFrom = [&](int pos, int total) {
            std::vector<std::string> codes;
            for (int i = pos; i < std::min(pos + perPage, total); ++i)
                codes.push_back(code(i));
            return codes;
        };
        // Back a page: the swipe down the panel, the pull past the list's top.
        auto pageBack = [&] {
            StubNet::reset();
            if (c.panel)
                swipePanel(200, 20, 200, 20 + panel().getRowHeight() + 1);
            else
                list().pageUp();
        };

        tapTab(pools(), c.tab);
        if (c.item)
            tapBarItem(pools(), c.item);
        answerPage(c.before, 0);
        pageBack();
        EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { ask(c.lastPos) })) << "to the last page";
        answerPage(c.before, c.lastPos);
        EXPECT_EQ(pools().titleC->titleStr(), c.lastTitle);

        host.step(16);
        e.isbusy = false;
        StubNet::reset();
        pools().responseUpdate(e.updatetimer1.get());
        const int cancels = StubNet::cancelCalls;
        answerPage(c.after, c.lastPos);
        if (c.turnedPos < 0) {
            EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { ask(c.lastPos) }));
            EXPECT_EQ(pools().titleC->titleStr(), c.turnedTitle);
            EXPECT_TRUE(shownCodes().empty());
            continue;
        }
        EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { ask(c.lastPos), ask(c.turnedPos) }));
        EXPECT_EQ(StubNet::cancelCalls, cancels) << "the tick's queue kept";
        EXPECT_EQ(pools().titleC->titleStr(), c.turnedTitle);
        answerPage(c.after, c.turnedPos);
        EXPECT_EQ(pools().titleC->titleStr(), c.turnedTitle);
        EXPECT_EQ(shownCodes(), codesFrom(c.turnedPos, c.after));
        EXPECT_EQ(poolAsks().size(), 2u) << "the last page's answer asks for nothing more";

        pageBack();
        EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { ask(c.backPos) }));
        answerPage(c.after, c.backPos);
        EXPECT_EQ(pools().titleC->titleStr(), c.backTitle);
        EXPECT_EQ(shownCodes(), codesFrom(c.backPos, c.after));
    }
}

TEST_F(StockPoolTest, AnEmptyAnswerCoversTheHeaderUntilTheNextPage)
{
    openPools();
    feed(2950, memberAnswer(11, 2, { member("甲", 0, 1000, 1000), member("乙", 0, 1000, 1000) }));
    feed(2950, {});
    EXPECT_TRUE(list().bNoData);
    EXPECT_FALSE(list().labelNoData->isHidden());
    EXPECT_EQ(list().labelNoData->text(), "-无记录-");
    EXPECT_EQ(list().m_rows.size(), 2u) << "the last rows stay";
    feed(2950, memberAnswer(11, 1, { member("丙", 0, 1000, 1000) }));
    EXPECT_TRUE(list().labelNoData->isHidden());

    // Not while another screen is in front.
    open(7);
    feed(2950, {});
    EXPECT_FALSE(list().bNoData);
}

TEST_F(StockPoolTest, HeaderTapsSortNothing)
{
    openPools();
    feed(2950, memberAnswer(11, 2, { member("甲", 0, 1000, 1000), member("乙", 0, 1000, 1000) }));
    StubNet::reset();
    for (ui::Button* button : list().m_btnArray)
        list().titleAction(*button);
    EXPECT_TRUE(RequestLog::read().empty());
    for (const FIELD& field : list().m_Fields)
        EXPECT_EQ(field.index, -1) << field.m_title;
}

// ---- the panel rows

TEST_F(StockPoolTest, PanelRowsCarryTheirEntryTextsAndColours)
{
    struct Case {
        const char* name;
        PanelItem item;
        std::string inTime, inPrice, zf, sy;
        const char* textColour;
        const char* gainColour;
    };
    auto item = [](int attach, std::vector<Entry> entries, int newprice = 1050, int lastclose = 1000, int high = 1080) {
        PanelItem i;
        i.attachType = attach;
        i.entries = std::move(entries);
        i.quote.newprice = newprice;
        i.quote.lastclose = lastclose;
        i.high = high;
        return i;
    };
    const int32_t t = packed(kToday, 9, 45), d = packed(20261203, 13, 0);
    const std::vector<Case> cases {
        { "minute chart in pool 7: time of day", item(1, { { 7, t, 1000 } }), "09:45", "10.00", "5.00%", "5.00%", "clrText",
          "clrRise" },
        { "K-lines: the day", item(2, { { 22, d, 1100 } }), "12/03", "11.00", "5.00%", "-4.55%", "clrWhiteText", "clrFall" },
        { "pool 105 through its 104 entry and the high", item(1, { { 105, t, 1000 }, { 104, d, 900 } }), "12/03", "9.00",
          "5.00%", "20.00%", "clrWhiteText", "clrRise" },
        { "pool 105 alone keeps its own entry", item(1, { { 105, d, 1000 } }), "12/03", "10.00", "5.00%", "8.00%",
          "clrWhiteText", "clrRise" },
        { "no latest price", item(1, { { 7, t, 1000 } }, 0), "09:45", "10.00", "--%", "--%", "clrText", "clrPlane" },
        { "latest at the close", item(1, { { 7, t, 1100 } }, 1000), "09:45", "11.00", "0.00%", "-9.09%", "clrText",
          "clrFall" },
        { "no entry price: against the close", item(1, { { 7, t, 0 } }, 1100), "09:45", "--", "10.00%", "10.00%",
          "clrText", "clrRise" },
        { "no entries at all", item(1, {}), "", "", "5.00%", "5.00%", "clrText", "clrRise" },
    };
    giveConfig();
    openPools();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed(2951, pageAnswer(12, 1, { c.item }));
        ASSERT_EQ(panel().m_rows.size(), 1u);
        const VITEM_ROW& row = panel().m_rows[0];
        EXPECT_EQ(row.strcode, "600001");
        EXPECT_EQ(row.strInTime, c.inTime);
        EXPECT_EQ(row.strInPrice, c.inPrice);
        EXPECT_EQ(row.strZF, c.zf);
        EXPECT_EQ(row.strSY, c.sy);
        EXPECT_EQ(row.crname, colour(c.textColour));
        EXPECT_EQ(row.crintime, colour(c.textColour));
        EXPECT_EQ(row.crsy, colour(c.gainColour));
        EXPECT_EQ(row.crzf, row.crcurprice);
        EXPECT_EQ(row.poolInfo.size(), c.item.entries.size());
    }
}

TEST_F(StockPoolTest, PanelPagesByThreeAndWraps)
{
    struct Case {
        const char* name;
        int total, pos;
        bool down;
        std::string title;
        std::vector<PoolAsk> asked;
    };
    const std::vector<Case> cases {
        { "empty pool, back: stays", 0, 0, false, "量价齐升池", {} },
        { "empty pool, forward: the first page again", 0, 0, true, "量价齐升池", { { 2951, 12, 0, 3, 1, 8 } } },
        { "one page", 3, 0, false, "量价齐升池", { { 2951, 12, 0, 3, 1, 8 } } },
        { "an exact multiple, back from the first", 6, 0, false, "量价齐升池 1 / 2", { { 2951, 12, 3, 3, 1, 8 } } },
        { "a short last page, back from the first", 7, 0, false, "量价齐升池 1 / 3", { { 2951, 12, 6, 3, 1, 8 } } },
        { "a short last page, forward from it", 7, 6, true, "量价齐升池 3 / 3", { { 2951, 12, 0, 3, 1, 8 } } },
    };
    giveConfig();
    openPools();
    engine().subStockPoolIndex = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().requestSPoolList(12, c.pos, 3, 1, 8);
        std::vector<PanelItem> items(size_t(std::clamp(c.total - c.pos, 0, 3)));
        for (PanelItem& i : items)
            i.entries = { { 12, packed(kToday, 10, 0), 1000 } };
        feed(2951, pageAnswer(12, c.total, items));
        EXPECT_EQ(pools().titleC->titleStr(), c.title);
        StubNet::reset();
        if (c.down)
            panel().pageDown();
        else
            panel().pageUp();
        EXPECT_EQ(poolAsks(), c.asked);
    }
}

// ---- the configuration

TEST_F(StockPoolTest, GroupsAndFlatIndexesStayInsideTheConfiguration)
{
    EXPECT_FALSE(StockPoolConfig::has());
    EXPECT_EQ(StockPoolConfig::getSPoolIndexByPoolId(11), -1);
    EXPECT_EQ(StockPoolConfig::getPoolIndexByPoolId(0), -1);
    EXPECT_EQ(StockPoolConfig::getDescByPoolId(11), "");
    giveConfig();
    struct Case {
        int group, first, size;
    };
    for (const Case& c : { Case { 0, 0, 2 }, Case { 1, 2, 3 }, Case { 2, 5, 2 }, Case { 3, 7, 0 }, Case { -1, 0, 0 } }) {
        EXPECT_EQ(StockPoolConfig::getFirstChildPoolIndex(c.group), c.first) << c.group;
        EXPECT_EQ(StockPoolConfig::groupSize(c.group), c.size) << c.group;
    }
    struct IdCase {
        int id, flat, group;
    };
    for (const IdCase& c : { IdCase { 11, 0, 0 }, IdCase { 12, 1, 0 }, IdCase { 21, 2, 1 }, IdCase { 23, 4, 1 },
                             IdCase { 104, 5, 2 }, IdCase { 105, 6, 2 }, IdCase { 99, -1, -1 }, IdCase { 11 + 65536, 0, 0 } }) {
        EXPECT_EQ(StockPoolConfig::getSPoolIndexByPoolId(c.id), c.flat) << c.id;
        EXPECT_EQ(StockPoolConfig::getPoolIndexByPoolId(c.flat), c.group) << c.id;
    }
    EXPECT_EQ(StockPoolConfig::getPoolIndexByPoolId(7), -1);
    EXPECT_EQ(StockPoolConfig::getDescByPoolId(105), "共振");
    EXPECT_EQ(StockPoolConfig::text("spoolName", 7), "");
    EXPECT_EQ(StockPoolConfig::number("dspType", -1, 9), 9);
}

// ---- tabs, pool bar, strip and menu

TEST_F(StockPoolTest, TabsSwitchGroupsAndTheBarSwitchesPools)
{
    giveConfig();
    openPools();
    ASSERT_EQ(topId(), screens::kStockPool);
    auto barTexts = [&] {
        std::vector<std::string> out;
        for (ui::Button* item : pools().scrollBar()->items())
            out.push_back(item->title());
        return out;
    };
    EXPECT_EQ(barTexts(), (std::vector<std::string> { "突破", "量价" }));
    EXPECT_FALSE(list().isHidden());
    EXPECT_TRUE(panel().isHidden());

    tapTab(pools(), 2);
    EXPECT_EQ(barTexts(), (std::vector<std::string> { "低估", "预增", "增持" }));
    EXPECT_EQ(engine().stockPoolIndex, 1);
    EXPECT_EQ(engine().subStockPoolIndex, 2);
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2950, 21, 0, 20 } }));
    EXPECT_EQ(pools().titleC->titleStr(), "价值低估池");

    StubNet::reset();
    tapBarItem(pools(), 2);
    EXPECT_EQ(engine().subStockPoolIndex, 4);
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2951, 23, 0, 3, 1, 8 } }));
    EXPECT_EQ(pools().titleC->titleStr(), "机构增持池");
    EXPECT_EQ(pools().title(), "机构增持池");
    EXPECT_TRUE(list().isHidden());
    EXPECT_FALSE(panel().isHidden());
    EXPECT_EQ(barTexts(), (std::vector<std::string> { "低估", "预增", "增持" })) << "the group stays";

    StubNet::reset();
    tapTab(pools(), 3);
    EXPECT_EQ(barTexts(), (std::vector<std::string> { "能量", "共振" }));
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2951, 104, 0, 3, 1, 8 } }));
}

TEST_F(StockPoolTest, TabsOfMissingOrEmptyGroupsDoNothing)
{
    openPools();
    StubNet::reset();
    tapTab(pools(), 1);
    for (const SentRequest& r : RequestLog::read())
        ADD_FAILURE() << r;
    EXPECT_TRUE(RequestLog::read().empty()) << "no configuration";
    giveConfig({ { { "唯一", "一", 31, 1 } }, {} });
    // Shown without a configuration, the screen turns to the first pool when one arrives.
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2950, 31, 0, 20 } }));
    EXPECT_EQ(pools().title(), "唯一");
    StubNet::reset();
    for (int tab : { 2, 3 }) {
        tapTab(pools(), tab);
        EXPECT_TRUE(RequestLog::read().empty()) << tab;
        EXPECT_EQ(engine().stockPoolIndex, 0);
    }
    EXPECT_EQ(topId(), screens::kStockPool);
}

TEST_F(StockPoolTest, ShortcutsLeaveThroughTheRoot)
{
    giveConfig();
    enum Action { kRankTab, kMarketTab, kWatchButton };
    struct Case {
        const char* name;
        Action act;
        int screen;
        std::vector<ListAsk> asked;
    };
    const std::vector<Case> cases {
        { "排行", kRankTab, screens::kRank, { { 0, engine().nRankField, 1, 0, 0, 20 } } },
        { "市场", kMarketTab, screens::kGlobalMarket, {} },
        { "watch list", kWatchButton, screens::kWatchList, { { 107, engine().nSelfSelField, -1, -1, -1, -1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPools();
        if (c.act == kWatchButton)
            tap(stripButton(pools(), 1));
        else
            tapTab(pools(), c.act == kRankTab ? 4 : 5);
        EXPECT_EQ(topId(), c.screen);
        EXPECT_FALSE(registry().isExistView(screens::kStockPool));
        EXPECT_EQ(asks(), c.asked);
        registry().popToRootView();
        settle();
    }
}

TEST_F(StockPoolTest, RefreshReloadsThePoolAndRestartsTheClock)
{
    giveConfig();
    openPools();
    tapBarItem(pools(), 1);
    StubNet::reset();
    host.step(30);
    tap(stripButton(pools(), 0));
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2951, 12, 0, 3, 1, 8 } }));
    EXPECT_DOUBLE_EQ(pools().savDistance, ViewBaseController::now());
}

TEST_F(StockPoolTest, GridMenuOpensTheAlertSettingsOrAsksForTheNotice)
{
    giveConfig();
    openPools();
    tapGridItem(pools(), 1);
    ASSERT_EQ(RequestLog::read().size(), 1u);
    EXPECT_EQ(RequestLog::read()[0], (SentRequest { 2954, 0, { 1, 0, 0, 0 } }));
    EXPECT_EQ(topId(), screens::kStockPool);
    tapGridItem(pools(), 0);
    EXPECT_EQ(topId(), screens::kSettings);
}

// ---- row taps

TEST_F(StockPoolTest, RowsOpenTheirChartWithTheirList)
{
    struct Case {
        const char* name;
        bool panel;
        int type;
        int screen;
        std::vector<int> sent;
    };
    const std::vector<Case> cases {
        { "list, a stock", false, 1, screens::kStock, { 2939, 2203, 2204, 2941, 2201 } },
        { "list, an index", false, 0, screens::kIndex, { 2939, 2203, 2206, 2201 } },
        { "panel, type 8 as an index", true, 8, screens::kIndex, { 2939, 2203, 2206, 2201 } },
        { "panel, type 17 as a stock", true, 17, screens::kStock, { 2939, 2203, 2204, 2941, 2201 } },
    };
    giveConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPools();
        Quote q;
        q.code = "SZ000002";
        q.name = "万科Ａ";
        q.type = c.type;
        if (c.panel) {
            tapBarItem(pools(), 1);
            PanelItem item;
            item.quote = q;
            item.entries = { { 12, packed(kToday, 10, 0), 1000 } };
            feed(2951, pageAnswer(12, 2, { PanelItem {}, item }));
            StubNet::reset();
            const double row = panel().getRowHeight();
            host.tap(panel().convertPointTo({ 200, 1 + 1.5 * row }, nullptr));
        } else {
            Member m = member(q.name, 0, 1000, 1000);
            m.quote = q;
            feed(2950, memberAnswer(11, 2, { member("甲", 0, 1000, 1000), m }));
            StubNet::reset();
            host.tap(list().convertPointTo({ 30, ScrollTableListViewBase::kTitleRowHeight + 1.5 * list().getRowHeight() }, nullptr));
        }
        settle();
        EXPECT_EQ(topId(), c.screen);
        EXPECT_EQ(engine().stk_code, "SZ000002");
        EXPECT_EQ(engine().stk_name, "万科Ａ");
        EXPECT_EQ(engine().stk_curType, c.panel ? 7 : 6);
        EXPECT_EQ(engine().stk_indexStockPool, 1);
        EXPECT_EQ(engine().kline_cycleIndex, 5);
        EXPECT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { c.sent })) << "one group pack";
        registry().popToRootView();
        settle();
    }
}

// ---- refresh

TEST_F(StockPoolTest, TheRefreshTickAsksForThePageShownOnlyWhenDue)
{
    giveConfig();
    openPools();
    feed(2950, memberAnswer(11, 45, { member("甲", 0, 1000, 1000) }));
    engine().requestSPoolStockList(11, 20, 20);
    feed(2950, memberAnswer(11, 45, { member("乙", 0, 1000, 1000) }));
    DataEngine& e = engine();
    e.t1 = 15;
    e.InitTimer();
    pools().saveCurDistance();
    auto tick = [&] {
        StubNet::reset();
        pools().responseUpdate(e.updatetimer1.get());
        return poolAsks();
    };
    EXPECT_TRUE(tick().empty()) << "before t1";
    host.step(16);
    EXPECT_EQ(tick(), (std::vector<PoolAsk> { { 2950, 11, 20, 20 } }));
    e.isbusy = false;
    EXPECT_EQ(tick(), (std::vector<PoolAsk> { { 2950, 11, 20, 20 } })) << "the tick leaves the clock alone";
    pools().responseUpdate(e.updatetimer2.get());
    e.isbusy = true;
    EXPECT_TRUE(tick().empty()) << "busy, an answer outstanding";
    e.isbusy = false;
    tap(stripButton(pools(), 0));
    EXPECT_TRUE(tick().empty()) << "the refresh button restarts the clock";
    host.step(16);
    open(7);
    EXPECT_TRUE(tick().empty()) << "hidden";
}

TEST_F(StockPoolTest, BecomingActiveAsksForThePageWhileOnTheStack)
{
    giveConfig();
    openPools();
    tapBarItem(pools(), 1);
    open(12);
    StubNet::reset();
    host.resignActive();
    host.becomeActive();
    settle();
    const std::vector<PoolAsk> asked = poolAsks();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), (PoolAsk { 2951, 12, 0, 3, 1, 8 }));
    registry().popToRootView();
    settle();
    StubNet::reset();
    host.resignActive();
    host.becomeActive();
    settle();
    EXPECT_TRUE(poolAsks().empty()) << "off the stack";
}

// ---- the risk notice

TEST_F(StockPoolTest, ParseWMLDataFindsTheTitleAndTheBody)
{
    struct Case {
        const char* name;
        std::string text;
        bool found;
        std::string title, body;
    };
    const std::vector<Case> cases {
        { "plain", "<card title=\"风险\"><p> 入市有风险 </p></card>", true, "风险", "入市有风险" },
        { "line breaks go", "<card title=\"风险\"><p> 第一行<br/>第二行 </p></card>", true, "风险", "第一行第二行" },
        { "an upper-case card", "<CARD TITLE=\"提示\"><p> 正文 </p></CARD>", true, "提示", "正文" },
        { "the padding may be any character", "<card title=\"甲\"><p>乙丙丁戊</p></card>", true, "甲", "丙丁" },
        { "no body", "<card title=\"风险\">没有段落</card>", false, "", "" },
        { "no title", "<card><p> 正文 </p></card>", false, "", "" },
        { "an unclosed body", "<card title=\"风险\"><p> 正文", false, "", "" },
        { "empty", "", false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string title = "x", body = "y";
        EXPECT_EQ(StockPoolViewController::parseWMLData(c.text, title, body), c.found);
        if (c.found) {
            EXPECT_EQ(title, c.title);
            EXPECT_EQ(body, c.body);
        }
    }
}

TEST_F(StockPoolTest, AnyUserInterfaceTextBringsTheRiskNoticeOverTheScreenInFront)
{
    auto notice = [](const std::string& text) {
        Bytes p;
        put16(p, 0x1234);
        putString(p, text);
        return p;
    };
    open(6);
    engine().bAnnouncement = true;
    feed(2954, notice("<card title=\"风险提示\"><p> 入市需谨慎 </p></card>"));
    EXPECT_TRUE(host.alerts().empty()) << "not over an announcement";
    engine().bAnnouncement = false;

    feed(2954, notice("<card title=\"风险提示\"><p> 入市需谨慎 </p></card>"));
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "风险提示");
    EXPECT_EQ(host.alerts()[0].message, "入市需谨慎");
    EXPECT_EQ(host.alerts()[0].buttons, (std::vector<std::string> { "确定", "返回" }));
    EXPECT_FALSE(engine().isEntureAlert);
    ASSERT_TRUE(host.pressAlertButton("确定"));
    settle();
    EXPECT_TRUE(engine().isEntureAlert);
    EXPECT_EQ(topId(), screens::kSettings);

    feed(2954, notice("<card title=\"风险提示\"><p> 再次提示 </p></card>"));
    EXPECT_FALSE(engine().isEntureAlert);
    feed(2954, notice("<card title=\"风险提示\"><p> 第三次 </p></card>"));
    ASSERT_EQ(host.alerts().size(), 1u) << "one notice at a time";
    EXPECT_EQ(host.alerts()[0].message, "第三次");
    ASSERT_TRUE(host.pressAlertButton("返回"));
    settle();
    EXPECT_EQ(topId(), screens::kHome) << "the screen in front goes";
    EXPECT_FALSE(engine().isEntureAlert);

    feed(2954, notice("<card title=\"风险提示\">没有正文</card>"));
    EXPECT_TRUE(host.alerts().empty());
}

// ---- the new-entry alert

TEST_F(StockPoolTest, NewEntryNoticesReplaceOneAnotherAndEnterTheirPool)
{
    auto newer = [](int status, int poolId, const std::string& prompt) {
        Bytes p;
        put32(p, status);
        putString(p, "SH600001");
        put16(p, poolId);
        putString(p, prompt);
        return p;
    };
    giveConfig();
    openPools();
    open(12);
    open(16);
    feed(2952, newer(1, 22, "甲进入预增池"));
    feed(2952, newer(2, 105, "乙进入共振池"));
    ASSERT_EQ(host.alerts().size(), 1u) << "the second replaces the first";
    EXPECT_EQ(host.alerts()[0].title, "系统提示");
    EXPECT_EQ(host.alerts()[0].message, "乙进入共振池");
    EXPECT_EQ(host.alerts()[0].buttons, (std::vector<std::string> { "进入", "关闭" }));
    StubNet::reset();
    ASSERT_TRUE(host.pressAlertButton("进入"));
    settle();
    EXPECT_EQ(topId(), screens::kStockPool) << "popped back to the pools";
    EXPECT_EQ(host.navigationStack().size(), 2u);
    EXPECT_EQ(engine().stockPoolIndex, 2);
    EXPECT_EQ(engine().subStockPoolIndex, 6);
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2951, 105, 0, 3, 1, 8 } }));
    EXPECT_FALSE(panel().isHidden());
    EXPECT_EQ(pools().titleC->titleStr(), "能量共振池");

    // Off the stack: pushed above the root.
    registry().popToRootView();
    open(7);
    feed(2952, newer(3, 21, "丙进入低估池"));
    StubNet::reset();
    ASSERT_TRUE(host.pressAlertButton("进入"));
    settle();
    EXPECT_EQ(topId(), screens::kStockPool);
    EXPECT_EQ(host.navigationStack().size(), 2u);
    EXPECT_EQ(poolAsks(), (std::vector<PoolAsk> { { 2950, 21, 0, 20 } }));
    EXPECT_FALSE(list().isHidden());

    // A pool the configuration lacks: the alert only closes; "关闭" does nothing.
    open(7);
    for (const char* button : { "进入", "关闭" }) {
        feed(2952, newer(4, 999, "未知池"));
        StubNet::reset();
        ASSERT_TRUE(host.pressAlertButton(button));
        settle();
        EXPECT_EQ(topId(), screens::kWatchList) << button;
        EXPECT_TRUE(poolAsks().empty()) << button;
    }
}

// ---- touches on the panel

TEST_F(StockPoolTest, PanelSwipesPageAndTapsOpenTheRowUnderTheLift)
{
    giveConfig();
    openPools();
    tapBarItem(pools(), 1);
    std::vector<PanelItem> items(3);
    for (size_t i = 0; i < 3; ++i) {
        items[i].quote.code = "SH60000" + std::to_string(i + 1);
        items[i].entries = { { 12, packed(kToday, 10, 0), 1000 } };
    }
    feed(2951, pageAnswer(12, 7, items));
    const double row = panel().getRowHeight();
    ASSERT_EQ(row, 89);
    auto swipe = [&](double x0, double y0, double x1, double y1) {
        StubNet::reset();
        swipePanel(x0, y0, x1, y1);
    };
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        std::vector<PoolAsk> asked;
        int screen;
        std::string code;
    };
    const std::vector<Case> cases {
        { "down past a third: the previous page", 200, 20, 200, 20 + row + 1, { { 2951, 12, 6, 3, 1, 8 } }, screens::kStockPool, "" },
        { "up past a third: the next page", 200, 250, 200, 250 - row - 1, { { 2951, 12, 3, 3, 1, 8 } }, screens::kStockPool, "" },
        { "sideways: nothing", 50, 100, 150, 100, {}, screens::kStockPool, "" },
        { "a short slide opens the row it ends on", 200, 80, 202, 80 + row - 1, {}, screens::kStock, "SH600002" },
        { "a tap", 200, 20, 200, 20, {}, screens::kStock, "SH600001" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swipe(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(poolAsks(), c.asked);
        EXPECT_EQ(topId(), c.screen);
        if (!c.code.empty()) {
            EXPECT_EQ(engine().stk_code, c.code);
            registry().popViewEx(false, screens::kStockPool);
            settle();
        }
    }
    // A touch outside the list rectangle selects no row.
    panel().reset();
    host.touchDown(panel().convertPointTo({ 318.5, 20 }, nullptr));
    EXPECT_EQ(panel().m_rowidx, -1);
    host.touchUp(panel().convertPointTo({ 318.5, 20 }, nullptr));
}
