/*
 * Shows the category names of the engine's tree as menu rows and rebuilds them from each category
 * answer that has names. A tapped row's title is looked up in the same tree, and its classes, kind
 * and parent are stored in the engine before the product list opens.
 */
#include "Market/ViewController/ProductMarketController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/ProductCategories.h"

namespace {

const MarketMenuController::Look kProductLook { "股指/期货", false, 1 };

} // namespace

ProductMarketController::ProductMarketController() : MarketMenuController(kProductLook, {}) {}

void ProductMarketController::responseProductCategroy(void*)
{
    const productcategories::Tree& tree = DataEngine::Instance().dicProductCategory;
    const auto names = tree.find("Name");
    // An answer without names leaves the rows already there, so the menu isn't blanked.
    if (names == tree.end() || names->second.empty())
        return;
    m_rows.clear();
    for (std::string& title : productcategories::categories(tree))
        m_rows.push_back({ "", std::move(title), "" });
    if (tableView())
        tableView()->reloadData();
}

void ProductMarketController::marketBreak(const base::Notification&)
{
    if (isviewupdate)
        DataEngine::Instance().requestProductCategory();
}

void ProductMarketController::showProductListView(const std::string& title)
{
    DataEngine& engine = DataEngine::Instance();
    const std::optional<productcategories::Opening> opening
        = productcategories::open(engine.dicProductCategory, title, m_rows.size());
    // An unknown title stops here, before the engine's current category is touched.
    if (!opening)
        return;
    // Cleared first, so a category without sub-classes doesn't keep the class names and ids of the
    // one opened before it.
    engine.dicThirdCategory.clear();
    if (!opening->classNames.empty()) {
        engine.dicThirdCategory["C3Name"] = opening->classNames;
        engine.dicThirdCategory["C3Classid"] = opening->classIds;
    }
    engine.prodcutListTile = title;
    engine.nKindid = opening->kind;
    engine.curCategoryName = opening->className;
    engine.parentClassId = opening->parentClassId;
    engine.requestProductList(opening->classId, 1, 0, 0, 20);
    ScreenNavigator::current().switchCurView(screens::kProductList);
}

void ProductMarketController::rowTapped(size_t row)
{
    showProductListView(m_rows[row].desc);
}
