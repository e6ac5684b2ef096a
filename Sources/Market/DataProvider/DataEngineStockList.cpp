#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Market/DataProvider/MarketWire.h"
#include "Util/Util.h"

#include <algorithm>

// Quote lists of data type 2955: requests with their paging state, and the rows of every list.

namespace {

using marketcmd::kStockList;
constexpr int kSectorList = marketcmd::kSectorListRow;
constexpr int kHistoryList = 106;
constexpr int kSelfSelList = 107;
constexpr int kMemberListFrom = marketcmd::kSectorMembersFrom;
constexpr size_t kPageCodes = 50;
constexpr size_t kListCodeLimit = 99;
constexpr size_t kRowText = 255;
constexpr size_t kNameText = 127;
constexpr size_t kMaxPayload = 32767;
// Two empty strings, two bytes and six prices.
constexpr size_t kMinRow = 30;
constexpr size_t kSkippedHead = 26;

// The head every row carries and the groups of the mask, in bit order. The reader fails on a
// row that does not fit; what it wrote then is dropped by the caller.
void readRow(fnd::ByteReader& r, int mask, bool sector, StockList& row)
{
    row.code = marketwire::text(r, kRowText);
    row.name = marketwire::text(r, kRowText);
    row.bit = r.i8();
    row.nType = r.i8();
    row.lastcloseprice = r.i32();
    row.openprice = r.i32();
    row.newprice = r.i32();
    row.highprice = r.i32();
    row.lowprice = r.i32();
    row.amount = r.i32();
    if (sector)
        row.pid = r.i16();
    if (mask & 1) {
        row.unit = r.i16();
        row.vol = r.i32();
    }
    if (mask & 2)
        row.sellvol = r.i32();
    if (mask & 4)
        row.xs = r.i32();
    if (mask & 8)
        row.ratio = r.i16();
    if (mask & 16)
        row.hs = r.i16();
    if (mask & 32)
        row.speedUp = r.i16();
    if (mask & 64)
        row.wb = r.i16();
    if (mask & 128)
        row.bulletinNum = r.i8();
    if (mask & 256) {
        row.syRatio = r.i32();
        row.sjRatio = r.i32();
    }
    if (mask & 512) {
        row.sellone = r.i32();
        row.buyone = r.i32();
    }
    if (mask & 1024) {
        row.zf7day = r.i32();
        row.hs7day = r.i32();
        row.zf30day = r.i32();
        row.hs30day = r.i32();
    }
    if (mask & 2048) {
        row.ddx = r.i16();
        row.ddy = r.i16();
        row.ddz = r.i32();
        row.ddx60 = r.i32();
        row.ddy60 = r.i32();
        row.ddxRedDayNum = r.i8();
        row.ddxRedNum = r.i8();
    }
    if (r.ok())
        row.market = Util::converMarket(row.code.substr(0, 2).c_str());
}

PlantList plantOf(const StockList& s, bool withOpen)
{
    PlantList p;
    p.market = s.market;
    p.code = s.code;
    p.name = s.name;
    p.bit = s.bit;
    p.nType = s.nType;
    p.newprice = s.newprice;
    p.openprice = withOpen ? s.openprice : 0;
    p.lastcloseprice = s.lastcloseprice;
    p.vol = s.vol;
    p.unit = s.unit;
    p.amount = s.amount;
    p.highprice = s.highprice;
    p.lowprice = s.lowprice;
    p.bulletinNum = s.bulletinNum;
    return p;
}

size_t rowsToReserve(const fnd::ByteReader& r, int count)
{
    return size_t(std::clamp<int64_t>(count, 0, int64_t(r.remaining() / kMinRow)));
}

// Codes go out as UTF-8 of at most 99 bytes; a longer one goes as an empty string.
std::string_view requestCode(const std::string& code)
{
    return code.size() <= kListCodeLimit ? std::string_view(code) : std::string_view();
}

} // namespace

