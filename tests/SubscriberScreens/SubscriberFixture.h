#pragma once

#include "tests/Screens/ScreenFixture.h"

#include "Foundation/PropertyList.h"
#include "Hosts/HeadlessHost.h"
#include "UI/AlertView.h"
#include "UI/TextField.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SentRequests.h"

#include <cstring>
#include <string>
#include <vector>

// The account screens over a documents folder of their own, the market engine's sends kept and
// its answers fed as literal packets.
class SubscriberTest : public ScreenTest {
protected:
    void SetUp() override
    {
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().isbusy = false;
        engine().nLoginStatus = 2;
        engine().cur_sessionid = 0;
    }
    void TearDown() override
    {
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
        DataEngine& e = engine();
        std::memset(e.reg_username, 0, sizeof e.reg_username);
        std::memset(e.reg_userpws, 0, sizeof e.reg_userpws);
        std::memset(e.reg_mobilephone, 0, sizeof e.reg_mobilephone);
        e.userpower.reset();
        e.forgetHeldLogin();
        e.cur_sessionid = 0;
        e.bSaveUserName = true;
        e.bAutoLogin = true;
        e.nLoginStatus = 2;
        e.bindMobileNoTmp.clear();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    void open(int id)
    {
        registry().switchCurView(id);
        settle();
    }

    void type(ui::TextField* field, const std::string& text)
    {
        host.tap(field);
        host.typeText(text);
    }

    // Every request sent since the last reset with this data type.
    static std::vector<testing_support::SentRequest> sent(int type)
    {
        std::vector<testing_support::SentRequest> out;
        for (const auto& request : testing_support::sentRequests(StubNet::sent))
            if (request.type == type)
                out.push_back(request);
        return out;
    }

    // An answer as the server echoes it: with the tag of the last request sent.
    void deliver(int type, const Bytes& payload)
    {
        const uint8_t tag = StubNet::sent.empty() ? engine().__ctag : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, type, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
        settle();
    }

    // A login answer: the result, a session for the accepted codes, rights with one period each.
    static Bytes loginAnswer(int result, uint64_t rights = 0, std::vector<int32_t> periods = {})
    {
        Bytes p;
        put8(p, result);
        if (result == 0 || result == 6 || result == 7 || result == 9)
            put64(p, 0x1122334455667788ull);
        put64(p, rights);
        put16(p, int(periods.size()));
        for (int32_t period : periods)
            put32(p, period);
        put16(p, 0);
        return p;
    }

    static int32_t period(int beginYear, int beginMonth, int beginDay, int endYear, int endMonth, int endDay)
    {
        return int32_t(uint32_t(beginYear - 2000) | uint32_t(beginMonth) << 7 | uint32_t(beginDay) << 11
                       | uint32_t(endYear - 2000) << 16 | uint32_t(endMonth) << 23 | uint32_t(endDay) << 27);
    }

    std::vector<ui::HeadlessHost::ShownAlert> alerts() { return host.alerts(); }
    std::string userFile() const { return documents.file("user.plist"); }
    fnd::plist::Value userInfo() const { return fnd::plist::readFile(userFile()); }

    testing_support::DocumentsFolder documents;
};
