/*
 * Answers the account requests of a simulated market service: mobile verification, logins,
 * recommendations, user level and watch lists. addAccountAnswers registers one handler per request
 * type; those that take fields read them with a ByteReader, check ok() before acting on them, and
 * reply through answerBytes. Codes, attempt counts, lists and login holders live in one
 * AccountState, shared by the handlers that need it and gone when they are. Verification needs an
 * earlier bind for the same mobile, and subscribers are looked up in a small table computed from
 * the current date.
 */
#include "Simulator/AccountAnswers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/Connection.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/SimLog.h"
#include "Simulator/SubscriberSessions.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace sim {

namespace accounts {

// Packs two dates into 32 bits, from the low end: begin year 7 bits, month 4, day 5, then the end
// date in the same widths from bit 16. Years count from 2000, so only 2000 to 2127 fit. An end day
// of 16 or more sets the top bit and makes the result negative, which is why the shifts are done
// unsigned. endDateOf must keep to the same layout.
int32_t packPeriod(int beginYear, int beginMonth, int beginDay, int endYear, int endMonth, int endDay)
{
    return int32_t(uint32_t(beginYear - 2000) | uint32_t(beginMonth) << 7 | uint32_t(beginDay) << 11
                   | uint32_t(endYear - 2000) << 16 | uint32_t(endMonth) << 23 | uint32_t(endDay) << 27);
}

// Takes today as YYYYMMDD and rebuilds the table on each call, so the periods move with the date:
// in 2030 the first entry runs to the end of 2031 and the last one ended with 2029. The mask
// 0x3FFF sets bits 0 to 13, one for each entry of kRightNames.
std::vector<Subscriber> subscribers(int32_t today)
{
    const int year = today / 10000;
    return {
        { "vip", "vip888", 0x3FFF, packPeriod(year, 1, 1, year + 1, 12, 31) },
        { "basic", "basic888", 0, 0 },
        { "expired", "expired888", (1u << 7) | (1u << 8) | (1u << 11) | (1u << 12), packPeriod(year - 1, 1, 1, year - 1, 12, 31) },
    };
}

// FNV-1a hash of the number, so the same mobile gets the same code in every run. The remainder
// plus 100000 gives 100000 to 999999, always six digits.
int32_t smsCode(const std::string& mobile)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : mobile)
        h = (h ^ c) * 16777619u;
    return int32_t(100000 + h % 900000);
}

// Derives a stable id from the text, between 10000000 and 89999999. It is never 0, the id that the
// mobile watch list refuses.
int32_t userIdOf(const std::string& mobile)
{
    uint32_t h = 5381;
    for (unsigned char c : mobile)
        h = h * 33 + c;
    return int32_t(10000000 + h % 80000000);
}

} // namespace accounts

