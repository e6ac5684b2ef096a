/*
 * Edits the watch list and the history newest first, saves what changed and reports watch-list
 * edits to the observer. For the trade login, the request methods pack a payload and send it, and
 * the parse methods put the reply into members. Answers to 1902 are matched by order:
 * requestCrmSelfStock queues a record in crmOperations once its send succeeds, and
 * parseCrmSelfStock takes one off to learn which step was answered. Texts and codes are stored
 * after the reply has read to its end, so a truncated one leaves the earlier values.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"

#include <algorithm>
#include <cstring>

// The watch list and the history in memory, and the trade login's 1902, 1903 and 1904
// exchanges with the market server.

namespace {

using engine_limits::kMaxHistory;
using engine_limits::kMaxMergedSelfSel;
using engine_limits::kMaxSelfSel;

using marketcmd::kCrmSelfStock;
using marketcmd::kComService;
using marketcmd::kComPws;
// A 1902 request is built in 10,007 bytes, the other two in 263.
constexpr size_t kCrmPayload = 10000;
// Used in both directions: a longer code is cut to 99 bytes when sent, and codes in the answer are
// read with the same limit.
constexpr size_t kSelfSelCodeLimit = 99;
using engine_limits::kRequestLifetime;

enum SelfSelOutcome { kAdded = 0, kDeleted = 1, kAlreadyThere = 2, kFull = 3 };

} // namespace

// The duplicate test comes before the size test, so adding a held code to a full list reports
// kAlreadyThere and not kFull.
void DataEngine::addSelfSelStock(const char* code)
{
    if (!code)
        return;
    if (isExistSelStock(code)) {
        observer.fireSelfSelOperation(kAlreadyThere);
        return;
    }
    // syncSelfStock merges under a limit of its own, so the size is compared with >= and not for
    // equality.
    if (selfselstocklist.size() >= kMaxSelfSel) {
        observer.fireSelfSelOperation(kFull);
        return;
    }
    selfselstocklist.insert(selfselstocklist.begin(), code);
    saveSelfSelList();
    observer.fireSelfSelOperation(kAdded);
}

// Walks the whole list instead of stopping at the first match, so repeated copies of a code go
// together. The observer hears kDeleted once per copy and nothing when the code is not held; the
// save is made once, after the loop.
void DataEngine::delSelfSelStock(const char* code)
{
    if (!code)
        return;
    const std::string_view wanted(code);
    bool deleted = false;
    for (auto it = selfselstocklist.begin(); it != selfselstocklist.end();) {
        if (*it == wanted) {
            // Erasing invalidates the iterator, so the loop goes on from the returned one, which
            // already points at the next code.
            it = selfselstocklist.erase(it);
            deleted = true;
            observer.fireSelfSelOperation(kDeleted);
        } else {
            ++it;
        }
    }
    if (deleted)
        saveSelfSelList();
}

bool DataEngine::isExistSelStock(const char* code) const
{
    if (!code)
        return false;
    return std::find(selfselstocklist.begin(), selfselstocklist.end(), std::string_view(code)) != selfselstocklist.end();
}

// The merged list may reach 101 codes as the server always allowed, but holds each code once
// even when the server copy repeats one.
void DataEngine::syncSelfStock()
{
    // Starting from the local codes keeps them first and in their order: local A, B with server B,
    // C, C gives A, B, C.
    std::vector<std::string> merged = selfselstocklist;
    for (const std::string& code : selfselstocklisttmp) {
        // The limit stops further server codes; local ones are not trimmed.
        if (merged.size() >= kMaxMergedSelfSel)
            break;
        if (code.empty() || std::find(merged.begin(), merged.end(), code) != merged.end())
            continue;
        merged.push_back(code);
    }
    selfselstocklist = std::move(merged);
    userDataChanged(kWatchListPart);
    requestSelStockByUserName(1, reg_username, reg_userpws);
}

void DataEngine::addHistoryStock(const char* code)
{
    if (!code)
        return;
    auto it = std::find(historystocklist.begin(), historystocklist.end(), std::string_view(code));
    if (it != historystocklist.end()) {
        // Rotating just the range up to the found code moves it to the front and the earlier ones
        // back by one: A, B, C with C seen again becomes C, A, B.
        std::rotate(historystocklist.begin(), it, it + 1);
    } else {
        // Cutting to one below the limit drops the oldest entries and leaves a place for the new
        // code.
        if (historystocklist.size() >= kMaxHistory)
            historystocklist.resize(kMaxHistory - 1);
        historystocklist.insert(historystocklist.begin(), code);
    }
    userDataChanged(kHistoryPart);
}

void DataEngine::requestCrmSelfStock(const char* user, const char* pws, int type,
                                     const std::vector<std::string>& codes, int cint)
{
    marketwire::Request request(kCrmPayload);
    request.str(user);
    request.str(pws);
    request.u8(uint8_t(type));
    // Only the codes that fit the packet are announced and sent.
    size_t n = 0;
    // Two bytes are held back for the count, which goes out ahead of the codes. With 20 bytes
    // already written, room is 9978, and six-byte codes at 8 bytes each give n = 1247.
    size_t room = kCrmPayload >= request.payloadSize() + 2 ? kCrmPayload - request.payloadSize() - 2 : 0;
    while (n < codes.size() && n < 0x7FFF) {
        const size_t need = 2 + std::min(codes[n].size(), kSelfSelCodeLimit);
        if (need > room)
            break;
        room -= need;
        ++n;
    }
    request.i16(int16_t(n));
    for (size_t i = 0; i < n; ++i)
        request.str(std::string_view(codes[i]).substr(0, kSelfSelCodeLimit));

    SEND1902COUNT = cint;
    const uint64_t block = requestBlock();
    // A request that did not go out gets no record, or the next answer would be matched to the
    // wrong step.
    if (request.send(*this, kCrmSelfStock, -1))
        crmOperations.push_back({ cint, base::RunLoop::main().now(), block });
}

void DataEngine::requestComPws(const char* mobile, int type)
{
    // The type stays on this side; the packet carries the mobile number alone.
    commpwstype = type;
    marketwire::Request request(marketwire::kSmallPayload);
    request.str(mobile);
    request.send(*this, kComPws, -1);
}

void DataEngine::requestComService(const char* mobile, const char* pws)
{
    marketwire::Request request(marketwire::kSmallPayload);
    request.str(mobile);
    request.str(pws);
    request.send(*this, kComService, -1);
}

void DataEngine::parseCrmSelfStock(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int8_t result = r.i8();
    if (!r.ok()) {
        base::log::system("--忽略同步自选股--");
        return;
    }
    // The answer belongs to the oldest request still waiting; those long past their lifetime
    // were lost on the way.
    const double now = base::RunLoop::main().now();
    // The last record is kept however old it is, so a late answer still finds its step.
    while (crmOperations.size() > 1 && engine_limits::pastLifetime(crmOperations.front().asked, now))
        crmOperations.pop_front();
    // With no record waiting, the step last asked for stands in.
    int operation = SEND1902COUNT;
    if (!crmOperations.empty()) {
        operation = crmOperations.front().operation;
        crmOperations.pop_front();
    }
    // The screens read the step that answered, not the one sent last.
    SEND1902COUNT = operation;

    synchResult = result;
    base::log::system("--同步自选股--");
    // Codes are read just for result 1 on a step other than 2; otherwise stkarray keeps what it
    // held.
    if (result != 1 || operation == 2)
        return;
    const int16_t count = r.i16();
    if (!marketwire::countFits(r, count, 2)) {
        base::log::system("--忽略同步自选股: 代码数%d--", count);
        return;
    }
    std::vector<std::string> codes;
    codes.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        codes.push_back(marketwire::text(r, kSelfSelCodeLimit));
    if (!r.ok()) {
        base::log::system("--忽略同步自选股: 残缺--");
        return;
    }
    stkarray = std::move(codes);
}

void DataEngine::parseComPws(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    const int8_t result = r.i8();
    std::string text = marketwire::text(r, sizeof commpws - 1);
    if (!r.ok()) {
        base::log::system("--忽略通讯密码--");
        return;
    }
    tradeLoginResult = result;
    std::memset(commpws, 0, sizeof commpws);
    // The copy must come before the move below, which empties text. Reading one byte less than the
    // buffer leaves the final zero from memset in place.
    std::memcpy(commpws, text.data(), text.size());
    tLoginStr = std::move(text);
    base::log::system("--解析通讯密码--");
}

void DataEngine::parseComService(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, length > 0 ? size_t(length) : 0);
    std::string text = marketwire::text(r, sizeof commser - 1);
    if (!r.ok()) {
        base::log::system("--忽略客服专员数据--");
        return;
    }
    std::memset(commser, 0, sizeof commser);
    std::memcpy(commser, text.data(), text.size());
    ServiceInfo = std::move(text);
    base::log::system("--解析客服专员数据-- %s", ServiceInfo.c_str());
}
