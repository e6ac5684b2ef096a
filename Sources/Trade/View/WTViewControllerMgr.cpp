/*
 * Builds one controller per trade screen id when the manager is first asked for, owns them until
 * it is released, and moves them on and off the navigation stack. switchCurView takes either a
 * screen id, whose controller is pushed at once, or a command, which pops the stack, shows the
 * time-out notice or waits on a timer before the stack is rebuilt. The stack is handed plain
 * pointers, so the destructor takes the manager's screens off it before they die. As an id has a
 * single instance, push and rebuild both refuse to put a controller on the stack twice.
 */
#include "Trade/View/WTViewControllerMgr.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/AccountList.h"
#include "Trade/View/BankForms.h"
#include "Trade/View/BargainTableController.h"
#include "Trade/View/BargainTableHController.h"
#include "Trade/View/CancelTableController.h"
#include "Trade/View/CapitalTableController.h"
#include "Trade/View/CCVerifed.h"
#include "Trade/View/CheckingTableController.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/DTradeLogin.h"
#include "Trade/View/DepartTable.h"
#include "Trade/View/EntrustBuy.h"
#include "Trade/View/EntrustSell.h"
#include "Trade/View/EntrustSellJump.h"
#include "Trade/View/EntrustTableController.h"
#include "Trade/View/FundBargainTableController.h"
#include "Trade/View/FundCancelTableController.h"
#include "Trade/View/FundCompanyTable.h"
#include "Trade/View/FundDividend.h"
#include "Trade/View/FundEntrust.h"
#include "Trade/View/FundEntrustTableController.h"
#include "Trade/View/FundHoldingTableController.h"
#include "Trade/View/FundMarketController.h"
#include "Trade/View/FundMessageTableController.h"
#include "Trade/View/FundOpenForm.h"
#include "Trade/View/FundOpenTableController.h"
#include "Trade/View/FundTransfer.h"
#include "Trade/View/FundsAccount.h"
#include "Trade/View/FundsCollecting.h"
#include "Trade/View/FundsFlitting.h"
#include "Trade/View/FundsInquiry.h"
#include "Trade/View/HistoryFundsInquiry.h"
#include "Trade/View/HistoryBargainTableHController.h"
#include "Trade/View/HoldingTableController.h"
#include "Trade/View/IFundEntrust.h"
#include "Trade/View/InitVerifed.h"
#include "Trade/View/LuckyTableController.h"
#include "Trade/View/MarketInquiryController.h"
#include "Trade/View/MarketInquirySubController.h"
#include "Trade/View/MineQSList.h"
#include "Trade/View/MobileLogin.h"
#include "Trade/View/MobileVerifed.h"
#include "Trade/View/PasswordForms.h"
#include "Trade/View/ProtectorForm.h"
#include "Trade/View/QJLCController.h"
#include "Trade/View/QJVerifed.h"
#include "Trade/View/RegionTable.h"
#include "Trade/View/RemoveAccount.h"
#include "Trade/View/ServiceInfo.h"
#include "Trade/View/SynchCodes.h"
#include "Trade/View/TradeLogin.h"
#include "Trade/View/TradeMenu.h"
#include "Trade/View/TradeOutsideScreen.h"
#include "Trade/View/TradeQueryTable.h"
#include "Trade/View/TradeSubMenus.h"
#include "Trade/View/TransferEntrust.h"
#include "Trade/View/TransferInquiry.h"
#include "Trade/View/TransferQuery.h"
#include "Trade/View/Warrant.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTPlaceholderController.h"
#include "Trade/View/WTScreenSetters.h"
#include "Trade/View/WTShell.h"
#include "UI/AlertView.h"
#include "UI/NavigationController.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Maker = std::unique_ptr<ui::ViewController> (*)();

// The plain initializer of a screen class, as a maker: { "TradeMenu", &make<TradeMenu> }.
template <class Screen>
std::unique_ptr<ui::ViewController> make()
{
    return std::make_unique<Screen>();
}

// One row per screen id. A screen whose class is not built yet has no maker and gets a
// placeholder; the change that builds the class puts its maker here.
struct ScreenClass {
    std::string_view name;
    Maker make { nullptr };
    // Built on neither trade base: no visibility flag, no resign-active rule.
    bool plain { false };
};

