#include "tests/ScreenFit/ScreenFitFixture.h"

using screen_fit::ScreenFit;

// Every market screen and list menu in portrait, then the four landscape charts, each turned to
// from the portrait chart a user holds.
TEST_F(ScreenFit, EveryMarketScreenFitsItsWindow)
{
    marketRange(0, QelViewControllerMgr::kScreenCount - 1);
    for (int menu = QelViewControllerMgr::kFirstListMenu; menu <= QelViewControllerMgr::kLastListMenu; ++menu) {
        EXPECT_TRUE(openMarket(menu)) << "M" << menu << " shows no figures";
        check("M" + std::to_string(menu));
    }
    // The AH list, as the Hong Kong menu opens it.
    keypad("74");
    tapMenuRow(5, 4);
    EXPECT_TRUE(until([&] { return listsFilled(); }, 30)) << "the AH list";
    settle();
    check("M2.AH");
    // The futures screen's price-volume page, turned to by its tab.
    openMarket(38);
    ASSERT_NO_FATAL_FAILURE(tapTab(38, 3));
    check("M38.2");
    struct Turn {
        int id;
        int from;
        int page;  // the portrait chart's page: 0 its intraday chart, 1 its K-line page
    };
    for (Turn turn : { Turn { 51, 12, 0 }, Turn { 52, 12, 1 }, Turn { 53, 38, 0 }, Turn { 54, 38, 1 } }) {
        openMarket(turn.from);
        (turn.from == 12 ? engine().nMinViewPageNumber : engine().nFuturesMinViewPageNumber) = turn.page;
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        // The K-line page turns to its landscape chart as the page's own switch opens it.
        if (host.topViewController() != registry().view_array[size_t(turn.id)]) {
            registry().switchCurView(turn.id, 1);
            settle();
        }
        EXPECT_EQ(host.topViewController(), registry().view_array[size_t(turn.id)]) << turn.id;
        check("L" + std::to_string(turn.id));
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
    }
    std::printf("checked %d market screens, %zu drawn texts\n", screensChecked, textsChecked);
}
