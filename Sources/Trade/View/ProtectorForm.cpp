/*
 * Lets the user pick an idle time-out from a fixed table and keeps it in the shared PROTECTOR
 * buffer. The picker's row is the link between its titles and the table, so both must have the
 * same order. A pick is written to PROTECTOR and announced to both engines at once, while the
 * confirm button restarts the idle count and saves.
 */
#include "Trade/View/ProtectorForm.h"

#include "Core/Log.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Minutes are kept as text because they are copied as they are into PROTECTOR.minutes; rowInForce
// converts them for comparison.
struct Choice {
    const char* title;
    const char* minutes;
};

// There is no 7-minute row.
constexpr Choice kProtectorChoices[ProtectorForm::kRows] = {
    { "不保护", "0" },    { "1分钟", "1" },    { "2分钟", "2" },    { "3分钟", "3" },   { "4分钟", "4" },
    { "5分钟", "5" },     { "6分钟", "6" },    { "8分钟", "8" },    { "10分钟", "10" }, { "15分钟", "15" },
    { "20分钟", "20" },   { "25分钟", "25" },  { "30分钟", "30" },
};
// The 30-minute row, used when the minutes in force match no row of the table.
constexpr int kDefaultRow = 12;

} // namespace

ProtectorForm::ProtectorForm()
{
    // Added in table order, so that selectrow indexes the picker and the table alike.
    for (const Choice& choice : kProtectorChoices)
        m_choices.mArray.push_back(choice.title);
}

// Searches by minutes, since row and minutes part after row 6: 8 minutes gives row 7, 10 gives row
// 8, and 7, which has no row, gives kDefaultRow.
int ProtectorForm::rowInForce()
{
    const int minutes = protectorMinutes();
    for (int row = 0; row < kRows; ++row)
        if (std::atoi(kProtectorChoices[row].minutes) == minutes)
            return row;
    return kDefaultRow;
}

void ProtectorForm::loadView()
{
    setTitle(kTitle);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    tx0 = wt::addFormRow(*findView, 0, "超时时间", 200, &m_filter).field;
    tx0->setKeyboardType(ui::KeyboardType::NumberPad);
    tx0->setClearsOnBeginEditing(true);
    // Not typed into: the text changes through the picker, which keeps it equal to a table title.
    tx0->setEnabled(false);
    wt::addChooseButton(*findView, this, 0, [this](ui::Control&) { done(); });
    wt::addFormButton(*findView, this, wt::kFormRowStep, "确定",
                      [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); },
                      ui::ControlEventTouchDown);
    setView(std::move(findView));
}

// Shows the choice whose minutes rule the time-out, whatever row the buffer holds (the settings'
// clearing writes row 12 with 15 minutes).
void ProtectorForm::viewWillAppear(bool animated)
{
    WTTableViewBaseController::viewWillAppear(animated);
    m_choices.selectrow = rowInForce();
    tx0->setText(kProtectorChoices[m_choices.selectrow].title);
}

void ProtectorForm::done()
{
    wt::showPickerSheet(view(), &m_choices, &m_choices, this, m_choices.selectrow, kRows);
}

// Goes by the picker's row and not by the button index. The range check protects the table
// accesses below. Row 8, for example, stores "8" as the row and "10" as the minutes.
void ProtectorForm::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    if (m_choices.selectrow < 0 || m_choices.selectrow >= kRows)
        return;
    tx0->setText(kProtectorChoices[m_choices.selectrow].title);
    // Both buffers are zeroed whole, so no digit of a longer earlier value stays behind, as when
    // "12" is followed by "3".
    std::memset(PROTECTOR.row, 0, sizeof PROTECTOR.row);
    std::snprintf(PROTECTOR.row, sizeof PROTECTOR.row, "%d", m_choices.selectrow);
    std::memset(PROTECTOR.minutes, 0, sizeof PROTECTOR.minutes);
    std::strcpy(PROTECTOR.minutes, kProtectorChoices[m_choices.selectrow].minutes);
    // Announced after both values are in place, so that a listener reading PROTECTOR finds a
    // matching pair.
    TradeDataEngine::Instance().protectorChanged();
    DataEngine::Instance().userDataChanged(DataEngine::kTradeFilesPart);
}

void ProtectorForm::iconAction(ui::Button* sender)
{
    if (!sender || sender->tag() != 0)
        return;
    // The choice itself is already in PROTECTOR and is not written again here.
    TradeDataEngine::Instance().setprotecttime(0);
    DataEngine::Instance().saveUserData();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu);
}
