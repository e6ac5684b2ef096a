/*
 * Feeds made-up answers to the program and checks the two lists they open: answer 2000 fills the
 * list of found stocks, answer 2943 the security query list. Each list is pushed above the screen
 * shown at the time, and a second answer to a list already shown replaces its rows. A tapped row
 * either sends a lookup, whose answer the registry acts on, or opens a contract's chart directly.
 * Answers and taps take effect through the main loop, so checks of the screens follow settle().
 */
#include "KeypadFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "Market/ViewController/QelFindStockController.h"
#include "Market/ViewController/QelSecurityQueryController.h"
#include "UI/Label.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "Util/Util.h"

// Reaches the rows of both result screens, which share one controller base class.
class SearchResultsTest : public KeypadTest {
protected:
    // The screens' indexes in the registry's view_array.
    static constexpr int kFound = screens::kFindStock, kQueried = screens::kSecurityQuery;

    // The screen must be one of the two above: the cast's result is used unchecked.
    ui::TableView& tableOf(int screen)
    {
        auto* list = dynamic_cast<SearchResultController*>(registry().view_array[size_t(screen)]);
        return *list->tableView();
    }
    // The row must have a cell at the moment. A failed assertion ends this helper, not the test
    // that called it.
    void tapRowOf(int screen, int row)
    {
        ui::TableView& table = tableOf(screen);
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        tap(cell);
    }
};

TEST_F(SearchResultsTest, AKeyboardSearchAnswerOpensTheListOnce)
{
    openKeypad();
    // Both flags start raised so that it can be seen that the answer takes them down.
    engine().isGetTitleFromStaicData = true;
    registry().isneedautoswitch = true;
    deliverAnswer(host, 2000, keyQueryAnswer({ { "SH600000", "浦发银行", 1 }, { "SZ000001", "平安银行", 1 } }));
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, kKeypad, kFound }));
    EXPECT_FALSE(engine().isGetTitleFromStaicData);
    EXPECT_FALSE(registry().isneedautoswitch);
    EXPECT_EQ(tableOf(kFound).numberOfRowsInSection(0), 2);
    EXPECT_EQ(registry().view_array[kFound]->title(), "股票列表");

    // The list is on top now, so this answer must not push it again: the stack stays and the rows
    // go from two to one.
    deliverAnswer(host, 2000, keyQueryAnswer({ { "SH600036", "招商银行", 1 } }));
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, kKeypad, kFound })) << "shown: only reloaded";
    EXPECT_EQ(tableOf(kFound).numberOfRowsInSection(0), 1);

    // A row looks its code up for the registry.
    StubNet::reset();
    tapRowOf(kFound, 0);
    EXPECT_EQ(lookups(), (std::vector<std::string> { "SH600036" }));
    EXPECT_TRUE(registry().isneedautoswitch);
    // A row does not stay selected after its tap, so it can be tapped again.
    EXPECT_FALSE(tableOf(kFound).indexPathForSelectedRow());

    // Back closes the list and the keypad below it.
    registry().isneedautoswitch = false;
    // The stack was home, keypad, list; one Back removes two of them.
    tap(host.findViewWithText("返回"));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome }));
}

TEST_F(SearchResultsTest, RowsShowCodeAndNameInBoldWhite)
{
    // Opened from a ranking, not the keypad, to show that the list does not depend on what lies
    // below it.
    open(screens::kRank, 0);
    deliverAnswer(host, 2000, keyQueryAnswer({ { "SH600000", "浦发银行", 1 }, { "SZ000001", "平安银行", 1 } }));
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kRank, kFound })) << "pushed above whatever was shown";
    const std::string png = testing::TempDir() + "search-results-1.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    auto* cell = dynamic_cast<customerLabelCell*>(tableOf(kFound).cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->leftLabel()->text(), "SZ000001");
    EXPECT_EQ(cell->rightLabel()->text(), "平安银行");
    const double h = Util::GetSysFontHeight2(19);
    // Centred in a row 44 high and cut to a whole number: a font height of 23 would give 10.5 and
    // so 10.
    const double y = double(int((44 - h) / 2));
    EXPECT_EQ(cell->leftLabel()->frame(), (gfx::Rect { 10, y, 320 * 0.35, h }));
    // With a width of 320, the left label covers 10 to 122 and the right one 142 to 302, which
    // leaves 20 between them.
    EXPECT_EQ(cell->rightLabel()->frame(), (gfx::Rect { 30 + 320 * 0.35, y, 320 * 0.5, h }));
    EXPECT_EQ(cell->leftLabel()->font(), gfx::Font::boldSystemFont(19));
    EXPECT_EQ(cell->rightLabel()->textColor(), gfx::Color::whiteColor());
    // Looks at what is actually drawn, as a label's colour alone does not prove how its text is
    // painted.
    const gfx::Recording recording = host.record();
    const gfx::DrawOp* name = recording.findText("浦发银行");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color, gfx::Color::whiteColor());
}

// No rows is still an answer: the list opens, and a tap on its bare table sends nothing.
TEST_F(SearchResultsTest, AnEmptyAnswerOpensAnEmptyListWhoseTapsDoNothing)
{
    openKeypad();
    deliverAnswer(host, 2000, keyQueryAnswer({}));
    settle();
    EXPECT_EQ(topId(), kFound);
    EXPECT_EQ(tableOf(kFound).numberOfRowsInSection(0), 0);
    StubNet::reset();
    // There is no cell to tap, so the table itself is.
    tap(&tableOf(kFound));
    EXPECT_TRUE(RequestLog::read().empty());
}

