/*
 * Builds a two-row menu and passes the tapped row to OpenFundListController::openList: row 0 opens
 * the open funds, any other row the money funds.
 */
#include "Market/ViewController/OpenFundController.h"

#include "Market/ViewController/OpenFundListController.h"

namespace {

const MarketMenuController::Look kLook { "基金", false, OpenFundController::kWatchTag };

} // namespace

OpenFundController::OpenFundController()
    : MarketMenuController(kLook, { { "", "开放基金", "" }, { "", "货币基金", "" } })
{
}

void OpenFundController::rowTapped(size_t row)
{
    OpenFundListController::openList(row == 0 ? OpenFundListController::kStockKind : OpenFundListController::kMoneyKind);
}
