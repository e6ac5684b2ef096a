#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <memory>
#include <optional>

namespace ui {
class Control;
class PageControl;
class ScrollView;
}

// Screen 23: the features as a grid of icons read from "IconBtn.plist", four to a row. A tap
// clears the request queue and runs its tag's row of the icon tag table: opens a screen, a list
// with its request, a web page, the keypad search or the trade entry. The home screen holds a
// second instance as its first page and runs the same table for its shortcut row.
class QelIconMScreenController : public ViewBaseController {
public:
    static constexpr int kScreenId = screens::kIconMenu;
    // The special tags: keypad search, partner notice page, service information, broker page.
    static constexpr int kSearchTag = 10000;
    static constexpr int kPartnerTag = 10001;
    static constexpr int kServiceTag = 10002;
    static constexpr int kBrokerPageTag = 10003;

    // How the home screen's shortcut row differs from the grid.
    struct Route {
        bool clearsQueue { true };
        bool brokerPage { true };  // without it 10003 goes to the registry as a screen id
    };

    QelIconMScreenController();
    ~QelIconMScreenController() override;

    void viewWillAppear(bool animated) override;
    void setIconbtns();
    void iconAction(ui::Control& sender);

    // The icon tag table; listType is the caller's own last list row id.
    static void runIconTag(int tag, std::optional<int>& listType, ViewBaseController& owner, Route route);

    ui::ScrollView* iconScrollView() const { return scrollView; }
    const std::optional<int>& currentListType() const { return listType; }

protected:
    void loadView() override;

private:
    ui::View* contentView { nullptr };
    ui::ScrollView* scrollView { nullptr };
    std::unique_ptr<ui::PageControl> pageControl;
    std::optional<int> listType;
};
