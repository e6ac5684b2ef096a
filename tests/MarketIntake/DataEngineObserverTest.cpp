#include "Market/DataProvider/DataEngineObserver.h"

#include "RecordingObserver.h"

#include <gtest/gtest.h>

namespace {

struct Registry : ::testing::Test {
    std::vector<RecordingObserver::Call> log;
    DataEngineObserver r;

    std::vector<const DataEngineOberverInterface*> order() const
    {
        std::vector<const DataEngineOberverInterface*> out;
        for (size_t i = 0; i < r.count(); ++i)
            out.push_back(r.observerAt(i));
        return out;
    }
    std::vector<const RecordingObserver*> heard() const
    {
        std::vector<const RecordingObserver*> out;
        for (const auto& c : log)
            out.push_back(c.who);
        return out;
    }
};

TEST_F(Registry, ViewsComeFirstNewestFirstOthersInAttachOrder)
{
    RecordingObserver screen1(&log), screen2(&log), olderView(&log, true), newView(&log, true);
    r.attachObserver(&screen1, false);
    r.attachObserver(&olderView, false);
    r.attachObserver(&screen2, false);
    r.attachObserver(&newView, false);
    EXPECT_EQ(order(), (std::vector<const DataEngineOberverInterface*> { &newView, &olderView, &screen1, &screen2 }));
    r.fireDynamic();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &newView, &olderView, &screen1, &screen2 }));
}

TEST_F(Registry, AttachingAgainMovesInsteadOfAdding)
{
    RecordingObserver a(&log), b(&log), v1(&log, true), v2(&log, true);
    r.attachObserver(&a);
    r.attachObserver(&b);
    r.attachObserver(&v1);
    r.attachObserver(&v2);
    r.attachObserver(&a, true); // the flag has no effect: a screen still goes to the end
    r.attachObserver(&v1, false);
    EXPECT_EQ(order(), (std::vector<const DataEngineOberverInterface*> { &v1, &v2, &b, &a }));
}

TEST_F(Registry, DetachingAStrangerChangesNothing)
{
    RecordingObserver a(&log), stranger(&log);
    r.attachObserver(&a);
    r.deatchObserver(&stranger);
    r.deatchObserver(nullptr);
    EXPECT_EQ(order(), (std::vector<const DataEngineOberverInterface*> { &a }));
    r.deatchObserver(&a);
    EXPECT_EQ(r.count(), 0u);
}

TEST_F(Registry, BroadcastWithoutObserversDoesNothing)
{
    r.fireNoData();
    r.fireMinute(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Registry, MemberDetachedDuringBroadcastIsSkipped)
{
    RecordingObserver a(&log), b(&log), c(&log);
    r.attachObserver(&a);
    r.attachObserver(&b);
    r.attachObserver(&c);
    a.onCall = [&](const std::string&) { r.deatchObserver(&b); };
    r.fireKline();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &a, &c }));
}

TEST_F(Registry, HandlerDetachingItselfDoesNotSkipTheNext)
{
    RecordingObserver a(&log), b(&log), c(&log);
    r.attachObserver(&a);
    r.attachObserver(&b);
    r.attachObserver(&c);
    a.onCall = [&](const std::string&) { r.deatchObserver(&a); };
    r.fireKline();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &a, &b, &c }));
}

TEST_F(Registry, MemberAttachedDuringBroadcastHearsFromTheNextOne)
{
    RecordingObserver a(&log), b(&log), view(&log, true), late(&log);
    r.attachObserver(&a);
    r.attachObserver(&b);
    a.onCall = [&](const std::string&) {
        r.attachObserver(&view); // lands at the head, before the walk's position
        r.attachObserver(&late);
    };
    r.fireBuySell();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &a, &b }));
    log.clear();
    a.onCall = nullptr;
    r.fireBuySell();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &view, &a, &b, &late }));
}

TEST_F(Registry, MemberMovedDuringBroadcastHearsItOnce)
{
    RecordingObserver a(&log), b(&log), c(&log);
    r.attachObserver(&a);
    r.attachObserver(&b);
    r.attachObserver(&c);
    b.onCall = [&](const std::string&) {
        r.attachObserver(&a); // already heard: moving it to the end must not deliver again
        r.attachObserver(&b);
    };
    r.fireDynamic();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &a, &b, &c }));
}

