#include "Trade/View/WTAlerts.h"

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

struct SessionAlert {
    ui::Weak<ui::AlertView> alert;
    bool outlivesSession;
};

std::vector<SessionAlert>& sessionAlerts()
{
    static std::vector<SessionAlert> shown;
    return shown;
}

// An instruction told as of unknown outcome whose answer may still come, oldest first.
struct OpenQuestion {
    uint64_t ticket;
    unsigned session;
    ui::Weak<ui::AlertView> notice;
};

std::vector<OpenQuestion>& openQuestions()
{
    static std::vector<OpenQuestion> open;
    return open;
}

std::vector<ui::Weak<ui::ActionSheet>>& sessionSheets()
{
    static std::vector<ui::Weak<ui::ActionSheet>> shown;
    return shown;
}

ui::AlertView* show(const std::string& title, const std::string& message, ui::AlertViewDelegate* delegate,
                    const std::string& cancel, std::vector<std::string> others, bool outlivesSession)
{
    ui::AlertView* shown =
        ui::AlertView::show(std::make_unique<ui::AlertView>(title, message, delegate, cancel, std::move(others)));
    std::vector<SessionAlert>& alerts = sessionAlerts();
    std::erase_if(alerts, [](const SessionAlert& a) { return !a.alert.get() || !a.alert.get()->isVisible(); });
    alerts.push_back({ ui::Weak<ui::AlertView>(shown), outlivesSession });
    return shown;
}

} // namespace

ui::AlertView* showAlert(const std::string& title, const std::string& message, ui::AlertViewDelegate* delegate,
                         const std::string& cancel, std::vector<std::string> others)
{
    return show(title, message, delegate, cancel, std::move(others), false);
}

ui::AlertView* showFailure(const std::string& title, const std::string& cancel)
{
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    using trade_failures::Kind;
    // unknownOutcome stays set until the next command: a later refusal is told by its kind.
    const bool unknown = engine.failureKind == Kind::OutcomeUnknown && engine.unknownOutcome != 0;
    // What became of an instruction is told once: an end of the session, which may come at any
    // moment after (a heartbeat that finds it gone, the time-out), does not take it down unread.
    const bool outcome = unknown || engine.failureKind == Kind::Unreached || engine.failureKind == Kind::HeldBack
                         || engine.failureKind == Kind::SessionGone;
    ui::AlertView* shown = show(title, engine.Str21009, nullptr, cancel, {}, outcome);
    if (unknown) {
        std::vector<OpenQuestion>& open = openQuestions();
        open.push_back({ engine.unknownTicket, tradeSessionSerial(), ui::Weak<ui::AlertView>(shown) });
        // The engine waits for only a few late replies.
        if (open.size() > TradeDataEngine::kLateRepliesKept)
            open.erase(open.begin());
    }
    return shown;
}

void closeUnknownOutcome()
{
    // Only the reply to an instruction given up on, which the engine names while it dispatches
    // it: a newer instruction's answer, or a failure told here, leaves an older doubt standing.
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    if (!engine.lateReply)
        return;
    std::vector<OpenQuestion>& open = openQuestions();
    // An ended session's replies never come: a later answer is a new instruction's.
    std::erase_if(open, [](const OpenQuestion& q) { return q.session != tradeSessionSerial(); });
    auto answered = std::find_if(open.begin(), open.end(), [&](const OpenQuestion& q) { return q.ticket == engine.lateReply; });
    if (answered == open.end())
        return;
    const ui::Weak<ui::AlertView> notice = answered->notice;
    open.erase(answered);
    closeWaiting(notice);
}

void keepOutcomesInFront()
{
    ui::Window* window = ui::Window::keyWindow();
    if (!window)
        return;
    // Oldest first, so they stand over the newer notice in the order they were told.
    for (const SessionAlert& shown : sessionAlerts()) {
        ui::AlertView* notice = shown.alert.get();
        if (!shown.outlivesSession || !notice || !notice->isVisible() || window->topModal() == notice)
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
        if (alert.outlivesSession)
            sessionAlerts().push_back(alert);
    // Newest first, as a user would close a stack of them.
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        if (ui::AlertView* alert = it->alert.get(); !it->outlivesSession && alert && alert->isVisible())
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
