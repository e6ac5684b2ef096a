/*
 * Checks how a futures trade gets its nature and how a delivered answer becomes the rows of the
 * trade list. The fixture puts the view in the test window and sends a static record, whose open
 * interest is the base for the first row's change. The tests then pack ticks into a 2941 payload,
 * deliver it and read the view's cells: time, price, volume, change and nature.
 */
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/PriceVolumeListView.h"
#include "PanelFixture.h"

namespace {

// The top bit of the price word marks a trade at the ask and the rest is the price in tenths, so
// kAtAsk | 39010 is 3901.0 at the ask.
constexpr uint32_t kAtAsk = 0x80000000u;

// The time reads as the digits HHMMSS, so 93015 is 9:30:15. The position is the open interest
// after the trade, not its change.
struct Tick {
    int32_t time;
    uint32_t price;
    int32_t vol, position;
};

class PriceVolumeList : public PanelTest {
protected:
    PriceVolumeListView* list { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        auto made = ScrollTableListViewBase::create<PriceVolumeListView>(gfx::Rect { 0, 36, 320, 303 }, &owner);
        list = host.window().addSubview(std::move(made));
        host.step();
        // A contract of one decimal whose open interest was 1000 the day before.
        sendStatic("IF2612", 7, 1, 39000, 38950, 0, 0, 1000);
    }
    // Futures ticks with their open interest (2941, flag 1), oldest first.
    void sendTicks(const std::vector<Tick>& ticks)
    {
        Bytes p;
        put8(p, 1);
        put32(p, 500);
        put16(p, int(ticks.size()));
        for (const Tick& t : ticks) {
            put32(p, t.time);
            put32(p, int64_t(t.price));
            put32(p, t.vol);
            put32(p, t.position);
        }
        deliver(2941, p);
    }
    std::vector<std::string> column(int c)
    {
        std::vector<std::string> out;
        for (const ITEM_ROW& row : list->m_rows)
            out.push_back(row.m_items[size_t(c)].m_title);
        return out;
    }
};

} // namespace

TEST(TradeNature, FromVolumeAndOpenInterestChange)
{
    // A change equal to the volume, or to its negative, means both sides opened or closed; a
    // smaller one takes its side from the ask flag. No change is a turnover even at volume 0,
    // where 0 equals 0 would also fit the first rule. A change above the volume, as 5 over 2,
    // gives 多开仓 though the flag is off.
    const struct {
        int32_t vol, change;
        bool atAsk;
        const char* nature;
    } cases[] = {
        { 10, 10, true, "双开仓" },  { 10, -10, false, "双平仓" }, { 10, 4, true, "多开仓" },
        { 10, 4, false, "空开仓" },  { 10, -4, true, "空平仓" },   { 10, -4, false, "多平仓" },
        { 10, 0, true, "多换手" },   { 10, 0, false, "空换手" },   { 2, 5, false, "多开仓" },
        { 0, 0, true, "多换手" },    { 0, 0, false, "空换手" },    { 5, -1, true, "空平仓" },
        { 5, 1, true, "多开仓" },    { 5, 1, false, "空开仓" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vol << " " << c.change << " " << c.atAsk);
        const int32_t price = int32_t(c.atAsk ? kAtAsk | 39000 : 39000);
        EXPECT_STREQ(PriceVolumeListView::getStockType(price, c.vol, 2000 + c.change, 2000), c.nature);
    }
    EXPECT_STREQ(PriceVolumeListView::getStockType(0, 0, 7, 7), "多换手") << "a zero price counts as at the ask";
}

TEST_F(PriceVolumeList, TwentyRowsTheOldestOfTwentyOneOnlyAsReference)
{
    std::vector<Tick> ticks;
    for (int i = 0; i < 21; ++i)
        ticks.push_back({ 100000 + i, 39000 + uint32_t(i), 3, 1100 + i });
    sendTicks(ticks);
    ASSERT_EQ(list->m_rows.size(), 20u);
    // Row 0 is tick 1: 1101 less the 1100 of the dropped tick 0 gives 1, where yesterday's 1000
    // would give 101.
    EXPECT_EQ(list->m_rows[0].m_items[3].m_title, "1") << "measured from the reference trade";
    EXPECT_EQ(list->m_rows[0].m_items[0].m_title, "10:00");
    EXPECT_EQ(list->m_rows[1].m_items[0].m_title, ":02") << "the same minute: its seconds";
    EXPECT_EQ(list->m_Fields.size(), 5u);
    for (const FIELD& f : list->m_Fields)
        EXPECT_EQ(f.index, -1) << f.m_title;
    EXPECT_EQ(list->m_Fields[4].m_title, "性质");
    EXPECT_EQ(list->ONECOLALIGNMENT, 2);
}

