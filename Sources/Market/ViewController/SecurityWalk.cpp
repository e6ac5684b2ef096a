/*
 * Steps from the open security to a neighbouring row, whichever engine list it came from. The
 * rowOf overloads turn six item types into one Row, and Source hides the list behind a count, a
 * position and a row lookup. step picks the Source, finds the current place, moves, checks the row
 * and then writes the new security into the shared DataEngine. It sends no requests and switches
 * no screen: the caller reads the returned Step and uses the batch methods and leaveFor for that.
 */
#include "Market/ViewController/SecurityWalk.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexGXItem.h"
#include "Market/DataProvider/PlantList.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/SPoolPoolInfo.h"
#include "Market/DataProvider/SPoolStockList.h"
#include "Market/DataProvider/StockList.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <functional>

namespace {

constexpr int kWalkTitleWidth = 70;
constexpr int kWalkTicksAsked = -14;

SecurityWalk::Row rowOf(const StockList& r)
{
    return { r.getStockCodeString(), r.getStockNameString(), r.nType, r.bulletinNum > 0 };
}
SecurityWalk::Row rowOf(const PlantList& r)
{
    return { r.getStockCodeString(), r.getStockNameString(), r.nType, r.bulletinNum > 0 };
}
SecurityWalk::Row rowOf(const IndexGXItem& r)
{
    // These items give no type. With -1 neither isFutures nor the index test matches, and stk_type
    // becomes -1 if the member writes the security.
    return { r.getCodeString(), r.getNameString(), -1, false };
}
SecurityWalk::Row rowOf(const SPoolStockListItem& r)
{
    return { r.getCodeString(), r.getNameString(), r.nType, false };
}
SecurityWalk::Row rowOf(const SPoolPoolInfoItem& r)
{
    return { r.getCodeString(), r.getNameString(), r.nType, false };
}
SecurityWalk::Row rowOf(const ProductListItem& r)
{
    return { r.getProductCodeString(), r.getProductNameString(), -1, false };
}

// The walked list seen through one shape: its length and its row at a place.
class Source {
public:
    // Accepts a null list and counts it as empty. The lambda keeps the pointer and not a copy, so
    // rowAt needs a place from 0 to count - 1 and a list that is still alive. std::function hides
    // the item type, which lets one class serve lists of different items.
    template <class Item>
    Source(const std::vector<Item>* rows, int32_t* position)
        : m_position(position)
        , m_count(rows ? int32_t(rows->size()) : 0)
        , m_rowAt([rows](int32_t i) { return rowOf((*rows)[size_t(i)]); })
    {
    }

    int32_t count() const { return m_count; }
    // Hands out the engine's own field, so assigning to the result moves the stored position.
    int32_t& position() const { return *m_position; }
    SecurityWalk::Row rowAt(int32_t i) const { return m_rowAt(i); }
    // Where the open security stands in the list now: the place stored at the tap while it still
    // holds it, else its first row, else the stored place. The list may have been answered again
    // since (a refresh under the chart re-sorts it).
    int32_t placeOf(const std::string& code) const
    {
        // If the stored place is 3 and a refresh moved the code to row 7, the result is 7. Trying
        // the stored place first also keeps a code listed twice from jumping back to its first
        // row.
        const int32_t stored = position();
        if (code.empty() || (stored >= 0 && stored < m_count && rowAt(stored).code == code))
            return stored;
        for (int32_t i = 0; i < m_count; ++i)
            if (rowAt(i).code == code)
                return i;
        // This may lie outside the list; step tests the range before using it.
        return stored;
    }

private:
    int32_t* m_position;
    // Fixed at construction, so the list must not change size while the Source is in use.
    int32_t m_count;
    std::function<SecurityWalk::Row(int32_t)> m_rowAt;
};

template <class Record>
auto itemsOf(const std::unique_ptr<Record>& record) -> const decltype(record->listItems)*
{
    // A record that is not there becomes a null list, which Source counts as empty, and step then
    // returns none.
    return record ? &record->listItems : nullptr;
}

// Several lists share one position field: the rank, DDE and sector lists use stk_curIndex. A
// position left by another list is why step asks placeOf instead of trusting the number. The
// default case is the pool list, since step has already mapped unknown sources to it.
Source stockSource(DataEngine& e, int source)
{
    switch (source) {
    case SecurityWalk::kRankList:
    case SecurityWalk::kDdeList:
        return { &e.stocklistlist, &e.stk_curIndex };
    case SecurityWalk::kIndexGX:
        return { &e.indexgxlist, &e.stk_indexGXIndex };
    case SecurityWalk::kPlantList:
        return { &e.planklist, &e.stk_curIndex };
    case SecurityWalk::kSelfSelList:
        return { &e.responseselfsellist, &e.stk_selfSelIndex };
    case SecurityWalk::kHistoryList:
        return { &e.responsehistorylist, &e.stk_selfSelIndex };
    case SecurityWalk::kPoolStockList:
        return { itemsOf(e.spStockList), &e.stk_indexStockPool };
    default:
        return { itemsOf(e.spPoolList), &e.stk_indexStockPool };
    }
}

Source productSource(DataEngine& e, int source)
{
    if (source == SecurityWalk::kSelfSelList)
        return { &e.responseselfsellist, &e.stk_selfSelIndex };
    if (source == SecurityWalk::kHistoryList)
        return { &e.responsehistorylist, &e.stk_selfSelIndex };
    return { &e.productlist, &e.curIndex };
}

// The first check matters when productSource walks the product list while stk_curType still holds
// 2: by that number alone the row would count as a sector row and could leave the screen.
int screenFor(const SecurityWalk::Member& member, int source, int type)
{
    // Any other source walks the futures product list, whose rows stay where the member says so.
    if (member.productRowsStay && source != SecurityWalk::kSelfSelList && source != SecurityWalk::kHistoryList)
        return SecurityWalk::kStay;
    if (source != SecurityWalk::kPlantList && source != SecurityWalk::kSelfSelList && source != SecurityWalk::kHistoryList)
        return SecurityWalk::kStay;
    // With the default member, type 7 opens screen 38, type 0 opens screen 13, and the rest stay.
    if (SecurityWalk::isFutures(type))
        return member.futuresScreen;
    return type == 0 ? member.indexScreen : member.otherScreen;
}

} // namespace

