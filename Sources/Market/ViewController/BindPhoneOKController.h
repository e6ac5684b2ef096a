#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/ViewController/PrebuiltRows.h"
#include "UI/TableView.h"

namespace ui {
class Label;
}

// Screen 50, "绑定手机号码" once a number is bound: shows it, and a row binds another.
class BindPhoneOKController : public ViewBaseController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kScreenId = screens::kBindOK;

    BindPhoneOKController();
    ~BindPhoneOKController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void btnAction(int tag);

    int numberOfSectionsInTableView(ui::TableView& table) override { (void)table; return 2; }
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    ui::Label* labelPhone { nullptr };
    ui::TableView* centerTV { nullptr };

private:
    PrebuiltRows m_rows;
};