// A row's position, counted from zero, is its screen id: TransferEntrust is the 61st row and so id
// 60. Inserting or moving a row renumbers those behind it, and the wtscreens constants, which
// index the controllers built from this table, must follow. The size is fixed at kScreenCount: a
// surplus row does not compile, while a lacking one leaves an entry with an empty name and no
// maker.
const std::array<ScreenClass, WTViewControllerMgr::kScreenCount> kScreenClasses = { {
    { "TradeMenu", &make<TradeMenu> }, { "FundMenu", &make<FundMenu> }, { "IFundMenu", &make<IFundMenu> }, { "TransferMenu", &make<TransferMenu> }, { "TradeLogin", &make<TradeLogin> },
    { "MobileVerifed", &make<MobileVerifed> }, { "MobileLogin", &make<MobileLogin> }, { "BargainForm", &make<BargainForm> }, { "IFundAtone", &make<IFundAtone> }, { "FundBargainForm", &make<FundBargainForm> },
    { "FundAtone", &make<FundAtone> }, { "AccountList", &make<AccountList> }, { "RegionTable", &make<RegionTable> }, { "DepartTable", &make<DepartTable> }, { "CapitalTableController", &make<CapitalTableController> },
    { "CancelTableController", &make<CancelTableController> }, { "EntrustTableController", &make<EntrustTableController> }, { "BargainTableController", &make<BargainTableController> },
    { "BargainTableHController", &make<BargainTableHController> }, { "HoldingTableController", &make<HoldingTableController> }, { "TransferTableController", &make<TransferTableController> },
    { "EntrustBuy", &make<EntrustBuy> }, { "EntrustSell", &make<EntrustSell> }, { "LuckyForm", &make<LuckyForm> }, { "LuckyTableController", &make<LuckyTableController> }, { "FundEntrustRG", &make<FundEntrustRG> },
    { "FundEntrustSG", &make<FundEntrustSG> }, { "IFundEntrustRG", &make<IFundEntrustRG> }, { "IFundEntrustSG", &make<IFundEntrustSG> }, { "FundCancelTableController", &make<FundCancelTableController> },
    { "FundEntrustTableController", &make<FundEntrustTableController> }, { "FundBargainTableController", &make<FundBargainTableController> }, { "FundHoldingTableController", &make<FundHoldingTableController> },
    { "FundOpenTableController", &make<FundOpenTableController> }, { "FundCompanyTable", &make<FundCompanyTable> }, { "FundOpenForm", &make<FundOpenForm> }, { "TransferB2T", &make<TransferB2T> },
    { "TransferT2B", &make<TransferT2B> }, { "RemoveAccount", &make<RemoveAccount> }, { "DTradeLogin", &make<DTradeLogin> }, { "ProtectorForm", &make<ProtectorForm> }, { "ServiceInfo", &make<ServiceInfo> },
    { "SynchCodes", &make<SynchCodes> }, { "EntrustSellJump", &make<EntrustSellJump> }, { "InitVerifed", &make<InitVerifed> }, { "TransferBank", &make<TransferBank> }, { "TradeOutsideScreen", &make<TradeOutsideScreen> },
    { "MineQSList", &make<MineQSList> }, { "FundEntrustForm", &make<FundEntrustForm> }, { "CheckingForm", &make<CheckingForm> }, { "CheckingTableController", &make<CheckingTableController> }, { "Warrant", &make<Warrant> },
    { "AccountPass", &make<AccountPass> }, { "HistoryBargainForm", &make<HistoryBargainForm> }, { "HistoryBargainTableHController", &make<HistoryBargainTableHController> },
    { "FundMessageTableController", &make<FundMessageTableController> }, { "FundDividend", &make<FundDividend> }, { "FundTransfer", &make<FundTransfer> }, { "BankBalance", &make<BankBalance> },
    { "StockTransfer", &make<StockTransfer> }, { "TransferEntrust", &make<TransferEntrust> }, { "MarketInquiryController", &make<MarketInquiryController> }, { "MarketInquiryMenu", &make<MarketInquiryMenu> },
    { "TransferInquiry", &make<TransferInquiry> }, { "MarketInquirySubController", &make<MarketInquirySubController> }, { "QJVerifed", &make<QJVerifed>, true }, { "QJFundMenu", &make<QJFundMenu> },
    { "QJLCController", &make<QJLCController> }, { "FundMarketController", &make<FundMarketController> }, { "ChangePassword", &make<ChangePassword> }, { "FundsPass", &make<FundsPass> }, { "CCVerifed", &make<CCVerifed> },
    { "FundsCollecting", &make<FundsCollecting> }, { "FundsFlitting", &make<FundsFlitting> }, { "FundsInquiry", &make<FundsInquiry> },
    { "FundsForm", &make<FundsForm> }, { "HistoryFundsInquiry", &make<HistoryFundsInquiry> },
    { "FundsAccount", &make<FundsAccount> }, { "HistoryMenu", &make<HistoryMenu>, true }, { "Other", &make<Other>, true },
} };

