/*
 * Lays out a page with two fixed-size pictures on the left, the order queues over them and the
 * price book on the right. The page view owns all four children, and the controller keeps plain
 * pointers to them, so those are valid only as long as the page lives.
 */
#include "Market/ViewController/L2BuySellViewController.h"

#include "Graphics/Image.h"
#include "Market/View/DelegateQueueView.h"
#include "Market/View/L2BuySellView.h"
#include "UI/ImageView.h"
#include "UI/Screen.h"

#include <cmath>

namespace {

// The embedding screen's bars and margins, top to bottom, around the page's book and queues.
constexpr double kBookChrome = 44 + 35 + 40 + 30 + 27 + 10 + 2;
constexpr double kPictureChrome = 44 + 44 + 40 + 30 + 27 + 10 + 2;
constexpr double kBookX = 200;
constexpr double kBookWidth = 120;
constexpr gfx::Size kPicture { 112, 56 };
constexpr double kPictureX = 44;

} // namespace

void L2BuySellViewController::loadView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto page = std::make_unique<ui::View>(frame);
    page->setBackgroundColor(gfx::Color::black());
    const double bookHeight = frame.height() - kBookChrome;
    // Each picture is centred in its own half of the space left by the bars. With a frame 460
    // high, (460 - 197) / 2 truncates to 131, inHalf is 37.5, and the pictures start at 37.5 and
    // 168.5.
    const double half = std::trunc((frame.height() - kPictureChrome) * 0.5);
    const double inHalf = (half - kPicture.height) * 0.5;

    sellOneView = page->addSubview(std::make_unique<ui::ImageView>(gfx::Image::named("SellOne.png")));
    sellOneView->setFrame({ kPictureX, inHalf, kPicture.width, kPicture.height });
    buyOneView = page->addSubview(std::make_unique<ui::ImageView>(gfx::Image::named("BuyOne.png")));
    buyOneView->setFrame({ kPictureX, half + inHalf, kPicture.width, kPicture.height });
    buysellView = page->addSubview(std::make_unique<L2BuySellView>(gfx::Rect { kBookX, 1, kBookWidth, bookHeight }, this));
    buysellView->attachOperation(this);
    queueView = page->addSubview(std::make_unique<DelegateQueueView>(gfx::Rect { 0, 1, kBookX, bookHeight }, this));
    bView = buysellView;
    bView2 = queueView;
    setView(ui::ViewPtr(page.release()));
}
