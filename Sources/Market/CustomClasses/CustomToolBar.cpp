/*
 * Builds a row of button groups from descriptions held by key and routes taps by the button's tag.
 * New descriptions show at the next draw, which discards the old group views, builds one per
 * description and has expandToolBar lay them out. Groups are looked up by position, so the keys
 * must run 0, 1, 2 without gaps; the view lists keep the same order, which leads the paging
 * handler from a description to its scroll view.
 */
#include "Market/CustomClasses/CustomToolBar.h"

#include "Graphics/Image.h"
#include "Market/CustomClasses/CustomToolBarOperation.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/ScrollView.h"
#include "Util/ColorConstant.h"

#include <cmath>

namespace {

constexpr int kPagedAbove = 6;
constexpr int kItemsTold = 10;
constexpr double kSlide = 0.5;

std::unique_ptr<ui::ImageView> backdrop(const gfx::Rect& frame)
{
    auto view = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    view->setFrame(frame);
    return view;
}

} // namespace

CustomToolBar::CustomToolBar(const gfx::Rect& frame, ui::ViewController*)
    : ui::View(frame)
{
    auto base = std::make_unique<ui::View>(gfx::Rect { 0, 0, frame.width(), frame.height() });
    base->setBackgroundColor(gfx::Color::clear());
    base->addSubview(backdrop({ 0, 0, frame.width(), frame.height() }));
    baseView = addSubview(std::move(base));
}

void CustomToolBar::addBeginTagObjectsFromArray(const std::vector<int>& tags)
{
    // Appends, so describing the groups afresh without clearData would leave the former tags in
    // front, where btnItemAction looks first.
    itemBeginTagArray.insert(itemBeginTagArray.end(), tags.begin(), tags.end());
}

void CustomToolBar::clearData()
{
    mToolBarItemDic.clear();
    itemBeginTagArray.clear();
    // New descriptions open on their first group.
    curGroupBtnIndex = 0;
}

const ToolBarGroup* CustomToolBar::groupAt(int index) const
{
    auto it = mToolBarItemDic.find(index);
    return it == mToolBarItemDic.end() ? nullptr : &it->second;
}

void CustomToolBar::drawRect(const gfx::Rect& rect)
{
    drawContents(rect);
}

void CustomToolBar::drawContents(const gfx::Rect& rect)
{
    // Both lists hold plain pointers to views owned elsewhere, so they are emptied together with
    // the removal, before new groups are added.
    for (ui::View* group : subViewsArray)
        group->removeFromSuperview();
    subViewsArray.clear();
    scrollViewsArray.clear();

    const int W = static_cast<int>(rect.width());
    const int H = static_cast<int>(rect.height());
    const int G = static_cast<int>(mToolBarItemDic.size());
    for (int i = 0; i < G; ++i)
        buildGroup(i, G, W, H, rect.height());
    if (G > 0)
        expandToolBar(curGroupBtnIndex, false);
}

