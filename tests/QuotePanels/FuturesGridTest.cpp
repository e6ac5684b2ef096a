/*
 * Checks the two-page futures grid of SecurityBaseInfoView: texts, colours, page flips by touch,
 * redraws and separators. A contract's static record and a 2940 answer with its book are both
 * needed before figures appear, and a one-finger tap then switches between the pages. The six rows
 * at the top are common to both pages, while the nine below them change. The page number belongs
 * to the view and survives clearing, unlike the engine's records.
 */
#include "Graphics/Context.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "PanelFixture.h"

#include <cmath>

using gfx::DrawOp;

namespace {

// At x = 221, 99 wide beside the futures chart, 300 high: the inner rectangle (221, 37, 98, 299),
// rows of 20.
const gfx::Rect kFuturesGrid { 221, 36, 99, 300 };
// One point below the frame's top, inside the border; the middle of row 15 is thus at 37 + 20 *
// 14.5 = 327.
constexpr double kTop = 37;
constexpr int kFuturesRow = 20;

struct Side {
    int32_t price, num;
};

class FuturesGrid : public PanelTest {
protected:
    SecurityBaseInfoView* grid { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        grid = makeChart<SecurityBaseInfoView>(kFuturesGrid);
    }

    // A contract of one decimal: previous close 3500.0, limits 3850.0 / 3150.0, open interest
    // 900 the day before.
    void sendContract(int32_t previousSettlement = 34900)
    {
        // The change is measured from the previous settlement, not the close: 35100 - 34900 gives
        // 20.0, and 200 / 34900 gives 0.57%. Passing 0 makes the close the reference.
        sendStatic("SQAU1306", 7, 1, 35000, previousSettlement, 38500, 31500, 900);
    }
    // Newer-protocol dynamic data (2940) of a futures contract with its book items.
    void sendFuturesQuote(const std::vector<Side>& book, int32_t newprice = 35100)
    {
        Bytes p;
        put8(p, 1);
        // last, open, high, low, volume, total, inner volume, last trade, average, settlement,
        // open interest, its increase
        for (int32_t v : { newprice, 34950, 35200, 34800, 5000, 0, 2000, 12, 35010, 35050, 1000, 40 })
            put32(p, v);
        put16(p, 150);
        // Counts single items and not pairs, so an empty or odd book can be sent too.
        put16(p, int(book.size()));
        for (const Side& s : book) {
            put32(p, s.price);
            put32(p, s.num);
        }
        deliver(2940, p);
    }
    std::vector<std::pair<std::string, std::string>> rows()
    {
        auto texts = textsOf(grid);
        std::vector<std::pair<std::string, std::string>> out;
        // Pairs up the flat list of texts. A left-aligned text is a label and takes the following
        // text as its value, so the loop passes over both; a label at the very end gets an empty
        // value.
        for (size_t i = 0; i < texts.size(); ++i) {
            // Rows 2 and 4 have no label: their one text is right-aligned.
            if (texts[i]->alignment == gfx::TextAlignment::Right) {
                out.emplace_back("", texts[i]->text);
                continue;
            }
            out.emplace_back(texts[i]->text, i + 1 < texts.size() ? texts[i + 1]->text : "");
            ++i;
        }
        return out;
    }
    void tapWith(int fingers)
    {
        std::vector<std::pair<int, gfx::Point>> at;
        // Fingers stand 30 points apart, so two of them, at 20 and 50, both land inside the
        // 99-point width.
        for (int f = 0; f < fingers; ++f)
            at.push_back({ f, { kFuturesGrid.x() + 20 + 30 * f, kFuturesGrid.y() + 100 } });
        host.touches(ui::TouchPhase::Began, at);
        host.touches(ui::TouchPhase::Ended, at);
        host.step();
    }
};

} // namespace

