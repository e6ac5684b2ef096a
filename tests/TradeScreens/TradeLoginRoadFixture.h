#pragma once

#include "tests/Support/TradeScreenFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/TradeLoginBase.h"
#include "UI/ActionSheet.h"
#include "UI/Control.h"
#include "UI/PickerView.h"
#include "UI/TableViewController.h"
#include "UI/TextField.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

// The road from the trade entry to the trade menu against the back office, driven as a user.
class TradeLoginRoad : public testing_support::TradeScreenTest {
protected:
    void useMobile(const char* mobile, const char* password, const char* broker)
    {
        MobileAccountList& account = TradeDataEngine::Instance().MobileAccountArray[0];
        account.mobile = mobile;
        account.password = password;
        account.qsname = broker;
    }
    // Key exchange and login of the back office's customer n (1008600n, password six times n,
    // branch 010n), as the login screens send them.
    void logIn(int n = 1)
    {
        const std::string id = "1008600" + std::to_string(n), branch = "010" + std::to_string(n);
        const std::string password(6, char('0' + n));
        TradeDataEngine& engine = TradeDataEngine::Instance();
        engine.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(runUntilReplied(kKeyExchange));
        std::strcpy(TRADEPASS, password.c_str());
        replies.functions.clear();
        ASSERT_TRUE(engine.request11100(password.c_str(), branch.c_str(), id.c_str(), "10", "13800138000", "0",
                                        id.c_str(), "-1", 1));
        ASSERT_TRUE(runUntilReplied(11100));
        ASSERT_TRUE(hasTradeSession()) << engine.Str21009;
    }
    // A reply as the server sends it, '|' for SOH, through the engine's parser and broadcast.
    void reply(int function, const std::string& fields)
    {
        std::string text = "8=QEL1.0|21004=" + std::to_string(function) + "|" + fields;
        std::replace(text.begin(), text.end(), '|', '\x01');
        TradeDataEngine::Instance().ExplanFixString(text.c_str(), text.size(), nullptr);
        settle();
    }
    // The column dictionaries forgotten, as before the first reply that brings one.
    static void dropDictionaries()
    {
        for (auto& dictionary : TradeDataEngine::Instance().columnDictionaries)
            dictionary = {};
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
    // Where the renders go: QEL_RENDER_DIR when set, else the temporary folder.
    static std::string renderPath(const char* name)
    {
        const char* dir = std::getenv("QEL_RENDER_DIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
    }
    // The control's touch, delivered without running the loop afterwards: what the tap does is
    // seen before any reply on its way can be read ("确定" acts on touch-down, alert buttons on
    // release).
    void pressAtOnce(ui::Control* control, unsigned event = ui::ControlEventTouchDown)
    {
        control->sendActionsForControlEvents(event);
    }
    // The trade menu on the market's first screen, then the trade screen over it.
    ui::ViewController* openOverMenu(int screen)
    {
        app.NavController()->popToRootViewControllerAnimated(false);
        settle();
        WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeMenu);
        settle();
        WTViewControllerMgr::Instance().switchCurView(screen);
        settle();
        return host.topViewController();
    }
    // What the market's trade entry does with a complete saved account, up to the account list.
    void reachAccountList()
    {
        HasMobileLogin::Instance().SendD();
        settle();
        ASSERT_TRUE(runUntilReplied(13008));
        ASSERT_TRUE(runUntilReplied(12010));
        settle(0.3);
        ASSERT_EQ("M0 T11", stack());
    }
    void type(ui::TextField* field, const std::string& text)
    {
        host.tap(field);
        settle();
        host.typeText(text);
        settle();
    }
    // The same, then return while the field is still being edited, so that the keyboard no longer
    // covers the form's buttons.
    void typeAndReturn(ui::TextField* field, const std::string& text)
    {
        type(field, text);
        if (field->isEditing())
            host.pressKey(ui::Key::Return);
        settle();
    }
    TradeLoginBase* login(int screen)
    {
        return dynamic_cast<TradeLoginBase*>(WTViewControllerMgr::Instance().CatchUIViewControl(screen));
    }
    // Types the password on the login shown and taps "登录"; true when the back office answered.
    bool logInWith(int screen, const std::string& password, int answer = 11100)
    {
        type(login(screen)->passwordField(), password);
        replies.functions.clear();
        if (!tapRow("登录"))
            return false;
        return runUntilReplied(answer);
    }
    size_t sentCount(std::string_view function) const
    {
        size_t n = 0;
        for (const std::string& text : requestTexts())
            n += text.find("|21004=" + std::string(function) + "|") != std::string::npos;
        return n;
    }
    // The back office's count once it has had the time to read what was sent (real time).
    size_t sentCountSettled(std::string_view function, size_t expected,
                            double seconds = testing_support::kPatienceSeconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (sentCount(function) < expected && std::chrono::steady_clock::now() < deadline) {
            host.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return sentCount(function);
    }
    std::string lastSent(std::string_view function) const
    {
        std::string found;
        for (const std::string& text : requestTexts())
            if (text.find("|21004=" + std::string(function) + "|") != std::string::npos)
                found = text;
        return found;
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
    // The picker of the one action sheet shown.
    ui::PickerView* sheetPicker()
    {
        auto sheets = ui::ActionSheet::shownSheets();
        if (sheets.size() != 1)
            return nullptr;
        auto pickers = host.findViews<ui::PickerView>(sheets[0]);
        return pickers.size() == 1 ? pickers[0] : nullptr;
    }
    // "选择", the wheel turned by `steps` rows, "确定" on the sheet.
    void choose(int steps)
    {
        ASSERT_TRUE(tapRow("选择"));
        ui::PickerView* picker = sheetPicker();
        ASSERT_NE(nullptr, picker);
        if (steps != 0)
            host.scrollWheel(picker->convertPointTo(picker->bounds().center(), nullptr), steps);
        ASSERT_TRUE(host.pressActionSheetButton("确定"));
        settle();
    }
    // Scrolls the shown table to a row with that text and taps it.
    bool tapListRow(ui::TableViewController* list, const std::string& text, const std::vector<std::string>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == text)
                list->tableView()->scrollToRowAtIndexPath({ 0, int(i) }, ui::TableViewScrollPosition::Middle, false);
        settle();
        return tapRow(text);
    }
};
