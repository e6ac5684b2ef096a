/*
 * Builds the strip from the bottom layer up: black background, separator image, then the three
 * buttons, which share one action and are told apart by tag. The views belong to parent's tree,
 * and the returned struct only points into it, so its pointers must not be used once the strip is
 * gone.
 */
#include "Market/ViewController/ChartWatchStrip.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/ViewBase.h"
#include "UI/Button.h"
#include "UI/ImageView.h"

std::unique_ptr<ui::Button> imageButton(const gfx::Rect& frame, const char* image, int tag)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setImage(gfx::Image::named(image));
    button->setTag(tag);
    return button;
}

ChartWatchStrip addChartWatchStrip(ui::View& parent, const gfx::Rect& frame, const void* target, const ui::Control::Action& action)
{
    constexpr double buttonWidth = 73, refreshFromRight = 51;
    const double w = frame.size.width;
    const double h = frame.size.height;
    ChartWatchStrip made;
    made.strip = parent.addSubview(std::make_unique<ViewBase>(frame));
    made.strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, w, h });
    made.strip->addSubview(std::move(separator));
    // Add and remove take this same frame, so whoever shows one must hide the other.
    const gfx::Rect watchFrame { 0, 0, buttonWidth, h };
    made.add = made.strip->addSubview(imageButton(watchFrame, "addSelect_H20.png", ChartWatchStrip::kAddTag));
    made.add->addTarget(target, action, ui::ControlEventTouchUpInside);
    made.remove = made.strip->addSubview(imageButton(watchFrame, "delSelect_H20.png", ChartWatchStrip::kDelTag));
    made.remove->addTarget(target, action, ui::ControlEventTouchUpInside);
    made.remove->setHidden(true);
    // In a strip 320 points wide refresh runs from 269 to 320. Its pointer is not returned, as its
    // state does not change with the watch list.
    ui::Button* refresh = made.strip->addSubview(
        imageButton({ w - refreshFromRight, 0, refreshFromRight, h }, "refresh_H20.png", ChartWatchStrip::kRefreshTag));
    refresh->addTarget(target, action, ui::ControlEventTouchUpInside);
    return made;
}