TEST_F(FuturesGrid, FirstAndSecondPages)
{
    sendContract();
    sendFuturesQuote({ { 35110, 7 }, { 35090, 9 } });
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // The rows both pages begin with; the volumes stand in rows of their own without a label.
    const Rows best { { "卖出", "3511.0" }, { "", "7" }, { "买入", "3509.0" }, { "", "9" },
                      { "最新", "3510.0" }, { "涨幅", "0.57%" } };
    Rows first = best;
    // 日增 is worked out from two records: open interest 1000 less the 900 of the day before.
    first.insert(first.end(), { { "涨跌", "20.0" }, { "均价", "3501.0" }, { "总手", "5000" }, { "现手", "12" },
                                { "持仓", "1000" }, { "增仓", "40" }, { "日增", "100" }, { "结算", "3505.0" },
                                { "前结", "3490.0" } });
    EXPECT_EQ(rows(), first);

    tapWith(1);
    ASSERT_EQ(grid->nType, 1);
    Rows second = best;
    // The amplitude also refers to the previous settlement: (35200 - 34800) / 34900 is 1.15%,
    // where the close would give 1.14. The outer volume is 5000 - 2000.
    second.insert(second.end(), { { "最高", "3520.0" }, { "最低", "3480.0" }, { "昨收", "3500.0" },
                                  { "振幅", "1.15" }, { "量比", "1.50" }, { "内盘", "2000" }, { "外盘", "3000" },
                                  { "涨停", "3850.0" }, { "跌停", "3150.0" } });
    EXPECT_EQ(rows(), second);

    auto texts = textsOf(grid);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]->fontSize, 16);
        // 2 points inside the grid's border on both sides.
        EXPECT_EQ(texts[i]->rect.x(), kFuturesGrid.x() + 2);
        EXPECT_EQ(texts[i]->rect.width(), 94);
    }
    EXPECT_DOUBLE_EQ(texts.back()->rect.midY(), kTop + kFuturesRow * 14.5) << "row 15";
}

// A contract quoted in five digits and two decimals: each value smaller, right of its label.
TEST_F(FuturesGrid, AFiveDigitPriceStaysRightOfItsLabel)
{
    sendStatic("SQCU2612", 7, 2, 7010000, 7010000, 7570000, 6450000, 900);
    sendFuturesQuote({ { 6952000, 7 }, { 6951000, 9 } }, 6952000);
    // The tap at the end of a pass turns the page, so the second pass sees the other one.
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        auto texts = textsOf(grid);
        int labelled = 0;
        for (size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i]->alignment != gfx::TextAlignment::Left)
                continue;
            const DrawOp& label = *texts[i];
            const DrawOp& value = *texts[i + 1];
            // Label and value are both laid out across the row, so their rectangles overlap by
            // design. Only the inked extents tell whether the glyphs collide.
            EXPECT_GT(value.inked.x(), label.inked.maxX() + 2) << label.text << " " << value.text;
            EXPECT_EQ(value.rect.width(), 94) << "the value is right-aligned in the whole row";
            ++labelled;
        }
        // Fifteen rows less the two volume rows without a label. The count also keeps the loop
        // from passing without having compared anything.
        EXPECT_EQ(labelled, 13);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const DrawOp* op) { return op->text == "69520.00"; }));
        tapWith(1);
    }
}