struct QueryTapCase {
    const char* name;
    int type;
    // The outer list has one entry per buffer, the inner one the packs inside it, so requests sent
    // together differ from the same ones sent apart.
    std::vector<std::vector<int>> buffers;  // data types of each buffer sent
    std::vector<int> stack;
};

// Type 1 goes through the registry like any found stock. The contract types 7, 8 and 17 ask for
// their data in a single buffer and rebuild the stack with the history under the chart.
TEST_F(SearchResultsTest, ASecurityQueryRowOpensByItsType)
{
    const std::vector<QueryTapCase> cases {
        { "stock: a lookup for the registry", 1, { { 2939 } }, { screens::kHome, kKeypad, kQueried } },
        // A contract's stack is rebuilt from the root: the home screen asks for its notice then.
        { "futures: one group pack, history below the chart", 8, { { 2939, 2940, 2942 }, { 2945 } }, { screens::kHome, screens::kHistory, screens::kFuturesChart } },
        { "index futures", 7, { { 2939, 2940, 2942 }, { 2945 } }, { screens::kHome, screens::kHistory, screens::kFuturesChart } },
        { "commodity", 17, { { 2939, 2940, 2942 }, { 2945 } }, { screens::kHome, screens::kHistory, screens::kFuturesChart } },
    };
    for (const QueryTapCase& c : cases) {
        SCOPED_TRACE(c.name);
        openKeypad();
        // Raised beforehand because, unlike answer 2000, this one must leave it alone.
        engine().isGetTitleFromStaicData = true;
        registry().isneedautoswitch = false;
        deliverAnswer(host, 2943, securityQueryAnswer({ { "QH0001", "沪铜连续", c.type } }));
        settle();
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, kKeypad, kQueried }));
        EXPECT_TRUE(engine().isGetTitleFromStaicData) << "the flags are left as they are";
        EXPECT_EQ(registry().view_array[kQueried]->title(), "查询列表");

        // Drops what opening the list has sent, so the buffers below belong to the tap.
        StubNet::reset();
        tapRowOf(kQueried, 0);
        EXPECT_EQ(RequestLog::typesByBuffer(), c.buffers);
        EXPECT_EQ(stackIds(), c.stack);
        const bool futures = c.type != 1;
        // Raised for a stock, whose screen is opened by the registry when the lookup is answered;
        // a contract has its chart already.
        EXPECT_EQ(registry().isneedautoswitch, !futures);
        if (futures) {
            EXPECT_EQ(engine().productCode, "QH0001");
            EXPECT_EQ(engine().securityMinuteTitle, "沪铜连续");
            EXPECT_EQ(engine().futuersKline_cycleIndex, 5);
            registry().popView(false);
            settle();
            EXPECT_EQ(topId(), screens::kHistory) << "back from the chart shows the browsing history";
        }
        registry().popToRootView();
        settle();
    }
}

// The stack has four screens, and Back has to remove the query list and the keypad together.
TEST_F(SearchResultsTest, BackFromTheQueryListClosesTwoScreens)
{
    open(screens::kRank, 0);
    openKeypad();
    deliverAnswer(host, 2943, securityQueryAnswer({ { "SH600000", "浦发银行", 1 } }));
    settle();
    tap(host.findViewWithText("返回"));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kRank })) << "back where the keypad was opened";
}

// The results scrolled down, then answered by another search, or shown again from the screen
// above them: another search's rows start at the first one, the same rows keep the place.
TEST_F(SearchResultsTest, AnotherSearchsRowsStartAtTheFirstTheSameKeepThePlace)
{
    struct Case {
        const char* name;
        // True delivers a second answer; false covers the list with another screen and returns to
        // it.
        bool search;
        // Whether the list must be back at its top afterwards.
        bool first;
    };
    const Case cases[] = {
        { "another search's answer", true, true },
        { "the rows shown again", false, false },
    };
    // Both sets have 30 rows, so the table's height stays the same and an offset of 300 is
    // possible in either. A jump to the top then comes from the change of rows, not from a shorter
    // list.
    std::vector<FoundRow> found, other;
    for (int i = 0; i < 30; ++i) {
        found.push_back({ "SH60" + std::to_string(1000 + i), "股票" + std::to_string(i + 1), 1 });
        other.push_back({ "SZ00" + std::to_string(1000 + i), "公司" + std::to_string(i + 1), 1 });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openKeypad();
        deliverAnswer(host, 2000, keyQueryAnswer(found));
        settle();
        ASSERT_EQ(topId(), kFound);
        ui::TableView& table = tableOf(kFound);
        // Well away from 0, and with rows 44 high still far from the end of 30 rows (1320).
        table.setContentOffset({ 0, 300 });
        host.step();
        if (c.search) {
            deliverAnswer(host, 2000, keyQueryAnswer(other));
        } else {
            // Brings the list back into view with no new answer, so nothing about its rows has
            // changed.
            open(screens::kRank, 0);
            tap(registry().NavController()->navigationBar()->backButton());
        }
        settle();
        ASSERT_EQ(topId(), kFound);
        EXPECT_EQ(table.contentOffset().y, c.first ? 0 : 300);
        registry().popToRootView();
        settle();
    }
}
