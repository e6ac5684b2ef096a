/*
 * Covers two screens that talk to the market server: customer service, which asks once (1903) for
 * the lines it shows, and the watch-list synchronisation (1902), which merges, uploads or
 * downloads. Some tests use the real exchange, seeding the server's list and reading it back
 * through the fixture; another puts the server out of reach and hands in the answers itself. The
 * phone's list lives in the shared market engine, so each synchronisation test sets it before it
 * starts.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/MobileScreens/MobileScreenFixture.h"

#include "Trade/View/ServiceInfo.h"
#include "Trade/View/SynchCodes.h"
#include "UI/Label.h"
#include "UI/TextField.h"

namespace {

class ServiceAndSync : public MobileScreens {
protected:
    ServiceInfo* service() { return dynamic_cast<ServiceInfo*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kServiceInfo)); }
    SynchCodes* sync() { return dynamic_cast<SynchCodes*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kSynchCodes)); }
    // Chooses a way on the picker, asks and confirms.
    void synchronise(int way)
    {
        // The picker is moved by a difference, not to a position: from way 2 to way 0 the step is
        // -2.
        choose(way - sync()->getSelectRow());
        // A failed ASSERT in this helper leaves the helper only; the calling test still goes on to
        // its own checks.
        ASSERT_TRUE(tapRow("同步"));
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ("确认信息", host.alerts()[0].title);
        ASSERT_TRUE(pressAlertButton("确定"));
    }
    using Codes = std::vector<std::string>;
};

TEST_F(ServiceAndSync, CustomerServiceShowsTheAgentOrTheBrokersLine)
{
    const struct {
        const char* mobile;
        const char* password;
        const char* first;
        const char* second;
    } cases[] = {
        { "13800138000", "123456", "客服专员：李明 电话：95555-8", "" },
        { "13900139000", "654321", ServiceInfo::kAgent, "咨询电话：400-000-0000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        // Dropping the manager makes the next visit build a new screen. The old one would keep its
        // lines and ask nothing for the second customer.
        WTViewControllerMgr::releaseInstance();
        account() = { c.mobile, c.password, "云岫证券" };
        // The counts run on through both rounds, so each wait is for one more than before and not
        // for a fixed number.
        const int before = answers.count(1903);
        open(wtscreens::kServiceInfo);
        ASSERT_NE(nullptr, service());
        EXPECT_EQ("客户服务", service()->title());
        ASSERT_TRUE(runUntilAnswered(1903, before + 1));
        EXPECT_EQ(c.first, service()->firstLine()->text());
        EXPECT_EQ(c.second, service()->secondLine()->text());
        // A second visit asks nothing.
        open(wtscreens::kServiceInfo);
        // A second is allowed for an unwanted request to be answered; the unchanged count then
        // shows that none was made.
        settle(1);
        EXPECT_EQ(before + 1, answers.count(1903));
        EXPECT_EQ(c.first, service()->firstLine()->text());
    }
}

TEST_F(ServiceAndSync, CustomerServiceWithoutThePasswordAsksNothing)
{
    account().password.clear();
    open(wtscreens::kServiceInfo);
    settle(1);
    // gtest builds a new fixture for each test, so this count started at 0 and can be compared
    // directly.
    EXPECT_EQ(0, answers.count(1903));
    EXPECT_EQ("", service()->firstLine()->text());
    EXPECT_EQ("", service()->secondLine()->text());
}

TEST_F(ServiceAndSync, MergeUploadAndDownloadAgainstTheServer)
{
    DataEngine& market = DataEngine::Instance();
    // The server's list is stored first, with one code the phone also has and one it lacks, so
    // that the merge has both cases to deal with.
    storeServerWatchList("13800138000", "123456", { "SH600003", "SZ000004" });
    market.selfselstocklist = { "SH600001", "", "SZ000002", "SH600003" };
    open(wtscreens::kSynchCodes);
    ASSERT_NE(nullptr, sync());
    EXPECT_EQ("同步自选列表", sync()->title());

    int answered = answers.count(1902);
    synchronise(0);
    // A merge takes two answers: one for the server's list and one for storing the merged result.
    ASSERT_TRUE(runUntilAnswered(1902, answered + 2));
    EXPECT_EQ(std::vector<std::string> { SynchCodes::kDone }, alertMessages());
    // The server's two codes come first in their order, then the phone's codes that it lacks. The
    // empty entry is dropped, and SH600003, present in both, appears once.
    const Codes merged { "SH600003", "SZ000004", "SH600001", "SZ000002" };
    EXPECT_EQ(merged, market.selfselstocklist);
    closeAlerts();
    EXPECT_EQ(merged, serverWatchList("13800138000", "123456"));

    market.selfselstocklist = { "SZ300001" };
    answered = answers.count(1902);
    synchronise(1);
    EXPECT_EQ("上传", sync()->wayField()->text());
    ASSERT_TRUE(runUntilAnswered(1902, answered + 1));
    EXPECT_EQ(std::vector<std::string> { SynchCodes::kDone }, alertMessages());
    closeAlerts();
    // An upload replaces the server's list: the four merged codes are gone and the single one
    // remains.
    EXPECT_EQ(Codes { "SZ300001" }, serverWatchList("13800138000", "123456"));

    // An empty server list is a valid download, not a failure: it is reported as done and empties
    // the phone's list.
    storeServerWatchList("13800138000", "123456", {});
    market.selfselstocklist = { "SH600001" };
    answered = answers.count(1902);
    synchronise(2);
    ASSERT_TRUE(runUntilAnswered(1902, answered + 1));
    EXPECT_EQ(std::vector<std::string> { SynchCodes::kDone }, alertMessages());
    EXPECT_TRUE(market.selfselstocklist.empty());
}

TEST_F(ServiceAndSync, AWrongPasswordFailsTheSynchronisation)
{
    DataEngine& market = DataEngine::Instance();
    account().password = "000000";
    market.selfselstocklist = { "SH600001" };
    open(wtscreens::kSynchCodes);
    synchronise(2);
    ASSERT_TRUE(runUntilAnswered(1902));
    EXPECT_EQ(std::vector<std::string> { SynchCodes::kFailed }, alertMessages());
    // The failed answer must leave the phone's list untouched, although a download would normally
    // replace it.
    EXPECT_EQ(Codes { "SH600001" }, market.selfselstocklist);
}

TEST_F(ServiceAndSync, CancelSendsNothingAndOwnStepsOnlyCount)
{
    marketOffline();
    DataEngine& market = DataEngine::Instance();
    market.selfselstocklist = { "A", "", "B", "C" };
    // -1 is a marker no request sets here, so finding it unchanged after the cancel shows that no
    // synchronisation was begun.
    market.SEND1902COUNT = -1;
    open(wtscreens::kSynchCodes);
    ASSERT_TRUE(tapRow("同步"));
    ASSERT_TRUE(pressAlertButton("取消"));
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(-1, market.SEND1902COUNT);
    // The merge's first request goes out (to no server); its answers are handed in below.
    synchronise(0);
    EXPECT_EQ(1, market.SEND1902COUNT);

    // The verification's download (step 0) is not this screen's.
    watchListAnswer(0, 1, { "X" });
    // Step 0 is ignored with either result, success or failure: no alert appears and the list
    // stays.
    watchListAnswer(0, 0, {});
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ((Codes { "A", "", "B", "C" }), market.selfselstocklist);

    // A merge's first answer keeps the server's order, then the codes it lacks.
    watchListAnswer(1, 1, { "C", "D" });
    // Server C, D and phone A, "", B, C give C, D, A, B: the empty entry is skipped and the second
    // C is not added.
    EXPECT_EQ((Codes { "C", "D", "A", "B" }), market.selfselstocklist);
    // The step has moved to 2, the merge's upload, and there is no alert yet because the merge is
    // not finished.
    EXPECT_EQ(2, market.SEND1902COUNT);
    EXPECT_TRUE(alertMessages().empty());
    // A failed first answer leaves the list as it was.
    market.selfselstocklist = { "A" };
    // Result 0 marks the failure, so the Z that comes with it must not enter the list.
    watchListAnswer(1, 0, { "Z" });
    EXPECT_EQ(std::vector<std::string> { SynchCodes::kFailed }, alertMessages());
    EXPECT_EQ(Codes { "A" }, market.selfselstocklist);
    closeAlerts();

    // A server list longer than the watch list keeps its first hundred codes.
    Codes many;
    // The codes S0 to S119 exceed the limit by 20. S0 to S99 are kept, and the phone's own A finds
    // no place after them.
    for (int i = 0; i < 120; ++i)
        many.push_back("S" + std::to_string(i));
    watchListAnswer(1, 1, many);
    EXPECT_EQ(Codes(many.begin(), many.begin() + 100), market.selfselstocklist);
    watchListAnswer(3, 1, many);
    EXPECT_EQ(Codes(many.begin(), many.begin() + 100), market.selfselstocklist);
}

TEST_F(ServiceAndSync, TheWaysAreExplainedWithTheProductName)
{
    // Set before the screen opens, because the explanations and confirmations below contain this
    // name.
    DataEngine::Instance().ProName = "云岫手机证券";
    open(wtscreens::kSynchCodes);
    const struct {
        int way;
        const char* title;
        const char* explanation;
        const char* confirmation;
    } cases[] = {
        { 1, "上传", "该方式将您目前手机上设置的自选列表进行上传保存",
          "该方式将您目前手机上设置的自选列表进行上传保存，方便您以后下载，确认上传？" },
        { 2, "下载", "将您以前在云岫手机证券设置的自选列表下载并替换到手机上",
          "该方式将您以前在云岫手机证券设置的自选列表下载并替换到您当前手机上，确认下载？" },
        { 0, "合并", "将您目前的自选列表与原来在云岫手机证券保存的自选列表合并",
          "该方式将您目前的自选列表与原来在云岫手机证券保存的自选列表进行合并，确认合并？" },
    };
    // Each way is selected, its texts are compared and the question is cancelled, so the loop
    // never confirms a synchronisation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        choose(c.way - sync()->getSelectRow());
        EXPECT_EQ(c.title, sync()->wayField()->text());
        EXPECT_EQ(c.explanation, sync()->explanation()->text());
        ASSERT_TRUE(tapRow("同步"));
        EXPECT_EQ(std::vector<std::string> { c.confirmation }, alertMessages());
        ASSERT_TRUE(pressAlertButton("取消"));
    }
    ASSERT_TRUE(host.renderPNG(renderPath("trade42_sync.png"), 2));
    // The explanation starts at 90, exactly where the "同步" row ends: 45 plus its height of 45.
    EXPECT_EQ(gfx::Rect(0, 90, 320, 40), sync()->explanation()->frame());
    EXPECT_EQ(gfx::Rect(0, 45, 320, 45), host.findViewWithText("同步")->frame());
}

} // namespace