std::optional<SecurityWalk::Step> SecurityWalk::step(int tag, const Member& member)
{
    DataEngine& e = DataEngine::Instance();
    if (e.isbusy && !member.whileBusy)
        return std::nullopt;
    int source = e.stk_curType;
    // A source outside 0 to 6 becomes 7 and is written back before the list is looked at. Product
    // members keep the number as it is, because productSource has its own fallback.
    if (!member.productSources && (source < kRankList || source > kPoolStockList)) {
        source = kPoolList;
        e.stk_curType = source;
    }
    const Source list = member.productSources ? productSource(e, source) : stockSource(e, source);
    const int32_t count = list.count();
    // Product members track the open contract in productCode, the others in stk_code.
    const int32_t old = list.placeOf(member.productSources ? e.productCode : e.stk_code);
    if (count <= 0 || old < 0 || old >= count)
        return std::nullopt;
    int32_t position = old;
    // In a list of five, previous from 0 goes to 4 and next from 4 goes to 0. A tag that is
    // neither leaves the position unchanged.
    if (tag == member.previousTag)
        position = old > 0 ? old - 1 : count - 1;
    else if (tag == member.nextTag)
        position = old + 1 < count ? old + 1 : 0;
    if (position == old && !member.reloadUnchanged)
        return std::nullopt;

    // The row is checked before anything is written, so a bad row changes nothing.
    Step step { list.rowAt(position), source, kStay };
    // rowAt returned a copy, so row keeps its values while the engine's fields are overwritten
    // below.
    const Row& row = step.row;
    if (row.code.empty() || row.name.empty() || !SecurityCode::fitsRequest(row.code))
        return std::nullopt;

    list.position() = position;
    if (member.resetsExRights)
        KLineView::clearExRightMode();
    if (member.writesSecurity) {
        setOpenSecurity(row.code, row.name, row.type);
        e.list_infoMine = row.infoMine;
    }
    if (member.writesTmpCode)
        e.stk_tmpCode = row.code;
    step.screen = screenFor(member, source, row.type);
    return step;
}

void SecurityWalk::setOpenSecurity(const std::string& code, const std::string& name, int type)
{
    DataEngine& e = DataEngine::Instance();
    e.stk_code = code;
    e.stk_name = name;
    e.stk_type = type;
    e.kline_cycleIndex = periodItem(kCycleDay);
    e.kline_indIndex = 0;
    e.kline_ddeIndex = -1;
}

void SecurityWalk::addFuturesBatch(const Row& row, bool setsTmpProductCode)
{
    DataEngine& e = DataEngine::Instance();
    const char* code = row.code.c_str();
    e.requestSecuritySData(code);
    e.requestSecurityDData(code);
    e.requestSecurityMinValue(code, 0);
    // A later step by a product member looks this code up to find its place, so it must follow the
    // row on screen.
    e.productCode = row.code;
    if (setsTmpProductCode)
        e.tmpProductCode = row.code;
    e.securityMinuteTitle = row.name;
    e.futuersKline_cycleIndex = periodItem(kCycleDay);
    e.futureskline_indIndex = 0;
}

// Unlike a stock, an index asks for its rise and fall counts and has no order book or tick
// request.
void SecurityWalk::addIndexBatch(const std::string& code)
{
    DataEngine& e = DataEngine::Instance();
    e.requestSecuritySData(code.c_str());
    e.requestDynamic(code.c_str());
    e.requestUpDown(code.c_str());
    e.requestMinute(code.c_str());
}

// A caller that shows no book or ticks passes false, and that request is left out.
void SecurityWalk::addStockBatch(const std::string& code, bool book, bool ticks)
{
    DataEngine& e = DataEngine::Instance();
    e.requestSecuritySData(code.c_str());
    e.requestDynamic(code.c_str());
    if (book)
        e.requestBuySell(code.c_str());
    if (ticks)
        e.requestSecurityMinTrade(code.c_str(), -1, kWalkTicksAsked);
    e.requestMinute(code.c_str());
}

void SecurityWalk::leaveFor(int screen)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Popping first puts the new screen in the place of the old one, so a long walk does not pile
    // up chart screens.
    registry.popView(false);
    registry.switchCurView(screen, std::nullopt, false);
}

std::string SecurityWalk::titleText(const std::string& name, const std::string& code)
{
    if (name.empty() || code.empty())
        return {};
    // Only the name is shortened to the width; the code follows it uncut.
    return Gdip::getDspStringEX(name, Util::GetSysFont(), kWalkTitleWidth) + " " + std::string(SecurityCode::shown(code));
}
