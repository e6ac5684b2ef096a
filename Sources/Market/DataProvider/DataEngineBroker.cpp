/*
 * Sends the requests for broker names, order-entry addresses and keyboard search, and decodes
 * their answers. Names and addresses share one command, and the first byte of the answer tells
 * them apart: 0 is the name list, another value an address answer. An address answer is taken only
 * while requestDelegateAddress has an ask open that is younger than the lifetime; a name list
 * needs no such ask. The parsers build their lists in locals and move them into the engine once
 * the reader has reported no shortfall.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"

// Broker names and order-entry addresses (1001), and the keyboard search (2000).

namespace {

using marketcmd::kDelegateInfo;
using marketcmd::kKeyQuery;
constexpr size_t kTextLimit = 255;
// Smallest record: an empty address and its port.
constexpr size_t kAddressRecord = 4;
// An address request unanswered for this long is forgotten, as the pending-request sweep does.
constexpr double kAddressAskLifetime = 17.0;

// count records of address and port; false when the answer runs short.
bool readAddresses(fnd::ByteReader& r, std::vector<DelegateInfoList>& out)
{
    const int16_t count = r.i16();
    // The count is tested against the smallest record, and the reserve below relies on this.
    // Longer addresses can still exhaust the payload, which the final r.ok() reports.
    if (!marketwire::countFits(r, count, kAddressRecord))
        return false;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        DelegateInfoList& entry = out.emplace_back();
        entry.Addr = marketwire::text(r, kTextLimit);
        entry.port = r.u16();
    }
    return r.ok();
}

} // namespace

void DataEngine::requestDelegageInfo(uint8_t kind, int16_t cid)
{
    marketwire::Request request(marketwire::kSmallPayload);
    request.u8(4);
    request.u8(kind);
    request.i16(cid);
    request.send(*this, kDelegateInfo, 0);
}

void DataEngine::requestDelegateAddress(int16_t index)
{
    // Noted before sending, since parseDelegateInfo refuses an address answer without it. A second
    // call replaces the index and restarts the lifetime.
    pendingDelegateAddress = index;
    pendingDelegateAddressSince = base::RunLoop::main().now();
    requestDelegageInfo(1, index);
}

void DataEngine::requestKeyQuery(const char* keys)
{
    marketwire::Request request(marketwire::kSmallPayload);
    request.str(keys);
    request.send(*this, kKeyQuery, 0);
}

// A short or lying answer changes nothing: the held lists stay as they were.
void DataEngine::parseDelegateInfo(const uint8_t* payload, int length)
{
    // Lowered first, so each early return leaves it false; only the two paths that store an answer
    // raise it.
    delegateAnswerTaken = false;
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int8_t kind = r.i8();
    if (!r.ok()) {
        base::log::system("--忽略委托地址或电话信息--");
        return;
    }
    if (kind == 0) {
        const int16_t count = r.i16();
        if (!marketwire::countFits(r, count, 2)) {
            base::log::system("--忽略券商列表: 数目%d--", count);
            return;
        }
        std::vector<std::string> names;
        names.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            names.push_back(marketwire::text(r, kTextLimit));
        if (!r.ok()) {
            base::log::system("--忽略券商列表: 残缺--");
            return;
        }
        securitiysend = kind;
        securitiesTrader = std::move(names);
        delegateAnswerTaken = true;
        base::log::system("--券商列表--");
        return;
    }
    // Nobody asked: the answer could only repoint the trade server behind the user's back.
    if (!pendingDelegateAddress || base::RunLoop::main().now() - pendingDelegateAddressSince >= kAddressAskLifetime) {
        base::log::system("--忽略委托地址: 未请求--");
        return;
    }
    const uint8_t second = r.u8();
    const bool dic = r.u8() != 0;
    std::vector<DelegateInfoList> addresses;
    std::vector<DelegateInfoList> more;
    // The second list is on the wire only when its flag is 1. Otherwise more stays empty, and the
    // move below empties hangqingInfo too.
    bool ok = readAddresses(r, addresses);
    if (ok && second == 1)
        ok = readAddresses(r, more);
    if (!ok) {
        base::log::system("--忽略委托地址或电话信息: 残缺--");
        return;
    }
    // Closes the ask, so a repeated answer is ignored as unrequested. A broken answer returns
    // above and leaves the ask open until its lifetime ends.
    pendingDelegateAddress.reset();
    securitiysend = kind;
    delegateAnswerTaken = true;
    delegateDic = dic;
    delegateInfo = std::move(addresses);
    hangqingInfo = std::move(more);
    base::log::system("--委托地址或电话信息--");
}

void DataEngine::parseKeyQuery(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int16_t count = r.i16();
    // Four bytes are the smallest record: two empty strings of two bytes each.
    if (!marketwire::countFits(r, count, 4)) {
        base::log::system("--忽略键盘精灵数据--");
        return;
    }
    std::vector<StockID> results;
    results.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        StockID& id = results.emplace_back();
        id.code = marketwire::text(r, kTextLimit);
        id.name = marketwire::text(r, kTextLimit);
    }
    if (!r.ok()) {
        base::log::system("--忽略键盘精灵数据: 残缺--");
        return;
    }
    keyquery = std::move(results);
    base::log::system("--解析键盘精灵数据--");
}