constexpr int kTargetMarketHome = -1;
constexpr int kAllButTop = -1;

// The stack rebuilds of the delayed commands: the bottom controllers that stay, then the target.
struct Rebuild {
    int command;
    // Serves only as the name in the log lines that rebuild writes.
    const char* callback;
    int keep;
    // An index into m_view_array, or kTargetMarketHome for a controller the manager does not own
    // and asks of WTShell when the command runs.
    int target;
};

using M = WTViewControllerMgr;
// With `keep` 2, kTransferMenu turns a stack of A, B, C, D into A, B, TransferMenu; with `keep` 0
// the target becomes the whole stack. Read the target from the row, not from the command's name:
// kMobileLogin leads to the account list, while kAllMobileLogin leads to the mobile login.
constexpr Rebuild kRebuilds[] = {
    { M::kMainMenu, "performDismiss", 1, wtscreens::kTradeMenu },
    { M::kHoldTable, "performHoldTable", 2, wtscreens::kEntrustSellJump },
    { M::kAccountList, "performAccountList", 1, wtscreens::kAccountList },
    { M::kBargainTableH, "performBargainTableH", kAllButTop, wtscreens::kBargainTableH },
    { M::kPassword, "performPassword", 0, wtscreens::kMobileVerifed },
    { M::kMarketHome, "performMainmenu", 0, kTargetMarketHome },
    { M::kTransferMenu, "performTransfermenu", 2, wtscreens::kTransferMenu },
    { M::kAccountMenu, "performAccountmenu", 1, wtscreens::kAccountList },
    { M::kFundMenu, "performFundmenu", 2, wtscreens::kFundMenu },
    { M::kMobileLogin, "performMobilelogin", 1, wtscreens::kAccountList },
    { M::kIFundMenu, "performIFundMenu", 3, wtscreens::kIFundMenu },
    { M::kAllInitVerifed, "performAllInitverifed", 1, wtscreens::kInitVerifed },
    { M::kAllMobileVerifed, "performAllMobileverifed", 1, wtscreens::kMobileVerifed },
    { M::kAllMobileLogin, "performAllMobilelogin", 1, wtscreens::kMobileLogin },
    { M::kChangePass, "performChangePass", 2, wtscreens::kChangePassword },
};

// Null for a command without a row, which perform takes as nothing to do.
const Rebuild* rebuildOf(int command)
{
    for (const Rebuild& rebuild : kRebuilds)
        if (rebuild.command == command)
            return &rebuild;
    return nullptr;
}

bool isDelayedCommand(int value)
{
    // Whole hundreds from 300 to 1800, both ends included: 400 passes, 450 and 1900 do not. 200
    // stays outside because the way back to the account list runs at once.
    return value >= 300 && value <= 1800 && value % 100 == 0;
}

WTScreenSetters* settersOf(ui::ViewController* controller)
{
    // Null when the controller does not implement WTScreenSetters. The callers use the result
    // without a test, so what stands at the ids they name, a placeholder included, has to
    // implement it.
    return dynamic_cast<WTScreenSetters*>(controller);
}

