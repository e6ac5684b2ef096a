#include "Trade/View/WTAlerts.h"

#include "Core/NotificationCenter.h"
#include "Foundation/Secret.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Window.h"

#include <algorithm>
#include <cstring>

namespace wt {

namespace {

// An alert a trade screen shows; an instruction's notice tells what became of it, with the
// ticket and the session of that instruction (TradeDataEngine::telling as it was shown).
struct SessionAlert {
    ui::Weak<ui::AlertView> alert;
    bool outcome;
    uint64_t ticket;
    unsigned session;
};

std::vector<SessionAlert>& sessionAlerts()
{
    static std::vector<SessionAlert> shown;
    return shown;
}

std::vector<ui::Weak<ui::ActionSheet>>& sessionSheets()
{
    static std::vector<ui::Weak<ui::ActionSheet>> shown;
    return shown;
}

// A notice whose instruction's session is over answers its close with nothing: its screen's
// step (the menu, the list again) belongs to that session; the user stays where its end left him.
void letGoOfEndedSessions()
{
    for (const SessionAlert& shown : sessionAlerts())
        if (ui::AlertView* notice = shown.alert.get(); shown.outcome && notice && shown.session != tradeSessionSerial())
            notice->setDelegate(nullptr);
}

ui::AlertView* show(const std::string& title, const std::string& message, ui::AlertViewDelegate* delegate,
                    const std::string& cancel, std::vector<std::string> others)
{
    static const bool watching = [] {
        base::NotificationCenter::defaultCenter().addObserver(&sessionAlerts(), WT_kSessionEndNotification,
                                                              [](const base::Notification&) { letGoOfEndedSessions(); });
        return true;
    }();
    (void)watching;
    const TradeDataEngine::Instruction told = TradeDataEngine::Instance().telling;
    ui::AlertView* shown =
        ui::AlertView::show(std::make_unique<ui::AlertView>(title, message, delegate, cancel, std::move(others)));
    std::vector<SessionAlert>& alerts = sessionAlerts();
    std::erase_if(alerts, [](const SessionAlert& a) { return !a.alert.get() || !a.alert.get()->isVisible(); });
    // What is told of an instruction replaces what was told of it before (its outcome unknown,
    // then its late reply), wherever the user is by then: each is told once.
    std::vector<ui::Weak<ui::AlertView>> replaced;
    for (const SessionAlert& a : alerts)
        if (told.told && told.ticket && a.outcome && a.ticket == told.ticket)
            replaced.push_back(a.alert);
    alerts.push_back({ ui::Weak<ui::AlertView>(shown), told.told, told.ticket, told.session });
    for (const ui::Weak<ui::AlertView>& earlier : replaced)
        closeWaiting(earlier);
    letGoOfEndedSessions();
    return shown;
}

} // namespace

ui::AlertView* showAlert(const std::string& title, const std::string& message, ui::AlertViewDelegate* delegate,
                         const std::string& cancel, std::vector<std::string> others)
{
    return show(title, message, delegate, cancel, std::move(others));
}

ui::AlertView* showFailure(const std::string& title, const std::string& cancel)
{
    return show(title, TradeDataEngine::Instance().Str21009, nullptr, cancel, {});
}

void keepOutcomesInFront()
{
    ui::Window* window = ui::Window::keyWindow();
    if (!window)
        return;
    // Oldest first, so they stand over the newer notice in the order they were told.
    for (const SessionAlert& shown : sessionAlerts()) {
        ui::AlertView* notice = shown.alert.get();
        if (!shown.outcome || !notice || !notice->isVisible() || window->topModal() == notice)
            continue;
        if (ui::ViewPtr held = window->dismissModal(notice))
            window->presentModal(std::move(held));
    }
}

void noteSessionSheet(ui::ActionSheet* sheet)
{
    std::vector<ui::Weak<ui::ActionSheet>>& sheets = sessionSheets();
    std::erase_if(sheets, [](const ui::Weak<ui::ActionSheet>& s) { return !s.get() || !s.get()->isVisible(); });
    if (sheet)
        sheets.emplace_back(sheet);
}

void closeSessionAlerts()
{
    std::vector<SessionAlert> alerts;
    alerts.swap(sessionAlerts());
    // The notices that stay keep their order, oldest first.
    for (const SessionAlert& alert : alerts)
        if (alert.outcome)
            sessionAlerts().push_back(alert);
    // Newest first, as a user would close a stack of them.
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        if (ui::AlertView* alert = it->alert.get(); !it->outcome && alert && alert->isVisible())
            alert->dismissWithClickedButtonIndex(0, false);
    std::vector<ui::Weak<ui::ActionSheet>> sheets;
    sheets.swap(sessionSheets());
    for (const ui::Weak<ui::ActionSheet>& weak : sheets)
        if (ui::ActionSheet* sheet = weak.get(); sheet && sheet->isVisible())
            sheet->dismissWithClickedButtonIndex(0, false);
}

ui::AlertView* showInfo(const std::string& message, ui::AlertViewDelegate* delegate)
{
    return showAlert(kInfoTitle, message, delegate, kBack);
}

void closeWaiting(const ui::Weak<ui::AlertView>& alert)
{
    if (ui::AlertView* shown = alert.get(); shown && shown->isVisible())
        shown->dismissWithClickedButtonIndex(0, false);
}

const MobileAccountList* selectedMobileAccount()
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const int index = engine.entrustIndex;
    if (index < 0 || size_t(index) >= engine.MobileAccountArray.size())
        return nullptr;
    return &engine.MobileAccountArray[size_t(index)];
}

MobileAccountList* selectedMobileAccountToWrite()
{
    return const_cast<MobileAccountList*>(selectedMobileAccount());
}

void mobileAccountWritten()
{
    DataEngine::Instance().userDataChanged(DataEngine::kTradeFilesPart);
}

bool fieldText(std::string_view utf8, size_t width, bool gb18030, std::string& out)
{
    out = gb18030 ? fnd::utf8ToGB18030(utf8) : std::string(utf8);
    return out.size() < width && out.find('\0') == std::string::npos;
}

bool fieldText(std::string_view utf8, size_t width, bool gb18030, fnd::SecretText& out)
{
    std::string wire;
    const bool fits = fieldText(utf8, width, gb18030, wire);
    out.assign(wire);
    fnd::wipe(wire);
    return fits;
}

std::string slotText(const char* slot, size_t width)
{
    return fnd::gb18030ToUtf8(std::string_view(slot, strnlen(slot, width)));
}

} // namespace wt
