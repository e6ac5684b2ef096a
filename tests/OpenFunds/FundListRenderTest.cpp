#include "OpenFundFixture.h"

#include "Graphics/Recording.h"
#include "Market/View/IndexBarView.h"

TEST_F(OpenFundTest, OpenFundListRendersItsHeaderAndRowsInTheirBands)
{
    showStockFunds(45);
    render("openfunds-18.png");
    OpenFundStockViewController& screen = stockScreen();
    EXPECT_EQ(stockList().frame(), (gfx::Rect { 0, 44, 320, kH - 155 }));
    EXPECT_EQ(screen.IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(screen.switchButton()->frame(), (gfx::Rect { 0, 0, 73, 27 }));
    EXPECT_EQ(screen.ticker()->frame(), (gfx::Rect { 75, kH - 111, 320 - 124, 27 }));
    EXPECT_EQ(screen.toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));

    const gfx::Recording recording = host.record();
    const double header = kTop + 44, firstRow = header + ScrollTableListViewBase::kTitleRowHeight;
    for (const char* title : { "名称", "净值", "涨幅%", "累净值" }) {
        const gfx::DrawOp* text = recording.findText(title);
        ASSERT_NE(text, nullptr) << title;
        EXPECT_GE(text->rect.y(), header) << title;
        EXPECT_LE(text->rect.maxY(), firstRow + 1) << title;
    }
    const gfx::DrawOp* name = recording.findText("基金1");
    ASSERT_NE(name, nullptr);
    EXPECT_GE(name->rect.y(), firstRow);
    EXPECT_LE(name->rect.maxY(), firstRow + 40 + 1);
    const gfx::DrawOp* second = recording.findText("基金2");
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->rect.y(), firstRow + 40) << "rows of 40 points";
    const gfx::DrawOp* button = nullptr;
    for (const gfx::DrawOp* op : recording.ofKind(gfx::DrawOp::Kind::Image))
        if (op->text == "fundMoney_H20.png")
            button = op;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, (gfx::Rect { 0, kTop + kH - 111, 73, 27 }));
    EXPECT_EQ(screen.titleC->titleStr(), "开放基金 1 / 3");
}

TEST_F(OpenFundTest, MoneyFundListAndMenuRender)
{
    showMoneyFunds(25);
    render("openfunds-19.png");
    const gfx::Recording recording = host.record();
    ASSERT_NE(recording.findText("万份收益"), nullptr);
    ASSERT_NE(recording.findText("7日年化收益率"), nullptr);

    backToRoot();
    open(20);
    render("openfunds-20.png");
    const gfx::Recording menu = host.record();
    for (const char* row : { "开放基金", "货币基金" })
        EXPECT_NE(menu.findText(row), nullptr) << row;
}