// Lets the trade engine switch screens through the WTScreenRegistry interface. It holds no manager
// pointer but asks Instance() on each call, so it stays usable when the manager is released and
// built again.
class EngineEntry final : public WTScreenRegistry {
public:
    void switchCurView(int screen, void* userInfo) override
    {
        // For kTimeOut `userInfo` must point to a zero-terminated string, which is copied here;
        // without it showTimeOut falls back on kTimeOutMessage. For other values `userInfo` is
        // ignored.
        if (screen == WTViewControllerMgr::kTimeOut && userInfo)
            WTViewControllerMgr::Instance().switchCurView(screen, std::string(static_cast<const char*>(userInfo)));
        else
            WTViewControllerMgr::Instance().switchCurView(screen);
    }
};

// A notice that closes by itself once it has stood in front, uncovered, for its whole span: an
// alert shown over it stops the count, and the span starts again when it is back in front, so
// it is never closed a moment after the user could first read it.
class TimedNotice final : public ui::AlertView {
public:
    TimedNotice(std::string title, std::string message, std::string button, double span)
        : ui::AlertView(std::move(title), std::move(message), nullptr, std::move(button)), m_span(span)
    {
    }
    // The window hides a modal while another stands over it.
    void setHidden(bool hidden) override
    {
        // The base class goes first, because look() reads the state that this call changes.
        ui::AlertView::setHidden(hidden);
        look();
    }
    void didMoveToWindow() override
    {
        ui::AlertView::didMoveToWindow();
        look();
    }

private:
    // Compares the notice's present state with the last one seen and starts or stops the count on
    // a change. Both overrides end here, so it does not matter which of them reports the change.
    void look()
    {
        const bool front = window() && !isHidden() && isVisible();
        // Without this return, a second call while the notice is in front would start the span
        // afresh and put off the closing.
        if (front == m_front)
            return;
        m_front = front;
        if (!front) {
            m_close.invalidate();
            return;
        }
        // Each return to the front counts the full m_span: with a span of 3 seconds, a notice
        // covered after 2 still gets 3 more once it is uncovered. The callback uses `this`, so the
        // handle is kept as a member.
        m_close = base::RunLoop::main().scheduleTimer(m_span, false,
                                                      [this](base::Timer&) { dismissWithClickedButtonIndex(0, false); });
    }

    double m_span;
    bool m_front { false };
    base::TimerHandle m_close;
};

// Read only while the manager is being constructed, so it has to be set before the first
// Instance() call; a later change waits for the next manager.
bool placeholdersOnly = false;

std::unique_ptr<WTViewControllerMgr>& managerSlot()
{
    // A static inside a function, so the slot exists from its first use, whatever the order in
    // which other globals are initialized.
    static std::unique_ptr<WTViewControllerMgr> instance;
    return instance;
}

} // namespace

WTViewControllerMgr& WTViewControllerMgr::Instance()
{
    std::unique_ptr<WTViewControllerMgr>& slot = managerSlot();
    // The slot is filled only after the constructor has returned, so a screen's constructor must
    // not call Instance(): it would find the slot still empty and start building a second manager.
    // exists() can be asked without creating one.
    if (!slot)
        slot.reset(new WTViewControllerMgr());
    return *slot;
}

bool WTViewControllerMgr::exists()
{
    return managerSlot() != nullptr;
}

void WTViewControllerMgr::releaseInstance()
{
    // reset() empties the slot before it deletes the manager, so exists() is already false while
    // the destructor runs. References and screen pointers obtained earlier are dead afterwards.
    managerSlot().reset();
}

void WTViewControllerMgr::setPlaceholdersOnly(bool only)
{
    placeholdersOnly = only;
}

WTScreenRegistry& WTViewControllerMgr::engineEntry()
{
    // Static, so the pointer given to the trade engine stays good after the manager is gone. A
    // switch asked for after that builds a new manager.
    static EngineEntry entry;
    return entry;
}

WTViewControllerMgr::WTViewControllerMgr()
{
    m_screens.reserve(kScreenCount);
    // The loop runs in id order and appends one screen per pass, so m_view_array[id] is the screen
    // of that id. m_screens owns the controllers, and m_view_array holds plain pointers to the
    // same objects for lookup.
    for (int id = 0; id < kScreenCount; ++id) {
        const ScreenClass& screen = kScreenClasses[size_t(id)];
        if (screen.make && !placeholdersOnly)
            m_screens.push_back(screen.make());
        else if (screen.plain)
            m_screens.push_back(WTPlaceholderController::makePlain(id, std::string(screen.name)));
        else
            m_screens.push_back(std::make_unique<WTPlaceholderController>(id, std::string(screen.name)));
        m_view_array.push_back(m_screens.back().get());
    }
    TradeDataEngine::Instance().screenRegistry = &engineEntry();
}

