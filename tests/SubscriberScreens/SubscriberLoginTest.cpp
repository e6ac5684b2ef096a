/*
 * Plays a user at the subscriber login screen and checks what the engine, the alerts, the
 * navigation and user.plist make of it. Taps and typed text go through the headless host, the
 * login request is read back from the stubbed network, and a literal answer is fed in under the
 * tag of the last request sent, so a login has to go out before its answer is delivered. Time
 * moves only by host steps, which lets time-outs and save retries be placed to a tenth of a
 * second. The engine is one object shared by the cases of a loop, so many loops put its
 * credentials or switches back before the next pass.
 */
#include "tests/SubscriberScreens/SubscriberFixture.h"

#include "Foundation/ByteReader.h"
#include "Foundation/Files.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/SavedPassword.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "Market/CustomClasses/SystemSetTableViewC.h"
#include "Market/ViewController/SystemSettingsController.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SocketFile.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Switch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using fnd::plist::Value;

// Zeroes both buffers in full, so no tail of a longer name or password stays behind a shorter one.
// Loops need it between cases because TearDown runs only after the whole test.
void clearCredentialsOf(DataEngine& engine)
{
    std::memset(engine.reg_username, 0, sizeof engine.reg_username);
    std::memset(engine.reg_userpws, 0, sizeof engine.reg_userpws);
}

class SubscriberLogin : public SubscriberTest {
protected:
    // The cast is to a reference, so another type of screen under this id throws std::bad_cast
    // instead of giving null. The screen must exist already, because the pointer is dereferenced
    // before the cast.
    SubscriberLoginC& screen33() { return dynamic_cast<SubscriberLoginC&>(*screen(screens::kSubscriberLogin)); }

    // From the settings screen, as the account rows open it.
    void openFromSettings()
    {
        // Settings goes on the stack first, so popView from the login screen lands there and not
        // on the home screen.
        registry().switchCurView(screens::kSettings, 1);
        settle();
        open(screens::kSubscriberLogin);
    }
    // Types both fields and presses the login button, then returns without any answer delivered.
    // What is left on screen is either the waiting alert or the refusal of the input, and the
    // caller has to deal with it before the next tap on the form.
    void logIn(const std::string& name, const std::string& password)
    {
        SubscriberLoginC& login = screen33();
        // The form may open with the remembered login filled in, and typed text is added to what a
        // field holds. Without this, "vip" typed over a remembered "vip" would go out as "vipvip".
        login.userNameT->setText("");
        login.pwT->setText("");
        type(login.userNameT, name);
        type(login.pwT, password);
        // Gives the keyboard time to come up, so that the close button's hidden state is settled
        // before it is tested.
        host.step(0.5);
        // The keyboard covers the buttons: its close button puts it away first.
        if (!login.closeButton()->isHidden())
            host.tap(login.closeButton());
        host.tap(login.loginBtn);
        settle();
    }
    // 重新登录 on the settings screen, confirmed.
    void reloginFromSettings()
    {
        // Starting from the root lets this be called from the login screen as well as from home,
        // with the same stack below settings each time.
        registry().popToRootView();
        settle();
        registry().switchCurView(screens::kSettings, 1);
        settle();
        auto& settings = dynamic_cast<SystemSettingsController&>(*screen(screens::kSettings));
        ui::TableView& table = *settings.accountManagement()->uitable();
        // The row is scrolled into view first, since the tap needs a cell that is on screen.
        table.scrollToRowAtIndexPath({ 0, 2 }, ui::TableViewScrollPosition::None, false);
        settle();
        host.tap(table.cellForRowAtIndexPath({ 0, 2 }));
        host.pressAlertButton("确定");
        settle();
    }
    // The user name and password of each login request sent, in order.
    static std::vector<std::pair<std::string, std::string>> loginsSent()
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& request : sent(2936)) {
            // The payload is a 32-bit id, then three strings with a length in front: mobile
            // number, user name, password. The id and the number are read and dropped only to
            // bring the reader to the name, so the order of these calls is the layout itself.
            fnd::ByteReader r(request.payload.data(), request.payload.size());
            r.i32();
            r.str();
            std::string name = r.str();
            std::string password = r.str();
            out.emplace_back(name, password);
        }
        return out;
    }
};

