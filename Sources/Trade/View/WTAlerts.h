#pragma once

#include "UI/Weak.h"

#include <string>
#include <string_view>
#include <vector>

namespace fnd {
class SecretText;
}

class MobileAccountList;

namespace ui {
class ActionSheet;
class AlertView;
class AlertViewDelegate;
}

// What the trade login road shares: its alerts, the saved mobile account in use and the copy of
// a text into a fixed request field.
namespace wt {

inline constexpr const char* kInfoTitle = "提示信息";
inline constexpr const char* kBack = "返回";
// A typed value that cannot stand in its request field.
inline constexpr const char* kTooLong = "  输入的内容过长，请检查后重新输入。";

// Every alert of the trade screens goes through here. One shown while the screens hear what
// became of an instruction (TradeDataEngine::telling: its result, refusal, or a failure told by
// the engine) is that instruction's notice: it replaces what was told of the instruction before,
// outlives the session and stays until the user closes it; once its instruction's session is
// over, closing it leads nowhere (its screen's step belonged to that session).
ui::AlertView* showAlert(const std::string& title, const std::string& message, ui::AlertViewDelegate* delegate,
                         const std::string& cancel, std::vector<std::string> others = {});
// "提示信息" with the single button "返回".
ui::AlertView* showInfo(const std::string& message, ui::AlertViewDelegate* delegate = nullptr);
// The engine's report of a refused or failed command (Str21009).
ui::AlertView* showFailure(const std::string& title = kInfoTitle, const std::string& cancel = kBack);
// Closes a waiting alert as a reply does (button 0, not animated), when it is still shown.
void closeWaiting(const ui::Weak<ui::AlertView>& alert);
// The session has ended: every alert and picker sheet the trade screens show goes, as from code
// (no button handler runs), except the notices of instructions, which the user must still read.
void closeSessionAlerts();
// Those notices stand over any newer alert (the session-end notice): the user reads what became
// of an instruction first, and the end beside it, after it.
void keepOutcomesInFront();
// Picker sheets of the trade forms are shown through here, so that a session end closes them.
void noteSessionSheet(ui::ActionSheet* sheet);

// The saved mobile account at entrustIndex, none when the index names none.
const MobileAccountList* selectedMobileAccount();
// The same account for the screens that write the number and password into it; each saves what
// it wrote (mobileAccountWritten, or the user data whole) once it has written it: a save made
// before the write would put the old account on disk, or a password given up just now.
MobileAccountList* selectedMobileAccountToWrite();
void mobileAccountWritten();

// The text as it goes into a zero-filled request field of `width` bytes (GB18030 or UTF-8);
// false when it does not fit with its terminator or holds a NUL: such a value is refused,
// never cut.
bool fieldText(std::string_view utf8, size_t width, bool gb18030, std::string& out);
// The same for a password: held where every road out of the caller wipes it.
bool fieldText(std::string_view utf8, size_t width, bool gb18030, fnd::SecretText& out);
// A zero-terminated slot of a session buffer, as UTF-8 text.
std::string slotText(const char* slot, size_t width);

} // namespace wt