WTViewControllerMgr::~WTViewControllerMgr()
{
    // The timer callbacks capture `this`, so their handles are dropped before the rest is taken
    // apart.
    m_pending.clear();
    // A pending rebuild would have let go of the bar when its timer fired; as that no longer
    // happens, the bar is released here.
    holdBar(false);
    if (ui::AlertView* alert = m_message.get())
        alert->dismissWithClickedButtonIndex(0, false);
    // The screens are destroyed right after this body, so they must leave the stack now.
    // Controllers with id -1 belong to others and stay in their order: home, TradeMenu, quote
    // becomes home, quote. A stack without trade screens is not touched.
    if (ui::NavigationController* stack = navigation()) {
        std::vector<ui::ViewController*> others;
        for (ui::ViewController* controller : stack->viewControllers())
            if (screenIdOf(controller) < 0)
                others.push_back(controller);
        if (others.size() != stack->viewControllers().size())
            stack->setViewControllers(others, false);
    }
}

std::string_view WTViewControllerMgr::screenClassName(int screen)
{
    return screen >= 0 && screen < kScreenCount ? kScreenClasses[size_t(screen)].name : std::string_view();
}

ui::ViewController* WTViewControllerMgr::CatchUIViewControl(int index) const
{
    return index >= 0 && index < kScreenCount ? m_view_array[size_t(index)] : nullptr;
}

int WTViewControllerMgr::screenIdOf(const ui::ViewController* controller) const
{
    // The position in m_view_array is the id. Any controller the manager did not build, or a null
    // one, gives -1, which is also what the log lines then show.
    auto it = std::find(m_view_array.begin(), m_view_array.end(), controller);
    return it == m_view_array.end() ? -1 : int(it - m_view_array.begin());
}

size_t WTViewControllerMgr::pendingCommands() const
{
    // Handles of timers that have fired remain in m_pending until the next sweep, so only valid
    // ones count. The time-out's return to the root is kept there as well and counts while it
    // waits.
    return size_t(std::count_if(m_pending.begin(), m_pending.end(), [](const base::TimerHandle& t) { return t.isValid(); }));
}

ui::NavigationController* WTViewControllerMgr::navigation() const
{
    return WTShell::current().NavController();
}

