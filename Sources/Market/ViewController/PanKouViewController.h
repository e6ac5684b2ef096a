#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/ScrollView.h"

class IndexBarView;
class ListViewAnimation;
class PanKouDetailTitleView;
class PanKouDetailView;
class PanKouView;
namespace ui {
class Button;
}

// Screen 17 "盘口信息": the open security's quote summary over its trades, 20 at a time, newest
// first. Pulling the trades down past their top asks for the 20 newer ones, up past their
// bottom for the 20 older ones; once the user has paged back, refreshes leave the trades alone.
class PanKouViewController : public ViewBaseController, public ui::ScrollViewDelegate {
public:
    PanKouViewController();

    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void didBecomeActive(const base::Notification& notification) override;

    void processRefresh(bool full);
    void resizeContents();
    void btnAction(ui::View& sender);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    void responseUpdate(void* timer) override;
    void responseSecurityMin(void*) override;
    void responseSelfSelOperation(int32_t result) override;

    static constexpr int kScreenId = screens::kPanKou;
    static constexpr int kPageCount = 20;
    enum FlipPage { kIdle = 0, kNewerAsked = 1, kOlderAsked = 2, kArrived = 4 };

    PanKouView* baseInfo { nullptr };
    PanKouDetailTitleView* detailTitle { nullptr };
    PanKouDetailView* detailCtns { nullptr };
    ListViewAnimation* m_topLVA { nullptr };
    ListViewAnimation* m_bottomLVA { nullptr };
    ui::ScrollView* scrollview { nullptr };
    ui::View* IndexView { nullptr };
    IndexBarView* indexBar { nullptr };
    ui::Button* addSelBtn { nullptr };
    ui::Button* delSelBtn { nullptr };
    ui::Button* selfSelBtn { nullptr };
    int m_rowHeight { 0 };
    int m_FlipPageType { kIdle };
    bool isRefresh { true };

protected:
    void loadSelfView() override;

private:
    double bottomLimit() const;
    void showSelButtons(bool present);
    // A page request that the engine dropped unanswered lets go of its indicator.
    void checkLostPage();
};
