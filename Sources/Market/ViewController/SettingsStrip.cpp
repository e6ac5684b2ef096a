/*
 * Lays out the common foot of the settings screens from the size content has at the moment of the
 * call, and provides the jump to the watch list. add builds the strip and ends with addToolbar,
 * which can also be used alone; the owner receives the toolbar and serves as target for the
 * controls.
 */
#include "Market/ViewController/SettingsStrip.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Toolbar.h"

namespace SettingsStrip {

namespace {
// Both tops are measured up from the bottom edge. With H 460 the strip starts at 349 and the
// toolbar at 376, so the 27-point strip ends where the toolbar begins.
constexpr double kStripTop = 111;
constexpr double kToolbarTop = 84;
constexpr double kToolbarHeight = 40;
constexpr double kButtonWidth = 51;
} // namespace

void add(ui::View& content, ViewBaseController& owner, int buttonTag, std::function<void(ui::Control&)> action)
{
    const double W = content.bounds().width(), H = content.bounds().height();
    const double height = IndexBarView::kHeight;
    auto strip = std::make_unique<ui::View>(gfx::Rect { 0, H - kStripTop, W, height });
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, W, height });
    strip->addSubview(std::move(separator));
    auto watch = ui::Button::create(ui::ButtonType::Custom, { W - kButtonWidth, 0, kButtonWidth, height });
    watch->setImage(gfx::Image::named("zx_H20.png"));
    watch->setTag(buttonTag);
    watch->addTarget(&owner, std::move(action), ui::ControlEventTouchUpInside);
    strip->addSubview(std::move(watch));
    content.addSubview(std::move(strip));
    // At W 320 the ticker spans x 10 to 269, exactly where the button starts.
    content.addSubview(std::make_unique<IndexBarView>(gfx::Rect { 10, H - kStripTop, W - kButtonWidth - 10, height }, &owner));
    addToolbar(content, owner);
}

void addToolbar(ui::View& content, ViewBaseController& owner)
{
    const double W = content.bounds().width(), H = content.bounds().height();
    auto bar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, H - kToolbarTop, W, kToolbarHeight });
    bar->setTintColor(gfx::Color::black());
    // toolbar2 has to be set before loadToolbar2, which fills it.
    owner.toolbar2 = content.addSubview(std::move(bar));
    owner.loadToolbar2();
}

void openWatchList()
{
    DataEngine& engine = DataEngine::Instance();
    // Quotes are requested first because the watch list screen asks for none when shown.
    engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, 0, 100);
    ScreenNavigator::current().popToRootView(true);
    ScreenNavigator::current().switchCurView(screens::kWatchList);
}

} // namespace SettingsStrip
