#pragma once

#include "Trade/View/WTTextListController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string_view>

// Trade screen 0, "委托交易": the fourteen trade functions of a logged-in customer (share
// transfer among them), the last one leaving trading. Each row acts by its entry in the menu's table.
class TradeMenu : public WTTextListController, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "委托交易";
    static constexpr const char* kNoShareholder = "  没有股东账号不能交易。";
    static constexpr const char* kExitTitle = "退出委托";
    static constexpr const char* kExitMessage = "　　确定退出委托？\n";

    TradeMenu();

    void viewWillAppear(bool animated) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;

private:
    ui::Weak<ui::AlertView> baseAlert;
};
