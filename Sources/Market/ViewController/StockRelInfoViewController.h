#pragma once

#include "Market/CustomClasses/PreNextBtnEvent.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <cstdint>
#include <string>

class PreNextBtn;
class ScrollView;
class StockRelInfoView;

// Screen 16: one item of the open security's related information as a page of text, with
// "上一条" / "下一条" in the navigation bar to step through the items. Item 0 is the newest while
// its number is not known; the first answer then fixes the newest number.
class StockRelInfoViewController : public ViewBaseController, public ViewOperation, public PreNextBtnEvent {
public:
    StockRelInfoViewController() = default;

    void viewWillAppear(bool animated) override;
    void removeSelfView() override { curinfoid = 0; }
    std::vector<ui::View*> getShowViews() override;
    // It never turns: opened over a turned chart it comes on an interface turned upright.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { (void)orientation; return false; }

    void preoperation() override;
    void nextoperation() override;
    void responseStockRelInfo(void* mark) override;
    // The item shown asked again, of the security it belongs to; the newest as the newest,
    // whose number may have moved on.
    void marketBreak(const base::Notification& notification) override;

    StockRelInfoView* detailview { nullptr };
    ScrollView* scrollview { nullptr };
    PreNextBtn* btn { nullptr };  // owned by the navigation item
    int curinfoid { 0 };
    int maxid { 0 };
    int infotype { 0 };

protected:
    // No title view and no search button: the pair takes the bar's right side.
    void loadView() override;

private:
    void layOutPage();
    void step(int item);
    void ask(const std::string& code, int16_t type, int item);
};
