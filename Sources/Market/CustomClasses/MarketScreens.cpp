/*
 * Translates a numeric screen id into the name of the class behind it. The lookup is a plain index
 * into a constant table, so the table and the ids in the header must change together.
 */
#include "Market/CustomClasses/MarketScreens.h"

#include <array>

namespace {

// Position is the id: entry 12 belongs to kStock, entry 61 to kAccountError. Inserting a name in
// the middle shifts the ids after it. Names may repeat, as for 47 and 48 or 55 to 58, so a name
// does not lead back to one id. Too few names would still compile and leave empty ones at the end.
constexpr std::array<std::string_view, screens::kScreenCount> kClassNames { {
    "QelMainScreenController", "QelFindStockController", "StockListViewController", "HistoryController",
    "GlobalMarketTVContorller", "HKMarketTVController", "SystemSettingsController", "SelfSelListViewController",
    "KeypadController", "RecommandController", "StockListLV2ViewController", "StockListExViewController",
    "MinuteViewController", "MinuteDPViewController", "KlineViewController", "PlantListViewController",
    "StockRelInfoViewController", "PanKouViewController", "OpenFundStockViewController",
    "OpenFundMemoryViewController", "OpenFundController", "OpenFundMinuteViewController",
    "IndexGXListViewController", "QelIconMScreenController", "OpenFundDetailViewController",
    "OpenFundNewsContentViewController", "OpenFundSharesViewController", "OpenFundStructViewController",
    "OpenFundHolderStockViewController", "OpenFundNewsListViewController", "AccountInfoController",
    "RegistController", "VerifyCodeController", "SubscriberLoginC", "StkAddBatController",
    "ProductMarketController", "ProductListViewController", "PriceVolumeListController",
    "FuturesMinuteViewController", "FuturesKLineViewController", "QelSecurityQueryController",
    "DecisionMakingTVController", "StockPoolViewController", "FieldsSettingController", "BroPageController",
    "SecuritiesTraderListController", "RefreshRateSettings", "MultipleListTableViewC", "MultipleListTableViewC",
    "StockAttentionViewController", "BindPhoneOKController", "MinuteHorizontalViewController",
    "KLineHorizontalViewControlller", "FutureMinuteHViewController", "FuturesKLineHViewController",
    "SimpleListTableViewC", "SimpleListTableViewC", "SimpleListTableViewC", "SimpleListTableViewC",
    "AboutPageController", "SoftwareInfomation", "ErrViewController",
} };

} // namespace

std::string_view screens::className(int screen)
{
    // Menu types such as 1001 fall outside the table and give an empty view. The other views point
    // at string literals and stay valid.
    return screen >= 0 && screen < kScreenCount ? kClassNames[size_t(screen)] : std::string_view();
}
