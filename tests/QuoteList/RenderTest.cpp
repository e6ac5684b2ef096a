/*
 * Checks the quote list by what it draws: a page of five rows is shown, its views are measured,
 * and a recording of the draw calls is searched for texts, colours and positions. The same list is
 * then dragged past its bottom edge to bring up the paging strip and released to trigger the flip.
 * The steps build on each other, since the drag starts from the page shown first.
 */
#include "QuoteListFixture.h"

#include "UI/ImageView.h"
#include "UI/Toolbar.h"

#include <cstdlib>

namespace {

TEST_F(QuoteListTest, AShortListDrawsHeaderNamesCodesAndTheStripWhenPulled)
{
    makeList();
    showPage(95, 0, 5);
    host.step(1);

    EXPECT_EQ(list->m_titleToolBar->frame(), (gfx::Rect { 0, 0, 320, 35 }));
    // The 35 points of the title bar and these 332 fill the list's height of 367. The figures
    // likewise get 320 - 80 = 240 points beside the name column.
    EXPECT_EQ(list->m_LScrollV->frame(), (gfx::Rect { 0, 35, 320, 332 }));
    EXPECT_EQ(list->m_LTableV->frame().width(), 80);
    EXPECT_EQ(list->m_RScrollV->frame(), (gfx::Rect { 80, 0, 240, 402 }));
    EXPECT_EQ(list->m_topLVA->arrow()->image().name(), "downArrow.png");
    EXPECT_EQ(list->m_bottomLVA->arrow()->image().name(), "upArrow.png");
    EXPECT_EQ(list->m_fistRowSepView->image().name(), "BG_32H.png");
    EXPECT_EQ(list->m_fistRowSepView->frame(), (gfx::Rect { 0, 0, 320, 2 }));

    gfx::Recording recording = host.record();
    const gfx::DrawOp* header = recording.findText("沪深Ａ股");
    ASSERT_NE(header, nullptr);
    const gfx::DrawOp* name = recording.findText("股票1");
    ASSERT_NE(name, nullptr);
    // m_cr is a pointer that may be null, so it is checked before the colour is read through it.
    ASSERT_NE(list->m_rows[0].m_items[0].m_cr, nullptr);
    EXPECT_EQ(name->color, *list->m_rows[0].m_items[0].m_cr);
    const gfx::DrawOp* code = recording.findText("000001");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->color, colour("clrBlueText"));
    EXPECT_EQ(code->fontSize, 13);
    EXPECT_GE(code->rect.y(), name->rect.y() + 10);
    EXPECT_LT(name->rect.x(), 80);
    // Figures sit right-aligned in their columns, right of the name column.
    ASSERT_EQ(list->m_colFieldsArray.size(), 5u * 4);
    for (auto& label : list->m_colFieldsArray) {
        auto* figure = static_cast<ui::Label*>(label.get());
        ASSERT_NE(figure, nullptr);
        EXPECT_GE(figure->convertRectTo(figure->bounds(), nullptr).x(), 80);
        EXPECT_EQ(figure->textAlignment(), gfx::TextAlignment::Right);
    }
    for (const gfx::DrawOp& op : recording.ops()) {
        // rfind with position 0 matches at the start of the text only, so this picks the names and
        // codes by prefix.
        if (op.kind == gfx::DrawOp::Kind::Text && (op.text.rfind("股票", 0) == 0 || op.text.rfind("0000", 0) == 0)) {
            EXPECT_LT(op.rect.x(), 80) << op.text;
            EXPECT_LE(op.rect.maxX(), 80) << op.text << ": the figures' table covers what runs past the column";
        }
    }

    // The picture is written only when the environment variable names a directory; no check
    // depends on it.
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        host.renderPNG(std::string(dir) + "/quotelist@2x.png", 2);

    // Pulled past the bottom the strip shows at the table's height, under the last rows.
    host.touchDown({ 200, 400 });
    for (double y = 390; y >= 150; y -= 10) {
        host.step(0.02);
        host.touchMove({ 200, y });
    }
    host.step(0.5);  // the arrow has turned
    EXPECT_EQ(list->m_bottomLVA->frame(), (gfx::Rect { 0, 402, 320, 44 }));
    const gfx::Rect strip = list->m_bottomLVA->convertRectTo(list->m_bottomLVA->bounds(), nullptr);
    EXPECT_LT(strip.y(), kFrame.maxY());
    recording = host.record();
    const gfx::DrawOp* release = recording.findText("松开立即刷新数据...");
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->color, gfx::Color::whiteColor());
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        host.renderPNG(std::string(dir) + "/quotelist-pulled@2x.png", 2);
    host.touchUp({ 200, 150 });
    host.step(1);
    // Letting go past the bottom leaves 2 here.
    EXPECT_EQ(list->m_FlipPageType, 2);
}

} // namespace