TEST_F(SubscriberLogin, FieldsThatCannotBeSentAreRefusedAndNothingGoesOut)
{
    // The two lengths sit on either side of the limit: 63 characters go out unshortened, 64 are
    // refused, in the name and in the password alike.
    const std::string longest(63, 'n'), tooLong(64, 'n');
    struct Case {
        std::string name, password;
        bool sent;
    };
    const Case cases[] = {
        { "", "pw", false },     { "zhang", "", false },       { "", "", false },
        { tooLong, "pw", false }, { "zhang", tooLong, false }, { "a", "b", true },
        { longest, longest, true },
    };
    openFromSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.password);
        // Drops the requests of the case before, so the count of one below belongs to this login
        // alone.
        StubNet::reset();
        logIn(c.name, c.password);
        if (c.sent) {
            ASSERT_EQ(loginsSent().size(), 1u);
            EXPECT_EQ(loginsSent()[0], std::make_pair(c.name, c.password));
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_EQ(alerts()[0].message, SubscriberLoginC::kWaitingText);
            EXPECT_TRUE(alerts()[0].buttons.empty());
            EXPECT_EQ(engine().nLoginStatus, 0);
            // No answer comes in this test, so the waiting alert is put away by hand. Left up, it
            // would stand over the form in the next case and be counted among its alerts.
            screen33().waitingAlert()->dismissWithClickedButtonIndex(0, false);
        } else {
            EXPECT_TRUE(loginsSent().empty());
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_EQ(alerts()[0].title, "提示");
            EXPECT_EQ(alerts()[0].message, "输入格式不正确");
            host.pressAlertButton("确定");
        }
    }
}

TEST_F(SubscriberLogin, LoginRequestCarriesTheIdNumberNameAndPasswordExactly)
{
    // Four different bytes make the byte order visible: 0x01020304 has to come out as 04 03 02 01.
    engine().vaild_userid = 0x01020304;
    std::strcpy(engine().reg_mobilephone, "13900139000");
    openFromSettings();
    logIn("vip", "vip888");
    const auto requests = sent(2936);
    ASSERT_EQ(requests.size(), 1u);
    // Integers are little-endian and each string follows a 16-bit length: 4 bytes of id, 11 0 and
    // eleven digits, 3 0 and "vip", 6 0 and "vip888", 30 bytes together. Comparing the whole
    // payload also catches a terminator or padding added at the end.
    const Bytes expected { 0x04, 0x03, 0x02, 0x01, 11, 0,  '1', '3', '9', '0', '0', '1', '3', '9', '0', '0', '0',
                           3,    0,    'v',  'i',  'p', 6, 0, 'v', 'i', 'p', '8', '8', '8' };
    EXPECT_EQ(requests[0].payload, expected);
    // TearDown does not reset this field, so the test puts it back itself.
    engine().vaild_userid = 0;
}

TEST_F(SubscriberLogin, EachResultCodeShowsItsTextAndLeadsWhereItShould)
{
    struct Case {
        int code;
        const char* alert;  // null: none
        bool toRoot;
        bool credentialsKept;  // right after the answer
    };
    // Code 6 is the odd one: it leads home like a success, yet shows an alert and drops the
    // credentials at once. Code 1 stays on the form without a word. Code 10 leads home although
    // its answer carries no session, which loginAnswer adds only for 0, 6, 7 and 9. 12 and 255
    // share one text, and 255 is the largest result the single byte can hold.
    const Case cases[] = {
        { 0, nullptr, true, true },
        { 7, nullptr, true, true },
        { 9, nullptr, true, true },
        { 10, nullptr, true, true },
        { 6, "用户名或密码错误", true, false },
        { 1, nullptr, false, false },
        { 2, "密码或者id错误", false, false },
        { 3, "用户没有此权限", false, false },
        { 8, "帐户已经过期", false, false },
        { 12, "用户登录出错", false, false },
        { 255, "用户登录出错", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Emptied before each login, so finding it set afterwards shows that this very answer was
        // read, refusals included.
        engine().userpower.reset();
        openFromSettings();
        logIn("vip", "vip888");
        deliver(2936, loginAnswer(c.code));
        ASSERT_TRUE(engine().userpower);
        EXPECT_EQ(topId(), c.toRoot ? screens::kHome : screens::kSubscriberLogin);
        EXPECT_EQ(engine().reg_username[0] != 0, c.credentialsKept);
        const auto shown = alerts();
        if (!c.alert) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "提示");
            EXPECT_EQ(shown[0].message, c.alert);
            // The credentials go when the user has read why.
            std::strcpy(engine().reg_username, "left");
            host.pressAlertButton("确定");
            // The marker "left" shows whether the button itself clears the name. After code 2 it
            // is gone. After code 6 it survives, because there the credentials went with the
            // answer and the button has nothing more to clear.
            EXPECT_EQ(engine().reg_username[0] != 0, c.code == 6);
        }
        // Codes such as 0 leave "vip" here and code 6 leaves "left"; either would carry over into
        // the next case.
        std::memset(engine().reg_username, 0, sizeof engine().reg_username);
        registry().popToRootView();
        settle();
    }
}