TEST_F(PriceVolumeList, FewTradesMeasureFromYesterdaysOpenInterest)
{
    // The changes run 1004 - 1000 = 4, then 0, 0 and 1002 - 1004 = -2. The first and last match
    // their volumes of 4 and 2, hence both sides opening and closing. The third tick has neither
    // price nor volume and shows dashes for both.
    sendTicks({ { 93015, kAtAsk | 39010, 4, 1004 }, { 100001, 38900, 6, 1004 }, { 100059, 0, 0, 1004 },
                { 100205, 39000, 2, 1002 } });
    ASSERT_EQ(list->m_rows.size(), 4u);
    EXPECT_EQ(column(0), (std::vector<std::string> { "93015", "10:00", ":59", "10:02" }));
    EXPECT_EQ(column(1), (std::vector<std::string> { "3901.0", "3890.0", "--", "3900.0" }));
    EXPECT_EQ(column(2), (std::vector<std::string> { "4", "6", "--", "2" }));
    EXPECT_EQ(column(3), (std::vector<std::string> { "4", "0", "0", "-2" }));
    EXPECT_EQ(column(4), (std::vector<std::string> { "双开仓", "空换手", "多换手", "双平仓" }));
    const ITEM_ROW& first = list->m_rows[0];
    EXPECT_EQ(first.m_items[1].m_cr, colour("clrRise")) << "above the previous settlement";
    EXPECT_EQ(first.m_items[2].m_cr, colour("clrRise")) << "at the ask";
    EXPECT_EQ(list->m_rows[1].m_items[2].m_cr, colour("clrFall"));
    EXPECT_EQ(list->m_rows[2].m_items[2].m_cr, colour("clrPlane"));
    EXPECT_EQ(first.m_items[4].m_cr, colour("clrVol"));
    EXPECT_EQ(first.m_items[3].m_cr, colour("clrWhiteText"));
}

TEST_F(PriceVolumeList, PullsDoNotPageAndEmptyAnswersChangeNothing)
{
    sendTicks({ { 100001, 39000, 6, 1004 } });
    // Drops what was sent before, so that the check below sees the two paging calls alone.
    StubNet::reset();
    list->pageDown();
    list->pageUp();
    EXPECT_TRUE(StubNet::sent.empty());
    Bytes empty;
    deliver(2941, empty);
    EXPECT_EQ(list->m_rows.size(), 1u);
}

// The trades scrolled down, then answered again: another contract's start at the first row, the
// same contract's keep the place.
TEST_F(PriceVolumeList, AnotherContractsTradesStartAtTheFirstRow)
{
    struct Case {
        const char* name;
        const char* contract;
        bool first;
    };
    const Case cases[] = {
        { "the same contract's newer trades", "IF2612", false },
        { "another contract's trades", "IF2703", true },
    };
    std::vector<Tick> ticks;
    for (int i = 0; i < 21; ++i)
        ticks.push_back({ 100000 + i, 39000 + uint32_t(i), 3, 1100 + i });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().productCode = "IF2612";
        sendTicks(ticks);
        ASSERT_EQ(list->m_rows.size(), 20u);
        const double fifth = 4 * list->getRowHeight();
        list->m_LScrollV->setContentOffset({ 0, fifth });
        host.step();

        // The code changes before the answer is delivered and the ticks stay identical, so the
        // contract alone decides whether the offset is kept.
        engine().productCode = c.contract;
        sendTicks(ticks);
        EXPECT_EQ(list->m_LScrollV->contentOffset().y, c.first ? 0 : fifth);
    }
}
