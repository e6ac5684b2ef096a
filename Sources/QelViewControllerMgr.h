#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TableOperation.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "UI/View.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class NavigationController;
class ViewController;
}

// The market screen registry and navigator: creates every market screen once, keeps them by
// screen id (0 to 61) and opens them by id on the application's one navigation stack, handing
// typed screens their user value through ScreenSetters first. List menu ids 1001 to 1006 open
// screen 2 with that menu type; larger ids are ignored.
//
// Interfaces the shell builds on: Instance() at launch creates the screens (progress step 2),
// joins the observer list last and becomes the screens' navigator; the stack is
// Qel_IphoneAppDelegate's NavController.
class MultipleListTableViewC;
class ScreenSetters;
class SimpleListTableViewC;

class QelViewControllerMgr : public ScreenNavigator, public DataEngineOberverInterface, public TableOperation {
public:
    static constexpr int kScreenCount = screens::kScreenCount;
    static constexpr int kFirstListMenu = screens::kFirstListMenu;
    static constexpr int kLastListMenu = screens::kLastListMenu;

    static QelViewControllerMgr& Instance();
    // Drops the registry and its screens (tests; the end of the program).
    static void releaseInstance();
    ~QelViewControllerMgr() override;

    void switchCurView(int screen, UserInfo userInfo = std::nullopt) override;
    // For stepping between securities and turning the phone.
    void switchCurView(int screen, UserInfo userInfo, bool animated) override;
    bool isExistView(int screen) override;
    void switchExistView(int screen) override;
    // None outside the stack.
    ui::ViewController* getUIControllerByIndex(int index) override;
    int getControllerCount() override;
    void popView(bool animated) override;
    bool popViewEx(bool animated, int screen) override;
    void popToRootView() override;
    void popToRootView(bool showBar) override;
    ui::ViewController* screenAt(int screen) const override;
    ui::NavigationController* NavController() const override;
    bool needAutoSwitch() const override { return isneedautoswitch; }
    void setNeedAutoSwitch(bool need) override { isneedautoswitch = need; }

    // The shell's actions (ShellActions.h) and the delegate's termination, for the screens.
    void toolbarAction(int tag) override;
    void enterTrade() override;
    bool savedAccountStartsSession() override;
    void openNewsPage(const std::string& path, const std::string& title, bool popBack) override;
    void applicationWillTerminate() override;

    // Watch-list results and a refused silent login become notices, an account error opens
    // screen 61, and a looked-up security's static data opens its chart
    // (QelViewControllerMgrAnswers.cpp).
    void responseSelfSelOperation(int32_t result) override;
    void responseACCOUNTERR(void*) override;
    void responseSecurityStatic(void*) override;
    void responseNewMobileLogin(void*) override;

    // The model of the six settings lists (QelViewControllerMgrSettings.cpp): preselects a list
    // from the engine once it has appeared, applies each tap at once, and writes user.plist
    // whole when the list goes.
    void datainit(UITableViewBaseController& list) override;
    void onClicked(UITableViewBaseController& list, const ui::IndexPath& selidx) override;
    void saveData(UITableViewBaseController& list) override;

    // The class of each id in the screen table ("" outside it).
    static std::string_view screenClassName(int screen);

    // Index = screen id; read by screens to preset a screen before switching to it.
    std::vector<ui::ViewController*> view_array;
    // A looked-up security's static data is awaited to open its chart.
    bool isneedautoswitch { false };
    // The lookup's answer is no longer to come (given up past its lifetime, dropped with its
    // connection or with the queue): nothing waits for it any more, the toolbars included.
    void endLookupGivenUp();

    MultipleListTableViewC* superSPoolAlert { nullptr };     // 48
    MultipleListTableViewC* msgSuperSPoolAlert { nullptr };  // 47
    SimpleListTableViewC* stRealInfoSettings { nullptr };    // 57
    SimpleListTableViewC* stHomePageSettings { nullptr };    // 55
    SimpleListTableViewC* stF10PageSettings { nullptr };     // 56
    SimpleListTableViewC* stAutoLockScreen { nullptr };      // 58

private:
    QelViewControllerMgr();
    void SystemConfigBuilder();
    void keepScreen(int screen, std::unique_ptr<ui::ViewController> controller);
    ui::NavigationController* navigation() const;
    // Pops back to the screen when stacked, else pushes it: a screen is never pushed twice.
    void showScreen(int screen, bool animated);
    // Screen 2 with its menu type (2, or a list menu id) and, when given, its list type.
    void openList(int menuType, UserInfo listType, bool animated);
    ScreenSetters* settersOf(int screen) const;
    void push(int screen, bool animated);
    void clearShowViews(ui::ViewController* screen);
    void openChart(std::string code, int type);

    std::vector<std::unique_ptr<ui::ViewController>> m_screens;  // in creation order
};