void CustomToolBar::buildGroup(int i, int G, int W, int H, double rectHeight)
{
    static const ToolBarGroup kEmpty;
    // A missing key gives an untitled, empty group; the fallback is static because the reference
    // is used throughout the method.
    const ToolBarGroup& group = groupAt(i) ? *groupAt(i) : kEmpty;
    const int n = static_cast<int>(group.ScrollItems.size());
    const bool paged = n > kPagedAbove;
    const double scrollX = paged ? 90 : 60;
    // Paging takes 30 points on each side for the arrows. With W 480 and three groups the group is
    // 360 wide: unpaged, the items get 300 from x 60; paged, they get 240 from x 90 and the right
    // arrow fills 330 to 360.
    const double scrollW = paged ? W - kSlot * G - kSlot : W - kSlot * G;
    const gfx::Font font = gfx::Font::boldSystemFont(fontsize);
    const gfx::Color white = gfx::Color::whiteColor();
    const gfx::Color grey = *ColorConstant::grayColor();

    const double groupW = W - kSlot * (G - 1);
    auto groupView = std::make_unique<ui::View>(gfx::Rect { kSlot * i, 0, groupW, double(H) });
    groupView->setBackgroundColor(gfx::Color::black());
    // A closed group is only as wide as the slot it shows (see expandToolBar).
    groupView->setClipsToBounds(true);
    groupView->addSubview(backdrop({ 0, 0, groupW, double(H) }));

    auto title = ui::Button::create(ui::ButtonType::Custom, { 3, 3, 55, double(H - 6) });
    title->setBackgroundImage(gfx::Image::named("BG_W55H32.png"));
    title->setTitle(group.BtnTitle);
    title->setTitleColor(white);
    title->setTitleColor(grey, ui::ControlStateHighlighted);
    title->setFont(font);
    title->setTag(group.BtnBeginTag);
    title->addTarget(this, [this](ui::Control& s) { grouBtnAction(static_cast<ui::Button*>(&s)); },
                     ui::ControlEventTouchUpInside);
    groupView->addSubview(std::move(title));

    if (paged) {
        auto arrow = [&](const gfx::Rect& frame, const char* image, int tag) {
            auto b = ui::Button::create(ui::ButtonType::Custom, frame);
            b->setImage(gfx::Image::named(image));
            b->setTag(tag);
            b->addTarget(this, [this](ui::Control& s) { pageAction(static_cast<ui::Button*>(&s)); },
                         ui::ControlEventTouchUpInside);
            groupView->addSubview(std::move(b));
        };
        arrow({ 60, 2, 30, double(H - 4) }, "Left_TR.png", group.BtnBeginTag + 1);
        arrow({ scrollW + 90, 2, 30, double(H - 4) }, "Right_TR.png", group.BtnBeginTag + 2);
    }

    // With W 480 and three groups, six items at 50 fill the 300 points exactly; at 60 they would
    // need 360.
    itemWidth = paged ? 60 : (n == kPagedAbove ? 50 : 60);
    auto scroll = std::make_unique<ui::ScrollView>(gfx::Rect { scrollX, 0, scrollW, double(H) });
    scroll->setPagingEnabled(true);
    scroll->setDelaysContentTouches(true);
    for (int j = 0; j < n; ++j) {
        auto item = ui::Button::create(ui::ButtonType::Custom, { double(itemWidth) * j, 0, itemWidth, rectHeight });
        item->setTitle(group.ScrollItems[static_cast<size_t>(j)]);
        item->setTitleColor(white);
        item->setTitleColor(grey, ui::ControlStateHighlighted);
        item->setFont(font);
        item->setTag(group.ItemBeginTag + j);
        item->addTarget(this, [this](ui::Control& s) { btnItemAction(static_cast<ui::Button*>(&s)); },
                        ui::ControlEventTouchUpInside);
        scroll->addSubview(std::move(item));
    }
    double contentW = std::trunc(scrollW);
    if (paged) {
        // The content is a whole number of pages, so the last page starts at content width minus
        // view width, as pageAction expects. With 240 points and 60-point items a page holds 4,
        // and 10 items make 3 pages or 720 points. The minimum of 1 keeps the next division from a
        // zero divisor.
        int perPage = std::max(1, static_cast<int>(scrollW / itemWidth));
        int pages = (n + perPage - 1) / perPage;
        contentW = std::trunc(pages * scrollW);
    }
    scroll->setContentSize({ contentW, double(H) });

    ui::ScrollView* scrollRaw = groupView->addSubview(std::move(scroll));
    subViewsArray.push_back(baseView->addSubview(std::move(groupView)));
    scrollViewsArray.push_back(scrollRaw);
}

