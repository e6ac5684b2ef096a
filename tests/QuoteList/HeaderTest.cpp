/*
 * Checks the quote list's column header: how the sorted column's title differs from the others,
 * and which page a tap on a title asks for. Each test makes a list and feeds it a page through the
 * fixture, then reads the buttons or the recorded requests. A tap only sends a request; titles and
 * sort state change when the answer comes in, so a test must keep the order tap, answer, check.
 */
#include "QuoteListFixture.h"

#include "Util/Util.h"

namespace {

// Null when no button carries the tag; HeaderTapsAskForTheSortedPage then hands over a stray
// button with that tag instead.
ui::Button* headerButton(SampleQuoteList* list, int tag)
{
    for (ui::Button* b : list->m_btnArray)
        if (b->tag() == tag)
            return b;
    return nullptr;
}

TEST_F(QuoteListTest, HeaderShowsTheSortColumnBorderedWithItsDirection)
{
    makeList();
    showPage(95, 0, 20);
    ASSERT_EQ(list->m_btnArray.size(), 4u);
    ui::Button* sorted = headerButton(list, 2);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(sorted->currentTitle(), "涨幅%▼");
    EXPECT_EQ(sorted->buttonType(), ui::ButtonType::RoundedRect);
    const int h = Util::GetSysFontHeight2(15);
    // The second column starts at 79 and the sorted title sits 3 points further in. With a font
    // height of 18, for example, y would be int((35 - 18 - 5) * 0.5) = 6 and the height 21.
    EXPECT_EQ(sorted->frame(), (gfx::Rect { 79 + 3, double(int((35 - h - 5) * 0.5)), 79, double(h + 3) }));
    ui::Button* other = headerButton(list, 1);
    EXPECT_EQ(other->currentTitle(), "最新");
    EXPECT_EQ(other->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(other->frame(), (gfx::Rect { 0, 5, 79, 25 }));
    EXPECT_EQ(other->titleColor(), colour("clrText"));
    EXPECT_EQ(other->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Right);
    EXPECT_EQ(list->m_Name->text(), "沪深Ａ股");
    EXPECT_EQ(list->m_TitleViewR->contentSize().width, 4 * 79);
    // Only sortable columns glow.
    EXPECT_TRUE(other->showsTouchWhenHighlighted());
    EXPECT_FALSE(headerButton(list, 4)->showsTouchWhenHighlighted());
}

TEST_F(QuoteListTest, APageUnderTheSameHeaderKeepsItsTitles)
{
    makeList();
    showPage(95, 0, 20);
    const std::vector<ui::Button*> buttons = list->m_btnArray;
    showPage(95, 20, 20);
    // Compares pointers, so buttons built anew would fail even with equal titles.
    EXPECT_EQ(list->m_btnArray, buttons);
    EXPECT_EQ(headerButton(list, 2)->currentTitle(), "涨幅%▼");
}

TEST_F(QuoteListTest, HeaderTapsAskForTheSortedPage)
{
    struct Case {
        const char* name;
        int tag;
        std::vector<ListAsk> expected;
    };
    const int mask = SampleQuoteList::kFieldMask;
    // An ask reads list, fields, sort type, direction (1 is ascending), position, count. The sort
    // type is not the tag: tag 1 asks for type 4, tag 3 for type 2. The position stays 40, so a
    // new order keeps the place.
    const Case cases[] = {
        { "sort column flips to ascending", 2, { { 0, mask, 1, 1, 40, 20 } } },
        { "other sortable column, descending", 3, { { 0, mask, 2, 0, 40, 20 } } },
        { "price column", 1, { { 0, mask, 4, 0, 40, 20 } } },
        { "unsortable column", 4, {} },
        { "tag past the columns", 5, {} },
        { "name column", 0, {} },
    };
    makeList();
    showPage(95, 40, 20);
    for (const Case& c : cases) {
        StubNet::reset();
        ui::Button stray(ui::ButtonType::Custom);
        stray.setTag(c.tag);
        ui::Button* button = headerButton(list, c.tag);
        list->titleAction(button ? *button : stray);
        EXPECT_EQ(asks(), c.expected) << c.name;
        // Every request starts from an empty queue.
        EXPECT_EQ(StubNet::cancelCalls, c.expected.empty() ? 0 : 1) << c.name;
    }
}

TEST_F(QuoteListTest, TappingTheSortColumnTwiceComesBackDescending)
{
    makeList();
    showPage(95, 0, 20);
    host.tap(headerButton(list, 2));
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, SampleQuoteList::kFieldMask, 1, 1, 0, 20 } }));
    // The tap flips the direction the last answer set; without this answer the second tap would
    // ask for ascending again.
    answer(0, 95, 0, 20);
    EXPECT_EQ(headerButton(list, 2)->currentTitle(), "涨幅%▲");
    StubNet::reset();
    host.tap(headerButton(list, 2));
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, SampleQuoteList::kFieldMask, 1, 0, 0, 20 } }));

    // Another column becomes the sort column when its page arrives.
    StubNet::reset();
    host.tap(headerButton(list, 3));
    answer(0, 95, 0, 20);
    EXPECT_EQ(headerButton(list, 3)->currentTitle(), "成交量▼");
    EXPECT_EQ(headerButton(list, 2)->currentTitle(), "涨幅%");
}

} // namespace