void DataEngine::requestStockList(uint16_t row, uint16_t Field, uint16_t TypeId, uint8_t Direction, int Pos,
                                  uint16_t Num)
{
    const uint16_t pos = uint16_t(std::clamp(Pos, 0, 0xFFFF));
    auto tenBytes = [&](int tagkind) {
        ListAskOut ask { { uint8_t(row), uint8_t(row >> 8), uint8_t(Field), uint8_t(Field >> 8), uint8_t(TypeId),
                           Direction, uint8_t(pos), uint8_t(pos >> 8), uint8_t(Num), uint8_t(Num >> 8) },
                         requestBlock(), m_breaks->askStand(), base::RunLoop::main().now() };
        std::optional<ListAskOut>& out = m_listAskOut[row > kMemberListFrom];
        // Two screens answering one break (the sector list and the ranking list it was opened
        // from, both asking the overview), or a tick that asked it on the new connection and the
        // break, ask the page once; a user's own ask always goes.
        if (m_breaks->answeringBreak() && out && out->page == ask.page && listAskOut(*out)) {
            base::log::system("--同一列表页已在此连接请求, 不重复请求--");
            return;
        }
        out = ask;
        marketwire::Request request(kMaxPayload);
        for (uint8_t b : ask.page)
            request.u8(b);
        request.send(*this, kStockList, tagkind);
    };
    if (row > kMemberListFrom) {
        pk_wRow = row;
        pk_wField = Field;
        pk_wTypeid = TypeId;
        pk_bDirect = Direction;
        pk_wPos = pos;
        pk_wNum = Num;
        base::log::system("builderTag00");
        tenBytes(0);
        return;
    }
    list_wRow = row;
    list_wField = Field;
    list_wTypeid = TypeId;
    list_bDirect = Direction;
    if (row != kHistoryList && row != kSelfSelList) {
        list_wPos = pos;
        list_wNum = Num;
        base::log::system("builderTag000");
        tenBytes(0);
        return;
    }

    const std::vector<std::string>& codes = row == kHistoryList ? historystocklist : selfselstocklist;
    const int n = int(codes.size());
    const int pages = std::min((n - 1) / int(kPageCodes), (int(Num) - 1) / int(kPageCodes)) + 1;
    const bool paged = n > int(kPageCodes) && Num > kPageCodes;
    // Inside a batch the caller already opened, the pages join it.
    const bool ownGroup = paged && !m_outbox->isgrouppack();
    if (ownGroup)
        beginGroupPack();
    for (int j = 0; j < pages; ++j) {
        marketwire::Request request(kMaxPayload);
        request.u16(row);
        request.u16(Field);
        request.u16(uint16_t(n));
        const size_t from = size_t(pos) + size_t(j) * kPageCodes;
        for (size_t i = from; i < from + kPageCodes && i < size_t(n); ++i)
            request.str(requestCode(codes[i]));
        const int tagkind = paged ? (j == 0 ? 1 : 3) : 0;
        base::log::system(tagkind == 1 ? "builderTag1" : tagkind == 3 ? "builderTag3" : "builderTag000");
        request.send(*this, kStockList, tagkind);
    }
    if (ownGroup)
        endGroupPack();
}

// The tapped overview row when it is still the sector's, or the row of the sector wherever an
// overview asked again has sorted it.
const StockList* DataEngine::heldSectorRow(int id)
{
    const auto ofSector = [id](const StockList& row) { return row.pid == id; };
    if (parentPlantItemIndex < 0 || size_t(parentPlantItemIndex) >= stocklistlist.size()
        || !ofSector(stocklistlist[size_t(parentPlantItemIndex)])) {
        const auto at = std::find_if(stocklistlist.begin(), stocklistlist.end(), ofSector);
        if (at == stocklistlist.end())
            return nullptr;
        parentPlantItemIndex = int32_t(at - stocklistlist.begin());
    }
    return &stocklistlist[size_t(parentPlantItemIndex)];
}

bool DataEngine::requestSectorOverview()
{
    const SectorOverviewAsk& a = m_sectorOverview;
    if (a.row != kSectorList)
        return false;
    requestStockList(uint16_t(a.row), uint16_t(a.field), uint16_t(uint8_t(a.typeId)), uint8_t(a.direct), a.pos,
                     uint16_t(a.num));
    return true;
}

// Asked where a request asked now stands, and answered there or still to be: in the queue, or
// handed on the connection it was asked for, within a request's lifetime.
bool DataEngine::listAskOut(const ListAskOut& ask) const
{
    if (ask.stand != m_breaks->askStand())
        return false;
    if (ask.answered)
        return true;
    if (engine_limits::pastLifetime(ask.at, base::RunLoop::main().now()))
        return false;
    return ask.block <= m_outbox->lastHanded() || m_outbox->isQueued(ask.block)
        || (m_outbox->isgrouppack() && ask.block == requestBlock());
}

