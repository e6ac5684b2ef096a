/*
 * Puts the Level-2 chart and the panel view of a second controller side by side on one black page,
 * and publishes both as bView and bView2.
 */
#include "Market/ViewController/Level2MinViewController.h"

#include "Market/View/L2BaseInfoView.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/L2BaseInfoViewController.h"
#include "UI/Screen.h"

Level2MinViewController::Level2MinViewController() = default;

Level2MinViewController::~Level2MinViewController() = default;

void Level2MinViewController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto page = std::make_unique<ui::View>(frame);
    page->setBackgroundColor(gfx::Color::black());
    const double height = frame.height() - kBelowPage;

    auto chart = std::make_unique<Level2MinView>(gfx::Rect { 0, 1, kChartWidth, height }, this);
    chart->attachOperation(this);
    l2minuteView = page->addSubview(std::move(chart));

    l2C = std::make_unique<L2BaseInfoViewController>();
    ui::View* panel = page->addSubview(l2C->takeView());
    // The chart ends at 201 and the panel starts at 200, so the two together reach 320 points
    // across.
    panel->setFrame({ kChartWidth - 1, 1, kPanelWidth, height });

    bView = l2minuteView;
    bView2 = l2C->l2baseinfoView;
    setView(std::move(page));
}
