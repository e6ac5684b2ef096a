// The broker home and help addresses the market engine builds from its settings reach qel-sim's
// pages when the news host names the web port, as the demo sets them.
#include "Core/RunLoop.h"
#include "Foundation/Paths.h"
#include "Foundation/UrlLoader.h"
#include "Market/DataProvider/DataEngine.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/WebService.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// Copies taken out of the engine, so they outlive it. The flag is a folder name inside both
// addresses; reading it from the engine lets the expected strings below follow whatever it is.
struct Addresses {
    std::string home, help, flag;
};

// The addresses of an engine built with these settings (null leaves one unset).
Addresses addresses(const char* news, const char* helpPort)
{
    testing_support::TempDir documents;
    fnd::Paths::setDocumentsFolder(documents.path());
    // The variables have to be in place before the engine is constructed, as nothing here hands
    // them to it later. Null clears the variable outright, so a value inherited from the shell
    // cannot pass for the default.
    news ? ::setenv("QEL_NEWS_HOST", news, 1) : ::unsetenv("QEL_NEWS_HOST");
    helpPort ? ::setenv("QEL_HELP_PORT", helpPort, 1) : ::unsetenv("QEL_HELP_PORT");
    Addresses out;
    {
        // The inner block ends the engine's life before the variables, the main run loop and the
        // documents folder are put back.
        DataEngine engine;
        out = { engine.QSHome, engine.QSHelp, engine.flag };
    }
    ::unsetenv("QEL_NEWS_HOST");
    ::unsetenv("QEL_HELP_PORT");
    base::RunLoop::main().reset();
    fnd::Paths::setDocumentsFolder("");
    return out;
}

} // namespace

TEST(BrokerAddresses, HelpKeepsItsOwnPortOnTheNewsHost)
{
    const std::string flag = addresses(nullptr, nullptr).flag;
    ASSERT_FALSE(flag.empty());
    struct Case {
        const char* news;
        const char* helpPort;
        std::string home, help;
    };
    // In the last case the port has to be cut after the closing bracket: [::1]:8080 with help port
    // 8081 gives [::1]:8081, where a cut at the first colon would leave a lone bracket.
    const std::vector<Case> cases {
        { nullptr, nullptr, "http://127.0.0.1/wap/html/1/qs/" + flag + "/index.html",
          "http://127.0.0.1:12345/wap/html/1/qs/" + flag + "/iphon/index.html" },
        // A port on the news host is not carried over to the help page's port.
        { "127.0.0.1:8080", nullptr, "http://127.0.0.1:8080/wap/html/1/qs/" + flag + "/index.html",
          "http://127.0.0.1:12345/wap/html/1/qs/" + flag + "/iphon/index.html" },
        { "news.test", "8081", "http://news.test/wap/html/1/qs/" + flag + "/index.html",
          "http://news.test:8081/wap/html/1/qs/" + flag + "/iphon/index.html" },
        { "[::1]:8080", "8081", "http://[::1]:8080/wap/html/1/qs/" + flag + "/index.html",
          "http://[::1]:8081/wap/html/1/qs/" + flag + "/iphon/index.html" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.news ? c.news : "(default)");
        const Addresses built = addresses(c.news, c.helpPort);
        EXPECT_EQ(built.home, c.home);
        EXPECT_EQ(built.help, c.help);
    }
}

TEST(BrokerAddresses, DemoSettingsReachTheSimulatorsPages)
{
    sim::setSimLogQuiet(true);
    sim::MarketData market(1);
    sim::EventLoop loop;
    sim::WebService service(loop, market);
    sim::Listener listener(loop, service);
    // Port 0 lets the system choose a free port, which listener.port() then reports.
    ASSERT_TRUE(listener.listen(0));
    std::atomic<bool> stopping { false };
    std::thread server([&] {
        while (!stopping)
            loop.runOnce(0.01);
    });
    const std::string port = std::to_string(listener.port());
    // The port is given twice because the help address ignores the port on the news host; with the
    // second argument null, help would be asked for on 12345.
    const Addresses built = addresses(("127.0.0.1:" + port).c_str(), port.c_str());

    fnd::UrlLoader loader(base::RunLoop::main());
    for (const std::string& address : { built.home, built.help }) {
        SCOPED_TRACE(address);
        fnd::UrlRequest request;
        request.url = address;
        request.timeout = 10;
        std::optional<fnd::UrlResponse> answer;
        loader.load(request, [&](const fnd::UrlResponse& response) { answer = response; });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answer.has_value(); },
                                                   testing_support::kPatienceSeconds));
        EXPECT_TRUE(answer->ok()) << answer->error;
        EXPECT_EQ(answer->status, 200);
    }
    stopping = true;
    // The thread is joined before the listener closes, so the loop is no longer being run on it by
    // then.
    server.join();
    listener.close();
    base::RunLoop::main().reset();
    sim::setSimLogQuiet(false);
}
