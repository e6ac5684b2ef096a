#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketMenuController.h"

#include <string>

// Screen 35, "股指/期货": the commodity market's categories, rebuilt from every category
// answer. Its openers ask for the categories; a tapped category is stored in the engine, its
// first class asked for and the product list (screen 36) opened.
class ProductMarketController : public MarketMenuController {
public:
    static constexpr int kScreenId = screens::kProductMarket;

    ProductMarketController();

    void responseProductCategroy(void* data) override;
    // The categories asked again, as its openers ask.
    void marketBreak(const base::Notification& notification) override;
    // Opens the category of that title; an unknown title does nothing.
    void showProductListView(const std::string& title);

protected:
    void rowTapped(size_t row) override;
};