void DataEngine::requestSelfStockList(uint16_t Pos, uint16_t Num)
{
    marketwire::Request request(kMaxPayload);
    request.u16(kSelfSelList);
    request.u16(0);
    request.u16(uint16_t(selfselstocklist.size()));
    size_t sent = 0;
    for (size_t i = Pos; i < size_t(Pos) + Num && i < selfselstocklist.size() && sent < kPageCodes; ++i, ++sent)
        request.str(requestCode(selfselstocklist[i]));
    request.send(*this, kStockList, 2);
}

// A row that does not fit ends the list: the rows before it stay, and the list's total is cut to
// what is held so that no screen pages past it.
void DataEngine::parseStockList(const uint8_t* payload, int length, int type)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int16_t id = r.i16();
    const int16_t mask = r.i16();
    const int16_t total = r.i16();
    const int16_t count = r.i16();
    if (!r.ok()) {
        base::log::system("--忽略行情列表: 残缺--");
        return;
    }

    std::optional<ListAskOut>& out = m_listAskOut[id > kMemberListFrom];
    if (out && (out->page[0] | out->page[1] << 8) == id)
        out->answered = true;
    if (id > kMemberListFrom) {
        base::log::system("--解析板块列表--");
        pk_wRow = id;
        pk_wField = mask;
        stocklistcountpk = total;
        if (type == 0) {
            planklist.clear();
            planklist.reserve(rowsToReserve(r, count) + 1);
            m_sectorRowLeads = false;
        }
        // The sector's own row leads only when the overview holds this sector: another list may
        // have replaced the overview since the tap.
        if (const StockList* sector = heldSectorRow(id)) {
            m_sectorRowLeads = m_sectorRowLeads || planklist.empty();
            planklist.push_back(plantOf(*sector, false));
        }
        for (int i = 0; i < count; ++i) {
            StockList row;
            readRow(r, mask, false, row);
            if (!r.ok()) {
                base::log::system("--板块列表残缺: %d/%d行--", i, int(count));
                stocklistcountpk = std::min<int32_t>(total, pk_wPos + i);
                break;
            }
            planklist.push_back(plantOf(row, true));
        }
        return;
    }

    base::log::system("--解析行情列表--");
    list_wRow = id;
    list_wField = mask;
    const bool byCode = id == kHistoryList || id == kSelfSelList;
    if (!byCode)
        stocklistcount = total;
    std::vector<StockList>& target = id == kHistoryList ? responsehistorylist
        : id == kSelfSelList                            ? responseselfsellist
                                                        : stocklistlist;
    if (type == 0) {
        target.clear();
        target.reserve(rowsToReserve(r, count));
    }
    bool cut = false;
    for (int i = 0; i < count; ++i) {
        StockList& row = target.emplace_back();
        readRow(r, mask, id == kSectorList, row);
        if (!r.ok()) {
            target.pop_back();
            base::log::system("--行情列表残缺: %d/%d行--", i, int(count));
            if (!byCode)
                stocklistcount = std::min<int32_t>(total, list_wPos + i);
            cut = true;
            break;
        }
    }

    // The sector's own row is a copy of the overview's: an overview answered later is the newer.
    if (id == kSectorList && pk_wRow > kMemberListFrom && !planklist.empty())
        if (const StockList* sector = heldSectorRow(pk_wRow)) {
            if (m_sectorRowLeads)
                planklist.front() = plantOf(*sector, false);
            else
                planklist.insert(planklist.begin(), plantOf(*sector, false));
            m_sectorRowLeads = true;
        }

    if (byCode && type == 1) {
        const size_t n = (id == kHistoryList ? historystocklist : selfselstocklist).size();
        const size_t m = target.size();
        if (cut || (n <= 100 && m == n) || (n > 100 && m == 100))
            observer.fireList(nullptr);
    }
}

void DataEngine::parseSelfStockList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    r.skip(6);
    const int16_t count = r.i16();
    std::vector<StockID> names;
    names.reserve(rowsToReserve(r, count));
    for (int i = 0; i < count && r.ok(); ++i) {
        StockID id;
        id.code = marketwire::text(r, kNameText);
        id.name = marketwire::text(r, kNameText);
        r.skip(kSkippedHead);
        if (r.ok())
            names.push_back(std::move(id));
    }
    selstockeditlist = std::move(names);
    base::log::system("--解析自选股名称集--");
}
