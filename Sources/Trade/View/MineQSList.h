#pragma once

#include "Trade/View/WTTextListController.h"

#include <memory>

class TitleViewController;

// Trade screen 47, "我的券商": the brokers the user keeps; a tap selects that broker of the
// server's broker list and asks the market server for its trade address (1001, kind 1), which
// the broker list screen takes on from there.
class MineQSList : public WTTextListController {
public:
    static constexpr const char* kTitle = "我的券商";
    static constexpr const char* kNone = "－无－";
    static constexpr const char* kEnded = "  券商业务终止。";

    MineQSList();
    ~MineQSList() override;

    void viewWillAppear(bool animated) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // The broker of row `row`: the first of that name in the server's broker list.
    void JudgeJump(int row);

protected:
    void loadView() override;

private:
    std::unique_ptr<TitleViewController> titleC;
};