TEST_F(FuturesGrid, BestPricesSumEachHalfOfTheBook)
{
    // The first half of the items, rounded down, are offers and the rest are bids. With three
    // items, one offer gives 10.0 and two bids give (200 + 300) / 10 = 50.0 with volume 2 + 4. The
    // sums, not single prices, are compared with the reference for the colour: 20000 + 17600 =
    // 37600 lies above 34900, so it counts as a rise.
    const struct {
        const char* name;
        std::vector<Side> book;
        int32_t settlement;
        const char *sell, *sellVol, *sellColour, *buy, *buyVol, *buyColour;
    } cases[] = {
        { "one level a side", { { 34800, 3 }, { 35000, 4 } }, 34900, "3480.0", "3", "clrFall", "3500.0", "4", "clrRise" },
        { "empty book", {}, 34900, "--", "--", "clrPlane", "--", "--", "clrPlane" },
        { "odd book: middle item bids", { { 100, 1 }, { 200, 2 }, { 300, 4 } }, 34900, "10.0", "1", "clrFall", "50.0",
          "6", "clrFall" },
        // Every level's price summed, as the grid has always shown it.
        { "two levels a side", { { 20000, 1 }, { 17600, 2 }, { 17400, 3 }, { 17300, 4 } }, 34900, "3760.0", "3",
          "clrRise", "3470.0", "7", "clrFall" },
        { "no previous settlement: against the close", { { 35000, 1 }, { 34990, 1 } }, 0, "3500.0", "1", "clrPlane",
          "3499.0", "1", "clrFall" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendContract(c.settlement);
        sendFuturesQuote(c.book);
        auto texts = textsOf(grid);
        ASSERT_GE(texts.size(), 6u);
        // Texts 0 and 3 are the labels; a volume takes the colour of the price above it.
        EXPECT_EQ(texts[1]->text, c.sell);
        EXPECT_EQ(texts[1]->color, *colour(c.sellColour));
        EXPECT_EQ(texts[2]->text, c.sellVol);
        EXPECT_EQ(texts[2]->color, *colour(c.sellColour));
        EXPECT_EQ(texts[4]->text, c.buy);
        EXPECT_EQ(texts[4]->color, *colour(c.buyColour));
        EXPECT_EQ(texts[5]->text, c.buyVol);
        EXPECT_EQ(texts[5]->color, *colour(c.buyColour));
    }
}

TEST_F(FuturesGrid, OneFingerFlipsThePageTwoFingersDoNothing)
{
    sendContract();
    sendFuturesQuote({});
    tapWith(2);
    EXPECT_EQ(grid->nType, 0);
    tapWith(1);
    EXPECT_EQ(grid->nType, 1);
    // Index 6 is the first row below the shared ones, so its label tells the page.
    EXPECT_EQ(rows()[6].first, "最高");
    tapWith(1);
    EXPECT_EQ(grid->nType, 0);
    // Goes to the second page before clearing; on page 0 a reset could not be told from a kept
    // page.
    tapWith(1);
    // A change of contract keeps the page.
    grid->clearViewData();
    EXPECT_FALSE(engine().securitystaticlist);
    EXPECT_FALSE(engine().securitydynamiclist);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(grid->nType, 1);
    sendContract();
    sendFuturesQuote({});
    EXPECT_EQ(rows()[6].first, "最高");
}

TEST_F(FuturesGrid, RedrawsOnTheDynamicAnswerOnlyWithTheStaticRecord)
{
    // The quote comes before its contract here, so there is nothing to format it with and no
    // redraw is due.
    sendFuturesQuote({});
    EXPECT_FALSE(grid->needsDisplay());
    sendContract();
    host.step();
    sendFuturesQuote({});
    EXPECT_TRUE(grid->needsDisplay());
}

TEST_F(FuturesGrid, SeparatorsDashedButTheSolidOneUnderTheLastPrice)
{
    // Called for the recording it leaves behind, which the line search reads. No record is held
    // yet, so the separators do not depend on data.
    textsOf(grid);
    std::vector<std::pair<int, bool>> found;
    for (int k = 1; k < SecurityBaseInfoView::kRows; ++k)
        for (const DrawOp* op : linesAcrossAt(grid, kTop + k * kFuturesRow)) {
            EXPECT_EQ(op->points[0].x, kFuturesGrid.x());
            EXPECT_EQ(op->points[1].x, kFuturesGrid.x() + 98);
            // The flag is true for a dashed line.
            found.emplace_back(k, !op->dash.empty());
        }
    EXPECT_EQ(found, (std::vector<std::pair<int, bool>> { { 2, true }, { 4, true }, { 6, false }, { 11, true } }));

    sendContract();
    sendFuturesQuote({ { 35110, 7 }, { 35090, 9 } });
    ASSERT_TRUE(host.renderPNG("futures_grid.png", 2));
    auto shot = host.window().snapshot(2);
    const gfx::Color border = *colour("clrBorder");
    auto borderRun = [&](double y) {
        int on = 0;
        // Twenty samples over 10 points: a solid line hits all 20, while a dashed one hits some of
        // them.
        for (double x = kFuturesGrid.x() + 40; x < kFuturesGrid.x() + 50; x += 0.5) {
            const gfx::Color c = shot->pixel(int(x * 2), int(y * 2));
            on += std::fabs(c.r - border.r) < 0.02 && std::fabs(c.b - border.b) < 0.02;
        }
        return on;
    };
    EXPECT_EQ(borderRun(kTop + 6 * kFuturesRow + 0.25), 20) << "solid under row 6";
    for (int k : { 2, 4, 11 }) {
        const int on = borderRun(kTop + k * kFuturesRow + 0.25);
        EXPECT_GT(on, 0) << k;
        EXPECT_LT(on, 20) << "dashed under row " << k;
    }
}
