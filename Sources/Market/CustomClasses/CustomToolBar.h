#pragma once

#include "UI/View.h"

#include <map>
#include <string>
#include <vector>

class CustomToolBarOperation;
namespace ui {
class Button;
class ScrollView;
class ViewController;
}

// One group of the toolbar as the screen describes it.
struct ToolBarGroup {
    std::string BtnTitle;
    int ItemBeginTag { 0 };  // item j gets ItemBeginTag + j
    int BtnBeginTag { 0 };   // the title button; the arrows get + 1 (left) and + 2 (right)
    std::vector<std::string> ScrollItems;
};

// The landscape K-line screens' bottom bar: groups of buttons of which one is open at a time,
// showing its title and its row of items (paged sideways with two arrows beyond six items);
// every closed group shows only its 60-point title, the earlier ones at the left edge and the
// later ones at the right. Each draw rebuilds it from the descriptions with the group last
// opened open again (group 0 for new descriptions).
class CustomToolBar : public ui::View {
public:
    static constexpr double kSlot = 60;

    CustomToolBar(const gfx::Rect& frame, ui::ViewController* controller);

    void addDicObject(const ToolBarGroup& group, int key) { mToolBarItemDic[key] = group; }
    void addBeginTagObjectsFromArray(const std::vector<int>& tags);
    void clearData();
    void attach(CustomToolBarOperation* receiver) { operation = receiver; }

    void expandToolBar(int group, bool animate);
    void grouBtnAction(ui::Button* sender);
    void pageAction(ui::Button* sender);
    void btnItemAction(ui::Button* sender);

    const std::vector<ui::View*>& groupViews() const { return subViewsArray; }
    const std::vector<ui::ScrollView*>& scrollViews() const { return scrollViewsArray; }
    float itemWidthOfLastGroup() const { return itemWidth; }

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    void drawContents(const gfx::Rect& rect);
    void buildGroup(int index, int groupCount, int W, int H, double rectHeight);
    const ToolBarGroup* groupAt(int index) const;

    ui::View* baseView { nullptr };
    std::map<int, ToolBarGroup> mToolBarItemDic;
    std::vector<ui::View*> subViewsArray;        // owned by baseView
    std::vector<ui::ScrollView*> scrollViewsArray;  // owned by their group views
    std::vector<int> itemBeginTagArray;
    int curGroupBtnIndex { 0 };
    float itemWidth { 50 };
    CustomToolBarOperation* operation { nullptr };
    int fontsize { 14 };
};
