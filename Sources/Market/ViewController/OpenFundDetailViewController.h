#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <string>

class OpenFundDetailView;
class OpenFundNewsContentView;
class OpenFundNewsListView;
class ScrollView;

// Screen 24, "基金概述", and the fund screen's page 1: the fund's overview text in a container
// that scrolls over all of it. It sends no request: the money-fund list and the fund screen do.
class OpenFundDetailViewController : public ViewBaseController, public ViewOperation {
public:
    static constexpr int kScreenId = screens::kFundDetail;

    OpenFundDetailViewController();

    // The fund screen frames its page before the view is built.
    void setCurFrame(const gfx::Rect& frame) { rtFrame = frame; }
    void loadSelfView() override;
    void showSelfView() override;
    // Back to the top of the text.
    void reset();
    // Off the stack: the next fund's text starts at its top.
    void removeSelfView() override { reset(); }
    // On its own (screen 24): the fund's overview asked again.
    void marketBreak(const base::Notification& notification) override;

    OpenFundDetailView* detailView() const { return detailview; }
    ScrollView* container() const { return scrollview; }

    void onClicked(ViewBase*, void*) override {}
    void onDoubleClicked(ViewBase*, void*) override {}

    gfx::Rect rtFrame;
    std::string fundCode;  // the fund the money-fund list opened this screen on

private:
    ScrollView* scrollview { nullptr };          // owned by the screen's view
    OpenFundDetailView* detailview { nullptr };  // owned by the container
};

// Screen 25, "正文": the same overview text in the list font. Only its screen id reaches it.
class OpenFundNewsContentViewController : public ViewBaseController, public ViewOperation {
public:
    static constexpr int kScreenId = screens::kFundNewsContent;

    OpenFundNewsContentViewController() { setTitle("正文"); }

    OpenFundNewsContentView* contentView() const { return detailview; }
    ScrollView* container() const { return scrollview; }

    void onClicked(ViewBase*, void*) override {}
    void onDoubleClicked(ViewBase*, void*) override {}

protected:
    // No title view, menu mark or toolbar.
    void loadView() override;

private:
    OpenFundNewsContentView* detailview { nullptr };
    ScrollView* scrollview { nullptr };
};

// Screen 29, "新闻列表": the fund's news titles, opened after the news request.
class OpenFundNewsListViewController : public ViewBaseController, public ViewOperation {
public:
    static constexpr int kScreenId = screens::kFundNewsList;

    OpenFundNewsListViewController() { setTitle("新闻列表"); }

    void loadSelfView() override;
    // Off the stack: the next fund's news start at their first title.
    void removeSelfView() override;
    // The titles of the fund screen's fund asked again.
    void marketBreak(const base::Notification& notification) override;
    OpenFundNewsListView* listView() const { return newlistview; }
    ScrollView* container() const { return scrollview; }

    void onClicked(ViewBase*, void*) override {}
    void onDoubleClicked(ViewBase*, void*) override {}

private:
    OpenFundNewsListView* newlistview { nullptr };
    ScrollView* scrollview { nullptr };
};
