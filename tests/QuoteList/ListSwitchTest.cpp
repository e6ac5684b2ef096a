#include "QuoteListFixture.h"

#include "UI/ScrollView.h"
#include "UI/TableView.h"

namespace {

// 20 rows of 40 in a grid 332 high: the last rows show at 468; the figure columns slide 76 across.
constexpr double kLastRowsAt = 800 - 332;
constexpr double kSlidAcross = 60;

class ListSwitchTest : public QuoteListTest {
protected:
    // The rows of the grid's shown band, first to last.
    std::vector<int> rowsShown() const
    {
        const double top = list->m_LScrollV->contentOffset().y, bottom = top + list->m_LScrollV->frame().height();
        std::vector<int> shown;
        for (int r = 0; r < int(list->m_rows.size()); ++r) {
            const gfx::Rect row = list->m_LTableV->rectForRowAtIndexPath({ 0, r });
            if (row.maxY() > top && row.y() < bottom)
                shown.push_back(r);
        }
        return shown;
    }
    double down() const { return list->m_LScrollV->contentOffset().y; }
    double across() const { return list->m_RScrollV->contentOffset().x; }
    double deepest() const
    {
        return std::max(0.0, list->m_LScrollV->contentSize().height - list->m_LScrollV->frame().height());
    }
};

// A list scrolled to its last rows and slid across, then given an answer: another list starts at
// its first row and column; the same list refreshed keeps the place, and, come back shorter, the
// nearest place it still has.
TEST_F(ListSwitchTest, AnotherListStartsAtItsFirstRowTheSameListKeepsThePlace)
{
    struct Case {
        const char* name;
        int row, total, count;
        bool first;  // the grid back at its first row and column
    };
    const Case cases[] = {
        { "another list of two rows", 12, 2, 2, true },
        { "another list of a page", 12, 95, 20, true },
        { "the same list refreshed", 11, 95, 20, false },
        { "the same list come back shorter", 11, 5, 5, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeList();
        showPage(95, 0, 20, 11);
        list->m_LScrollV->setContentOffset({ 0, kLastRowsAt });
        list->m_RScrollV->setContentOffset({ kSlidAcross, 0 });
        ASSERT_EQ(rowsShown().back(), 19);
        ASSERT_EQ(list->m_TitleViewR->contentOffset().x, kSlidAcross);

        if (c.row == list->m_row)
            list->refresh();
        else
            list->requestListData(c.row, 1, 0, 0, 20);
        answer(c.row, c.total, 0, c.count);
        ASSERT_EQ(list->m_row, c.row);
        ASSERT_EQ(int(list->m_rows.size()), c.count);

        const std::vector<int> shown = rowsShown();
        if (shown.empty()) {
            ADD_FAILURE() << "no row seen, the grid at " << down() << " of " << deepest();
            continue;
        }
        if (c.first) {
            EXPECT_EQ(down(), 0);
            EXPECT_EQ(shown.front(), 0);
            EXPECT_EQ(across(), 0);
            EXPECT_EQ(list->m_TitleViewR->contentOffset().x, 0) << "the header with its columns";
        } else {
            EXPECT_EQ(down(), std::min(kLastRowsAt, deepest()));
            EXPECT_EQ(shown.back(), c.count - 1);
            EXPECT_EQ(across(), kSlidAcross);
        }
    }
}

// A refresh of the same list while the finger holds the grid past its end leaves the grid to
// the finger.
TEST_F(ListSwitchTest, ARefreshUnderTheFingerLeavesTheGridToIt)
{
    makeList();
    showPage(95, 0, 20, 11);
    list->m_LScrollV->setContentOffset({ 0, kLastRowsAt });
    host.touchDown({ 200, 300 });
    for (double y = 300; y >= 260; y -= 10) {
        host.step(0.02);
        host.touchMove({ 200, y });
    }
    const double held = down();
    ASSERT_GT(held, kLastRowsAt);
    list->refresh();
    answer(11, 5, 0, 5);
    EXPECT_EQ(down(), held);
    host.touchUp({ 200, 260 });
    host.step(2);
    EXPECT_LE(down(), deepest());
    EXPECT_FALSE(rowsShown().empty());
}

} // namespace
