#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/ViewController/MinuteViewController.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/SampleMinuteAnswers.h"
#include "tests/Support/StubNet.h"

#include <string>
#include <vector>

// Screen 12 over the socket stand-in, on a stock the tests open as a list row would: the engine
// holds its code and name, and answers are fed as the market server sends them.
class MinuteScreenTest : public ScreenTest {
protected:
    static constexpr int kScreen = screens::kStock;
    static constexpr const char* kCode = "SH600100";
    static constexpr const char* kName = "长城电工";

    void SetUp() override
    {
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        e.stk_code = kCode;
        e.stk_name = kName;
        e.stk_type = 1;
        e.stk_tmpCode.clear();
        e.nMinViewPageNumber = 0;
        e.isMinShowTag = false;
        e.isKlineShowTag = false;
        e.selfselstocklist.clear();
        e.isbusy = false;
        // Answers must carry the engine's current request id, whatever earlier cases sent.
        e.requestDynamic(kCode);
        ASSERT_FALSE(StubNet::sent.empty()) << "a quote asked goes out";
        m_id = StubNet::sent.back()[0] & 0x3F;
        StubNet::reset();
        e.isbusy = false;
    }
    void TearDown() override
    {
        DataEngine& e = engine();
        e.stk_minute.reset();
        e.securitystaticlist.reset();
        e.stk_dynamic.reset();
        e.buyselldata.reset();
        e.stocklistlist.clear();
        e.responseselfsellist.clear();
        e.stk_code.clear();
        e.stk_name.clear();
        e.stk_tmpCode.clear();
        e.isMinShowTag = e.isKlineShowTag = true;
        e.nMinViewPageNumber = 0;
        e.list_infoMine = false;
        e.infoMineTime = 0;
        e.selfselstocklist.clear();
    }

    static DataEngine& engine() { return DataEngine::Instance(); }

    MinuteViewController* open()
    {
        registry().switchCurView(kScreen);
        settle();
        StubNet::reset();
        engine().isbusy = false;
        return dynamic_cast<MinuteViewController*>(navigation().topViewController());
    }

    // Answers carry the tag of the last request, as the server echoes it.
    void deliver(int datatype, const Bytes& payload, int kind = 0)
    {
        const uint8_t id = StubNet::sent.empty() ? m_id : StubNet::sent.back()[0] & 0x3F;
        const Bytes packet = answer(uint8_t(id | kind << 6), datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
        engine().isbusy = false;
    }
    // The static data, the quote and the first minutes of the day, as the market sends them.
    void deliverDay(int minutes, const std::string& code = kCode, const std::string& name = kName)
    {
        deliver(2939, testing_support::staticAnswer(code, name));
        deliver(2203, testing_support::quoteAnswer());
        deliver(2201, testing_support::minutesAnswer(minutes));
    }
    // HHMM of minute i of a Shanghai day (the morning from 9:30, the afternoon from 13:00).
    static int32_t minuteTime(int i) { return testing_support::shanghaiMinuteTime(i); }
    // The engine holds n minutes of the open security (no answer needed).
    static void holdMinutes(int n, int market = 1)
    {
        auto m = std::make_unique<StkMinute>();
        for (int i = 0; i < n; ++i) {
            StkMinuteItem item;
            item.time = minuteTime(i);
            item.price = 1000;
            m->mins.push_back(item);
        }
        engine().stk_minute = std::move(m);
        auto s = std::make_unique<SecurityStatic>();
        s->code = engine().stk_code;
        s->type = 1;
        s->market = market;
        s->lastclose = 1000;
        engine().securitystaticlist = std::move(s);
    }

    // Data types of the requests sent, buffer by buffer (a group pack is one buffer).
    static std::vector<std::vector<int>> sentBuffers() { return RequestLog::typesByBuffer(); }
    static std::vector<SentRequest> sent() { return RequestLog::read(); }

    static gfx::Rect inWindow(const ui::View* view) { return view->convertRectTo(view->bounds(), nullptr); }
    void tapView(ui::View* view)
    {
        const gfx::Rect r = inWindow(view);
        host.tap({ r.midX(), r.midY() });
        settle();
    }

    uint8_t m_id { 0 };
};
