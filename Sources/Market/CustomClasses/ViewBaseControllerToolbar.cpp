/*
 * Builds the five-button bar at the foot of a screen and passes its taps on. addToolbar2 creates
 * the bar and has loadToolbar2 fill it; each button then calls toolbarAction, which hands the
 * button's tag to the screen navigator.
 */
#include "Market/CustomClasses/ViewBaseController.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "UI/BarButtonItem.h"
#include "UI/Screen.h"
#include "UI/Toolbar.h"

#include <memory>
#include <vector>

namespace {
constexpr double kToolbarHeight = 40;
constexpr const char* kToolbarTitles[] = { "首页", "自选", "委托", "资讯", "设置" };
}

// Each load of the screen's view brings a new content and so a new toolbar.
void ViewBaseController::addToolbar2(ui::View* content)
{
    if (!content)
        return;
    const gfx::Rect area = content->bounds();
    auto bar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, area.maxY() - kToolbarHeight, area.width(), kToolbarHeight });
    bar->setTintColor(gfx::Color::black());
    // The content view owns the bar; toolbar2 only points to it and moves to the new bar on each
    // load.
    toolbar2 = content->addSubview(std::move(bar));
    loadToolbar2();
}

void ViewBaseController::loadToolbar2()
{
    if (!toolbar2)
        return;
    // Whole points, rounded down: a screen 320 wide gives 53 per button, so five take 265 and
    // leave 55 for the spacing.
    const int width = static_cast<int>(ui::Screen::bounds().width()) / 6;
    std::vector<std::unique_ptr<ui::BarButtonItem>> items;
    for (int tag = 0; tag < 5; ++tag) {
        auto item = std::make_unique<ui::BarButtonItem>(kToolbarTitles[tag], ui::BarButtonItemStyle::Plain,
                                                        [this](ui::BarButtonItem& sender) { toolbarAction(sender); });
        // The tag is the title's index and all the navigator receives, so reordering the titles
        // changes which number each one sends.
        item->setTag(tag);
        item->setWidth(width);
        items.push_back(std::move(item));
    }
    toolbar2->setItems(std::move(items), true);
}

void ViewBaseController::toolbarAction(ui::BarButtonItem& sender)
{
    ScreenNavigator::current().toolbarAction(sender.tag());
}
