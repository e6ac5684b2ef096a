/*
 * Checks what the list views display: the column titles with their sort ids, and the text and
 * colour of the cells under them. A test makes a view, then either calls showList or issues a
 * request and feeds it an answer, after which the view's m_Fields hold the header and m_rows the
 * body. The two line up by index, with the list's name as the title of column 0 and the security's
 * name in the cells below it. Expected texts mostly come from the formatting methods of the same
 * row in engine().stocklistlist, so these tests pin which figure goes in which column more than
 * how it is formatted.
 */
#include "RankListFixture.h"

namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

TEST_F(RankListTest, RankLayoutFollowsTheDefaultColumnSettings)
{
    make<StockListView>(StockListView::kRankViewType);
    showList(0, 95, 0);
    EXPECT_EQ(titles(*view), (Strings { "沪深Ａ股", "最新", "涨幅%", "涨跌", "昨收", "成交量", "成交额", "最高", "最低",
                                         "振幅%", "涨速%", "换手%", "量比", "委比%", "市盈", "市净" }));
    // Entries match the titles by index, and -1 marks a column without a sort id. The change
    // column, at index 2, has id 1, the same id the comparators use for the change rate.
    EXPECT_EQ(sorts(*view), (Ints { -1, 4, 1, -1, -1, 2, 3, -1, -1, 22, 25, 21, 20, 26, 23, 24 }));
    for (const FIELD& f : view->m_Fields)
        EXPECT_EQ(f.m_cr, ColorConstant::Instance().getColorWith("clrListTitleText"));
    EXPECT_EQ(view->m_Fields[2].m_direct, 0);  // answered sorted by change, descending
    // The list has 95 securities in total, but a page holds 20.
    ASSERT_EQ(view->m_rows.size(), 20u);
    EXPECT_EQ(view->m_rows[0].m_items.size(), 16u);
}

// Entries switched off leave no gap; reordered entries carry their sort ids; "代码" shows the
// code without its market, a name the list does not know shows "--"; an unreadable file gives
// the default columns.
TEST_F(RankListTest, RankCellsFollowTheDisplayedEntries)
{
    fnd::plist::Value settings = DataEngine::defaultFieldSettings();
    fnd::plist::Value::Array names, shown, sortIds;
    // The three settings arrays are parallel: entry i of the names, the display flags and the sort
    // ids describes one column, so they must be filled in step.
    const std::pair<const char*, int> entries[] = { { "成交量", 2 }, { "昨收", -1 }, { "代码", -1 }, { "最高", -1 },
                                                    { "涨幅", 1 }, { "未知", -1 }, { "换手", 21 } };
    for (auto [name, sort] : entries) {
        names.emplace_back(name);
        shown.emplace_back(std::string(name) == "昨收" || std::string(name) == "最高" ? 0 : 1);
        sortIds.emplace_back(sort);
    }
    settings.set("rankName", names);
    settings.set("rankDspType", shown);
    settings.set("rankSort", sortIds);
    writeSettings(settings);

    make<StockListView>(StockListView::kRankViewType);
    showList(0, 95, 0);
    // Seven entries minus the two with flag 0 leave five, and the list's name in front makes six.
    // The titles of known columns may differ from their settings names, as "涨幅" becomes "涨幅%",
    // while an unknown name is shown unchanged.
    EXPECT_EQ(titles(*view), (Strings { "沪深Ａ股", "成交量", "代码", "涨幅%", "未知", "换手%" }));
    EXPECT_EQ(sorts(*view), (Ints { -1, 2, -1, 1, -1, 21 }));
    StockList& first = engine().stocklistlist[0];
    EXPECT_EQ(cells(view->m_rows[0]),
              (Strings { "股票1", first.getVolString(), "000001", first.getZFString(), "--", first.getHSString() }));
    EXPECT_EQ(view->m_rows[0].m_items[3].m_cr, first.getZFColor());

    std::remove(settingsPath().c_str());
    // The view is not rebuilt here: feeding another answer is enough for it to pick up the changed
    // settings, going from 6 columns to 16.
    feed(0, kRankMask, 95, wireRows(20));
    EXPECT_EQ(view->m_Fields.size(), 16u);
    EXPECT_EQ(view->m_rows[0].m_items[1].m_title, engine().stocklistlist[0].getNewPriceString());
}

TEST_F(RankListTest, FixedLayoutsByList)
{
    struct Case {
        int row;
        size_t columns;
        Ints sorts;
    };
    // Parentheses matter: Ints(9, -1) is nine elements of -1, whereas Ints { 9, -1 } would be the
    // two elements 9 and -1.
    const Ints none9(9, -1);
    const Case cases[] = {
        { 101, 13, Ints(13, -1) },
        { 33, 9, none9 },
        { 30, 9, none9 },
        { 35, 9, none9 },
        { 102, 9, none9 },
        { 104, 9, none9 },
        { 36, 9, { -1, 4, 1, -1, -1, 2, 3, -1, -1 } },
        { 0, 9, { -1, 4, 1, -1, -1, 2, 3, -1, -1 } },
    };
    // View type 2 ignores the ranking's column settings: list 0 gets 9 columns here against 16 in
    // the ranking. One view serves all the cases, so the step from list 101 to 33 also checks that
    // 13 columns shrink to 9.
    make<StockListView>(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        showList(c.row, 30, 0);
        EXPECT_EQ(sorts(*view), c.sorts);
        ASSERT_EQ(view->m_Fields.size(), c.columns);
        EXPECT_EQ(view->m_Fields[0].m_title, view->getTitleName());
        EXPECT_FALSE(view->m_rows.empty());
        EXPECT_EQ(view->m_rows[0].m_items.size(), c.columns);
        EXPECT_FALSE(view->m_rows[0].bInfoMine);
    }
    // Relies on list 0 being the last case, since the view still shows it after the loop.
    EXPECT_EQ(titles(*view), (Strings { "沪深Ａ股", "最新", "涨幅%", "涨跌", "昨收", "成交量", "成交额", "最高", "最低" }));
    showList(101, 30, 0);
    EXPECT_EQ(titles(*view), (Strings { "大盘指数", "最新", "涨幅%", "涨跌", "昨收", "成交量", "成交额", "最高", "最低",
                                         "振幅%", "涨速%", "量比", "委比%" }));
    StockList& s = engine().stocklistlist[0];
    EXPECT_EQ(cells(view->m_rows[0]),
              (Strings { "股票1", s.getNewPriceString(), s.getZFString(), s.getZDString(), s.getLastClosePriceString(),
                         s.getVolString(), s.getAmountString(), s.getHighPriceString(), s.getLowPriceString(),
                         s.getZFFString(), s.getSpeedUpString(), s.getVolRatioString(), s.getWBString() }));
}