TEST_F(SubscriberLogin, AnAnswerWhileTheScreenIsAwayChangesNothingThere)
{
    openFromSettings();
    logIn("vip", "vip888");
    screen33().waitingAlert()->dismissWithClickedButtonIndex(0, false);
    registry().popView(false);
    settle();
    // Code 2 would raise an alert if the login screen were showing, so silence here means the
    // answer was not acted on by a screen that has been left.
    deliver(2936, loginAnswer(2));
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(topId(), screens::kSettings);
}

TEST_F(SubscriberLogin, TimeOutChangesTheMessageClosesAndDropsTheLateAnswer)
{
    openFromSettings();
    logIn("vip", "vip888");
    ui::AlertView* waiting = screen33().waitingAlert();
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(screen33().spinner(), nullptr);
    EXPECT_TRUE(screen33().spinner()->isAnimating());

    // The steps close in on two moments. 29.9 s is still waiting and 30.1 s is timed out, so the
    // limit is 30 s. The changed message is still up 1.8 s later and gone after another 0.3 s, so
    // it stays for about 2 s.
    host.step(29.9);
    EXPECT_EQ(waiting->message(), SubscriberLoginC::kWaitingText);
    host.step(0.2);
    EXPECT_EQ(waiting->message(), SubscriberLoginC::kTimedOutText);
    EXPECT_EQ(engine().nLoginStatus, 1);
    EXPECT_EQ(screen33().spinner(), nullptr);
    host.step(1.8);
    EXPECT_EQ(alerts().size(), 1u);
    host.step(0.3);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(topId(), screens::kSubscriberLogin);

    // A full success with a session and rights is sent on purpose: were it accepted, the rights
    // object, the session id and the top screen would all change.
    deliver(2936, loginAnswer(0, 0x3FFF));
    EXPECT_FALSE(engine().userpower);
    EXPECT_EQ(engine().cur_sessionid, 0u);
    EXPECT_EQ(topId(), screens::kSubscriberLogin);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SubscriberLogin, AStaleTimerOfAnEarlierAttemptIsIgnored)
{
    openFromSettings();
    logIn("vip", "wrong");
    // The first attempt is answered at 20 s, so its 30 s timer is still pending when the second
    // one starts. The 10.5 s step below carries the clock past that timer, while the second
    // attempt is only some 10 s old. Another 20 s then brings the second to its own limit.
    host.step(20);
    deliver(2936, loginAnswer(2));
    host.pressAlertButton("确定");
    logIn("vip", "vip888");
    // 30 s after the first attempt: its timer fires and does nothing.
    host.step(10.5);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, SubscriberLoginC::kWaitingText);
    EXPECT_EQ(engine().nLoginStatus, 0);
    host.step(20);
    EXPECT_EQ(alerts()[0].message, SubscriberLoginC::kTimedOutText);
}

TEST_F(SubscriberLogin, ATimedOutAttemptStillLeavesWhenAnEarlierLoginHolds)
{
    openFromSettings();
    logIn("vip", "vip888");
    deliver(2936, loginAnswer(0, 1));
    open(screens::kSubscriberLogin);
    logIn("vip", "vip888");
    // Covers the 30 s limit and the 2 s the message stays. Unlike a time-out with no login behind
    // it, which stays on the form, this one goes home, because the first login was accepted.
    host.step(32.5);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(topId(), screens::kHome);
}

