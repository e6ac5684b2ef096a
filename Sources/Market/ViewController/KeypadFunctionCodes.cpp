/*
 * Turns a typed text into a page change: access codes are tested first, then two tables of
 * two-digit codes, then a chain of special cases. Where a page needs data, the request goes out
 * before the navigator pops to the root and switches. The returned bool tells the caller whether
 * the text was used up; on false nothing was requested or opened, so the text can still be taken
 * for something else.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/FeaturePages.h"
#include "Market/ViewController/KeypadController.h"

#include <optional>

// The keypad's two-digit function codes: a list or page opened above the root screen.
namespace {

// A marker rather than a real mask: queryNormalStock replaces it with engine.nRankField at lookup
// time, because a constexpr table cannot hold a runtime setting.
constexpr int kRankFieldMask = -1;  // the user's rank-list columns

// A code that asks for a quote list first, then opens its screen (with its value) from the root.
struct ListCode {
    const char* text;
    int row;
    int mask;
    int sort;
    int screen;
    std::optional<int> value;
};

constexpr ListCode kListCodes[] = {
    { "53", 0, 1025, 5, screens::kListEx, 0 },
    { "54", 105, 17, 1, screens::kSectorMenu, 105 },
    { "60", 0, kRankFieldMask, 1, screens::kRankMenu, 0 },
    { "61", 11, kRankFieldMask, 1, screens::kRankMenu, 11 },
    { "62", 12, kRankFieldMask, 1, screens::kRankMenu, 12 },
    { "63", 21, kRankFieldMask, 1, screens::kRankMenu, 21 },
    { "64", 22, kRankFieldMask, 1, screens::kRankMenu, 22 },
    { "65", 13, kRankFieldMask, 1, screens::kRankMenu, 13 },
    { "66", 23, kRankFieldMask, 1, screens::kRankMenu, 23 },
    { "67", 14, kRankFieldMask, 1, screens::kRankMenu, 14 },
    { "68", 24, kRankFieldMask, 1, screens::kRankMenu, 24 },
    { "69", 1, kRankFieldMask, 1, screens::kRankMenu, 1 },
    { "71", 101, 233, 0, screens::kIndexMenu, 101 },
    { "72", 102, 17, 0, screens::kRank, 102 },
    { "75", 104, 17, 1, screens::kRank, 104 },
    { "77", 13, 17, 1, screens::kBondMenu, 13 },
};

// Screens opened from the root with nothing asked for first.
struct ScreenCode {
    const char* text;
    int screen;
};
constexpr ScreenCode kScreenCodes[] = { { "74", screens::kHKMarket }, { "76", screens::kOpenFund } };

constexpr int kSoftwareInfo = screens::kSoftwareInfo;

void popToRoot()
{
    ScreenNavigator::current().popToRootView();
}

void openFromRoot(int screen, std::optional<int> value = std::nullopt)
{
    // Popping first means the new screen lies directly above the root, whatever was stacked
    // before.
    popToRoot();
    ScreenNavigator::current().switchCurView(screen, value);
}

} // namespace

bool KeypadController::queryNormalStock(const std::string& text)
{
    DataEngine& engine = DataEngine::Instance();
    if (isAccessCode(text)) {
        openFromRoot(kSoftwareInfo, 1);
        return true;
    }
    for (const ListCode& code : kListCodes) {
        if (text != code.text)
            continue;
        // For "61" this picks nRankField, requests row 11 with sort 1, then opens kRankMenu with
        // the value 11. "72" keeps its own mask, 17.
        const int mask = code.mask == kRankFieldMask ? engine.nRankField : code.mask;
        engine.requestStockList(uint16_t(code.row), uint16_t(mask), uint16_t(code.sort), 0, 0, 20);
        openFromRoot(code.screen, code.value);
        return true;
    }
    for (const ScreenCode& code : kScreenCodes)
        if (text == code.text) {
            openFromRoot(code.screen);
            return true;
        }
    if (text == "51") {
        // Without the right, the introduction opens with no pop to the root, yet the code still
        // counts as handled.
        if (features::hasRight(features::kStockPoolRight)) {
            popToRoot();
            features::openStockPools();
        } else {
            features::openIntroduction("f/qygc.html");
        }
    } else if (text == "52") {
        if (!features::hasRight(features::kDDERight)) {
            features::openIntroduction("f/dde.html");
            // Returning here keeps the list request from being sent for a user without the right.
            return true;
        }
        engine.requestStockList(0, 2177, 10, 0, 0, 20);
        openFromRoot(screens::kLevel2List);
    } else if (text == "55") {
        popToRoot();
        features::openThemeMonitor();
    } else if (text == "59") {
        engine.requestStockRelInfo("SH000001", 0, 0);
        openFromRoot(screens::kRelatedInfo);
    } else if (text == "73") {
        engine.requestProductCategory();
        openFromRoot(screens::kProductMarket);
    } else {
        return false;
    }
    return true;
}
