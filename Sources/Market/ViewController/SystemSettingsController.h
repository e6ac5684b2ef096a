#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/TableOperation.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/Weak.h"

#include <memory>
#include <string>

namespace ui {
class AlertView;
class SegmentedControl;
}

class SystemSetTableViewC;

// Screen 6, "设置": three tables of rows (function settings, account management, help), one shown
// at a time: the segment the opener passed last (the selector stays off screen). A row opens a
// screen of either registry, a web page in the browser, the version check, the risk prompt,
// data clearing or re-login.
class SystemSettingsController : public ViewBaseController, public ScreenSetters, public TableOperation {
public:
    static constexpr int kScreenId = screens::kSettings;

    SystemSettingsController();
    ~SystemSettingsController() override;

    void setNType(int value) override { nType = value; }
    int getNType() const { return nType; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void segmentAction(int index);
    void loadTableItems();
    void onClicked(UITableViewBaseController& list, const ui::IndexPath& selidx) override;
    void btnAction(ui::View& sender);
    void startRemoveData();
    void clearwtData();
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void responseNameSelfSel(int32_t operation) override;

    // Dot-separated numbers, missing parts 0, parts that are no number compared as bytes.
    static bool isNewerVersion(const std::string& newest, const std::string& running);

    SystemSetTableViewC* functionSettings() const { return m_tables[0].get(); }
    SystemSetTableViewC* accountManagement() const { return m_tables[1].get(); }
    SystemSetTableViewC* helpSpec() const { return m_tables[2].get(); }

private:
    void showSegment(int index);
    void checkVersion();
    void relogin();
    void openPage(const std::string& address, const std::string& title);
    void openLogin();
    void upgrade();

    int nType { 0 };
    std::unique_ptr<ui::SegmentedControl> m_segmentedControl;
    std::unique_ptr<SystemSetTableViewC> m_tables[3];
    ui::Weak<ui::AlertView> alertUpgrade;
    ui::Weak<ui::AlertView> usrLoginAl;
    ui::Weak<ui::AlertView> message;
};