TEST_F(SubscriberLogin, PlaceholdersFollowTheTyping)
{
    openFromSettings();
    SubscriberLoginC& login = screen33();
    login.userNameT->setText("");
    host.tap(login.userNameT);
    EXPECT_FALSE(login.lNameBG->isHidden());
    host.typeText("a");
    EXPECT_TRUE(login.lNameBG->isHidden());
    host.typeText("b");
    // One character of "ab" is left, so the placeholder has to stay hidden; only the second
    // backspace empties the field. The clear button is checked separately because it empties the
    // field without a key press.
    host.pressKey(ui::Key::Backspace);
    EXPECT_TRUE(login.lNameBG->isHidden());
    host.pressKey(ui::Key::Backspace);
    EXPECT_FALSE(login.lNameBG->isHidden());
    host.typeText("c");
    login.userNameT->userTappedClearButton();
    EXPECT_FALSE(login.lNameBG->isHidden());
}

TEST_F(SubscriberLogin, RegistrationRowOpensThePageAndTheHotlineDials)
{
    openFromSettings();
    SubscriberLoginC& login = screen33();
    host.tap(login.telBtn);
    ASSERT_FALSE(host.openedURLs().empty());
    // Searching backwards from position 0 can match only at the start, so this tests that the link
    // begins with "tel:".
    EXPECT_EQ(host.openedURLs().back().rfind("tel:", 0), 0u);

    login.centerTV->scrollToRowAtIndexPath({ 2, 0 }, ui::TableViewScrollPosition::None, false);
    settle();
    host.tap(login.centerTV->cellForRowAtIndexPath({ 2, 0 }));
    settle();
    EXPECT_EQ(topId(), screens::kBrowser);
    auto& browser = dynamic_cast<BroPageController&>(*screen(screens::kBrowser));
    EXPECT_NE(browser.url().find("/market/register/from/213"), std::string::npos) << browser.url();
    EXPECT_EQ(browser.titleC->titleStr(), "注册");
}

TEST_F(SubscriberLogin, CloseButtonComesWithTheKeyboardAndPutsItAway)
{
    openFromSettings();
    SubscriberLoginC& login = screen33();
    ASSERT_TRUE(login.closeButton()->isHidden());
    host.tap(login.userNameT);
    host.step(0.5);
    EXPECT_FALSE(login.closeButton()->isHidden());
    EXPECT_TRUE(login.userNameT->isFirstResponder());
    host.tap(login.closeButton());
    host.step(0.5);
    EXPECT_TRUE(login.closeButton()->isHidden());
    EXPECT_FALSE(login.userNameT->isFirstResponder());
}

// ---- what user.plist keeps

// Each switch is on disk at its tap, before the screen is left: a kill that follows keeps it.
TEST_F(SubscriberLogin, SwitchesDecideWhatTheFileKeepsAtTheirTap)
{
    struct Case {
        bool save, autoLogin;
    };
    for (const Case& c : { Case { true, true }, Case { true, false }, Case { false, true }, Case { false, false } }) {
        SCOPED_TRACE(std::to_string(c.save) + std::to_string(c.autoLogin));
        // A case before may have left the switch off, and then the login would write no name and
        // the check of the file below would stop the test.
        engine().bSaveUserName = true;
        openFromSettings();
        logIn("vip", "vip888");
        deliver(2936, loginAnswer(0));
        ASSERT_EQ(userInfo().getString("Name"), "vip");
        open(screens::kSubscriberLogin);
        SubscriberLoginC& login = screen33();
        EXPECT_EQ(login.userNameT->text(), "vip");
        EXPECT_EQ(login.pwT->text(), "vip888");
        // Only a switch that differs is tapped, so the case with both on flips nothing and may
        // find the keys absent from the file.
        if (login.saveUserData->isOn() != c.save)
            host.tap(login.saveUserData);
        if (login.autoLogin->isOn() != c.autoLogin)
            host.tap(login.autoLogin);
        settle();
        EXPECT_EQ(engine().bAutoLogin, c.autoLogin);
        EXPECT_EQ(engine().bSaveUserName, c.save);
        const Value atTap = userInfo();
        // As the next start reads it: an absent key is on, as the switches are before any flip.
        EXPECT_EQ(atTap.getBool("SaveUserName", true), c.save) << "on disk at the tap";
        EXPECT_EQ(atTap.getBool("AutoLogin", true), c.autoLogin) << "on disk at the tap";
        EXPECT_EQ(atTap.has("Name"), c.save);
        registry().popView(false);
        settle();

        const Value info = userInfo();
        EXPECT_EQ(info.getBool("SaveUserName", true), c.save);
        EXPECT_EQ(info.getBool("AutoLogin", true), c.autoLogin);
        EXPECT_EQ(info.has("Name"), c.save);
        EXPECT_EQ(info.has("Pwd"), c.save);
        struct stat st {};
        ASSERT_EQ(::stat(userFile().c_str(), &st), 0);
        // The mask drops the file type bits. The file holds a login, so only its owner may read or
        // write it.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // Not remembered: the next showing is empty, and the next login writes nothing.
        open(screens::kSubscriberLogin);
        EXPECT_EQ(login.userNameT->text().empty(), !c.save);
        if (!c.save) {
            logIn("vip", "vip888");
            deliver(2936, loginAnswer(0));
            EXPECT_FALSE(userInfo().has("Pwd"));
        }
        registry().popToRootView();
        settle();
    }
}

