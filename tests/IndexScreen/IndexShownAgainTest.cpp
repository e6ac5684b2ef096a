#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/SearBtn.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/PanKouViewController.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "tests/Support/KeypadLookup.h"
#include "tests/Support/TopRowShown.h"

#include <algorithm>
#include <string>

namespace {

// Far below the refresh interval (timer 2, 6 s by default) after which a tick asks again.
constexpr double kShownWithinSeconds = 1;

// The broker's constituents of the market asked (only its prefix travels), named after it.
Bytes constituentsOf(const std::string& market, int n)
{
    Bytes p;
    put16(p, n);
    for (int i = 0; i < n; ++i) {
        putString(p, market + "60000" + std::to_string(i));
        putString(p, market + "成分" + std::to_string(i));
        put32(p, 1000 - i);
        put16(p, 100);
    }
    return p;
}

// The roads by which screen 13, left on SZ399001's contributions (贡献), or screen 22 指数贡献 is
// shown again or afresh.
enum class Road {
    // The quotes screen's 自选 takes the user to the watch list, screen 13 gone from under it still
    // on its contributions; the index looked up again on the keypad is pushed afresh.
    PushedAfreshFromTheKeypad,
    ReturnedToFromTheQuotes,
    SwipedBackFromTheKLinePage,
    TurnedToLandscapeAndBack,
    ScreenTwentyTwoFromTheGridMenu,
    ScreenTwentyTwoReturnedToFromTheKeypad,
};

struct ShownAgainCase {
    const char* name;
    Road road;
};

} // namespace

// Whatever the road, what the list shows is there at once: its first rows within a second of the
// manual clock, each contribution request answered as the broker does, never only after the next
// refresh tick.
class IndexShownAgain : public IndexScreenTest, public testing::WithParamInterface<ShownAgainCase> {
protected:
    // Every contribution request not yet answered gets its answer.
    void answerContributions()
    {
        const std::vector<testing_support::SentRequest> sent = testing_support::sentRequests(StubNet::sent);
        if (sent.size() < m_answered)
            m_answered = 0;  // the requests sent were forgotten since
        for (size_t i = m_answered; i < sent.size(); ++i) {
            if (sent[i].type != 2929 || sent[i].payload.size() < 2)
                continue;
            const std::string market(sent[i].payload.begin(), sent[i].payload.begin() + 2);
            const Bytes packet = answer(sent[i].tag, 2929, constituentsOf(market, 12));
            engine().procResponse(packet.data(), int(packet.size()), nullptr);
        }
        m_answered = sent.size();
        host.step();
    }

    // Screen 13 of SZ399001, an hour of its day held, its contributions on view and answered.
    MinuteDPViewController* openOnContributions()
    {
        engine().stk_code = "SZ399001";
        engine().stk_name = "深证成指";
        MinuteDPViewController* s = open();
        if (!s)
            return nullptr;
        holdStatic(2, "SZ399001");
        holdMinutes(60);
        host.tap(s->minInfoBar->BTN1);
        answerContributions();
        return s;
    }