TEST_F(Registry, ReattachedAfterDetachDuringBroadcastWaitsForTheNext)
{
    RecordingObserver a(&log), b(&log);
    r.attachObserver(&a);
    r.attachObserver(&b);
    a.onCall = [&](const std::string&) {
        r.deatchObserver(&b);
        r.attachObserver(&b);
    };
    r.fireDynamic();
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &a }));
}

TEST_F(Registry, BroadcastInsideAHandlerReachesEveryoneAndTheOuterOneGoesOn)
{
    RecordingObserver a(&log), b(&log), c(&log);
    r.attachObserver(&a);
    r.attachObserver(&b);
    r.attachObserver(&c);
    b.onCall = [&](const std::string& name) {
        if (name == "responseDynamic")
            r.fireNoData();
    };
    r.fireDynamic();
    std::vector<std::string> names;
    for (const auto& call : log)
        names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string> { "responseDynamic", "responseDynamic", "responseNoData", "responseNoData",
                                                 "responseNoData", "responseDynamic" }));
    EXPECT_EQ(heard(), (std::vector<const RecordingObserver*> { &a, &b, &a, &b, &c, &c }));
}

TEST_F(Registry, ArgumentsReachTheCallbacks)
{
    RecordingObserver a(&log);
    r.attachObserver(&a);
    char marker = '#';
    int result = 3;
    r.fireMinute(1);
    r.fireMinute(0);
    r.fireStockRelInfo(&marker);
    r.fireUserReg(&result);
    r.fireNameSelfSel(2);
    r.fireSelfSelOperation(3);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].value, 1);
    EXPECT_EQ(log[1].value, 0);
    EXPECT_EQ(log[2].value, '#');
    EXPECT_EQ(log[3].pointer, &result);
    EXPECT_EQ(log[4].value, 2);
    EXPECT_EQ(log[5].value, 3);
}