// "记住用户名与密码" off takes the saved login off the disk at its tap; on again puts back what the
// file would hold had the switch stayed on, the password sealed: only a switch left off forgets it.
TEST_F(SubscriberLogin, RememberTurnedOffAndOnAgainKeepsTheSavedLogin)
{
    struct Case {
        const char* meanwhile;
        std::function<void()> act;  // with the switch off
        const char* name;           // saved once it is on again
        const char* password;
    };
    const auto relogin = [&] { reloginFromSettings(); };
    // Each action runs with the switch off, and the last two values are what the file must hold
    // once it is on again. An accepted login replaces the remembered one, a refused or nameless
    // one does not, and clearing the account leaves nothing to put back.
    const Case cases[] = {
        { "nothing", [] {}, "vip", "vip888" },
        { "the screen left and opened again", [&] { registry().popView(false); settle(); }, "vip", "vip888" },
        { "自动登录 off and on", [&] { host.tap(screen33().autoLogin); host.tap(screen33().autoLogin); }, "vip", "vip888" },
        { "a login", [&] { logIn("other", "other1"); deliver(2936, loginAnswer(0)); }, "other", "other1" },
        { "a login, then one refused",
          [&] {
              // An accepted login leads away from the form, so it is opened again before the
              // refused one is typed.
              logIn("other", "other1");
              deliver(2936, loginAnswer(0));
              if (topId() != screens::kSubscriberLogin)
                  open(screens::kSubscriberLogin);
              logIn("other", "wrong");
              deliver(2936, loginAnswer(2));
              host.pressAlertButton("确定");
          },
          "other", "other1" },
        { "a refused login", [&] { logIn("vip", "wrong"); deliver(2936, loginAnswer(2)); host.pressAlertButton("确定"); }, "vip", "vip888" },
        { "a nameless login", [&] { clearCredentialsOf(engine()); engine().requestUserL2Login(0, "", "", ""); deliver(2936, loginAnswer(10)); }, "vip", "vip888" },
        { "the account cleared (重新登录)", relogin, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        openFromSettings();
        logIn("vip", "vip888");
        deliver(2936, loginAnswer(0));
        const std::string sealed = userInfo().getString("Pwd");
        ASSERT_TRUE(AccountCipher::isSealed(sealed));
        open(screens::kSubscriberLogin);
        host.tap(screen33().saveUserData);
        ASSERT_FALSE(screen33().saveUserData->isOn());
        Value info = userInfo();
        EXPECT_FALSE(info.getBool("SaveUserName", true));
        EXPECT_FALSE(info.has("Name"));
        EXPECT_FALSE(info.has("Pwd"));

        c.act();
        if (topId() != screens::kSubscriberLogin)
            open(screens::kSubscriberLogin);
        EXPECT_EQ(userInfo().getString("Pwd"), "") << "nothing is written back while the switch is off";
        host.tap(screen33().saveUserData);
        ASSERT_TRUE(screen33().saveUserData->isOn());
        info = userInfo();
        EXPECT_TRUE(info.getBool("SaveUserName", false));
        EXPECT_EQ(info.getString("Name"), c.name);
        EXPECT_EQ(engine().savedSubscriberPassword(), c.password);
        // Only the cleared account has no password to look at. "vip888" was on disk before, so the
        // same sealed text must return, character for character. "other1" was entered while the
        // switch was off and has no earlier sealed form to compare with.
        if (*c.password) {
            EXPECT_TRUE(AccountCipher::isSealed(info.getString("Pwd")));
            if (std::string(c.password) == "vip888") {
                EXPECT_EQ(info.getString("Pwd"), sealed) << "put back as it was sealed";
            }
        }
        // The raw bytes are searched, not just the "Pwd" key, so a clear password under any other
        // key would be found too.
        const std::string bytes = testing_support::readFile(userFile());
        EXPECT_EQ(bytes.find("vip888"), std::string::npos);
        EXPECT_EQ(bytes.find("other1"), std::string::npos);
        // Shown again as remembered.
        registry().popToRootView();
        settle();
        open(screens::kSubscriberLogin);
        EXPECT_EQ(screen33().userNameT->text(), c.name);
        EXPECT_EQ(screen33().pwT->text(), c.password);
        registry().popToRootView();
        settle();
        clearCredentialsOf(engine());
    }
}

// Something that is no plain file takes user.plist's place while qel runs, and a switch is
// flipped: the change is tried, said in the alert that names what is there, and tried again on
// the schedule; once the thing is moved away the retry writes the switch with every key qel held
// (the name, the sealed password, the device id), so the next start still logs in by itself.
TEST_F(SubscriberLogin, ASwitchFlippedWhileUserPlistsPlaceIsHeldIsSavedWithAllOnceFree)
{
    enum class Thing { Fifo, Socket, Folder };
    enum Flip { Remember, AutoLogin };
    struct Case {
        const char* name;
        Thing thing;
        // Holds just the file type bits, from which the expected error and the Chinese name in the
        // alert are worked out.
        mode_t mode;
        std::vector<Flip> flips;
        bool remember, autoLogin;
    };
    const Case cases[] = {
        { "a FIFO, 自动登录 off", Thing::Fifo, S_IFIFO, { AutoLogin }, true, false },
        { "a socket, 记住用户名与密码 off", Thing::Socket, S_IFSOCK, { Remember }, false, true },
        { "a folder, 自动登录 off and on again", Thing::Folder, S_IFDIR, { AutoLogin, AutoLogin }, true, true },
        { "a FIFO, 记住用户名与密码 off and on again", Thing::Fifo, S_IFIFO, { Remember, Remember }, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFromSettings();
        logIn("vip", "vip888");
        deliver(2936, loginAnswer(0));
        // Asked for before the file is read, because that reading becomes the base of the expected
        // file and has to contain this id.
        const std::string device = engine().setDeviceID();
        const Value before = userInfo();
        ASSERT_EQ(before.getString("DeviceID"), device);
        ASSERT_TRUE(AccountCipher::isSealed(before.getString("Pwd")));

        const std::string path = userFile();
        // mkfifo, bind and the folder's creation all need the path to be free, so the plain file
        // goes first. What the retry writes later can therefore come only from memory.
        std::filesystem::remove(path);
        switch (c.thing) {
        case Thing::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Thing::Socket: ASSERT_TRUE(testing_support::bindSocketFile(path)) << path; break;
        case Thing::Folder: ASSERT_TRUE(std::filesystem::create_directory(path)); break;
        }
        // Holds back what is written to stderr until GetCapturedStderr below. Googletest allows
        // one capture at a time, so each pass has to end its own before the next begins.
        testing::internal::CaptureStderr();
        open(screens::kSubscriberLogin);
        EXPECT_EQ(screen33().userNameT->text(), "vip") << "what qel holds is shown";
        // Two flips of one switch end where they began, but the file must still count as unsaved,
        // since the attempts to write it failed.
        for (Flip flip : c.flips) {
            host.tap(flip == Remember ? screen33().saveUserData : screen33().autoLogin);
            settle();
        }
        EXPECT_EQ(engine().bSaveUserName, c.remember);
        EXPECT_EQ(engine().bAutoLogin, c.autoLogin);
        ASSERT_EQ(engine().unsavedFiles().size(), 1u) << "tried, and failed";
        EXPECT_EQ(engine().unsavedFiles()[0].path, path);
        EXPECT_EQ(engine().unsavedFiles()[0].error, fnd::notPlainFileError(c.mode));
        EXPECT_EQ(engine().setDeviceID(), device) << "the device id qel holds, not a new one";
        host.step(0.1);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].title, DataEngine::kUnsavedAlertTitle);
        EXPECT_EQ(alerts()[0].message, std::string("数据无法保存：“user.plist”的位置上是") + fnd::notPlainName(c.mode).chinese
                                           + "，不是普通文件，程序不会覆盖它。请将其移走。系统将稍后自动重试。");
        host.pressAlertButton("确定");

        // This removes a FIFO, a socket or an empty folder alike. Stepping by the first retry
        // delay then lets the scheduled save find the place free.
        std::filesystem::remove(path);
        host.step(DataEngine::kFirstSaveRetry);
        EXPECT_FALSE(engine().hasUnsavedUserData()) << "written at its retry";
        // The whole dictionary is compared, so a lost key fails as surely as a wrong one. With
        // remembering turned off, the name and password must be gone while the device id and the
        // other keys stay as they were.
        Value expected = before;
        expected.set("SaveUserName", Value(c.remember));
        expected.set("AutoLogin", Value(c.autoLogin));
        if (!c.remember) {
            expected.remove("Name");
            expected.remove("Pwd");
        }
        EXPECT_TRUE(userInfo() == expected) << testing_support::readFile(path);
        testing::internal::GetCapturedStderr();

        // The next start reads the file as this one left it (the saved accounts kept as they are).
        {
            const auto accounts = TradeUserData::Instance().MobileAccountArray;
            const DataEngine next;
            TradeUserData::Instance().MobileAccountArray = accounts;
            // The credentials are loaded at start only when both switches are on. In the first
            // case the file still holds the login, but with automatic login off both buffers stay
            // empty.
            EXPECT_STREQ(next.reg_username, c.remember && c.autoLogin ? "vip" : "");
            EXPECT_STREQ(next.reg_userpws, c.remember && c.autoLogin ? "vip888" : "");
            EXPECT_FALSE(next.bAnnouncement) << "its device id kept";
        }
        registry().popToRootView();
        settle();
        clearCredentialsOf(engine());
        // The second case ends with remembering off; carried over, it would keep the next case's
        // login out of the file.
        engine().bSaveUserName = engine().bAutoLogin = true;
    }
}