// Order matters here: commands with rules of their own come before the general cases, and the
// screens that take a parameter come before the plain id range, which would otherwise push them
// without it.
void WTViewControllerMgr::switchCurView(int value, const WTUserInfo& userInfo)
{
    ui::NavigationController* stack = navigation();
    if (value == kAccountListBack) {
        ui::ViewController* accounts = m_view_array[wtscreens::kAccountList];
        const auto& controllers = stack ? stack->viewControllers() : std::vector<ui::ViewController*> {};
        // The account list has to be on the stack already, since this command only goes back to
        // it; otherwise, or without a stack, the call is logged and nothing moves.
        if (std::find(controllers.begin(), controllers.end(), accounts) == controllers.end()) {
            base::log::system("trade screens: 200 without the account list on the stack");
            return;
        }
        stack->popToViewController(accounts, true);
        return;
    }
    if (value == kRoot) {
        if (stack)
            stack->popToRootViewControllerAnimated(true);
        return;
    }
    // The session is checked when the command is given, not again when the timer fires 0.4 seconds
    // later.
    if (value == kMainMenu && !hasTradeSession()) {
        // The menu's rows all need the session: without one the user goes back to the start.
        base::log::system("trade screens: 300 without a trade session, back to the root");
        if (stack)
            stack->popToRootViewControllerAnimated(true);
        return;
    }
    if (isDelayedCommand(value)) {
        if (value == kHoldTable) {
            const std::string* code = std::get_if<std::string>(&userInfo);
            // Length is measured on the GB18030 bytes, because those are what gcode stores. An
            // embedded zero is refused too, since performHoldTable reads gcode only up to the
            // first zero and would see a shortened code.
            const std::string gb = code ? fnd::utf8ToGB18030(*code) : std::string();
            // Refused whole rather than cut: a cut code would sell another security.
            if (!code || code->empty() || gb.size() >= sizeof gcode || gb.find('\0') != std::string::npos) {
                base::log::system("trade screens: 400 refused, the code is missing or longer than %zu bytes",
                                  sizeof gcode - 1);
                return;
            }
            // Clearing the whole buffer wipes the rest of a longer earlier code, and as the new
            // one is at most sizeof gcode - 1 bytes, a terminating zero remains. The code waits
            // here until performHoldTable runs.
            std::memset(gcode, 0, sizeof gcode);
            std::memcpy(gcode, gb.data(), gb.size());
        }
        schedule(value);
        return;
    }
    if (value == kTimeOut) {
        const std::string* notice = std::get_if<std::string>(&userInfo);
        showTimeOut(notice ? notice->c_str() : kTimeOutMessage);
        return;
    }
    if (value == wtscreens::kTransferEntrust || value == wtscreens::kQJLC) {
        // The screen object is reused for each visit, so when no int is passed this code leaves
        // the list type of the previous call in place.
        if (const int* type = std::get_if<int>(&userInfo))
            settersOf(m_view_array[size_t(value)])->setListType(*type);
        push(m_view_array[size_t(value)]);
        return;
    }
    if (value == wtscreens::kTransferInquiry) {
        if (const std::string* code = std::get_if<std::string>(&userInfo))
            settersOf(m_view_array[wtscreens::kTransferInquiry])->setCode(*code);
        push(m_view_array[wtscreens::kTransferInquiry]);
        return;
    }
    if (value >= 0 && value < kScreenCount) {
        push(m_view_array[size_t(value)]);
        return;
    }
    base::log::system("trade screens: %d is neither a screen id nor a command", value);
}

// Opens the market inquiry menu with preset values; the first argument is not read. An absent
// value is not the same as an empty one: absent leaves the menu's setting alone, empty overwrites
// it.
void WTViewControllerMgr::switchCurView(int, const std::optional<std::string>& securitiesCode,
                                        const std::optional<std::string>& seatCode,
                                        const std::optional<std::string>& promiseCode,
                                        const std::optional<std::string>& type, const std::optional<std::string>& type2)
{
    WTScreenSetters* menu = settersOf(m_view_array[wtscreens::kMarketInquiryMenu]);
    if (securitiesCode)
        menu->setSecuritiesCode(*securitiesCode);
    if (seatCode)
        menu->setSeatCode(*seatCode);
    if (promiseCode)
        menu->setPromiseCode(*promiseCode);
    if (type)
        menu->setType(*type);
    if (type2)
        menu->setType2(*type2);
    push(m_view_array[wtscreens::kMarketInquiryMenu]);
}

// Opens MarketInquirySubController in place of the top three controllers, whatever the first
// argument says.
void WTViewControllerMgr::switchCurView(int, const std::optional<std::string>& code, const std::optional<std::string>& codetype)
{
    WTScreenSetters* list = settersOf(m_view_array[wtscreens::kMarketInquirySub]);
    if (code)
        list->setGpcode(*code);
    if (codetype)
        list->setGpcodeType(*codetype);
    ui::NavigationController* stack = navigation();
    const size_t depth = stack ? stack->viewControllers().size() : 0;
    // A stack of 5 keeps its lowest 2 and ends with 3 controllers. With fewer than 3 there is
    // nothing to keep, and the test stops the unsigned subtraction from wrapping round.
    rebuild("preset 64", depth >= 3 ? depth - 3 : 0, {}, m_view_array[wtscreens::kMarketInquirySub]);
}

