/*
 * Checks the three floating panels by recording a frame and reading back the text and border
 * operations that belong to each panel. Rows are added as titled items before the panel is shown,
 * values are set afterwards by row index, and a redraw is requested before recording. The panels
 * differ in how they lay rows out, so the expected positions are worked out from each panel's
 * height and row count.
 */
#include "Market/CustomClasses/FloatPanel.h"
#include "WidgetFixture.h"

using gfx::DrawOp;
using gfx::Rect;

namespace {

class FloatPanelTest : public WidgetTest {
protected:
    // Takes the panel type as a parameter so that all three kinds are built alike. Ownership moves
    // on in show, and the pointer returned is only borrowed.
    template <class Panel>
    Panel* makePanel(const Rect& frame, std::vector<std::string> titles)
    {
        auto panel = std::make_unique<Panel>(frame);
        for (const std::string& t : titles)
            panel->addFLoatItem(std::make_unique<FloatItem>(t));
        return show(std::move(panel));
    }
};

} // namespace

TEST_F(FloatPanelTest, RowsShowTitleLeftAndValueRight)
{
    auto* panel = makePanel<FloatPanel>({ 10, 20, 100, 100 }, { "时", "现", "幅", "均", "量" });
    const gfx::Color rise = colour("clrRise");
    panel->modifyitem(1, "10.25", &rise);
    // Five rows have indexes 0 to 4, so 5 and -1 lie just outside either end. Both must be
    // ignored, and "lost" must never be drawn.
    panel->modifyitem(5, "lost", &rise);  // no such row
    panel->modifyitem(-1, "lost", &rise);
    panel->setNeedsDisplay();
    gfx::Recording recording = host.record();
    EXPECT_EQ(panel->getRowHeight(), 20);
    EXPECT_EQ(panel->backgroundColor(), colour("clrABK"));

    auto texts = opsOf(recording, panel, DrawOp::Kind::Text);
    // Five titles and one value. Operations come row by row, so index 0 is the first title, 1 the
    // second title and 2 the second row's value.
    ASSERT_EQ(texts.size(), 6u);  // rows without a value draw only their title
    EXPECT_EQ(texts[0]->text, "时");
    EXPECT_EQ(texts[0]->fontName, "Helvetica-Bold");
    EXPECT_EQ(texts[0]->fontSize, 16);
    EXPECT_EQ(texts[0]->color, colour("clrText"));
    EXPECT_EQ(texts[2]->text, "10.25");
    EXPECT_EQ(texts[2]->alignment, gfx::TextAlignment::Right);
    EXPECT_EQ(texts[2]->color, rise);
    EXPECT_EQ(texts[2]->fontName, "Helvetica");
    // Panel top 20, plus one row of 100 / 5 = 20, plus half a row.
    EXPECT_NEAR(texts[2]->rect.midY(), 20 + 20 + 10, 1e-9);
    EXPECT_EQ(recording.findText("lost"), nullptr);

    auto border = opsOf(recording, panel, DrawOp::Kind::StrokeRect);
    ASSERT_EQ(border.size(), 1u);
    // The border is pulled in by one point: the top moves from 20 to 21, and both sides shrink
    // from 100 to 99.
    EXPECT_EQ(border[0]->rect, (Rect { 10, 21, 99, 99 }));
}

// With no items the row count is zero, so the row height must come out as 0 rather than from a
// division by the count.
TEST_F(FloatPanelTest, EmptyPanelDrawsOnlyItsBorder)
{
    auto* panel = makePanel<FloatPanel>({ 0, 0, 80, 60 }, {});
    gfx::Recording recording = host.record();
    EXPECT_EQ(panel->getRowHeight(), 0);
    EXPECT_TRUE(opsOf(recording, panel, DrawOp::Kind::Text).empty());
    EXPECT_EQ(opsOf(recording, panel, DrawOp::Kind::StrokeRect).size(), 1u);
    auto* ex = makePanel<FloatPanelEx>({ 0, 100, 80, 60 }, {});
    auto* fund = makePanel<FloatPanelFund>({ 0, 200, 80, 60 }, {});
    recording = host.record();
    EXPECT_TRUE(opsOf(recording, ex, DrawOp::Kind::Text).empty());
    EXPECT_TRUE(opsOf(recording, fund, DrawOp::Kind::Text).empty());
}

TEST_F(FloatPanelTest, KLinePanelSpreadsRowsOverTheHeightLessOne)
{
    auto* panel = makePanel<FloatPanelEx>({ 0, 0, 100, 100 }, { "开", "高", "低", "收", "量" });
    gfx::Recording recording = host.record();
    auto texts = opsOf(recording, panel, DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 5u);
    // The text is 14 * 1.241 = 17.374 high, which leaves (20 - 17.374) / 2 = 1.313 above it in a
    // 20 point row. Rows step by (100 - 1) / 5 = 19.8, so the second text starts at 21.113.
    const double centred = (20 - 14 * (0.523 + 0.718)) / 2;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NEAR(texts[i]->rect.y(), 19.8 * i + centred, 1e-6) << i;
        EXPECT_EQ(texts[i]->fontSize, 14);
    }
}

// Each item takes two lines, title above value, so three items make six lines: the row height is
// 120 / 6 = 20, while the drawn step is (120 - 1) / 6, about 19.83.
TEST_F(FloatPanelTest, FundPanelPutsValuesOnTheirOwnLines)
{
    auto* panel = makePanel<FloatPanelFund>({ 0, 0, 100, 120 }, { "日期", "净值", "累计" });
    const gfx::Color white = colour("clrWhiteText");
    panel->modifyitem(0, "2012-03-05", &white);
    panel->setNeedsDisplay();
    gfx::Recording recording = host.record();
    EXPECT_EQ(panel->getRowHeight(), 20);
    auto texts = opsOf(recording, panel, DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->text, "日期");
    EXPECT_EQ(texts[0]->color, colour("clrWhiteText"));
    EXPECT_EQ(texts[1]->text, "2012-03-05");
    EXPECT_EQ(texts[1]->alignment, gfx::TextAlignment::Left);
    EXPECT_NEAR(texts[1]->rect.y() - texts[0]->rect.y(), 119.0 / 6, 1e-9);
    // The first item's value is operation 1, so operation 2 is the second title, two lines below
    // the first. A line is kept for a value even where none is drawn.
    EXPECT_NEAR(texts[2]->rect.y() - texts[0]->rect.y(), 2 * 119.0 / 6, 1e-9);
}
