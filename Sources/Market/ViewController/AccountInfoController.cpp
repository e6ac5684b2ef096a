#include "Market/ViewController/AccountInfoController.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/UITabelList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "UI/Screen.h"

#include <cstring>

namespace {

constexpr const char* kUserGroup = "用户信息";
constexpr const char* kRightsGroup = "用户权限";

std::string bufferText(const char (&buffer)[64])
{
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

} // namespace

AccountInfoController::AccountInfoController() : rightTV(std::make_unique<UITabelList>("帐户信息")) {}

AccountInfoController::~AccountInfoController() = default;

void AccountInfoController::loadSelfView()
{
    setTitle("帐户信息");
    titleC->setTitleText("账户信息");
    const gfx::Rect A = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, A.width(), A.height() });
    ui::View* list = content->addSubview(rightTV->takeView());
    // The list follows the room the navigation leaves the screen, so that its last rows can be
    // scrolled into sight above the window's edge.
    list->setFrame(content->bounds());
    list->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(std::move(content));
    addRightTableview();
    showNavRightBtn();
}

void AccountInfoController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    addRightTableview();
    rightTV->setOffset({ 0, 0 }, false);
}

void AccountInfoController::addRightTableview()
{
    loadData();
    DataEngine::Instance().requestUserLevel();
}

void AccountInfoController::marketBreak(const base::Notification&)
{
    if (isviewupdate)
        DataEngine::Instance().requestUserLevel();
}

void AccountInfoController::responseUserLevel(void*)
{
    loadData();
}

void AccountInfoController::responseNewMobileLogin(void*)
{
    loadData();
}

void AccountInfoController::loadData()
{
    DataEngine& engine = DataEngine::Instance();
    rightTV->removeallitem();
    rightTV->addTableItem2(std::string("用户名:"), bufferText(engine.reg_username), kUserGroup);
    rightTV->addTableItem2(std::string("手机号:"), bufferText(engine.reg_mobilephone), kUserGroup);
    rightTV->addTableItem2(std::string("用户积分:"), std::to_string(engine.userscores), kUserGroup);
    rightTV->addTableItem2(std::string("用户等级:"), std::to_string(engine.userlevel), kUserGroup);
    if (UserPower* power = engine.userpower.get()) {
        for (int n = 0; n < kRights; ++n) {
            const std::string& valid = power->getPowerValidString(n);
            const std::string detail = valid == "有效" ? power->getPowerEndDataString(n) + " " + valid : valid;
            rightTV->addTableItem2(power->getPowerString(n), detail, kRightsGroup);
        }
    }
    rightTV->flush();
}
