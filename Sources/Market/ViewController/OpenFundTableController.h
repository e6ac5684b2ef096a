#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <memory>

class OpenFundTableView;

// The base of a fund's table screens (28 holdings, 26 share changes, 27 holder structure) and of
// the fund screen's pages 2 to 4: one table under the navigation bar, redrawn by every answer of
// its kind whether or not it is shown. The screens send no request: the fund screen does.
class OpenFundTableController : public ViewBaseController, public ViewOperation {
public:
    void loadSelfView() override;
    OpenFundTableView* tableView() const { return m_table; }

    void onClicked(ViewBase*, void*) override {}
    void onDoubleClicked(ViewBase*, void*) override {}

protected:
    OpenFundTableController(const char* title, bool withTitleView);
    virtual std::unique_ptr<OpenFundTableView> makeTable(const gfx::Rect& frame) = 0;

private:
    const char* m_title;
    bool m_withTitleView;
    OpenFundTableView* m_table { nullptr };  // owned by the screen's view
};

// Screen 28, "持股信息".
class OpenFundHolderStockViewController : public OpenFundTableController {
public:
    static constexpr int kScreenId = screens::kFundHolderStock;
    OpenFundHolderStockViewController() : OpenFundTableController("持股信息", true) {}

protected:
    std::unique_ptr<OpenFundTableView> makeTable(const gfx::Rect& frame) override;
};

// Screen 26, "份额变动".
class OpenFundSharesViewController : public OpenFundTableController {
public:
    static constexpr int kScreenId = screens::kFundShares;
    OpenFundSharesViewController() : OpenFundTableController("份额变动", true) {}

protected:
    std::unique_ptr<OpenFundTableView> makeTable(const gfx::Rect& frame) override;
};

// Screen 27, "持股人结构": its own view loading, so no title view, only the navigation title.
class OpenFundStructViewController : public OpenFundTableController {
public:
    static constexpr int kScreenId = screens::kFundStruct;
    OpenFundStructViewController() : OpenFundTableController("持股人结构", false) {}

protected:
    void loadView() override;
    std::unique_ptr<OpenFundTableView> makeTable(const gfx::Rect& frame) override;
};