// The engine keeps the typed password in its stored credentials (the silent login needs them),
// and nowhere else past its sealing: not once the file holds it sealed, not after 重新登录 while
// it still waited for a disk with room, and never for a login made while 记住用户名与密码 is off,
// which writes nothing. The password is short, so any text copy of it lies in the engine's own
// bytes; those are searched, the stored credentials left out.
TEST_F(SubscriberLogin, NoClearPasswordStaysInTheEngineOnceSealedOrForgotten)
{
    static const std::string kPassword = "vip888";
    // Counts the places in the engine object's own bytes where the password starts, moving on one
    // byte after each match. A match starting inside the name or password buffer is not counted.
    // The password is static, so the lambda needs no capture, and it lies outside the range
    // searched.
    const auto copiesInEngine = [] {
        const DataEngine& e = engine();
        const auto* begin = reinterpret_cast<const char*>(&e);
        const auto* end = begin + sizeof(DataEngine);
        int found = 0;
        for (const char* at = begin; (at = std::search(at, end, kPassword.begin(), kPassword.end())) != end; ++at) {
            const bool stored = (at >= e.reg_userpws && at < e.reg_userpws + sizeof e.reg_userpws)
                || (at >= e.reg_username && at < e.reg_username + sizeof e.reg_username);
            found += !stored;
        }
        return found;
    };
    const auto sealedOnDisk = [this] { return AccountCipher::isSealed(userInfo().getString("Pwd")); };

    // Sealed and written.
    openFromSettings();
    logIn("vip", kPassword);
    deliver(2936, loginAnswer(0));
    ASSERT_TRUE(sealedOnDisk());
    EXPECT_EQ(copiesInEngine(), 0) << "once sealed";
    reloginFromSettings();
    EXPECT_EQ(copiesInEngine(), 0);

    // Waiting to be sealed while the disk is full, then 重新登录: wiped there.
    {
        // Writes fail with "no space left" for as long as this object lives, so the closing brace
        // of the block is what makes the disk usable again.
        fnd::WritesFailForTests full(ENOSPC);
        testing::internal::CaptureStderr();
        open(screens::kSubscriberLogin);
        logIn("vip", kPassword);
        deliver(2936, loginAnswer(0));
        EXPECT_TRUE(engine().hasUnsavedUserData());
        EXPECT_GT(copiesInEngine(), 0) << "needed until a write seals it";
        // Alerts left from the login and the failed save would be in the way of the taps and of
        // the confirmation that follows.
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        reloginFromSettings();
        EXPECT_EQ(copiesInEngine(), 0) << "after 重新登录";
        testing::internal::GetCapturedStderr();
    }
    // Writes work again by now, and the pending save gets a minute to run. It has to write the
    // cleared account, not the password that was waiting when the disk was full.
    host.step(60);
    host.pressAlertButton("确定");
    EXPECT_EQ(userInfo().getString("Pwd"), "");
    EXPECT_EQ(copiesInEngine(), 0);

    // A login with 记住用户名与密码 off writes no password, so none is copied for it; on again,
    // the login's password is written sealed from the stored credentials.
    open(screens::kSubscriberLogin);
    host.tap(screen33().saveUserData);
    ASSERT_FALSE(screen33().saveUserData->isOn());
    logIn("vip", kPassword);
    deliver(2936, loginAnswer(0));
    EXPECT_FALSE(userInfo().has("Pwd"));
    EXPECT_EQ(copiesInEngine(), 0) << "with the switch off";
    open(screens::kSubscriberLogin);
    host.tap(screen33().saveUserData);
    ASSERT_TRUE(screen33().saveUserData->isOn());
    EXPECT_TRUE(sealedOnDisk());
    EXPECT_EQ(engine().savedSubscriberPassword(), kPassword);
    EXPECT_EQ(copiesInEngine(), 0) << "once the switch on wrote it sealed";
}

