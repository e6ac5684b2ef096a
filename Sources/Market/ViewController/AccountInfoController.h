#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <memory>

class UITabelList;

// Screen 30, "账户信息": the subscriber's name, number, points and level, and each of the 14
// rights with its end date and whether it holds now. Rebuilt from the engine on every
// user-level and login answer, shown or not; each showing asks for the points again.
class AccountInfoController : public ViewBaseController {
public:
    static constexpr int kScreenId = screens::kAccountInfo;
    static constexpr int kRights = 14;

    AccountInfoController();
    ~AccountInfoController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void responseUserLevel(void* data) override;
    void responseNewMobileLogin(void* data) override;
    // The points and rights asked again, as on showing.
    void marketBreak(const base::Notification& notification) override;

    void addRightTableview();
    void loadData();

    UITabelList* list() const { return rightTV.get(); }

private:
    std::unique_ptr<UITabelList> rightTV;
};
