#pragma once

#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Core/Log.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "Trade/DataProvider/TradeSession.h"
#include "tests/Support/Patience.h"

#include <map>
#include <mutex>

// The mobile-number screens against qel-sim's back office and the market server's trade answers,
// with the answers of the market server counted and every system-log line kept, so that a test
// can show that no communication password and no full number reached the log.
class MobileScreens : public TradeLoginRoad {
protected:
    void SetUp() override
    {
        TradeLoginRoad::SetUp();
        // The start-up put the dispatch servers in the market list: only the test's server stays.
        useMarketServer(servers.marketPort());
        DataEngine& market = DataEngine::Instance();
        market.clearRequestQueue(1);
        savedWatchList = market.selfselstocklist;
        market.observer.attachObserver(&answers, false);
        std::memset(MOBILEACCOUNT, 0, sizeof MOBILEACCOUNT);
        logLines().clear();
        base::log::setSystemSink(&keepLine);
    }
    void TearDown() override
    {
        base::log::setSystemSink(nullptr);
        std::lock_guard<std::mutex> lock(logGuard());
        for (const std::string& line : logLines())
            for (const char* secret : kSecrets)
                EXPECT_EQ(std::string::npos, line.find(secret)) << line;
        DataEngine& market = DataEngine::Instance();
        market.observer.deatchObserver(&answers);
        market.selfselstocklist = savedWatchList;
        TradeLoginRoad::TearDown();
    }

    // The numbers and communication passwords of the back office's customers.
    static constexpr const char* kSecrets[] = { "13800138000", "123456", "13700137000", "246810", "13900139000", "654321" };

    // Runs in real time until the market answer of that data type has come `count` times.
    bool runUntilAnswered(int type, int count = 1, double seconds = testing_support::kPatienceSeconds)
    {
        return runUntil([&] { return answers.count(type) >= count; }, seconds);
    }
    // The watch-list synchronisation's answer (1902) as the market engine hands it on.
    void watchListAnswer(int step, int result, std::vector<std::string> codes)
    {
        DataEngine& market = DataEngine::Instance();
        market.SEND1902COUNT = step;
        market.synchResult = result;
        market.stkarray = std::move(codes);
        market.observer.fireCrmSelfStock();
        settle();
    }
    // The watch list the market server keeps for a customer, read as the download does.
    std::vector<std::string> serverWatchList(const char* mobile, const char* password)
    {
        DataEngine& market = DataEngine::Instance();
        const int before = answers.count(1902);
        market.requestCrmSelfStock(mobile, password, 2, {}, 9);
        EXPECT_TRUE(runUntilAnswered(1902, before + 1));
        return market.stkarray;
    }
    void storeServerWatchList(const char* mobile, const char* password, const std::vector<std::string>& codes)
    {
        const int before = answers.count(1902);
        DataEngine::Instance().requestCrmSelfStock(mobile, password, 1, codes, 9);
        ASSERT_TRUE(runUntilAnswered(1902, before + 1));
        ASSERT_EQ(1, DataEngine::Instance().synchResult);
    }
    // The market server out of reach: the answers a test hands the screens are the only ones.
    void marketOffline() { useMarketServer(1); }
    void useMarketServer(uint16_t port)
    {
        EndInstance();
        WaitEndInstance(testing_support::kPatienceMs);
        ClearServerInfo();
        DataEngine& market = DataEngine::Instance();
        market.serverAddrlist = { { "127.0.0.1", port } };
        market.InitSockServerList();
    }
    MobileAccountList& account() { return TradeDataEngine::Instance().MobileAccountArray[0]; }
    ui::ViewController* open(int screen)
    {
        app.NavController()->popToRootViewControllerAnimated(false);
        settle();
        WTViewControllerMgr::Instance().switchCurView(screen);
        settle();
        return host.topViewController();
    }
    void typeInto(ui::TextField* field, const std::string& text)
    {
        host.tap(field);
        settle();
        host.typeText(text);
        settle();
    }
    // The top alert's message, "" without one.
    std::string topAlert()
    {
        auto shown = host.alerts();
        return shown.empty() ? std::string() : shown.back().message;
    }

    struct MarketAnswers : DataEngineOberverInterface {
        void responseComPws(void*) override { ++counts[1904]; }
        void responseCrmSelfStock(void*) override { ++counts[1902]; }
        void responseComService(void*) override { ++counts[1903]; }
        void responseDelegateInfo(void*) override { ++counts[1001]; }
        int count(int type) { return counts[type]; }
        std::map<int, int> counts;
    };
    MarketAnswers answers;

private:
    static std::vector<std::string>& logLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& logGuard()
    {
        static std::mutex guard;
        return guard;
    }
    static void keepLine(const char* line)
    {
        std::lock_guard<std::mutex> lock(logGuard());
        logLines().emplace_back(line);
    }

    std::vector<std::string> savedWatchList;
};