TEST_F(RankListTest, StageAndDdeHeaders)
{
    make<StockListExView>();
    EXPECT_EQ(view->LISTVIEW_COLCOUNT, 2);
    showList(0, 30, 0, 5, 0, 1025);
    EXPECT_EQ(titles(*view), (Strings { "沪深Ａ股", "7日涨幅%", "7日换手%", "30日涨幅%", "30日换手%", "最新", "涨幅%" }));
    // Ids 5 to 8 are the 7-day and 30-day change and turnover, in the order of the comparator
    // table, followed by the latest price (4) and the change (1).
    EXPECT_EQ(sorts(*view), (Ints { -1, 5, 6, 7, 8, 4, 1 }));
    showList(101, 30, 0, 5, 0, 1025);
    // List 101 keeps the seven columns here but loses all the sort ids. The DDE view below keeps
    // its ids for the same list.
    EXPECT_EQ(sorts(*view), Ints(7, -1));

    make<StockListLV2View>();
    EXPECT_EQ(view->LISTVIEW_COLCOUNT, 2);
    showList(101, 30, 0, 10, 0, 2177);
    EXPECT_EQ(titles(*view), (Strings { "大盘指数", "当日DDX", "当日DDY", "当日DDZ", "60日DDX", "60日DDY", "10日飘红",
                                         "连续飘红", "最新", "涨幅%" }));
    EXPECT_EQ(sorts(*view), (Ints { -1, 10, 11, 12, 13, 14, 15, 16, 4, 1 }));
}

// The name of a security with bulletins is white and, where the list marks them, flagged.
TEST_F(RankListTest, CellsOfTheStageAndDdeLists)
{
    // Wire figures are scaled integers: 1234 in zf7 shows as 12.34 and 567 in hs7 as 5.67, both
    // divided by 100, while -1234 in ddx shows as -1.234, divided by 1000.
    std::vector<WireRow> rows = wireRows(3);
    rows[0].zf7 = 1234;
    rows[0].hs7 = 567;
    rows[0].zf30 = -250;
    rows[1].ddx = -1234;
    rows[1].red10 = 7;
    rows[1].bulletin = 3;

    make<StockListExView>();
    // 1025 is 1024 + 1 and lacks bit 128, so it is added here; 2177 is 2048 + 128 + 1 and has it
    // already. Row 1 is flagged in both lists.
    view->m_property = 1025 | 128;
    view->requestListData(0, 5, 0, 0, 20);
    feed(0, 1025 | 128, 3, rows);
    EXPECT_EQ(view->m_rows[0].m_items[1].m_title, "12.34");
    EXPECT_EQ(view->m_rows[0].m_items[1].m_cr, ColorConstant::Instance().getColorWith("clrRise"));
    EXPECT_EQ(view->m_rows[0].m_items[2].m_title, "5.67");
    EXPECT_EQ(view->m_rows[0].m_items[2].m_cr, ColorConstant::Instance().getColorWith("clrVol"));
    // The sign picks the colour of a change: 1234 took clrRise above, and -250 takes clrFall.
    EXPECT_EQ(view->m_rows[0].m_items[3].m_cr, ColorConstant::Instance().getColorWith("clrFall"));
    EXPECT_TRUE(view->m_rows[1].bInfoMine);
    EXPECT_EQ(view->m_rows[1].m_items[0].m_cr, ColorConstant::Instance().getColorWith("clrWhiteText"));

    make<StockListLV2View>();
    view->m_property = 2177;
    view->requestListData(0, 10, 0, 0, 20);
    feed(0, 2177, 3, rows);
    const ITEM_ROW& dde = view->m_rows[1];
    EXPECT_EQ(dde.m_items[1].m_title, "-1.234");
    EXPECT_EQ(dde.m_items[6].m_title, "7");
    // Two figures the test did not set are shown differently: the day's DDY falls back to the
    // placeholder, while the run of red days is printed as 0.
    EXPECT_EQ(dde.m_items[2].m_title, "--");
    EXPECT_EQ(dde.m_items[7].m_title, "0");
    // Columns 1 to 7 stay white whatever the sign, even for the negative DDX, unlike the changes
    // in the stage list.
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(dde.m_items[size_t(c)].m_cr, ColorConstant::Instance().getColorWith("clrWhiteText")) << c;
    EXPECT_TRUE(dde.bInfoMine);
    EXPECT_EQ(dde.rowId, 1);
    EXPECT_EQ(dde.code, "SZ000002");
}

} // namespace
