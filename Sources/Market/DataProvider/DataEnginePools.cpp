/*
 * Asks the server for stock pool data and turns the answers into the records the engine holds. The
 * two list requests also remember what was asked for. The parse methods read into local objects,
 * compare counts with the bytes left before looping over them, and move a result into the engine's
 * member only while the reader is still good, so a refused answer leaves the earlier data in
 * place. The notice of a new stock also writes its status id to the user info file, and an
 * accepted SMS setting is taken over from tmpMsg and saved.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "UI/AlertView.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

// Stock pools: the pool configuration, a sub-pool's stock list, a pool page with memberships and
// mini charts, the notice of a newly entered stock and the SMS alerts for new entries.

using fnd::plist::Value;
using marketwire::Request;

namespace {

using marketcmd::kSPoolConfig;
using marketcmd::kSPoolStockList;
using marketcmd::kSPoolList;
using marketcmd::kSPoolNewer;
using marketcmd::kSPoolMessageNote;

// What the 100- and 256-byte buffers of these texts held.
constexpr size_t kPoolTextBytes = 99;
constexpr size_t kPoolNoticeBytes = 255;

// The fewest bytes a row can take, with both texts empty: two 2-byte text lengths, two single
// bytes, a 2-byte unit and eight 32-bit numbers, 40 in all. It has to match readQuoteHead plus the
// two entry fields; a larger figure would refuse valid answers.
constexpr size_t kPoolStockRowMin = 2 + 2 + 1 + 1 + 2 + 8 * 4;
// 38 bytes: 32 for the quote head, 4 for highprice and 2 for poolnum. The chart header is left out
// because rows carry one only when the page's flag says so.
constexpr size_t kPoolRowMin = 2 + 2 + 1 + 1 + 2 + 7 * 4 + 2;
constexpr size_t kMembershipSize = 2 + 4 + 4;
// Set in a row's chart byte when the size after it counts points instead of bytes.
constexpr uint8_t kPointCountFlag = 0x80;
constexpr int kMinuteChart = 1;
constexpr int kKlineChart = 2;

std::string poolNumber(int value)
{
    return std::to_string(value);
}

// The quote both row kinds of a pool start with.
template <class Row>
void readQuoteHead(fnd::ByteReader& r, Row& item)
{
    // The reads follow the wire order and both callers carry on from where this stops, so a field
    // added or moved here shifts both row kinds and changes both row minimums.
    item.code = marketwire::text(r, kPoolTextBytes);
    item.name = marketwire::text(r, kPoolTextBytes);
    item.nType = r.i8();
    item.median = r.i8();
    item.unit = r.i16();
    item.lastclose = r.i32();
    item.stopprice = r.i32();
    item.stopfall = r.i32();
    item.yposition = r.i32();
    item.totalequity = r.i32();
    item.newprice = r.i32();
}

} // namespace

void DataEngine::requestSPoolConfig()
{
    Request r;
    r.send(*this, kSPoolConfig, 0);
}

void DataEngine::requestSPoolStockList(int poolId, int pos, int num)
{
    // The wire fields are 16 bits wide, so all three arguments must fit int16_t. The total comes
    // later, from the answer, in parseSPoolStockList.
    spl_wId = poolId;
    spl_wPos = pos;
    spl_wNum = num;
    Request r;
    r.i16(int16_t(poolId));
    r.i16(int16_t(pos));
    r.i16(int16_t(num));
    r.send(*this, kSPoolStockList, 0);
}

void DataEngine::requestSPoolList(int poolId, int pos, int num, int minuteorkline, int kline)
{
    splp_wId = poolId;
    splp_wPos = pos;
    splp_wNum = num;
    // kline is sent but not kept. parseSPoolList does not consult this member either: it takes the
    // chart form from the answer's own bytes.
    splp_minOrKline = uint8_t(minuteorkline);
    Request r;
    r.i16(int16_t(poolId));
    r.i16(int16_t(pos));
    r.i16(int16_t(num));
    r.u8(uint8_t(minuteorkline));
    r.u8(uint8_t(kline));
    r.send(*this, kSPoolList, 0);
}

void DataEngine::requestSPoolNewer(int32_t statusId)
{
    Request r;
    r.i32(statusId);
    r.send(*this, kSPoolNewer, 0);
}

void DataEngine::requestSPoolMessageNote(int32_t choices)
{
    Request r;
    r.i32(choices);
    r.send(*this, kSPoolMessageNote, 0);
}

void DataEngine::parseSPoolConfig(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    std::map<std::string, std::vector<std::string>> lists;
    // Touching each key creates its list, so a configuration with no pools still has every key,
    // each with an empty list.
    for (const char* key : { "poolName", "poolDesc", "poolId", "poolNum", "spoolName", "spoolDesc", "spoolId",
                             "dspType", "rgbVal" })
        lists[key];
    const int16_t pools = r.i16();
    // A pool is at least its two empty texts and two numbers.
    if (!marketwire::countFits(r, pools, 8)) {
        base::log::system("--忽略股票池配置信息: 个数%d--", pools);
        return;
    }
    // The pool lists run in parallel, one entry per pool, while the sub-pool lists are flat across
    // all pools. With poolNum 2 and 3, the second pool's sub-pools are entries 2 to 4, so finding
    // them means adding up the poolNum values before it.
    for (int p = 0; p < pools && r.ok(); ++p) {
        lists["poolName"].push_back(marketwire::text(r, kPoolTextBytes));
        lists["poolDesc"].push_back(marketwire::text(r, kPoolTextBytes));
        lists["poolId"].push_back(poolNumber(r.i16()));
        const int16_t subPools = r.i16();
        // 11 is a sub-pool with two empty texts: 2 + 2 + 2 + 1 + 4 bytes. Failing the reader here
        // makes the check after the loop drop the whole configuration, including pools already
        // read, whose lists would no longer line up.
        if (!marketwire::countFits(r, subPools, 11)) {
            r.fail();
            break;
        }
        lists["poolNum"].push_back(poolNumber(subPools));
        for (int s = 0; s < subPools; ++s) {
            lists["spoolName"].push_back(marketwire::text(r, kPoolTextBytes));
            lists["spoolDesc"].push_back(marketwire::text(r, kPoolTextBytes));
            lists["spoolId"].push_back(poolNumber(r.i16()));
            lists["dspType"].push_back(poolNumber(r.i8()));
            lists["rgbVal"].push_back(poolNumber(r.i32()));
        }
    }
    if (!r.ok()) {
        base::log::system("--忽略股票池配置信息: 残缺--");
        return;
    }
    dicStockPoolList = std::move(lists);
    base::log::system("--解析股票池配置信息--");
}

void DataEngine::parseSPoolStockList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    auto list = std::make_unique<SPoolStockList>();
    list->poolId = r.i16();
    list->stockNum = r.i16();
    list->date = r.i32();
    list->num = r.i16();
    // The resize below casts the count to size_t, so it relies on this check having turned away a
    // negative one.
    if (!marketwire::countFits(r, list->num, kPoolStockRowMin)) {
        base::log::system("--忽略股票池股票列表: 个数%d--", list->num);
        return;
    }
    list->listItems.resize(size_t(list->num));
    for (SPoolStockListItem& item : list->listItems) {
        readQuoteHead(r, item);
        item.in_time = r.i32();
        item.in_price = r.i32();
    }
    if (!r.ok()) {
        base::log::system("--忽略股票池股票列表: 残缺--");
        return;
    }
    // Taken before the move, which leaves list null.
    spl_wTotalnum = list->stockNum;
    spStockList = std::move(list);
    base::log::system("--解析股票池股票列表--");
}

void DataEngine::parseSPoolList(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    auto page = std::make_unique<SPoolPoolInfo>();
    page->poolId = r.i16();
    page->totalNum = r.i16();
    page->num = r.i16();
    page->date = r.i32();
    // Any value but 1 counts as a page without charts, and the rows are then read with no chart
    // header.
    page->minuteorkline = r.u8() == 1 ? 1 : 0;
    if (!marketwire::countFits(r, page->num, kPoolRowMin)) {
        base::log::system("--忽略股票池股票多少池信息: 个数%d--", page->num);
        return;
    }
    page->listItems.reserve(size_t(page->num));
    for (int i = 0; i < page->num && r.ok(); ++i) {
        SPoolPoolInfoItem& item = page->listItems.emplace_back();
        readQuoteHead(r, item);
        item.highprice = r.i32();
        item.poolnum = r.i16();
        // The nested count gets its own check because the row minimum covers only the poolnum
        // field, not the memberships behind it.
        if (!marketwire::countFits(r, item.poolnum, kMembershipSize)) {
            r.fail();
            break;
        }
        item.subItems.resize(size_t(item.poolnum));
        for (SPoolPoolInfoSubItem& sub : item.subItems) {
            sub.poolId = r.i16();
            sub.in_time = r.i32();
            sub.in_price = r.i32();
        }
        if (!page->minuteorkline)
            continue;
        // The low seven bits give the chart kind and the top bit the meaning of size. With 0x01
        // and size 80 the row has 80 / 8 = 10 minute points; with 0x82 and size 50 it has 50
        // K-line points, or 1000 bytes.
        const uint8_t chart = r.u8();
        const int16_t size = r.i16();
        item.attachType = chart & 0x7F;
        const size_t pointSize = item.attachType == kKlineChart ? 20 : 8;
        if (chart & kPointCountFlag)
            item.length = size;
        else
            item.length = int16_t(size / (item.attachType == kMinuteChart ? 8 : 20));
        if (!marketwire::countFits(r, item.length, pointSize)) {
            r.fail();
            break;
        }
        item.klineOrmin.resize(size_t(item.length));
        for (SPoolPoolKlineInfo& point : item.klineOrmin) {
            point.date = r.i32();
            point.price = r.i32();
            // A K-line point adds three prices to date and price, making 20 bytes instead of 8.
            // pointSize must agree with these reads, or the count check and the skip below go
            // wrong.
            if (item.attachType == kKlineChart) {
                point.highprice = r.i32();
                point.lowprice = r.i32();
                point.closeprice = r.i32();
            }
        }
        // A byte size that is no whole number of points: the rest of it is passed over, so the
        // next row starts where the server put it.
        if (!(chart & kPointCountFlag)) {
            // For kind 2 and size 50 there are 2 points, 40 bytes used and 10 skipped. A size of
            // -5 divides to length 0, and the test for a positive size keeps it from becoming a
            // huge skip once cast.
            const size_t used = size_t(item.length) * pointSize;
            if (size > 0 && size_t(size) > used)
                r.skip(size_t(size) - used);
        }
    }
    if (!r.ok()) {
        base::log::system("--忽略股票池股票多少池信息: 残缺--");
        return;
    }
    splp_wTotalnum = page->totalNum;
    spPoolList = std::move(page);
    base::log::system("--解析股票池股票多少池信息--");
}

void DataEngine::parseSPoolNewer(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    auto notice = std::make_unique<SPoolNewerInfo>();
    notice->status = r.i32();
    notice->setCode(marketwire::text(r, kPoolNoticeBytes));
    notice->poolId = r.i16();
    notice->setPrompt(marketwire::text(r, kPoolNoticeBytes));
    if (!r.ok()) {
        base::log::system("--忽略股票池新进入股票--");
        return;
    }
    base::log::system("--解析股票池新进入股票--");
    // The id is copied before notice is moved away. Both are in place before the file is touched,
    // so a missing path or a failed write does not lose the notice in memory.
    spNewerStatusId = notice->status;
    spNewerInfo = std::move(notice);

    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    if (path.empty())
        return;
    // The whole saved content is read, one key is set and everything is written back, which keeps
    // the file's other settings. Content that is not a dictionary is left as it is.
    Value info = savedFileContent(path);
    if (!info.dict())
        return;
    info.set("spNewerId", Value(spNewerStatusId));
    if (!writeSaved(path, info))
        base::log::system("--保存新进过票状态Id到plist文件失败--");
}

void DataEngine::parseSPoolMessageNote(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const uint8_t status = r.u8();
    // An empty answer ends here without any message, since there is no status to report.
    if (!r.ok())
        return;
    base::log::system("--解析设置新股票进入池短信提醒--");
    sp_MsgNoteStatus = status;
    if (status == 0) {
        // The answer carries only a status, so the accepted choices come from tmpMsg.
        // requestSPoolMessageNote does not set it; it must already hold the choices when this
        // answer arrives.
        nMsgSuperSPool = tmpMsg;
        if (!setUserInfoValue("MsgSuperSPool", Value(nMsgSuperSPool)))
            base::log::system("--保存短信预警设置到plist文件失败--");
    }
    const char* message = nullptr;
    switch (status) {
    case 0: message = "短信预警提示设置成功!"; break;
    case 1: message = "短信预警提示设置失败!\n错误原因:用户未登录."; break;
    case 2: message = "短信预警提示设置失败!\n错误原因:用户无此权限."; break;
    default: message = "短信预警提示设置失败!\n错误原因:其它未知原因."; break;
    }
    // A handler set in showPoolAlert takes the place of the built-in alert. message cannot be null
    // here, as the default case covers every other status.
    if (showPoolAlert)
        showPoolAlert("系统提示", message);
    else
        ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", message, nullptr, "确定"));
}