TEST_F(SubscriberLogin, SavedPasswordIsSealedAndAnOlderDesValueIsRewrittenOnce)
{
    Value info = Value::makeDictionary();
    info.set("Name", "vip");
    // Puts the older form in the file by hand, under the engine's own key, as a file from before
    // sealing would hold it.
    info.set("Pwd", SavedPassword::encode("vip888", engine().strPwdKey));
    fnd::plist::writeFile(userFile(), info);

    // Reading has a side effect: an older value is written back sealed. The second read below must
    // leave the sealed text exactly as it is, which shows that the rewriting happens once.
    EXPECT_EQ(engine().savedSubscriberPassword(), "vip888");
    const std::string sealed = userInfo().getString("Pwd");
    EXPECT_TRUE(AccountCipher::isSealed(sealed)) << sealed;
    EXPECT_EQ(sealed.find("vip888"), std::string::npos);
    EXPECT_EQ(engine().savedSubscriberPassword(), "vip888");
    EXPECT_EQ(userInfo().getString("Pwd"), sealed);

    // What a login writes is the sealed form too, and it opens to what was typed.
    openFromSettings();
    logIn("vip", "other1");
    deliver(2936, loginAnswer(0));
    EXPECT_TRUE(AccountCipher::isSealed(userInfo().getString("Pwd")));
    EXPECT_EQ(engine().savedSubscriberPassword(), "other1");

    // A damaged value gives no password rather than a wrong one.
    info = userInfo();
    std::string damaged = info.getString("Pwd");
    // The last character becomes '1' if it was '0' and '0' otherwise, so it is sure to change
    // while the length stays the same.
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    info.set("Pwd", damaged);
    fnd::plist::writeFile(userFile(), info);
    EXPECT_EQ(engine().savedSubscriberPassword(), "");
}

TEST_F(SubscriberLogin, RendersTheFormAndTheWaitingSpinner)
{
    openFromSettings();
    const std::string form = testing::TempDir() + "subscriber-login.png";
    // Only the success of the rendering is checked, not the pixels. The image stays in the
    // temporary folder, and its path is printed so that it can be looked at.
    ASSERT_TRUE(host.renderPNG(form, 2));
    std::printf("rendered %s\n", form.c_str());
    logIn("vip", "vip888");
    host.step(0.3);
    const std::string waiting = testing::TempDir() + "subscriber-login-waiting.png";
    ASSERT_TRUE(host.renderPNG(waiting, 2));
    std::printf("rendered %s\n", waiting.c_str());
    EXPECT_TRUE(screen33().spinner()->isAnimating());
    // The placeholder may be hidden only while the field has text; hidden over an empty field, it
    // would leave the form without its hint.
    EXPECT_FALSE(screen33().lNameBG->isHidden() && screen33().userNameT->text().empty());
}

} // namespace
