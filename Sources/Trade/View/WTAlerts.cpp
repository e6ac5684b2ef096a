#include "Trade/View/WTAlerts.h"

#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/AlertView.h"

#include <cstring>

namespace wt {

ui::AlertView* showAlert(const std::string& title, const std::string& message, ui::AlertViewDelegate* delegate,
                         const std::string& cancel, std::vector<std::string> others)
{
    return ui::AlertView::show(std::make_unique<ui::AlertView>(title, message, delegate, cancel, std::move(others)));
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

bool fieldText(std::string_view utf8, size_t width, bool gb18030, std::string& out)
{
    out = gb18030 ? fnd::utf8ToGB18030(utf8) : std::string(utf8);
    return out.size() < width && out.find('\0') == std::string::npos;
}

std::string slotText(const char* slot, size_t width)
{
    return fnd::gb18030ToUtf8(std::string_view(slot, strnlen(slot, width)));
}

} // namespace wt
