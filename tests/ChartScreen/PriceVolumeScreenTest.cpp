/*
 * Drives the screen of the open contract's trades over a stubbed socket and checks which requests
 * leave together in one buffer, how the trades request is laid out, and what title, rows and menu
 * appear. SetUp writes the contract's code, title and kind into the engine before it switches to
 * the screen, so they are in place when it opens. TearDown clears what the cases leave behind,
 * since the engine outlives them.
 */
#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/PriceVolumeListView.h"
#include "Market/ViewController/PriceVolumeListController.h"
#include "UI/Button.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"

#include <algorithm>

namespace {

// Screen 37 "价量": the open contract's latest trades.
class PriceVolumeScreen : public ScreenTest {
protected:
    void SetUp() override
    {
        engine().setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        engine().securitystaticlist.reset();
        engine().productCode = "IF2612";
        engine().securityMinuteTitle = "沪深300期货2612";
        engine().nKindid = 3;
        registry().switchCurView(screens::kPriceVolume);
        settle();
        screen37 = &dynamic_cast<PriceVolumeListController&>(*screen(screens::kPriceVolume));
    }
    void TearDown() override
    {
        engine().updatetimer2.invalidate();
        engine().productCode.clear();
        engine().securitystaticlist.reset();
        engine().isRequestIndexInfo = false;
        // Contracts added to the watch list are taken out from the front one at a time, so the
        // next case starts with an empty list.
        while (!engine().selfselstocklist.empty())
            engine().delSelfSelStock(engine().selfselstocklist.front().c_str());
    }
    static DataEngine& engine() { return DataEngine::Instance(); }
    PriceVolumeListController* screen37 { nullptr };
};

} // namespace

TEST_F(PriceVolumeScreen, RefreshBatchesFollowWhatIsDue)
{
    using Groups = std::vector<std::vector<int>>;
    StubNet::reset();
    screen37->processRefresh(true);
    EXPECT_EQ(RequestLog::typesByBuffer(), (Groups { { 2939, 2941 } })) << "full: static data and the newest 21 trades";

    auto s = std::make_unique<SecurityStatic>();
    s->code = "IF2612";
    engine().securitystaticlist = std::move(s);
    StubNet::reset();
    screen37->processRefresh(false);
    EXPECT_EQ(RequestLog::typesByBuffer(), (Groups { { 2941 } })) << "the trades alone";

    // The flag is good for one round: the refresh that adds 2207 also clears it.
    engine().isRequestIndexInfo = true;
    StubNet::reset();
    screen37->processRefresh(false);
    EXPECT_EQ(RequestLog::typesByBuffer(), (Groups { { 2941, 2207 } })) << "the index quotes ride along";
    EXPECT_FALSE(engine().isRequestIndexInfo);
}

TEST_F(PriceVolumeScreen, TimerTwoAsksForTheNewestTradesWhileShown)
{
    auto& loop = base::RunLoop::main();
    engine().updatetimer2 = loop.scheduleTimer(6, true, [](base::Timer&) {});
    // Seven seconds back is past the timer's six, so the refresh is due.
    screen37->savDistance = ViewBaseController::now() - 7;
    StubNet::reset();
    engine().isbusy = false;
    engine().observer.fireUpdate(engine().updatetimer2.get());
    ASSERT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { { 2941 } }));
    // Code, position -1, count -21.
    const Bytes& request = StubNet::sent[0];
    ASSERT_GE(request.size(), 7u + 2 + 6 + 4 + 2);
    // The payload follows seven header bytes and opens with a two-byte length and the six
    // characters of IF2612, so the position starts at byte 15 and the count at byte 19. The top
    // byte is made unsigned before the shift, as 0xFF moved up 24 bits doesn't fit a signed int.
    // The count arrives as EB FF, which is 0xFFEB, or -21 in 16 bits.
    const size_t at = 7 + 2 + 6;
    EXPECT_EQ(int32_t(request[at] | request[at + 1] << 8 | request[at + 2] << 16 | uint32_t(request[at + 3]) << 24), -1);
    EXPECT_EQ(int16_t(request[at + 4] | request[at + 5] << 8), -21);
}

TEST_F(PriceVolumeScreen, TitleAndMenuAddingTheContractToTheWatchList)
{
    Bytes p;
    put8(p, 1);
    put32(p, 0);
    put16(p, 1);
    for (int32_t v : { 100001, 39000, 6, 1004 })
        put32(p, v);
    engine().requestDynamic("IF2612");
    // The answer has to carry the id of a request, so one is sent just to read its low six bits.
    const uint8_t tag = StubNet::sent.back()[0] & 0x3F;
    const Bytes packet = answer(tag, 2941, p);
    engine().procResponse(packet.data(), int(packet.size()), nullptr);
    host.step();
    EXPECT_EQ(screen37->titleC->titleStr(), "沪深300期货2612");
    EXPECT_EQ(screen37->title(), "价量");
    ASSERT_EQ(screen37->listRowView->m_rows.size(), 1u);
    EXPECT_TRUE(host.renderPNG("price_volume_screen.png", 2));
    EXPECT_NE(host.record().findText("多开仓"), nullptr) << "measured from 0 without a static record";

    EXPECT_EQ(screen37->menuArray, (std::vector<std::string> { "F10信息", "加入自选", "推荐好友" }));
    ui::Button item;
    // The tag is the entry's place in menuArray counted from 0, so 1 picks 加入自选.
    item.setTag(1);
    screen37->menuItemClick(&item);
    const auto& watch = engine().selfselstocklist;
    EXPECT_NE(std::find(watch.begin(), watch.end(), "IF2612"), watch.end());

    engine().nKindid = 8;
    // The kind was changed while the screen was open, so the screen is left and opened again to
    // get a new menu. screen37 is still read after that, which needs the controller to outlive its
    // time on the stack.
    registry().popToRootView();
    settle();
    registry().switchCurView(screens::kPriceVolume);
    settle();
    EXPECT_EQ(screen37->menuArray, (std::vector<std::string> { "加入自选", "推荐好友" })) << "no company page for kind 8";
}