// Each fire operation must reach the callback of its own kind, in declaration order.
TEST_F(Registry, EveryFireReachesItsOwnCallback)
{
    RecordingObserver obs(&log);
    r.attachObserver(&obs);
    int marker = 0;
    char relMarker = '$';
    r.fireServerList(&marker);
    r.fireKeyQuery(&marker);
    r.firePlaneList(&marker);
    r.firePlaneStockList(&marker);
    r.fireOpenFundStockList(&marker);
    r.fireOpenFundMemList(&marker);
    r.fireRealTime(&marker);
    r.fireMinute(7);
    r.fireKline(&marker);
    r.fireDynamic(&marker);
    r.fireBuySell(&marker);
    r.fireReport(&marker);
    r.fireUpDown(&marker);
    r.fireIndex(&marker);
    r.fireOpenFundInfo(&marker);
    r.fireOpenFundTrend(&marker);
    r.fireOpenFundHolderStock(&marker);
    r.fireOpenFundShares(&marker);
    r.fireOpenFundStruct(&marker);
    r.fireOpenFundDetail(&marker);
    r.fireOpenNewsList(&marker);
    r.fireOpenNewsCentent(&marker);
    r.fireRMBRate(&marker);
    r.fireStockRelInfo(&relMarker);
    r.fireNewsList(&marker);
    r.fireNewsClassEx(&marker);
    r.fireNewsCentent(&marker);
    r.firePopMsg(&marker);
    r.fireImageAd(&marker);
    r.fireUserReg(&marker);
    r.fireValidReg(&marker);
    r.firePcUserLogiin(&marker);
    r.fireMobilePhone(&marker);
    r.fireDelegateQueue(&marker);
    r.fireLevel2DDX(&marker);
    r.fireLevel2DDY(&marker);
    r.fireLevel2DDZ(&marker);
    r.fireLevel2Scatter(&marker);
    r.fireLevel2MinDDX(&marker);
    r.fireLevel2MinDiffer(&marker);
    r.fireLevel2BuySellVol(&marker);
    r.fireNewMobileLogin(&marker);
    r.fireStockScatter(&marker);
    r.fireCapitalLine(&marker);
    r.fireIndexGX(&marker);
    r.fireCapitalInfo(&marker);
    r.fireLevel2BuySellInfo(&marker);
    r.fireSelfSelOperation(7);
    r.fireUpdate(&marker);
    r.fireSendBegin(&marker);
    r.fireEndBegin(&marker);
    r.fireSwitchMin(&marker);
    r.fireIndexBigInfo(&marker);
    r.fireNoData();
    r.fireHomePage(&marker);
    r.fireUserLevel(&marker);
    r.fireMobileSelfSel(7);
    r.fireNameSelfSel(7);
    r.fireComPws(&marker);
    r.fireCrmSelfStock(&marker);
    r.fireScrollText(&marker);
    r.fireACCOUNTERR(&marker);
    r.fireBSPoint(&marker);
    r.fireDelegateInfo(&marker);
    r.fireProductCategroy(&marker);
    r.fireProductList(&marker);
    r.fireSecurityStatic(&marker);
    r.fireSecurityDynamic(&marker);
    r.fireSecurityMin(&marker);
    r.fireSecurityMinVal(&marker);
    r.fireSecurityQuery(&marker);
    r.fireScrollWML(&marker);
    r.fireBulletin(&marker);
    r.firePrompt(&marker);
    r.fireLoginId(&marker);
    r.fireSPoolConfig(&marker);
    r.fireSPoolStockList(&marker);
    r.fireSPoolList(&marker);
    r.fireSPoolNewer(&marker);
    r.fireSPoolMessageNote(&marker);
    r.fireUITextInfo(&marker);
    r.fireList(&marker);
    r.fireSelfStock(&marker);
    r.fireInfoMineTime(&marker);
    r.fireStockEXRight(&marker);
    r.fireAttentionTrendStock(&marker);
    r.fireAttentionTrendPlate(&marker);
    r.fireComService(&marker);
    const char* expected[] = {
        "responseServerList",
        "responseKeyQuery",
        "responsePlaneList",
        "responsePlaneStockList",
        "responseOpenFundStockList",
        "responseOpenFundMemList",
        "responseRealTime",
        "responseMinute",
        "responseKline",
        "responseDynamic",
        "responseBuySell",
        "responseReport",
        "responseUpDown",
        "responseIndex",
        "responseOpenFundInfo",
        "responseOpenFundTrend",
        "responseOpenFundHolderStock",
        "responseOpenFundShares",
        "responseOpenFundStruct",
        "responseOpenFundDetail",
        "responseOpenNewsList",
        "responseOpenNewsCentent",
        "responseRMBRate",
        "responseStockRelInfo",
        "responseNewsList",
        "responseNewsClassEx",
        "responseNewsCentent",
        "responsePopMsg",
        "responseImageAd",
        "responseUserReg",
        "responseValidReg",
        "responsePcUserLogiin",
        "responseMobilePhone",
        "responseDelegateQueue",
        "responseLevel2DDX",
        "responseLevel2DDY",
        "responseLevel2DDZ",
        "responseLevel2Scatter",
        "responseLevel2MinDDX",
        "responseLevel2MinDiffer",
        "responseLevel2BuySellVol",
        "responseNewMobileLogin",
        "responseStockScatter",
        "responseCapitalLine",
        "responseIndexGX",
        "responseCapitalInfo",
        "responseLevel2BuySellInfo",
        "responseSelfSelOperation",
        "responseUpdate",
        "responseSendBegin",
        "responseEndBegin",
        "responseSwitchMin",
        "responseIndexBigInfo",
        "responseNoData",
        "responseHomePage",
        "responseUserLevel",
        "responseMobileSelfSel",
        "responseNameSelfSel",
        "responseComPws",
        "responseCrmSelfStock",
        "responseScrollText",
        "responseACCOUNTERR",
        "responseBSPoint",
        "responseDelegateInfo",
        "responseProductCategroy",
        "responseProductList",
        "responseSecurityStatic",
        "responseSecurityDynamic",
        "responseSecurityMin",
        "responseSecurityMinVal",
        "responseSecurityQuery",
        "responseScrollWML",
        "responseBulletin",
        "responsePrompt",
        "responseLoginId",
        "responseSPoolConfig",
        "responseSPoolStockList",
        "responseSPoolList",
        "responseSPoolNewer",
        "responseSPoolMessageNote",
        "responseUITextInfo",
        "responseList",
        "responseSelfStock",
        "responseInfoMineTime",
        "responseStockEXRight",
        "responseAttentionTrendStock",
        "responseAttentionTrendPlate",
        "responseComService",
    };
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].name, expected[i]) << i;
        const std::string& name = log[i].name;
        if (name == "responseMinute" || name == "responseSelfSelOperation" || name == "responseMobileSelfSel"
            || name == "responseNameSelfSel") {
            EXPECT_EQ(log[i].value, 7) << name;
        } else if (name == "responseStockRelInfo") {
            EXPECT_EQ(log[i].value, '$');
        } else if (name != "responseNoData") {
            EXPECT_EQ(log[i].pointer, &marker) << name;
        }
    }
}

} // namespace
