/*
 * Exercises the broker list on the way into trading, with a stub network that records requests and
 * takes hand-built answers. Choosing a broker has two steps: request 1001 asks for its address and
 * the answer replaces the trade server address, then about half a second later the saved account
 * decides which trade screen opens or whether the session starts. The same request number also
 * carries the list of names, which rebuilds the saved accounts to match. Rows, saved accounts and
 * entrustIndex have to stay in step, row r standing for account r - 1.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/SubscriberScreens/SubscriberFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Market/ViewController/SecuritiesTraderListController.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Toolbar.h"
#include "tests/Support/Patience.h"

#include <cstdio>

namespace {

struct Account {
    std::string mobile, password, broker;
    bool operator==(const Account&) const = default;
};

// The list answer starts with a 0 byte where an address answer starts with 1; both arrive under
// request 1001.
Bytes brokerNames(const std::vector<std::string>& names)
{
    Bytes p;
    put8(p, 0);
    put16(p, int(names.size()));
    for (const std::string& name : names)
        putString(p, name);
    return p;
}

Bytes brokerAddress(const std::string& host, int port)
{
    Bytes p;
    put8(p, 1);
    put8(p, 0);
    put8(p, 1);
    put16(p, 1);
    putString(p, host);
    put16(p, port);
    return p;
}

class BrokerList : public SubscriberTest {
protected:
    // The known starting address lets a test show that a refused answer moved nothing. Clearing
    // the pending address and the stored broker name keeps an earlier test from triggering a jump.
    void SetUp() override
    {
        SubscriberTest::SetUp();
        engine().wtserverAddrlist = { ServerInfo { "127.0.0.1", 9 } };
        engine().pendingDelegateAddress.reset();
        engine().tradeUserData->entrustName.reset();
    }
    // The session is ended and waited for before its server info, the login object and the
    // accounts are taken away; the base teardown comes last.
    void TearDown() override
    {
        WT_EndInstance();
        WT_WaitEndInstance(testing_support::kPatienceMs);
        WT_ClearServerInfo();
        HasMobileLogin::releaseInstance();
        TradeDataEngine::Instance().MobileAccountArray.clear();
        SubscriberTest::TearDown();
    }
    SecuritiesTraderListController& brokers() { return dynamic_cast<SecuritiesTraderListController&>(*screen(screens::kBrokerList)); }

    // Replaces the accounts in memory only; a test that looks at the file calls saveUserData() as
    // well.
    static void save(const std::vector<Account>& accounts)
    {
        std::vector<MobileAccountList>& saved = TradeDataEngine::Instance().MobileAccountArray;
        saved.clear();
        for (const Account& a : accounts) {
            MobileAccountList account;
            account.mobile = a.mobile;
            account.password = a.password;
            account.qsname = a.broker;
            saved.push_back(account);
        }
    }
    static std::vector<Account> saved()
    {
        std::vector<Account> out;
        for (const MobileAccountList& a : TradeDataEngine::Instance().MobileAccountArray)
            out.push_back({ a.mobile, a.password, a.qsname });
        return out;
    }
    // The brokers of the saved accounts file as it lies on disk.
    std::vector<std::string> brokersOnDisk()
    {
        std::vector<std::string> out;
        const fnd::plist::Value file = fnd::plist::readFile(documents.file(engine().QSSX + "mobileaccount.qel"));
        // The file is one flat array of three entries per account with the broker last, so the
        // names sit at 2, 5, 8 and so on. A file that is not an array gives an empty result.
        for (size_t i = 2; file.array() && i < file.size(); i += 3)
            out.push_back(file.at(i).toString());
        return out;
    }
    // Opened as the mobile login's broker button opens it.
    void openList(int type, const std::vector<std::string>& names)
    {
        engine().requestDelegageInfo(0, 0);
        registry().switchCurView(screens::kBrokerList, type);
        settle();
        deliver(1001, brokerNames(names));
    }
    void tapRow(int row)
    {
        ui::TableView* table = brokers().listRowView;
        table->scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::None, false);
        settle();
        host.tap(table->cellForRowAtIndexPath({ 0, row }));
        settle();
    }
    ui::ViewController* tradeScreen(int id) { return WTViewControllerMgr::Instance().view_array()[size_t(id)]; }
};

TEST_F(BrokerList, ListAnswersRebuildTheSavedAccountsToMatchTheNames)
{
    // 乙证券 is saved twice: the rebuild takes the first match, so 138 stays and 137 goes. A listed
    // name with no account gets one with empty mobile and password.
    const std::vector<Account> before { { "139", "pa", "甲证券" }, { "138", "pb", "乙证券" }, { "137", "pc", "乙证券" } };
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<Account> after;
    };
    const Case cases[] = {
        { "reordered and added", { "乙证券", "丙证券", "甲证券" },
          { { "138", "pb", "乙证券" }, { "", "", "丙证券" }, { "139", "pa", "甲证券" } } },
        { "unlisted dropped", { "丙证券" }, { { "", "", "丙证券" } } },
        { "no names: nothing changes", {}, before },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(before);
        // Written out before the list arrives, so the disk check has a file to compare even when
        // an empty list leaves everything unchanged.
        engine().saveUserData();
        openList(1, c.names);
        EXPECT_EQ(saved(), c.after);
        std::vector<std::string> onDisk;
        for (const Account& a : c.after)
            onDisk.push_back(a.broker);
        EXPECT_EQ(brokersOnDisk(), onDisk);
        if (!c.names.empty()) {
            std::vector<std::string> rows { "我的券商" };
            rows.insert(rows.end(), c.names.begin(), c.names.end());
            EXPECT_EQ(brokers().setiTdLArray, rows);
            EXPECT_EQ(brokers().listRowView->numberOfRowsInSection(0), int(rows.size()));
            EXPECT_FALSE(brokers().listRowView->isHidden());
        }
        EXPECT_LE(brokers().listCount, int(brokers().setiTdLArray.size()));
        registry().popToRootView();
        settle();
    }
}

TEST_F(BrokerList, AChosenBrokersAddressRepointsTheTradeServerAndHalfASecondLaterTheDecisionRuns)
{
    struct Case {
        const char* broker;
        Account account;
        int tradeScreen;  // -1: the session starts
    };
    // The decision by account: with no mobile the screen depends on the broker (44 or 5), a mobile
    // without a password leads to 6, and a complete account starts the session, seen as the
    // waiting alert.
    const Case cases[] = {
        { "乙证券", { "", "", "乙证券" }, 44 },
        { "岚汀证券", { "", "", "岚汀证券" }, 5 },
        { "乙证券", { "13900000000", "", "乙证券" }, 6 },
        { "乙证券", { "13900000000", "secret", "乙证券" }, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.broker) + "/" + c.account.mobile + "/" + c.account.password);
        save({ { "", "", "甲证券" }, c.account });
        openList(1, { "甲证券", c.broker });
        StubNet::reset();
        tapRow(2);
        ASSERT_EQ(sent(1001).size(), 1u);
        EXPECT_EQ(sent(1001)[0].payload, (Bytes { 4, 1, 1, 0 }));
        EXPECT_EQ(TradeDataEngine::Instance().entrustIndex, 1);

        deliver(1001, brokerAddress("127.0.0.1", 9));
        ASSERT_EQ(engine().wtserverAddrlist.size(), 1u);
        EXPECT_EQ(engine().wtserverAddrlist[0].seraddress, "127.0.0.1");
        EXPECT_EQ(engine().wtserverAddrlist[0].port, 9);
        // At 0.4 seconds nothing may have moved yet; the next step reaches 0.6, past the half
        // second, and the further second lets the new screen or alert settle.
        host.step(0.4);
        EXPECT_EQ(topId(), screens::kBrokerList);
        EXPECT_TRUE(alerts().empty());
        host.step(0.2);
        host.step(1.0);
        settle();
        if (c.tradeScreen >= 0) {
            EXPECT_EQ(host.topViewController(), tradeScreen(c.tradeScreen));
        } else {
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_EQ(alerts()[0].message, HasMobileLogin::kWaiting);
        }
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
        registry().popToRootView();
        settle();
    }
}

TEST_F(BrokerList, AddressesNobodyAskedForOrThatAreNoAddressMoveNothing)
{
    save({ { "", "", "甲证券" } });
    openList(1, { "甲证券" });
    // Unsolicited: no request of this screen or of the trade module's broker list is pending.
    deliver(1001, brokerAddress("10.0.0.66", 7000));
    host.step(1);
    EXPECT_EQ(engine().wtserverAddrlist[0].seraddress, "127.0.0.1");
    EXPECT_EQ(topId(), screens::kBrokerList);

    struct Case {
        std::string host;
        int port;
    };
    // A space, a newline, an empty name, a slash and port 0 are refused, as is a host of 254
    // characters, one more than the 253 a DNS name may have.
    const Case cases[] = {
        { "evil host", 7000 }, { "10.0.0.66\n", 7000 }, { "", 7000 }, { std::string(254, 'a'), 7000 },
        { "10.0.0.66", 0 },    { "a/b", 7000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // The tap makes a request pending, so a refusal here is due to the address itself and not
        // to a missing request.
        tapRow(1);
        deliver(1001, brokerAddress(c.host, c.port));
        host.step(1);
        settle();
        EXPECT_EQ(engine().wtserverAddrlist[0].seraddress, "127.0.0.1");
        EXPECT_EQ(topId(), screens::kBrokerList);
    }
    // Asked for too long ago: the ask has lapsed like any unanswered request.
    tapRow(1);
    host.step(17.5);
    deliver(1001, brokerAddress("10.0.0.66", 7000));
    host.step(1);
    EXPECT_EQ(engine().wtserverAddrlist[0].seraddress, "127.0.0.1");
    EXPECT_EQ(topId(), screens::kBrokerList);

    // A lying answer is dropped by the engine and its broadcast moves nothing either.
    tapRow(1);
    Bytes shortAnswer = brokerAddress("10.0.0.66", 7000);
    // Drops the two port bytes and the last byte of the host, so the body ends before its host
    // text does.
    shortAnswer.resize(shortAnswer.size() - 3);
    deliver(1001, shortAnswer);
    host.step(1);
    EXPECT_EQ(engine().wtserverAddrlist[0].seraddress, "127.0.0.1");
    EXPECT_EQ(topId(), screens::kBrokerList);
}

TEST_F(BrokerList, AStoredBrokerHidesTheListAndJumpsOrEndsWhenItIsGone)
{
    engine().tradeUserData->entrustName = std::string("乙证券");
    save({ { "", "", "甲证券" }, { "13900000000", "", "乙证券" } });
    StubNet::reset();
    openList(0, { "甲证券", "乙证券" });
    EXPECT_TRUE(brokers().listRowView->isHidden());
    // The first request is the list asked for by openList(); the second is the address request the
    // screen sends by itself once it finds the stored name among the brokers.
    ASSERT_EQ(sent(1001).size(), 2u);
    EXPECT_EQ(sent(1001)[1].payload, (Bytes { 4, 1, 1, 0 }));
    deliver(1001, brokerAddress("127.0.0.1", 9));
    host.step(1.5);
    settle();
    EXPECT_EQ(host.topViewController(), tradeScreen(wtscreens::kMobileLogin));

    registry().popToRootView();
    settle();
    // The stored name is no longer among the brokers, so there is nothing to jump to and the ended
    // alert comes up instead.
    openList(0, { "甲证券", "丙证券" });
    EXPECT_TRUE(brokers().listRowView->isHidden());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, SecuritiesTraderListController::kEnded);

    // Opened from the mobile login: the list shows whatever is stored.
    for (ui::AlertView* alert : ui::AlertView::shownAlerts())
        alert->dismissWithClickedButtonIndex(-1, false);
    openList(1, { "甲证券", "乙证券" });
    EXPECT_FALSE(brokers().listRowView->isHidden());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BrokerList, AnIndexNamingNoBrokerShowsTheListInsteadOfJumping)
{
    save({ { "", "", "甲证券" } });
    openList(1, { "甲证券" });
    tapRow(1);
    // Changed between the request and its answer: with one saved account, index 5 is out of range
    // by the time the delayed decision needs it.
    TradeDataEngine::Instance().entrustIndex = 5;
    deliver(1001, brokerAddress("127.0.0.1", 9));
    host.step(1);
    settle();
    EXPECT_EQ(topId(), screens::kBrokerList);
    EXPECT_FALSE(brokers().listRowView->isHidden());
}

TEST_F(BrokerList, MyBrokersRowOpensTheTradeListAndSendsNothing)
{
    openList(1, { "甲证券" });
    StubNet::reset();
    tapRow(0);
    host.step(0.5);
    settle();
    EXPECT_EQ(host.topViewController(), tradeScreen(wtscreens::kMineQSList));
    EXPECT_TRUE(sent(1001).empty());
}

TEST_F(BrokerList, ToolbarEntrustAsksForTheListAndStaysHere)
{
    openList(1, { "甲证券", "乙证券" });
    StubNet::reset();
    // The list is asked for again without leaving the page, and the page keeps the type it was
    // opened with.
    brokers().tbarAction(2);
    settle();
    ASSERT_EQ(sent(1001).size(), 1u);
    EXPECT_EQ(sent(1001)[0].payload, (Bytes { 4, 0, 0, 0 }));
    EXPECT_EQ(topId(), screens::kBrokerList);
    EXPECT_EQ(brokers().listType, 1);

    const std::string png = testing::TempDir() + "broker-list.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    brokers().tbarAction(4);
    settle();
    EXPECT_EQ(topId(), screens::kSettings);
}

} // namespace
