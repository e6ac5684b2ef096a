/*
 * Feeds static-data answers of type 2939 to the started program and compares the screen stack, the
 * engine's chart state and the request types sent. An answer opens something only while
 * isneedautoswitch is set, and handling it clears the flag, so a test sets it anew before each
 * lookup it wants followed. The same fixture also fires watch-list results and an account error,
 * which end in alerts instead of charts.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/ShellNavigation/StaticAnswer.h"
#include "tests/Support/ShellFixture.h"

#include "Socket/Socket.h"

namespace {

// A started program on the market root; lookups arrive as static-data answers.
class Lookup : public ShellTest {
protected:
    // The account is saved before start-up; the step and the finished animations leave each test
    // on a settled home screen.
    void SetUp() override
    {
        MobileAccountList account;
        account.mobile = "13800138000";
        tradeEngine.MobileAccountArray = { account };
        startUp();
        host.step(1);
        host.finishAnimations();
    }

    // Finishes the transition, so that the next push or answer meets a settled stack.
    void push(int id)
    {
        QelViewControllerMgr::Instance().switchCurView(id);
        host.finishAnimations();
    }

    // The data types of the requests in one sent buffer, header by header.
    static std::vector<int> typesIn(const Bytes& buffer)
    {
        std::vector<int> types;
        // Walks from header to header: 7 bytes plus the body length held in bytes 5 and 6. Two
        // requests with bodies of 0 and 4 bytes start at 0 and 7, and the walk ends at 18. A tail
        // shorter than a header is ignored.
        for (size_t at = 0; at + 7 <= buffer.size();) {
            types.push_back(buffer[at + 1] | (buffer[at + 2] << 8));
            at += 7 + size_t(buffer[at + 5] | (buffer[at + 6] << 8));
        }
        return types;
    }

    // Turns the stack, root first, into screen ids by comparing pointers with the registry's
    // market screens. A screen that is none of them adds no id.
    std::vector<int> stackIds()
    {
        std::vector<int> ids;
        for (ui::ViewController* screen : stack())
            for (int id = 0; id < screens::kScreenCount; ++id)
                if (market(id) == screen)
                    ids.push_back(id);
        return ids;
    }
};

struct LookupCase {
    const char* name;
    // The security type in the answer: in these cases 1 opens the stock chart, 0 the index chart,
    // and 7, 8 and 17 the futures chart.
    int type;
    // True when the lookup starts from an open stock chart, with isGetTitleFromStaicData set;
    // false when it comes from the keypad.
    bool link;
    int page;  // the intraday screen's page for a stock or index
    std::vector<int> stack;
    // The request types expected in the one buffer sent, in this order.
    std::vector<int> group;
};

class LookupTable : public Lookup, public testing::WithParamInterface<LookupCase> {};

// A keypad lookup swaps the keypad for the recently browsed list and puts the chart over it. A
// link leaves the stack beneath as it is, and a stock linked from the stock chart reuses that
// chart.
TEST_P(LookupTable, AnswerOpensTheChartWithOneGroup)
{
    const LookupCase& c = GetParam();
    push(screens::kKeypad);
    if (c.link)
        push(screens::kStock);
    engine.nMinViewPageNumber = c.page;
    // Not 0, so that a page set back to 0 can be told from one left alone.
    engine.nFuturesMinViewPageNumber = 3;
    engine.isGetTitleFromStaicData = c.link;
    engine.stockERType = 0;
    QelViewControllerMgr::Instance().isneedautoswitch = true;
    // The pushes above may have sent requests of their own; only those caused by the answer are
    // compared.
    StubNet::sent.clear();
    deliver(2939, shell_test::staticAnswer("SH600103", "青山纸业", c.type));
    host.finishAnimations();

    EXPECT_EQ(stackIds(), c.stack);
    // The home screen, passed on the way to the chart, asks for the scrolling notice on its own.
    std::erase_if(StubNet::sent, [](const Bytes& b) { return typesIn(b) == std::vector<int> { 2945 }; });
    // Must stop the test on failure, since the next line indexes the first buffer.
    ASSERT_EQ(StubNet::sent.size(), 1u) << "one group pack";
    EXPECT_EQ(typesIn(StubNet::sent[0]), c.group);
    EXPECT_FALSE(QelViewControllerMgr::Instance().isneedautoswitch);
    EXPECT_FALSE(engine.isGetTitleFromStaicData);
    EXPECT_EQ(engine.stockERType, 2);
    EXPECT_EQ(engine.stk_code, "SH600103");
    EXPECT_EQ(engine.stk_name, "青山纸业");
    EXPECT_EQ(engine.stk_curType, 5);
    EXPECT_EQ(engine.kline_cycleIndex, 5);
    EXPECT_EQ(engine.kline_ddeIndex, -1);
    const bool futures = c.type == 7 || c.type == 8 || c.type == 17;
    if (futures) {
        EXPECT_EQ(engine.productCode, "SH600103");
        EXPECT_EQ(engine.securityMinuteTitle, "青山纸业");
        // A link keeps the page the user was on, a keypad lookup starts at the first.
        EXPECT_EQ(engine.nFuturesMinViewPageNumber, c.link ? 3 : 0);
    } else if (!c.link) {
        EXPECT_EQ(engine.nMinViewPageNumber, 0) << "a keypad lookup opens the chart page";
    }
}

// The keypad row for a stock starts on page 1, which would ask for 2944 as the link row does.
// Getting this group instead shows that the page went back to 0 before the requests were built.
const std::vector<int> kStockMinutes { 2939, 2203, 2204, 2941, 2201 };

// The link rows for a stock show the page choosing the requests: page 1 adds 2944 to 2939 and
// 2203, page 2 adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupTable,
    testing::Values(LookupCase { "KeypadStock", 1, false, 1, { screens::kHome, screens::kHistory, screens::kStock }, kStockMinutes },
                    LookupCase { "KeypadIndex", 0, false, 0, { screens::kHome, screens::kHistory, screens::kIndex }, { 2939, 2203, 2206, 2201 } },
                    LookupCase { "KeypadFutures", 7, false, 0, { screens::kHome, screens::kHistory, screens::kFuturesChart }, { 2939, 2940, 2942 } },
                    LookupCase { "KeypadCommodity", 17, false, 0, { screens::kHome, screens::kHistory, screens::kFuturesChart }, { 2939, 2940, 2942 } },
                    LookupCase { "LinkToTheShownStockKline", 1, true, 1, { screens::kHome, screens::kKeypad, screens::kStock }, { 2939, 2203, 2944 } },
                    LookupCase { "LinkToAnIndex", 0, true, 0, { screens::kHome, screens::kKeypad, screens::kStock, screens::kIndex }, { 2939, 2203, 2206, 2201 } },
                    LookupCase { "LinkOtherPage", 1, true, 2, { screens::kHome, screens::kKeypad, screens::kStock }, { 2939, 2203 } },
                    LookupCase { "LinkFutures", 8, true, 0, { screens::kHome, screens::kKeypad, screens::kStock, screens::kFuturesChart }, { 2939, 2940, 2942 } }),
    [](const auto& info) { return info.param.name; });

// The same keypad lookup has another outcome when the batch edit screen lies beneath the keypad:
// the code joins the watch list.
TEST_F(Lookup, LookupFromTheBatchEditAddsToTheWatchList)
{
    push(screens::kStockAddBatch);
    push(screens::kKeypad);
    engine.selfselstocklist.clear();
    QelViewControllerMgr::Instance().isneedautoswitch = true;
    deliver(2939, shell_test::staticAnswer("SZ000001", "平安银行", 1));
    host.finishAnimations();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStockAddBatch })) << "the keypad goes, no chart opens";
    ASSERT_FALSE(engine.selfselstocklist.empty());
    EXPECT_EQ(engine.selfselstocklist.front(), "SZ000001");
    EXPECT_TRUE(host.alerts().empty());

    // The same code again: the registry tells the user.
    push(screens::kKeypad);
    // The first answer used the flag up, so the second lookup needs it set again.
    QelViewControllerMgr::Instance().isneedautoswitch = true;
    deliver(2939, shell_test::staticAnswer("SZ000001", "平安银行", 1));
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "提示");
    EXPECT_EQ(host.alerts()[0].message, "该自选股已经存在");
    EXPECT_EQ(host.alerts()[0].buttons, std::vector<std::string> { "确定" });
}

TEST_F(Lookup, AnswerWithoutAPendingLookupOrARecordOpensNothing)
{
    push(screens::kKeypad);
    // Set although no lookup is pending, to show that the answer leaves it alone.
    engine.isGetTitleFromStaicData = true;
    deliver(2939, shell_test::staticAnswer("SH600103", "青山纸业", 1));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kKeypad }));
    EXPECT_TRUE(engine.isGetTitleFromStaicData) << "no pending lookup: not even the flags change";

    // A short answer leaves no record: only the flags are reset.
    engine.securitystaticlist.reset();
    QelViewControllerMgr::Instance().isneedautoswitch = true;
    // Fired at the observer directly, so that the registry meets a pending lookup with no record
    // behind it.
    engine.observer.fireSecurityStatic(nullptr);
    host.finishAnimations();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kKeypad }));
    EXPECT_FALSE(QelViewControllerMgr::Instance().isneedautoswitch);
    EXPECT_FALSE(engine.isGetTitleFromStaicData);
}

// Only results 2 and 3 have a text for the user; 0, 1 and 4 must stay silent.
TEST_F(Lookup, WatchListResultsBecomeNotices)
{
    struct Case {
        int result;
        const char* message;
    };
    for (Case c : { Case { 0, nullptr }, Case { 1, nullptr }, Case { 2, "该自选股已经存在" }, Case { 3, "自选股达到最大个数" },
                    Case { 4, nullptr } }) {
        SCOPED_TRACE(c.result);
        engine.observer.fireSelfSelOperation(c.result);
        const auto alerts = host.alerts();
        if (!c.message) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "提示");
        EXPECT_EQ(alerts[0].message, c.message);
        // Dismissed so that the next round starts with no alert: result 4 follows 3 and expects
        // none.
        host.pressAlertButton("确定");
    }
}

// An account error: screen 61 is pushed beneath the alert, whose button ends the program.
TEST_F(Lookup, AccountErrorBringsTheLoggedInElsewhereScreen)
{
    // With a chart open, the stack shows that the error screen goes over the current screen and
    // removes nothing.
    push(screens::kStock);
    // An empty body is enough; the type alone reports the error.
    deliver(2907, {});
    host.finishAnimations();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock, screens::kAccountError }));
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "系统提示");
    EXPECT_EQ(host.alerts()[0].message, "很抱歉,该帐号已从其他位置登录,如有疑问可拨打客服热线:400-000-0000");
    deliver(2907, {});
    host.finishAnimations();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock, screens::kAccountError })) << "pushed once";

    EXPECT_EQ(programEnds, 0);
    // The list must hold something now, or the 0 after the button would prove nothing.
    ASSERT_GT(getServerCount(), 0);
    // The stub's counter is shared and may not be at 0, so the test compares the difference.
    const int ends = StubNet::endCalls;
    host.pressAlertButton("确定");
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(getServerCount(), 0) << "the market server list is gone";
    EXPECT_EQ(StubNet::endCalls, ends + 1) << "the market socket thread is told to end";
}

} // namespace
