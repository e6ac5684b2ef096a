#include "QuoteListFixture.h"

#include "UI/ScrollView.h"

namespace {

// The figure columns slid by the finger as far as they go: the last column shows whole, its
// title and figures as clear of the right edge as the columns in sight before sliding.
class LastColumnTest : public QuoteListTest {
protected:
    // A slow drag of the figure columns from right to left, as far as the finger reaches.
    void slideToTheEnd(double width)
    {
        const double y = kFrame.y() + 35 + 100;
        for (int pass = 0; pass < 4; ++pass) {
            host.touchDown({ kFrame.x() + width - 10, y });
            for (double x = kFrame.x() + width - 20; x >= kFrame.x() + 90; x -= 10) {
                host.step(0.02);
                host.touchMove({ x, y });
            }
            host.touchUp({ kFrame.x() + 90, y });
            host.step(2);
        }
    }
    // Where the labels of column i end, in the window: the title's button and every figure.
    std::vector<double> columnEnds(int i) const
    {
        std::vector<double> ends;
        for (ui::Button* b : list->m_btnArray)
            if (b->tag() == i)
                ends.push_back(b->convertRectTo(b->bounds(), nullptr).maxX());
        for (int r = 0; r < int(list->m_rows.size()); ++r)
            if (ui::TableViewCell* cell = list->m_RTableV->cellForRowAtIndexPath({ 0, r }))
                for (ui::View* v : cell->contentView()->subviews())
                    if (const auto* label = dynamic_cast<ui::Label*>(v); label && label->text() == list->m_rows[size_t(r)].m_items[size_t(i)].m_title
                        && label->frame().x() == (i - 1) * list->getcolWidth())
                        ends.push_back(label->convertRectTo(label->bounds(), nullptr).maxX());
        return ends;
    }
};

TEST_F(LastColumnTest, TheLastColumnSlidToShowsWholeItsTitleAndFigures)
{
    struct Case {
        const char* name;
        double width;
        int inSight;  // figure columns in sight
    };
    const Case cases[] = {
        { "three columns in sight", 320, 3 },
        { "two columns in sight", 320, 2 },
        { "a narrower list", 300, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeList(true, { kFrame.x(), kFrame.y(), c.width, kFrame.height() });
        list->LISTVIEW_COLCOUNT = c.inSight;
        showPage(95, 0, 20);
        const int last = int(list->m_Fields.size()) - 1;
        ASSERT_GT(last, c.inSight) << "more columns than in sight";

        // Before sliding: where the last column in sight ends.
        const std::vector<double> inSightEnds = columnEnds(c.inSight);
        ASSERT_FALSE(inSightEnds.empty());
        const double edge = inSightEnds.back();
        ASSERT_LT(edge, kFrame.x() + c.width);

        slideToTheEnd(c.width);
        ASSERT_GT(list->m_RScrollV->contentOffset().x, 0);
        EXPECT_EQ(list->m_TitleViewR->contentOffset().x, list->m_RScrollV->contentOffset().x);
        const std::vector<double> lastEnds = columnEnds(last);
        ASSERT_EQ(lastEnds.size(), 1 + list->m_rows.size()) << "the title and a figure a row";
        for (double end : lastEnds)
            EXPECT_EQ(end, edge) << "the last column ends where the columns in sight ended";
        EXPECT_EQ(list->m_RTableV->convertRectTo(list->m_RTableV->bounds(), nullptr).maxX(), kFrame.x() + c.width)
            << "the rows' separators run on to the edge";

        // What is drawn of it: every text of the last column inside what can show of it.
        const gfx::Recording recording = host.record();
        const double from = edge - list->getcolWidth();
        int drawn = 0;
        for (const gfx::DrawOp& op : recording.ops()) {
            if (op.kind != gfx::DrawOp::Kind::Text || op.rect.x() < from - 1 || op.rect.maxX() > edge + 1
                || op.rect.y() < kFrame.y() || op.rect.maxY() > kFrame.maxY())
                continue;
            ++drawn;
            EXPECT_LE(op.inked.maxX(), op.clip.maxX()) << op.text << ": cut at the right edge";
            EXPECT_GE(op.inked.x(), op.clip.x()) << op.text;
            EXPECT_FALSE(op.shortened) << op.text;
        }
        EXPECT_GT(drawn, 5) << "the title and the figures in sight";
        ASSERT_NE(recording.findText(list->m_Fields[size_t(last)].m_title), nullptr);
        const gfx::DrawOp& title = *recording.findText(list->m_Fields[size_t(last)].m_title);
        EXPECT_LE(title.inked.maxX(), title.clip.maxX()) << "the title";
    }
}

} // namespace