void CustomToolBar::expandToolBar(int k, bool animate)
{
    const int G = static_cast<int>(subViewsArray.size());
    // Before the first draw there are no views, so the call does nothing and the remembered group
    // stays as it was.
    if (k < 0 || k >= G)
        return;
    // Kept for the next draw: a redraw alone must not close the group a person opened.
    curGroupBtnIndex = k;
    const double width = frame().width();
    // The group's present place decides only the animation's name. With width 480 and three
    // groups, group 1 rests at 360 when closed at the right; found at 60, it counts as moving
    // right.
    const int gx = static_cast<int>(subViewsArray[static_cast<size_t>(k)]->frame().x());
    const int target = static_cast<int>(width - (G - k) * kSlot);
    const bool right = gx < target;
    if (animate) {
        ui::View::beginAnimations(right ? "exRightAnimation" : "exLeftAnimation");
        ui::View::setAnimationDuration(kSlide);
        ui::View::setAnimationCurve(ui::AnimationCurve::EaseInOut);
    }
    // Groups keep their places (0 … k at the left, the later ones at the right edge), each closed
    // one narrowed to its own slot: at full width a closed group at the right would run past the
    // bar's end, and one at the left would lie under the open group. Only the slots show either way.
    const double open = std::trunc(width) - kSlot * (G - 1);
    for (int j = 0; j < G; ++j) {
        ui::View* group = subViewsArray[static_cast<size_t>(j)];
        // Width 480, three groups, group 1 open: x is 0, 60 and 420 with widths 60, 360 and 60,
        // which fills the bar exactly.
        const double x = j <= k ? kSlot * j : width - (G - j) * kSlot;
        group->setFrame({ x, group->frame().y(), j == k ? open : kSlot, group->frame().height() });
    }
    if (animate)
        ui::View::commitAnimations();
}

void CustomToolBar::grouBtnAction(ui::Button* sender)
{
    const int G = static_cast<int>(mToolBarItemDic.size());
    for (int i = 0; i < G; ++i) {
        const ToolBarGroup* group = groupAt(i);
        if (group && group->BtnBeginTag == sender->tag()) {
            expandToolBar(i, true);
            return;
        }
    }
}

void CustomToolBar::pageAction(ui::Button* sender)
{
    const int tag = sender->tag();
    for (size_t i = 0; i < scrollViewsArray.size(); ++i) {
        const ToolBarGroup* group = groupAt(static_cast<int>(i));
        const int b = group ? group->BtnBeginTag : 0;
        // Begin tags must lie at least three apart: with groups at 10 and 11, the second one's
        // left arrow has tag 12 and would page the first group.
        if (!(b < tag && tag <= b + 2))
            continue;
        ui::ScrollView* scroll = scrollViewsArray[i];
        const double C = scroll->contentSize().width;
        const double F = scroll->frame().width();
        const gfx::Point offset = scroll->contentOffset();
        double x = 0;
        if (tag == b + 1) {
            x = offset.x - F;
            // Paging wraps round: with 720 points of content in a 240-point view, left from 0 goes
            // to 480 and right from 480 goes to 0.
            if (x < 0)
                x = C - F;
        } else {
            x = offset.x + F;
            if (x > C - F)
                x = 0;
        }
        scroll->setContentOffset({ x, offset.y }, true);
        return;
    }
}

void CustomToolBar::btnItemAction(ui::Button* sender)
{
    if (!operation)
        return;
    // Picks the first begin tag whose ten-tag range ends above the item's tag: with 100 and 200,
    // tag 205 fails 110 and passes 210, giving 200. Only the upper end is tested, so the tags must
    // be added in ascending order. A tag beyond every range gets the first begin tag, and an empty
    // list gives -1.
    int beginTag = itemBeginTagArray.empty() ? -1 : itemBeginTagArray.front();
    for (int t : itemBeginTagArray) {
        if (sender->tag() < t + kItemsTold) {
            beginTag = t;
            break;
        }
    }
    operation->customToolBarItemClick(sender, beginTag);
}