namespace {

// Once this many wrong codes are counted, even the right one is refused until a new bind resets
// the count.
constexpr int kMaxAttempts = 5;
constexpr size_t kMaxWatchCodes = 100;

// Indexed by the bit number of the right, so the order must match the bits in Subscriber::rights.
const char* const kRightNames[14] = { "全球指数", "外汇市场", "港股市场", "股市直播", "阶段统计",
                                      "专家荐股", "澄衡研究", "深圳level2", "上海level2", "BS指标信号",
                                      "黄金内参", "股票池", "DDE决策", "主题投资" };

struct AccountState {
    std::map<std::string, int32_t> codes;     // mobile -> code sent
    std::map<std::string, int> wrongAttempts; // mobile -> wrong codes so far
    std::map<int32_t, std::vector<std::string>> mobileLists;
    std::map<std::string, std::vector<std::string>> nameLists;
    struct Holder {
        // Weak, so that remembering a login doesn't keep a closed connection alive.
        std::weak_ptr<Connection> connection;
        uint8_t tag { 0 };  // of its login: the client drops a batch that starts with a zero byte
    };
    std::map<std::string, Holder> loggedIn;  // subscriber -> where it is logged in
};

bool isMobile(std::string_view number)
{
    return number.size() == 11 && number[0] == '1'
        && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<accounts::Subscriber> findSubscriber(std::string_view name, int32_t today)
{
    for (const accounts::Subscriber& s : accounts::subscribers(today))
        if (name == s.name)
            return s;
    return std::nullopt;
}

// Undoes the upper half of packPeriod: fields 25, 12 and 31 give 20251231, which compares directly
// with today.
int32_t endDateOf(int32_t period)
{
    const uint32_t u = uint32_t(period);
    const int year = int((u >> 16) & 0x7F) + 2000;
    const int month = int((u >> 23) & 0xF);
    const int day = int((u >> 27) & 0x1F);
    return year * 10000 + month * 100 + day;
}

void answerBytes(Connection& c, const MarketService::Request& q, const fnd::ByteWriter& w)
{
    MarketService::answer(c, q, w.buffer());
}

// Operation 1 stores the codes behind the credentials; 0 and 2 answer with the list held.
void watchList(Connection& c, const MarketService::Request& q, fnd::ByteReader& r, uint8_t operation,
               std::vector<std::string>& held)
{
    fnd::ByteWriter w(256);
    if (operation == 1) {
        const int16_t n = r.i16();
        std::vector<std::string> codes;
        for (int i = 0; i < n && r.ok(); ++i) {
            std::string code = r.str();
            // Codes beyond the limit are still read, so a truncated payload is noticed, but they
            // are dropped without an error. A count of zero or less stores an empty list.
            if (r.ok() && codes.size() < kMaxWatchCodes)
                codes.push_back(std::move(code));
        }
        if (!r.ok()) {
            w.u8(3);
            answerBytes(c, q, w);
            return;
        }
        // Replaces the list only after the whole payload has been read; a malformed one leaves the
        // old list as it was.
        held = std::move(codes);
        w.u8(0);
        answerBytes(c, q, w);
        return;
    }
    w.u8(0);
    // Fits in 16 bits because storing stops at kMaxWatchCodes.
    w.i16(int16_t(held.size()));
    for (const std::string& code : held)
        w.str(code);
    answerBytes(c, q, w);
}

} // namespace

// The login handler keeps a reference to sessions, which must therefore outlive the handlers.
// today is asked on each request that needs it, so a change of date takes effect without
// registering again.
void addAccountAnswers(MarketService& service, SubscriberSessions& sessions, std::function<int32_t()> today,
                       SubscriberRefusal refusal)
{
    using Request = MarketService::Request;
    auto state = std::make_shared<AccountState>();

    service.handle(datatype::kBindMobile, [state](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const std::string mobile = r.str();
        fnd::ByteWriter w(1);
        if (!r.ok() || !isMobile(mobile)) {
            w.u8(1);
        } else {
            const int32_t code = accounts::smsCode(mobile);
            state->codes[mobile] = code;
            state->wrongAttempts[mobile] = 0;
            simLog("qel-sim: SMS to %s: verification code %06d", mobile.c_str(), int(code));
            w.u8(0);
        }
        answerBytes(c, q, w);
    });
    service.handle(datatype::kVerifyMobile, [state](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int32_t code = r.i32();
        const std::string mobile = r.str();
        fnd::ByteWriter w(5);
        auto sent = state->codes.find(mobile);
        // The order decides the answer: 4 for a malformed request, 2 when no code was sent, 3 when
        // the attempts are used up, and only then is the code compared. Only a wrong code adds to
        // the count.
        if (!r.ok() || !isMobile(mobile)) {
            w.u8(4);
        } else if (sent == state->codes.end()) {
            w.u8(2);
        } else if (state->wrongAttempts[mobile] >= kMaxAttempts) {
            w.u8(3);
        } else if (code != sent->second) {
            ++state->wrongAttempts[mobile];
            w.u8(1);
        } else {
            w.u8(0);
            w.i32(accounts::userIdOf(mobile));
        }
        answerBytes(c, q, w);
    });
    service.handle(datatype::kPcLogin, [today](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const std::string name = r.str();
        const std::string password = r.str();
        const std::optional<accounts::Subscriber> s = r.ok() ? findSubscriber(name, today()) : std::nullopt;
        fnd::ByteWriter w(16);
        // An unreadable request, an unknown name and a wrong password all give the same result, 1.
        if (!s || password != s->password) {
            w.u8(1);
        } else {
            w.u8(0);
            w.i32(accounts::userIdOf(name));
            w.i32(3);
            w.i16(0);
        }
        answerBytes(c, q, w);
    });
    service.handle(datatype::kRecommend, [](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        r.strView();
        const uint16_t n = r.u16();
        bool valid = n > 0;
        // Reads the number before looking at valid, so the reader moves on past a bad entry. One
        // bad number, or an empty list, fails the whole request.
        for (int i = 0; i < n && r.ok(); ++i)
            valid = isMobile(r.strView()) && valid;
        fnd::ByteWriter w(1);
        w.u8(r.ok() && valid ? 0 : 1);
        answerBytes(c, q, w);
    });
    service.handle(datatype::kUserLevel, [](Connection& c, const Request& q) {
        fnd::ByteWriter w(8);
        w.i32(1280);
        w.i32(3);
        answerBytes(c, q, w);
    });
    service.handle(datatype::kMobileWatchList, [state](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const uint8_t operation = r.u8();
        const int32_t userid = r.i32();
        r.strView();
        if (!r.ok() || operation > 2 || userid == 0) {
            fnd::ByteWriter w(1);
            w.u8(1);
            answerBytes(c, q, w);
            return;
        }
        // operator[] creates an empty list for a new id, so a first query answers with a count of
        // 0.
        watchList(c, q, r, operation, state->mobileLists[userid]);
    });
    service.handle(datatype::kSubscriberWatchList, [state, today](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const uint8_t operation = r.u8();
        // Password comes before name here, the reverse of the login requests.
        const std::string password = r.str();
        const std::string name = r.str();
        const std::optional<accounts::Subscriber> s = r.ok() ? findSubscriber(name, today()) : std::nullopt;
        if (!s || password != s->password || operation > 2) {
            fnd::ByteWriter w(1);
            w.u8(1);
            answerBytes(c, q, w);
            return;
        }
        watchList(c, q, r, operation, state->nameLists[name]);
    });
    service.handle(datatype::kSubscriberLogin, [state, &sessions, today, refusal](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        r.i32();
        r.strView();
        const std::string name = r.str();
        const std::string password = r.str();
        fnd::ByteWriter w(256);
        auto refuse = [&](uint8_t result) {
            w.u8(result);
            w.u64(0);
            w.i16(0);
            w.i16(0);
            answerBytes(c, q, w);
        };
        if (!r.ok()) {
            refuse(5);
            return;
        }
        simLog("qel-sim: market: subscriber login \"%s\" from %s", name.c_str(), c.peer().c_str());
        if (name.empty()) {
            // A mobile user without a subscription: accepted, no session.
            refuse(10);
            return;
        }
        // Checked before the lookup, so the configured refusal applies whether or not the name
        // exists or the password is right.
        if (name == refusal.name) {
            simLog("qel-sim: market: subscriber login \"%s\" refused (%d)", name.c_str(), int(refusal.result));
            refuse(refusal.result);
            return;
        }
        const std::optional<accounts::Subscriber> s = findSubscriber(name, today());
        if (!s) {
            refuse(1);
            return;
        }
        if (password != s->password) {
            refuse(2);
            return;
        }
        // The end date itself still counts as valid. A subscriber with no rights or an expired
        // period is still logged in, but the session is opened with no rights.
        const bool current = s->rights && endDateOf(s->period) >= today();
        const uint64_t session = sessions.open(current ? s->rights : 0);
        // Logged in here: the connection that held this subscriber is told it lost the account.
        auto& previous = state->loggedIn[name];
        // Tells the old connection only if it still exists, is open and isn't this one, so logging
        // in again on the same connection sends no notice. The notice carries the tag of the old
        // login, so it must go out before previous is overwritten.
        if (auto old = previous.connection.lock(); old && old.get() != &c && old->isOpen()) {
            old->send(MarketService::frameAnswer(previous.tag, datatype::kLoggedInElsewhere, {}));
            simLog("qel-sim: subscriber %s logged in elsewhere, %s told", name.c_str(), old->peer().c_str());
        }
        previous = { c.weak(), q.tag };

        w.u8(0);
        w.u64(session);
        w.u64(s->rights);
        // The number of rights is the length of both lists that follow: the periods, all equal,
        // and the prompts. Rights on bits 7, 8, 11 and 12 give k = 4.
        const int k = __builtin_popcountll(s->rights);
        w.i16(int16_t(k));
        for (int i = 0; i < k; ++i)
            w.i32(s->period);
        w.i16(int16_t(k));
        // Goes through the bits in ascending order and writes exactly k entries, each with its bit
        // number. Bits from 14 up have no name in the table and get a general word instead.
        for (int n = 0; n < 64; ++n) {
            if (!((s->rights >> n) & 1u))
                continue;
            w.i8(int8_t(n));
            std::string prompt = std::string(n < 14 ? kRightNames[n] : "权限") + (current ? " 已开通" : " 已过期，请续费");
            w.str(prompt);
        }
        answerBytes(c, q, w);
    });
}

} // namespace sim
