/*
 * Checks two table cells by reading their subviews, frames and text after calling the setters. The
 * detail cell is checked across a reuse, since a table hands the same cell to another row and
 * styling set once has to last. The image cell is checked for its fixed stacking order and for how
 * its description is padded and measured at different line counts.
 */
#include "Market/CustomClasses/ImageLabelCell.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/Util.h"
#include "WidgetFixture.h"

#include <algorithm>

using gfx::Rect;

namespace {

// Walks back from the end and stops at the first other character, so "a\n\n" gives 2 and an empty
// string 0. Comparing bytes is enough for Chinese text, because a newline byte never occurs inside
// a longer UTF-8 sequence.
size_t breaksAtEnd(const std::string& text)
{
    size_t n = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '\n'; ++it)
        ++n;
    return n;
}

} // namespace

TEST(DetailLabelCell, LabelsShowNothingUntilPlacedAndKeepTheirLookOnReuse)
{
    hasDetailLabelCell cell("detail");
    auto parts = cell.contentView()->subviews();
    auto subject = std::find(parts.begin(), parts.end(), cell.subjectLabel());
    auto detail = std::find(parts.begin(), parts.end(), cell.detailLabel());
    ASSERT_NE(subject, parts.end());
    ASSERT_NE(detail, parts.end());
    // Both iterators come from the same list, so comparing them compares the stacking order: the
    // detail label lies above the subject label.
    EXPECT_LT(subject, detail);
    EXPECT_EQ(cell.subjectLabel()->font(), gfx::Font::boldSystemFont(19));
    EXPECT_EQ(cell.detailLabel()->font(), gfx::Font::systemFont(14));

    cell.setSubjectText("上证指数");
    cell.setDetailText("2345.67");
    // Text alone gives a label no size. Both frames have to be set before anything is visible.
    EXPECT_TRUE(cell.subjectLabel()->frame().isEmpty());

    cell.setSubjectLabelFrame({ 10, 0, 150, 44 });
    cell.setDetailLabelFrame({ 160, 0, 150, 44 });
    cell.setSubjectTextColor(gfx::Color::whiteColor());
    cell.setDetailTextColor(gfx::Color::red());
    cell.setDetailInfoFont(gfx::Font::boldSystemFont(16));
    cell.setDetailTextAlignment(gfx::TextAlignment::Right);
    EXPECT_EQ(cell.detailLabel()->frame(), (Rect { 160, 0, 150, 44 }));

    cell.prepareForReuse();
    cell.setDetailText("12.00");  // the next row sets only its text
    EXPECT_EQ(cell.detailLabel()->textColor(), gfx::Color::red());
    EXPECT_EQ(cell.detailLabel()->font(), gfx::Font::boldSystemFont(16));
    EXPECT_EQ(cell.detailLabel()->textAlignment(), gfx::TextAlignment::Right);
}

class ImageLabelCellTest : public WidgetTest {};

TEST_F(ImageLabelCellTest, PartsAreStackedInTheirFixedFrames)
{
    ImageLabelCell cell("menu");
    auto all = cell.contentView()->subviews();
    // Must stop the test here on failure, because end() - 5 below is undefined for a shorter list.
    ASSERT_GE(all.size(), 5u);
    std::vector<ui::View*> parts(all.end() - 5, all.end());  // after the cell's own parts
    EXPECT_EQ(parts[0]->frame(), (Rect { 0, 0, 315, 86 }));
    EXPECT_EQ(parts[1], cell.imageVLogo());
    EXPECT_EQ(parts[2], cell.labelText());
    EXPECT_EQ(parts[4], cell.labelNumber());
    EXPECT_EQ(parts[0]->alpha(), 0.75);
    // The badge has no accessor, so it is reached by position. The cast is unchecked and relies on
    // the fourth part being an image view.
    EXPECT_FALSE(static_cast<ui::ImageView*>(parts[3])->image().isNull());  // the badge
    EXPECT_EQ(parts[3]->frame(), (Rect { 270, 5, 40, 40 }));
    EXPECT_EQ(cell.imageVLogo()->frame(), (Rect { 5, 5, 66, 75 }));
    // The number's box is a square whose side is the height of the 14 point font, so it follows
    // the font and is not a fixed size.
    const double t = Util::GetSysFontHeight2(14);
    EXPECT_EQ(cell.labelNumber()->frame(), (Rect { 282, 18, t, t }));
    EXPECT_EQ(cell.labelText()->numberOfLines(), 4);
    EXPECT_EQ(cell.labelText()->font(), gfx::Font("Helvetica", 14));

    cell.setImageVLogo("no such picture.png");
    EXPECT_TRUE(cell.imageVLogo()->image().isNull());
    cell.setImageVLogo("UP-86.png");
    EXPECT_FALSE(cell.imageVLogo()->image().isNull());
    cell.setLabelNumber("12");
    EXPECT_EQ(cell.labelNumber()->text(), "12");
}

TEST_F(ImageLabelCellTest, DescriptionIsPaddedToTheTopOfFourLines)
{
    ImageLabelCell cell("menu");
    const gfx::Font font("Helvetica", 14);
    const double line = font.sizeOf("全球").height;

    cell.setLabelText("全球指数");
    // One line of text gains two trailing breaks, yet the frame below stays one line high: the
    // height does not count the padding.
    EXPECT_EQ(breaksAtEnd(cell.labelText()->text()), 2u);
    EXPECT_EQ(cell.labelText()->frame(), (Rect { 80, 10, 190, line }));

    std::string four = "第一行文字\n第二行文字\n第三行文字\n第四行文字";
    cell.setLabelText(four);
    EXPECT_EQ(cell.labelText()->text(), four);

    // Text beyond four lines is neither cut nor padded. Only the frame is limited, to the 86
    // points that the background part is high.
    std::string six = four + "\n第五行文字\n第六行文字";
    cell.setLabelText(six);
    EXPECT_EQ(cell.labelText()->text(), six);
    EXPECT_LE(cell.labelText()->frame().height(), 86);
}
