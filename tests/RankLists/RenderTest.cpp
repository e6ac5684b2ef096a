#include "RankListFixture.h"

#include "Market/CustomClasses/TitleViewController.h"

#include <cstdlib>

namespace {

// A full page of the ranking: the rising price in the rise colour, a security with bulletins in
// white, the page counter in the title.
TEST_F(RankListTest, ARankingPageDrawsItsFiguresInTheirColours)
{
    make<StockListView>(StockListView::kRankViewType);
    std::vector<WireRow> rows = wireRows(20, 20);
    rows[0].price = 1234;
    rows[0].name = "涨停股";
    rows[3].bulletin = 2;
    rows[3].name = "公告股";
    view->m_property = kRankMask;
    view->requestListData(0, 1, 0, 20, 20);
    feed(0, kRankMask, 95, rows);
    host.step(1);
    ASSERT_EQ(view->m_rows.size(), 20u);
    EXPECT_EQ(view->getTitle(), "沪深Ａ股 2 / 5");

    gfx::Recording recording = host.record();
    const gfx::DrawOp* rise = recording.findText(engine().stocklistlist[0].getNewPriceString());
    ASSERT_NE(rise, nullptr);
    EXPECT_EQ(rise->color, colour("clrRise"));
    const gfx::DrawOp* bulletin = recording.findText("公告股");
    ASSERT_NE(bulletin, nullptr);
    EXPECT_EQ(bulletin->color, colour("clrWhiteText"));
    EXPECT_NE(recording.findText("涨幅%▼"), nullptr);
    EXPECT_NE(recording.findText("沪深Ａ股"), nullptr);

    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        host.renderPNG(std::string(dir) + "/ranklist@2x.png", 2);
}

} // namespace
