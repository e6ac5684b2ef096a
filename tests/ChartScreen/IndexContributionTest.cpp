/*
 * Tests the list of stocks that move an index: how answers become coloured rows, how a header tap
 * asks for the other type, how a row opens its stock and what an empty answer shows. The helper
 * answerContribution() sends a request and feeds a matching 2929 answer back through the engine,
 * which fills the list; the tests then read its rows, its fields or the packets StubNet caught. A
 * request must come before its answer, since the answer borrows the first byte of the last packet
 * sent.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/IndexGXListView.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"

namespace {

// One row of an answer before it is encoded: a bit of -123 is shown as -1.23 points and a value of
// 250 as 2.50 percent.
struct Constituent {
    const char* code;
    const char* name;
    int32_t bit;  // index points × 100
    int value;    // change × 10000
};

// Screen 22 "指数贡献" and its list.
class IndexContribution : public ScreenTest {
protected:
    void SetUp() override
    {
        // Set before the screen is switched to, so that whatever opening it sends goes to the
        // stub.
        engine().setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        engine().indexgxlist.clear();
        registry().switchCurView(screens::kIndexContribution);
        settle();
        screen22 = &dynamic_cast<IndexGXListViewController&>(*screen(screens::kIndexContribution));
        list = screen22->listView;
    }
    void TearDown() override { engine().indexgxlist.clear(); }
    static DataEngine& engine() { return DataEngine::Instance(); }
    static const gfx::Color* colour(const char* key) { return ColorConstant::Instance().getColorWith(key); }

    // The index screen's request and its answer (2929).
    void answerContribution(const char* market, int type, const std::vector<Constituent>& rows)
    {
        engine().requestIndexGX(market, uint8_t(type), 0, 30);
        Bytes p;
        // The row count leads in 16 bits. A row is code, name, 32-bit points and 16-bit change,
        // and this order has to hold or the reader loses its place.
        put16(p, int(rows.size()));
        for (const Constituent& c : rows) {
            putString(p, c.code);
            putString(p, c.name);
            put32(p, c.bit);
            put16(p, c.value);
        }
        const Bytes packet = answer(StubNet::sent.back()[0], 2929, p);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    IndexGXListViewController* screen22 { nullptr };
    IndexGXListView* list { nullptr };
};

} // namespace

TEST_F(IndexContribution, RowsColouredByTheSignOfTheContribution)
{
    // The first two rows set the signs against each other: 浦发银行 gains 2.50 but takes 1.23 points
    // away, so both figures are in clrFall, and 招商银行 is the reverse. Zeros are shown as "--" in
    // clrPlane.
    answerContribution("SH000001", 1, { { "SH600000", "浦发银行", -123, 250 }, { "SH600036", "招商银行", 456, -100 },
                                        { "SH601398", "工商银行", 0, 0 }, { "X", "短码", 5, 5 } });
    ASSERT_EQ(list->m_rows.size(), 4u);
    const struct {
        const char *name, *change, *points, *code, *shade;
    } rows[] = {
        { "浦发银行", "2.50", "-1.23", "600000", "clrFall" },
        { "招商银行", "-1.00", "4.56", "600036", "clrRise" },
        { "工商银行", "--", "--", "601398", "clrPlane" },
        { "短码", "0.05", "0.05", "X", "clrRise" },
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        const ITEM_ROW& row = list->m_rows[i];
        EXPECT_EQ(row.m_items[0].m_title, rows[i].name);
        EXPECT_EQ(row.m_items[1].m_title, rows[i].change);
        EXPECT_EQ(row.m_items[2].m_title, rows[i].points);
        // The code loses its two-letter market prefix, SH600000 becoming 600000; X is too short to
        // have one and stays whole.
        EXPECT_EQ(row.m_items[3].m_title, rows[i].code);
        // Pointers are compared, so the row must refer to the shared colour itself, not to an
        // equal copy.
        EXPECT_EQ(row.m_items[1].m_cr, colour(rows[i].shade));
        EXPECT_EQ(row.m_items[2].m_cr, colour(rows[i].shade));
        EXPECT_EQ(row.rowId, int(i));
    }
    EXPECT_EQ(list->m_Fields.size(), 4u);
    EXPECT_EQ(list->m_Fields[2].m_title, "贡献点数");
    EXPECT_EQ(list->m_Fields[2].m_direct, 0);
    EXPECT_EQ(screen22->titleC->titleStr(), "指数贡献");
    EXPECT_TRUE(host.renderPNG("index_contribution.png", 2));
}

TEST_F(IndexContribution, HeaderTapsFlipTheTypeByteBothWays)
{
    answerContribution("SZ399001", 1, { { "SZ000001", "平安银行", 10, 10 } });
    // The list starts from an answer of type 1, so the first tap has to ask for 0 and the second
    // for 1.
    for (int expectedType : { 0, 1 }) {
        SCOPED_TRACE(expectedType);
        StubNet::reset();
        list->titleAction(*list->m_btnArray[1]);
        ASSERT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { { 2929 } }));
        const Bytes& request = StubNet::sent.back();
        // The market's two letters sit at bytes 7 and 8 of the packet, and the type byte follows
        // at 9.
        EXPECT_EQ(request[7], 'S');
        EXPECT_EQ(request[8], 'Z');
        EXPECT_EQ(request[9], expectedType);
        // The answer to it marks the contribution column the other way.
        Bytes p;
        put16(p, 0);
        const Bytes packet = answer(request[0], 2929, p);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        // Type 1 gives direction 0 and type 0 gives direction 1.
        EXPECT_EQ(list->m_Fields[2].m_direct, expectedType == 1 ? 0 : 1);
        EXPECT_TRUE(list->m_rows.empty()) << "an answer without entries empties the list";
    }
    // Unsortable headers do nothing.
    StubNet::reset();
    list->titleAction(*list->m_btnArray[0]);
    EXPECT_TRUE(StubNet::sent.empty());
}

TEST_F(IndexContribution, ARowOpensTheStocksIntradayScreen)
{
    answerContribution("SH000001", 1, { { "SH600000", "浦发银行", 10, 10 }, { "SH600036", "招商银行", 5, 5 } });
    // Set to 0 first, so the check below proves that opening the row changed it.
    engine().stk_type = 0;
    // Leaves only the packets of the opening to compare: one group of five requests, then 2945 in
    // a packet of its own.
    StubNet::reset();
    // The second row is clicked, so its index 1 must turn up in stk_indexGXIndex and its code and
    // name in the engine.
    screen22->onClicked(list, &list->m_rows[1]);
    settle();
    EXPECT_EQ(engine().stk_curType, 1);
    EXPECT_EQ(engine().stk_indexGXIndex, 1);
    EXPECT_EQ(engine().stk_code, "SH600036");
    EXPECT_EQ(engine().stk_name, "招商银行");
    EXPECT_NE(engine().stk_type, 0) << "a constituent opens as a stock";
    EXPECT_EQ(engine().kline_ddeIndex, -1);
    // Then the root's home screen, passed on the way, asks for the scrolling notice.
    EXPECT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { { 2939, 2203, 2204, 2941, 2201 }, { 2945 } }));
    EXPECT_EQ(host.topViewController(), screen(screens::kStock));
}

TEST_F(IndexContribution, PullsLoadNothingAndALongMarketTextIsCut)
{
    answerContribution("SH000001-A-LONG-MARKET-TEXT", 1, { { "SH600000", "浦发银行", 10, 10 } });
    // A length below the array's size means that the cut text still ends in a zero byte within the
    // array.
    EXPECT_LT(std::strlen(list->markettype), sizeof list->markettype);
    StubNet::reset();
    list->pageDown();
    list->pageUp();
    EXPECT_TRUE(StubNet::sent.empty());
}

// An answer without constituents says so under the header, as the pool lists do; the next answer
// with rows, or clearing the list, takes the text away.
TEST_F(IndexContribution, AnAnswerWithoutRowsSaysSo)
{
    answerContribution("SH000001", 1, {});
    EXPECT_TRUE(list->m_rows.empty());
    EXPECT_FALSE(list->labelNoData->isHidden());
    EXPECT_NE(host.record().findText(IndexGXListView::kNoRows), nullptr);

    answerContribution("SH000001", 1, { { "SH600000", "浦发银行", 12, 34 } });
    EXPECT_EQ(list->m_rows.size(), 1u);
    EXPECT_TRUE(list->labelNoData->isHidden());
    EXPECT_EQ(host.record().findText(IndexGXListView::kNoRows), nullptr);

    // A second empty answer brings the text back, so the last check proves that clearing hides it,
    // not the rows of the answer before.
    answerContribution("SH000001", 1, {});
    list->clearViewData();
    host.step();
    EXPECT_TRUE(list->labelNoData->isHidden()) << "nothing answered since the list was cleared";
}
