#pragma once

#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Trade/View/OrderForm.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/TextField.h"
#include "UI/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The order forms on the headless host against the back office: its first customer, 10086001,
// with the shareholder accounts A08600101 (Shanghai, "3") and 010860010 (Shenzhen, "2").
class OrderForms : public TradeLoginRoad {
protected:
    static constexpr const char* kShanghaiAccount = "A08600101";
    static constexpr const char* kShenzhenAccount = "010860010";

    // Key exchange and login of the first account, as the login screens send them.
    void logIn()
    {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        engine.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(runUntilReplied(kKeyExchange));
        std::strcpy(TRADEPASS, "111111");
        replies.functions.clear();
        ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1));
        ASSERT_TRUE(runUntilReplied(11100));
        ASSERT_TRUE(hasTradeSession()) << engine.Str21009;
        ASSERT_EQ((std::vector<std::string> { kShanghaiAccount, kShenzhenAccount }), engine.GDYD1019);
    }
    OrderForm* form(int screen)
    {
        return dynamic_cast<OrderForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(screen));
    }
    // The trade menu, then the form over it.
    OrderForm* open(int screen)
    {
        WTViewControllerMgr& registry = WTViewControllerMgr::Instance();
        app.NavController()->popToRootViewControllerAnimated(false);
        settle();
        registry.switchCurView(0);
        settle();
        registry.switchCurView(screen);
        settle();
        return form(screen);
    }
    // A reply as the server sends it, '|' for SOH, through the engine's parser and broadcast.
    void reply(int function, const std::string& fields)
    {
        std::string text = "8=QEL1.0|21004=" + std::to_string(function) + "|" + fields;
        std::replace(text.begin(), text.end(), '|', '\x01');
        TradeDataEngine::Instance().ExplanFixString(text.c_str(), text.size(), nullptr);
        settle();
    }
    // A lookup answer of seven values; prices as text.
    void lookupReply(const std::string& exchange, const std::string& latest, const std::string& close,
                     const std::string& name = "浦发银行")
    {
        reply(11103, "21000=1|21002=0|1021=" + exchange + "|1003=1|1181=" + latest + "|1178=" + close + "|1037=" + name +
                         "|1172=11.00|1173=9.00|21003=|21001=|");
    }
    // Taps the field, types and, when the field is still being edited, presses return so that
    // the keyboard no longer covers "确定".
    void type(ui::TextField* field, const std::string& text)
    {
        host.tap(field);
        settle();
        host.typeText(text);
        settle();
        if (field->isEditing())
            host.pressKey(ui::Key::Return);
        settle();
    }
    // The alerts shown, their messages, oldest first.
    std::vector<std::string> alertMessages()
    {
        std::vector<std::string> out;
        for (const auto& alert : host.alerts())
            out.push_back(alert.message);
        return out;
    }
    void closeAlerts()
    {
        while (!host.alerts().empty())
            ASSERT_TRUE(pressAlertButton(host.alerts().back().buttons.front()));
    }
    // The value of a tag in a sent text, "?" when absent.
    static std::string valueOf(const std::string& text, int tag)
    {
        const std::string key = "|" + std::to_string(tag) + "=";
        const size_t at = text.find(key);
        if (at == std::string::npos)
            return "?";
        const size_t from = at + key.size();
        return text.substr(from, text.find('|', from) - from);
    }
    // The control's touch, delivered without running the loop afterwards: what the tap does is
    // seen before any reply on its way can be read ("确定" acts on touch-down, alert buttons on
    // release).
    void pressAtOnce(ui::Control* control, unsigned event = ui::ControlEventTouchDown)
    {
        control->sendActionsForControlEvents(event);
    }
    // Where the renders go: QEL_RENDER_DIR when set, else the temporary folder.
    static std::string renderPath(const char* name)
    {
        const char* dir = std::getenv("QEL_RENDER_DIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
    }
    // A Shanghai or Shenzhen stock of the simulated market, six digits.
    std::string stock(std::string_view market, size_t nth = 0)
    {
        for (const auto& security : servers.market.securities())
            if (security.kind == sim::SecurityKind::Stock && security.code.compare(0, 2, market) == 0 && nth-- == 0)
                return security.code.substr(2);
        return {};
    }
};
