/*
 * Draws the ranking, stage and DDE screens from hand-built engine packets and checks where their
 * bars stand, what text is drawn and in what colour. A screen is opened, its list is requested and
 * then answered, and the filled screen is saved as a PNG before its frames and a recording of its
 * drawing are compared with the expected values. Frames are measured in the screen's own view
 * while recorded text is in window coordinates, so kTop is added to the bounds for text.
 */
#include "RankScreenFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/IndexBarView.h"

namespace {

std::vector<WireRow> rankingRows()
{
    std::vector<WireRow> rows = wireRows(20);
    rows[0].bulletin = 2;
    rows[1].price = 900;  // a faller
    return rows;
}

Bytes indexSummary()
{
    Bytes p;
    // The leading count must match the number of entries the loop writes, here two.
    put16(p, 2);
    // The first index stands above its close (325012 against 320000) and the second below it
    // (1100000 against 1120000), so the strip gets one riser and one faller.
    for (auto [name, price, close] : { std::tuple { "沪指", 325012, 320000 }, std::tuple { "深指", 1100000, 1120000 } }) {
        putString(p, name);
        put8(p, 2);
        put32(p, price);
        put32(p, close);
        put32(p, 98765);
    }
    return p;
}

} // namespace

class RenderTest : public RankScreenTest {
protected:
    void feedIndexSummary()
    {
        // The answer carries just the low six bits of the engine's current tag: a tag of 65 goes
        // out as 1.
        const Bytes packet = answer(uint8_t(engine().__ctag & 0x3F), 2207, indexSummary());
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    void render(const std::string& name)
    {
        const std::string png = testing::TempDir() + name;
        // A failed ASSERT returns from this helper alone, so the calling test still runs its
        // remaining checks.
        ASSERT_TRUE(host.renderPNG(png, 2));
        std::printf("rendered %s\n", png.c_str());
    }

    // The window's colour at a point of the screen's root view.
    gfx::Color at(double x, double y)
    {
        auto snapshot = host.window().snapshot(1);
        return snapshot->pixel(int(x), int(y + kTop));
    }
};

TEST_F(RenderTest, RankingScreenShowsItsBarsAtTheirHeights)
{
    open(screens::kRankMenu, 0);
    feedIndexSummary();
    engine().requestStockList(0, 509, 1, 0, 0, 20);
    feedList(0, 509, 60, rankingRows());
    render("ranking-1001.png");

    StockListViewController& screen = ranking();
    EXPECT_EQ(screen.mToolbar->frame(), (gfx::Rect { 0, 0, 320, 44 }));
    // The bars stack from here without a gap: 30 high from kH - 141 ends at kH - 111, the 27 of
    // the strip end at kH - 84, and the toolbar's 40 end at kH - 44.
    EXPECT_EQ(screen.scrollBar()->frame(), (gfx::Rect { 0, kH - 141, 320, 30 }));
    EXPECT_EQ(screen.IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(screen.ticker()->frame(), (gfx::Rect { 75, kH - 111, 320 - 124, 27 }));
    EXPECT_EQ(screen.toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));

    const gfx::Recording recording = host.record();
    for (const char* tab : { "排行", "市场", "板块", "阶段", "浏览" }) {
        const gfx::DrawOp* text = recording.findText(tab);
        ASSERT_NE(text, nullptr) << tab;
        EXPECT_LT(text->rect.maxY(), kTop + 44 + 1);
    }
    // The highlighted item of the scroll bar is white, its neighbours grey.
    const gfx::DrawOp* first = recording.findText("沪深A股");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->color, gfx::Color::whiteColor());
    EXPECT_GE(first->rect.y(), kTop + kH - 141);
    EXPECT_LE(first->rect.maxY(), kTop + kH - 111);
    const gfx::DrawOp* second = recording.findText("上证A股");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->color, gfx::Color::whiteColor());
    // The ticker in the strip, the toolbar below it, the list's title above the bar.
    const gfx::DrawOp* index = recording.findText("沪指");
    ASSERT_NE(index, nullptr);
    EXPECT_GE(index->rect.y(), kTop + kH - 111);
    EXPECT_LE(index->rect.maxY(), kTop + kH - 84);
    const gfx::DrawOp* home = recording.findText("首页");
    ASSERT_NE(home, nullptr);
    EXPECT_GE(home->rect.y(), kTop + kH - 84);
    const gfx::DrawOp* row = recording.findText("股票1");
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->rect.maxY(), kTop + kH - 141);
    // 60 rows at 20 to a page make three pages, and the request started at row 0, hence page 1.
    EXPECT_EQ(screen.titleC->titleStr(), "涨跌排行 1 / 3");
}

TEST_F(RenderTest, StageAndDdeScreensShowTheirBarsAndLists)
{
    struct ScreenCase {
        int id, mask, sort;
        const char* png;
        const char* title;
        const char* column;
        size_t items;
    };
    grantRight(12);
    for (const ScreenCase& c : { ScreenCase { 11, 1025, 5, "stage-11.png", "阶段统计", "7日涨幅%", 8 },
                                 ScreenCase { 10, 2177, 10, "dde-10.png", "DDE决策", "当日DDX", 9 } }) {
        SCOPED_TRACE(c.title);
        feedIndexSummary();
        open(c.id);
        engine().requestStockList(0, uint16_t(c.mask), uint16_t(c.sort), 0, 0, 20);
        std::vector<WireRow> rows = wireRows(20);
        // Both columns fall row by row and cross zero: zf7 runs from 1500 to -400 and ddx from
        // 1200 to -700, so positive and negative values both occur.
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].zf7 = 1500 - int(i) * 100;
            rows[i].ddx = 1200 - int(i) * 100;
        }
        feedList(0, c.mask, 40, rows);
        render(c.png);
        // Both screens pass this cast, so one set of checks serves the two; a controller of
        // another type would throw std::bad_cast and fail the test.
        auto& screen = dynamic_cast<StockListExViewController&>(*host.topViewController());
        EXPECT_EQ(screen.title(), c.title);
        EXPECT_EQ(screen.titleC->titleStr(), std::string(c.title) + " 1 / 2");
        EXPECT_EQ(screen.scrollBar()->items().size(), c.items);
        EXPECT_FALSE(screen.scrollBar()->isHidden());
        EXPECT_FALSE(screen.menuIconView->isHidden());
        EXPECT_EQ(screen.list()->frame().height(), c.id == screens::kListEx ? kH - 183 : kH - 185);
        const gfx::Recording recording = host.record();
        EXPECT_NE(recording.findText(c.column, true), nullptr);
        EXPECT_NE(recording.findText("股票1"), nullptr);
        // Back to the root, so that the next case opens its screen on a bare stack.
        registry().popToRootView();
        settle();
    }
}