void WTViewControllerMgr::switchCurView(int, std::optional<int> type, const std::optional<std::string>& securities,
                                        const std::optional<std::string>& seat, const std::optional<std::string>& promise)
{
    WTScreenSetters* form = settersOf(m_view_array[wtscreens::kTransferEntrust]);
    if (type)
        form->setListType(*type);
    if (securities)
        form->setGpcode(*securities);
    if (seat)
        form->setSeatCode(*seat);
    if (promise)
        form->setPromiseCode(*promise);
    // All three codes must be present and not empty for the form to replace the screens that led
    // to it; if one is missing, the form is pushed on top and the stack below stays.
    const bool fromQuote = securities && seat && promise && !securities->empty() && !seat->empty() && !promise->empty();
    if (!fromQuote) {
        push(m_view_array[wtscreens::kTransferEntrust]);
        return;
    }
    ui::NavigationController* stack = navigation();
    const size_t depth = stack ? stack->viewControllers().size() : 0;
    // Drops the top two controllers: a depth of 4 keeps 2 and ends at 3, a depth of 1 keeps none.
    rebuild("preset 60", depth >= 2 ? depth - 2 : 0, {}, m_view_array[wtscreens::kTransferEntrust]);
}

void WTViewControllerMgr::push(ui::ViewController* controller)
{
    ui::NavigationController* stack = navigation();
    if (!stack) {
        base::log::system("trade screens: no navigation stack to push screen %d on", screenIdOf(controller));
        return;
    }
    const auto& controllers = stack->viewControllers();
    // A screen has one instance, so pushing it while it is further down would put the same object
    // on the stack twice. The request is logged and the stack stays as it is.
    if (std::find(controllers.begin(), controllers.end(), controller) != controllers.end()) {
        base::log::system("trade screens: screen %d is already on the stack, push refused", screenIdOf(controller));
        return;
    }
    stack->pushViewController(controller, true);
}

// Replaces the stack in one step with its lowest `keep` controllers, then `extra`, then `target`.
// Without a stack or a target it only logs, and the old stack remains.
void WTViewControllerMgr::rebuild(const char* command, size_t keep, std::vector<ui::ViewController*> extra,
                                  ui::ViewController* target)
{
    ui::NavigationController* stack = navigation();
    if (!stack || !target) {
        base::log::system("trade screens: %s has no stack or no target", command);
        return;
    }
    const std::vector<ui::ViewController*>& old = stack->viewControllers();
    // Asking for more than there is would run past the end of `old`, so the number is cut to the
    // stack's size: keep 3 on a stack of 2 keeps both and adds the target.
    if (keep > old.size()) {
        base::log::system("trade screens: %s keeps %zu controllers, the stack holds %zu", command, keep, old.size());
        keep = old.size();
    }
    std::vector<ui::ViewController*> next(old.begin(), old.begin() + std::ptrdiff_t(keep));
    for (ui::ViewController* controller : extra)
        if (std::find(next.begin(), next.end(), controller) == next.end())
            next.push_back(controller);
    // If the target is among the kept controllers it holds its place and is not added again, but
    // the controllers above the kept part still go.
    if (std::find(next.begin(), next.end(), target) != next.end())
        base::log::system("trade screens: %s: screen %d is already on the stack, push refused", command,
                          screenIdOf(target));
    else
        next.push_back(target);
    stack->setViewControllers(std::move(next), true);
}

void WTViewControllerMgr::schedule(int command)
{
    const double delay = command == kMainMenu ? 0.4 : 0.3;
    // Sweeps out the handles of fired timers, so that m_pending does not grow with each command.
    std::erase_if(m_pending, [](const base::TimerHandle& timer) { return !timer.isValid(); });
    // Only the first of several overlapping commands takes hold of the bar. Two in quick
    // succession count 1, 2; the first timer brings the count to 1 and the bar stays held, the
    // second brings it to 0 and releases it.
    if (m_rebuildsDue++ == 0)
        holdBar(true);
    m_pending.emplace_back(base::RunLoop::main().scheduleTimer(delay, false, [this, command](base::Timer&) {
        // The rebuild's own slide keeps the bar's back quiet until it ends.
        if (--m_rebuildsDue == 0)
            holdBar(false);
        perform(command);
    }));
}

// Release also sets the count to zero, so the destructor can call it with rebuilds still due. With
// nothing held it does no more than that.
void WTViewControllerMgr::holdBar(bool held)
{
    if (!held) {
        m_rebuildsDue = 0;
        // The release goes to the stack that was held, which need not be the one navigation()
        // would return by now.
        if (ui::NavigationController* stack = m_heldStack.get())
            stack->holdBar(false);
        m_heldStack = nullptr;
        return;
    }
    if (ui::NavigationController* stack = navigation()) {
        stack->holdBar(true);
        m_heldStack = stack;
    }
}

