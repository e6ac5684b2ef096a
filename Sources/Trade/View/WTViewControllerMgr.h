#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/Weak.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ui {
class AlertView;
class NavigationController;
class ViewController;
}

class TradeAccounts;
class TradeNavigator;
class TradeNotices;

// What a caller hands over with a screen id or command: nothing, a number (kinds, list types)
// or a text (codes).
using WTUserInfo = std::variant<std::monostate, int, std::string>;

// The trade screen registry and navigator. It creates the 80 trade screens once, keeps them by
// screen id for the life of the process, and moves between them on the application's one
// navigation stack: a screen id (0 to 79) pushes that screen; a navigation command (100 and
// up) pops to the root, rebuilds the stack after a short one-shot timer (so that a caller can
// close its own alert and return first), or logs the user out after the inactivity time-out.
// It is the trade engine's screen registry (engineEntry).
class WTViewControllerMgr {
public:
    static constexpr int kScreenCount = wtscreens::kScreenCount;
    static constexpr int kNewAccountLoginScreen = wtscreens::kTradeLogin;
    enum Command {
        kRoot = 100, kAccountListBack = 200, kMainMenu = 300, kHoldTable = 400, kAccountList = 500,
        kBargainTableH = 600, kPassword = 700, kMarketHome = 800, kTransferMenu = 900, kAccountMenu = 1000,
        kFundMenu = 1100, kMobileLogin = 1200, kIFundMenu = 1300, kAllInitVerifed = 1400,
        kAllMobileVerifed = 1500, kAllMobileLogin = 1600, kChangePass = 1700, kJumpCPass = 1800,
        kTimeOut = WTScreenRegistry::kTimeOut,
    };
    static constexpr const char* kTimeOutTitle = "提示信息";
    static constexpr const char* kTimeOutMessage = "  超时保护，已自动退出委托。";
    static constexpr const char* kTimeOutButton = "返回";
    // Seconds the notice stands in front, uncovered, before it closes by itself; the stack returns
    // to its root this long after the notice was given.
    static constexpr double kTimeOutShown = 2.0;

    // The first call creates every trade screen, in screen-id order.
    static WTViewControllerMgr& Instance();
    static bool exists();
    // Drops the registry and its screens (tests; the end of the program).
    static void releaseInstance();
    // Tests of the navigation itself: a registry created from now on holds only placeholders.
    static void setPlaceholdersOnly(bool only);
    ~WTViewControllerMgr();
    WTViewControllerMgr(const WTViewControllerMgr&) = delete;
    WTViewControllerMgr& operator=(const WTViewControllerMgr&) = delete;

    void switchCurView(int value, const WTUserInfo& userInfo = {});
    // Screen 62 with the presets given (the intention quote's actions).
    void switchCurView(int unused, const std::optional<std::string>& securitiesCode, const std::optional<std::string>& seatCode,
                       const std::optional<std::string>& promiseCode, const std::optional<std::string>& type,
                       const std::optional<std::string>& type2);
    // Screen 64, filtered by code and kind code.
    void switchCurView(int unused, const std::optional<std::string>& code, const std::optional<std::string>& codetype);
    // Screen 60 for an order kind; with a quote's code, seat and agreement number the two
    // screens that led to it leave the stack.
    void switchCurView(int unused, std::optional<int> type, const std::optional<std::string>& securities,
                       const std::optional<std::string>& seat, const std::optional<std::string>& promise);

    // Position = screen id.
    const std::vector<ui::ViewController*>& view_array() const { return m_view_array; }
    ui::ViewController* CatchUIViewControl(int index) const;
    // The screen's class, "" outside 0 to 79.
    static std::string_view screenClassName(int screen);
    // The screen id of a trade controller, -1 for any other.
    int screenIdOf(const ui::ViewController* controller) const;

    // The time-out alert while it is shown.
    ui::AlertView* timeOutAlert() const { return m_message.get(); }
    size_t pendingCommands() const;

    // The trade engine's way in (the time-out's command kTimeOut): creates the registry when
    // first used. The user info of kTimeOut, when given, is the notice shown instead of the
    // time-out's.
    static WTScreenRegistry& engineEntry();
    // The market screens' way in (trade screens, session), to the trade engine's saved accounts
    // and servers, and to the trade notices; the application delegate installs them.
    static TradeNavigator& marketEntry();
    static TradeAccounts& marketAccounts();
    static TradeNotices& marketNotices();

private:
    WTViewControllerMgr();

    ui::NavigationController* navigation() const;
    void push(ui::ViewController* controller);
    // Leaves the bottom `keep` controllers (with those of `extra` above them), then pushes target,
    // as one transition.
    void rebuild(const char* command, size_t keep, std::vector<ui::ViewController*> extra, ui::ViewController* target);
    void schedule(int command);
    // The bar takes no taps while a rebuild is due: a back tapped then would, once the rebuild
    // has shown its target, go one screen past the road it makes.
    void holdBar(bool held);
    void perform(int command);
    void performHoldTable();
    void performJumpCPass();
    void showTimeOut(const char* message);
    void performProtector();

    std::vector<std::unique_ptr<ui::ViewController>> m_screens;
    std::vector<ui::ViewController*> m_view_array;
    ui::Weak<ui::AlertView> m_message;
    char gcode[20] {};
    std::vector<base::TimerHandle> m_pending;
    int m_rebuildsDue { 0 };
    ui::Weak<ui::NavigationController> m_heldStack;
};
