#include "Market/ViewController/Level2MinPagePlaceholder.h"

#include "UI/Screen.h"

namespace {
// The page fills the intraday screen's Level-2 area (the application frame less 188 points of
// bars); the figures take its foot.
constexpr double kPageChrome = 188;
constexpr double kFiguresHeight = 60;
} // namespace

void Level2MinPagePlaceholder::loadView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const double W = frame.width(), h = frame.height() - kPageChrome;
    auto page = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, h });
    page->setBackgroundColor(gfx::Color::black());
    minView = page->addSubview(std::make_unique<MinView>(gfx::Rect { 0, 0, W, h - kFiguresHeight }, this));
    infoView = page->addSubview(std::make_unique<ViewBase>(gfx::Rect { 0, h - kFiguresHeight, W, kFiguresHeight }, this));
    bView = minView;
    bView2 = infoView;
    setView(std::move(page));
}