void WTViewControllerMgr::perform(int command)
{
    // These two commands do more than a table row can say: one hands over a security code, the
    // other puts two controllers on the stack.
    if (command == kHoldTable) {
        performHoldTable();
        return;
    }
    if (command == kJumpCPass) {
        performJumpCPass();
        return;
    }
    const Rebuild* step = rebuildOf(command);
    if (!step)
        return;
    ui::NavigationController* stack = navigation();
    const size_t depth = stack ? stack->viewControllers().size() : 0;
    // kAllButTop depends on the depth at the time the timer fires: a depth of 4 keeps 3, and an
    // empty stack keeps 0 instead of wrapping round.
    const size_t keep = step->keep == kAllButTop ? (depth > 0 ? depth - 1 : 0) : size_t(step->keep);
    ui::ViewController* target = step->target == kTargetMarketHome ? WTShell::current().marketHome() : m_view_array[size_t(step->target)];
    rebuild(step->callback, keep, {}, target);
}

void WTViewControllerMgr::performHoldTable()
{
    rebuild("performHoldTable", 2, {}, m_view_array[wtscreens::kEntrustSellJump]);
    // The copy takes as many bytes as HOLDTABLECODES has, so that buffer must not be larger than
    // gcode.
    std::memcpy(HOLDTABLECODES, gcode, sizeof HOLDTABLECODES);
    // strnlen bounds the read to the buffer. The setter takes UTF-8, so the stored GB18030 bytes
    // are converted back.
    settersOf(m_view_array[wtscreens::kEntrustSellJump])
        ->setCode(fnd::gb18030ToUtf8(std::string_view(gcode, strnlen(gcode, sizeof gcode))));
}

void WTViewControllerMgr::performJumpCPass()
{
    ui::ViewController* menu = m_view_array[wtscreens::kTradeMenu];
    // The back button of the password change reads the menu's title.
    if (menu->title().empty())
        menu->setTitle("委托交易");
    // Keeps the bottom controller and places the menu below the password screen: home, X, Y
    // becomes home, TradeMenu, AccountPass, so that going back arrives at the menu. If the menu is
    // itself the kept controller, it is not added again.
    rebuild("performJumpCPass", 1, { menu }, m_view_array[wtscreens::kAccountPass]);
}

void WTViewControllerMgr::showTimeOut(const char* message)
{
    // Nothing of the ended session stays to be acted on: a confirmation's "确定" would send an
    // order without a session, a waiting alert's "返回" would open the menu, a list would show
    // another session's rows. What an instruction came to stays: it is read first.
    wt::closeSessionAlerts();
    // A second time-out replaces the notice still on show, so two never stand over each other and
    // m_message refers to the latest.
    if (ui::AlertView* shown = m_message.get(); shown && shown->isVisible())
        shown->dismissWithClickedButtonIndex(0, false);
    // Goes through all screens, not just those on the stack, since a list off the stack lives on
    // with its rows and may be pushed again.
    for (ui::ViewController* screen : m_view_array)
        if (auto* list = dynamic_cast<TradeQueryTable*>(screen))
            list->sessionEnded();
    ui::AlertView* alert =
        ui::AlertView::show(std::make_unique<TimedNotice>(kTimeOutTitle, message, kTimeOutButton, kTimeOutShown));
    m_message = alert;
    wt::keepOutcomesInFront();
    std::erase_if(m_pending, [](const base::TimerHandle& timer) { return !timer.isValid(); });
    // This count runs from now without a break, unlike the notice's own, so the return to the root
    // does not wait for a notice that is covered by another alert.
    m_pending.emplace_back(
        base::RunLoop::main().scheduleTimer(kTimeOutShown, false, [this](base::Timer&) { performProtector(); }));
}

// The notice closes by itself (TimedNotice); the screens of the ended session go now.
void WTViewControllerMgr::performProtector()
{
    // The popped screens are not destroyed: the manager still owns them and pushes the same
    // objects next time.
    if (ui::NavigationController* stack = navigation())
        stack->popToRootViewControllerAnimated(true);
}
