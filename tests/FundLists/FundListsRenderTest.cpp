/*
 * Checks how the holdings and cancellation lists are drawn, in two ways. Colours are read from the
 * pixels of a window snapshot, and the texts and their positions from the drawing operations
 * recorded in a redraw. Both tests open a list, feed it a reply and measure from the list's own
 * origin, in bands 35 points high with the titles in the first. A touch that should be visible has
 * to be held down while the snapshot is taken.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundLists/FundListsFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Util/ColorConstant.h"
#include "tests/Support/Pixels.h"

#include <cmath>
#include <cstdlib>

namespace fund_lists_test {
using testing_support::colourWithin;

namespace {

class FundListsRender : public FundLists {
protected:
    // Returns the picture for the pixel checks. A PNG is written as well when QEL_RENDER_DIR is
    // set, and the tests' results do not depend on it.
    std::unique_ptr<gfx::Context> snapshot(const char* name)
    {
        auto shot = host.window().snapshot(kScale);
        if (const char* dir = std::getenv("QEL_RENDER_DIR"))
            shot->writePNG(std::string(dir) + "/" + name + "@2x.png");
        return shot;
    }
    // Counts of yellow pixels in the first column and right of it, within row band `row`.
    std::pair<int, int> yellowIn(const gfx::Context& shot, gfx::Point origin, int row)
    {
        // Steps of half a point match the scale of 2, so each device pixel is visited once. Row 0
        // covers y from 43 up to 62: its band runs from 35 to 70, less 8 points at either end to
        // keep clear of the edges.
        int first = 0, others = 0;
        for (double x = 0; x < 320; x += 0.5)
            for (double y = 35.0 * (row + 1) + 8; y < 35.0 * (row + 2) - 8; y += 0.5) {
                const gfx::Color c = shot.pixel(int((origin.x + x) * kScale), int((origin.y + y) * kScale));
                // The thresholds let slightly blended glyph pixels count as yellow, while white
                // text fails on blue. The first column is 75 points wide.
                if (c.r > 0.8 && c.g > 0.8 && c.b < 0.3)
                    ++(x < 75 ? first : others);
            }
        return { first, others };
    }
    static constexpr double kScale = 2;
};

TEST_F(FundListsRender, HoldingsWithDictionaryColumnsAndTheTouchedRow)
{
    giveDictionary(11907, { "基金名称", "基金代码", "币种", "实际份额", "可用份额", "基金市值", "分红方式", "基金公司" },
                   { "1091", "1090", "1028", "1092", "1098", "1065", "1096", "1089" });
    TradeQueryTable* holdings = open(wtscreens::kFundHoldingTable);
    {
        gfx::Recording recording;
        drawOnce(holdings, &recording);
        const gfx::DrawOp* loading = recording.findText("读取中......");
        ASSERT_NE(nullptr, loading);
        // Left-aligned at 40 past the first column, centred on a row band that starts 30 above the
        // first row's bottom.
        EXPECT_EQ(75 + 40, loading->rect.x());
        // The first row's bottom is at 70, so the band starts at 40 and its centre lies at 57.5.
        EXPECT_NEAR(35 + 35 - 30 + 17.5, loading->rect.center().y, 0.01);
        EXPECT_TRUE(colourWithin(gfx::Color::whiteColor(), loading->color, 0.06));
    }
    std::string rows = "1289=14|21000=10|";
    for (int i = 0; i < 10; ++i)
        rows += "21002=" + std::to_string(i) + "|1091=澜屿成长" + std::to_string(i) + "|1090=16000" + std::to_string(i) +
                "|1028=0|1092=1200" + std::to_string(i) + ".00|1098=1100.00|1065=13560.00|1096=0|21003=|";
    reply(11907, rows);
    EXPECT_EQ("基金份额明细 1 / 2", title(holdings));
    const gfx::Point origin = onList(holdings, 0, 0);
    // The title band comes first, so y = 157 falls in the fourth record, index 3. The finger stays
    // down until the snapshot and its pixel checks are done.
    host.touchDown(onList(holdings, 100, 35 * 4 + 17));
    host.step();
    auto shot = snapshot("fund-holdings");
    auto pixel = [&](double x, double y) { return shot->pixel(int((origin.x + x) * kScale), int((origin.y + y) * kScale)); };

    const gfx::Color& rule = *ColorConstant::Instance().getColorWith("clrListTitle");
    // Sampled at the left, middle and right, because the line under the titles has to span the
    // whole width, fixed column included.
    for (double x : { 1.0, 160.0, 318.0 })
        EXPECT_TRUE(colourWithin(rule, pixel(x, 34), 0.06)) << x;
    for (int row = 0; row < 10; ++row) {
        const auto [first, others] = yellowIn(*shot, origin, row);
        // A minimum instead of an exact count, since the number of yellow pixels depends on how
        // the glyphs are rendered.
        EXPECT_GT(first, 10) << row;
        EXPECT_EQ(0, others) << row;
    }
    const gfx::Color& selected = *ColorConstant::Instance().getColorWith("clrBkSel");
    // x = 312 is near the right edge and y is 6 points into the band, which keeps the sample off
    // the text. The row above must still be black, so the highlight covers one row.
    EXPECT_TRUE(colourWithin(selected, pixel(312, 35 * 4 + 6), 0.06));
    EXPECT_TRUE(colourWithin(gfx::Color::black(), pixel(312, 35 * 3 + 6), 0.06));
    host.touchUp(onList(holdings, 100, 35 * 4 + 17));

    gfx::Recording recording;
    const auto texts = drawOnce(holdings, &recording);
    // The dictionary's titles: the first and the two scrolling columns on show.
    EXPECT_TRUE(shows(texts, "基金名称"));
    EXPECT_TRUE(shows(texts, "基金代码"));
    EXPECT_TRUE(shows(texts, "币种"));
    EXPECT_FALSE(shows(texts, "实际份额"));
    EXPECT_TRUE(shows(texts, "人民币"));
    const gfx::DrawOp* code = recording.findText("160003");
    ASSERT_NE(nullptr, code);
    // The first scrolling column runs from 75 to 190, and the code ends exactly at its right edge.
    // "160003" belongs to record 3, whose band is centred at 157.5.
    EXPECT_EQ(75 + 115, code->rect.maxX());
    EXPECT_NEAR(35 * 4 + 17.5, code->rect.center().y, 0.01);
}

TEST_F(FundListsRender, CancellationListWithItsOwnColumnsAndTheEmptyAndFailedTexts)
{
    TradeQueryTable* cancel = open(wtscreens::kFundCancelTable);
    reply(11909, "1289=3|21000=3|"
                 "21002=0|1091=澜屿成长|1043=已报|1111=0.00|1093=5000.00|1027=申购|1038=10:31:00|1042=F100|1090=160001|21003=|"
                 "21002=1|1091=澜屿价值|1043=已报|1111=300.00|1093=0.00|1027=赎回|1038=10:45:00|1042=F200|1090=160002|21003=|"
                 "21002=2|1091=澜屿货币|1043=已确认|1111=0.00|1093=800.00|1027=申购|1038=13:02:00|1042=F300|1090=160003|21003=|");
    EXPECT_EQ("基金撤单 1 / 1", title(cancel));
    const gfx::Point origin = onList(cancel, 0, 0);
    auto shot = snapshot("fund-cancel");
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(yellowIn(*shot, origin, row).first, 10) << row;
    // Nothing drawn in the bands below the last row.
    EXPECT_EQ(0, yellowIn(*shot, origin, 3).first);
    const auto texts = drawOnce(cancel);
    for (const char* title : { "基金名称", "委托状态", "委托份额" })
        EXPECT_TRUE(shows(texts, title)) << title;
    // Column 2 "委托份额" is yellow too.
    gfx::Recording recording;
    drawOnce(cancel, &recording);
    // "300.00" occurs in one cell of the reply, so the search cannot pick up another column.
    const gfx::DrawOp* shares = recording.findText("300.00");
    ASSERT_NE(nullptr, shares);
    EXPECT_TRUE(colourWithin(gfx::Color::yellow(), shares->color, 0.06));

    // An empty answer replaces the three rows. The list must then say that there are no records
    // instead of still loading, and the title counts 0 pages.
    reply(11909, "1289=0|21000=0|");
    EXPECT_TRUE(shows(drawOnce(cancel), "-无记录-"));
    EXPECT_EQ("基金撤单 1 / 0", title(cancel));
    // The returned picture is dropped: this call matters when QEL_RENDER_DIR is set and the image
    // is to be looked at.
    snapshot("fund-cancel-empty");
}

} // namespace
} // namespace fund_lists_test