    // Takes the road from screen 13 on its contributions; the list then on view.
    IndexGXListView* follow(Road road, MinuteDPViewController& s)
    {
        ui::ViewController* shown = nullptr;
        switch (road) {
        case Road::PushedAfreshFromTheKeypad: {
            tapGridItem(&s, 0);
            auto* quotes = dynamic_cast<PanKouViewController*>(screen(screens::kPanKou));
            if (!quotes || navigation().topViewController() != quotes)
                return nullptr;
            host.tap(quotes->selfSelBtn);
            settle();
            if (topId() != screens::kWatchList || !lookUp("399001"))
                return nullptr;
            shown = &s;
            break;
        }
        case Road::ReturnedToFromTheQuotes:
            tapGridItem(&s, 0);
            if (topId() != screens::kPanKou)
                return nullptr;
            navigation().popViewControllerAnimated(true);
            shown = &s;
            break;
        case Road::SwipedBackFromTheKLinePage:
            swipe(s, true);
            if (s.curPage != 1)
                return nullptr;
            swipe(s, false);
            return s.curPage == 0 ? s.indexGXV : nullptr;
        case Road::TurnedToLandscapeAndBack:
            host.rotate(ui::InterfaceOrientationLandscapeRight);
            settle();
            if (topId() != screens::kLandscapeChart)
                return nullptr;
            host.rotate(ui::InterfaceOrientationPortrait);
            shown = &s;
            break;
        case Road::ScreenTwentyTwoFromTheGridMenu:
            tapGridItem(&s, 1);
            shown = screen(screens::kIndexContribution);
            break;
        case Road::ScreenTwentyTwoReturnedToFromTheKeypad:
            tapGridItem(&s, 1);
            answerContributions();
            shown = screen(screens::kIndexContribution);
            if (navigation().topViewController() != shown)
                return nullptr;
            host.tap(navigation().navigationBar()->rightButton());
            settle();
            if (topId() != screens::kKeypad)
                return nullptr;
            navigation().popViewControllerAnimated(true);
            break;
        }
        settle();
        if (navigation().topViewController() != shown)
            return nullptr;
        if (shown == &s)
            return s.indexGXV;
        return dynamic_cast<IndexGXListViewController&>(*shown).listView;
    }

private:
    void swipe(MinuteDPViewController& s, bool left)
    {
        const double y = inWindow(s.mScrollView).minY() + 15;
        if (left)
            host.drag({ 300, y }, { 140, y }, 0.3);
        else
            host.drag({ 60, y }, { 240, y }, 0.3);
        // The page is turned once the swipe's glide has ended.
        host.step(1);
        settle();
    }
    // The bar's 查询, the digits on the keypad, and the broker's static data of the index.
    bool lookUp(const std::string& digits)
    {
        if (!testing_support::lookUpOnKeypad(host, navigation(), digits))
            return false;
        settle();
        Bytes p;
        putString(p, "SZ399001");
        putString(p, "深证成指");
        put8(p, 0);
        put8(p, 2);
        put16(p, 100);
        for (int i = 0; i < 5; ++i)
            put32(p, 300000 + i);
        deliver(2939, p);
        settle();
        return true;
    }

    size_t m_answered { 0 };
};

TEST_P(IndexShownAgain, WhatTheListShowsIsThereAtOnce)
{
    MinuteDPViewController* s = openOnContributions();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(testing_support::topRowShown(*s->indexGXV), "SZ成分0");

    IndexGXListView* list = follow(GetParam().road, *s);
    ASSERT_NE(list, nullptr) << "the road led elsewhere";
    ASSERT_FALSE(list->isHidden());
    const double since = ViewBaseController::now();
    while (testing_support::topRowShown(*list) != "SZ成分0" && ViewBaseController::now() - since < kShownWithinSeconds) {
        answerContributions();
        host.step(0.1);
    }
    EXPECT_EQ(testing_support::topRowShown(*list), "SZ成分0")
        << "nothing shown " << kShownWithinSeconds << " s after the road; rows held: " << list->m_rows.size();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, IndexShownAgain,
    testing::Values(ShownAgainCase { "PushedAfreshFromTheKeypad", Road::PushedAfreshFromTheKeypad },
                    ShownAgainCase { "ReturnedToFromTheQuotes", Road::ReturnedToFromTheQuotes },
                    ShownAgainCase { "SwipedBackFromTheKLinePage", Road::SwipedBackFromTheKLinePage },
                    ShownAgainCase { "TurnedToLandscapeAndBack", Road::TurnedToLandscapeAndBack },
                    ShownAgainCase { "ScreenTwentyTwoFromTheGridMenu", Road::ScreenTwentyTwoFromTheGridMenu },
                    ShownAgainCase { "ScreenTwentyTwoReturnedToFromTheKeypad",
                                     Road::ScreenTwentyTwoReturnedToFromTheKeypad }),
    [](const testing::TestParamInfo<ShownAgainCase>& info) { return std::string(info.param.name); });

// Pushed afresh on its contributions after the close, the day held complete: the contributions
// asked as it appeared are lost, and the refresh tick, which asks nothing more of a complete
// day, still asks them while the list holds none; once they are in, it asks nothing.
TEST_F(IndexShownAgain, ContributionsLostAfterTheCloseAreAskedOnTheNextTick)
{
    MinuteDPViewController* s = openOnContributions();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(follow(Road::PushedAfreshFromTheKeypad, *s), s->indexGXV);
    holdStatic(2, "SZ399001");
    holdMinutes(241);
    ASSERT_TRUE(engine().heldDayComplete());
    ASSERT_TRUE(s->indexGXV->m_rows.empty());

    const auto asksContributions = [&] {
        StubNet::reset();
        engine().isbusy = false;
        tick(engine().updatetimer2, s, 60);
        const std::vector<int> types = sentTypes();
        return std::count(types.begin(), types.end(), 2929);
    };
    EXPECT_EQ(asksContributions(), 1);
    answerContributions();
    EXPECT_EQ(testing_support::topRowShown(*s->indexGXV), "SZ成分0");
    EXPECT_EQ(asksContributions(), 0) << "a complete day's list held asks nothing more";
}
