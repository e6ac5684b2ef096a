/*
 * Makes up funds and stock pools and answers the market service's requests for them. generate()
 * builds every fund's history for a trading day; addFundAnswers() keeps that set, shared by its
 * handlers, and writes the fund lists and pages from it. addPoolAnswers() picks the members of
 * each sub-pool from the market's stocks, checks the session's right where a request needs it, and
 * shows prices and charts only up to the clock's minute. Nearly all numbers come from generators
 * seeded by a number and a name, so a repeated request gets the same answer while day and clock
 * stand still.
 */
#include "Simulator/FundPoolAnswers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/Random.h"
#include "Simulator/SimLog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

namespace sim {

namespace funds {

namespace {

// One hand-written fund; entries() joins the house's name and the style to make the fund's name.
struct Template {
    const char* code;
    size_t house;       // into kHouses
    const char* style;  // the name after the house's
    bool money;
};

constexpr Template kFunds[] = {
    { "OF110011", 0, "中小盘混合", false }, { "OF161005", 1, "天惠成长", false },
    { "OF163402", 2, "趋势投资", false },   { "OF260108", 3, "长城新兴", false },
    { "OF000001", 4, "成长混合", false },   { "OF519068", 4, "焦点成长", false },
    { "OF040008", 1, "策略优选", false },   { "OF270002", 2, "稳健增长", false },
    { "OF202003", 3, "绩优成长", false },   { "OF110022", 0, "消费行业", false },
    { "OF003003", 4, "现金增利", true },    { "OF000009", 0, "天天理财", true },
    { "OF050003", 2, "现金收益", true },    { "OF482002", 3, "货币市场", true },
};

// Weekdays of history per fund. fundList() reads the last two, so this must not drop below 2.
constexpr int kHistoryDays = 250;

// The funds made up beside the templates, enough for several list pages of each kind; house and
// style never repeat together.
constexpr const char* kStyles[] = { "价值精选", "红利优选", "量化增强", "医药健康", "新能源", "科技创新", "稳健收益",
                                    "均衡配置" };
constexpr const char* kMoneyStyles[] = { "货币A", "现金宝", "添利货币", "日日盈", "货币B" };
constexpr int kMoreOpenFunds = 35;
constexpr int kMoreMoneyFunds = 21;
// entries() uses n divided by the number of houses as the style index, so these limits keep it
// inside the style tables.
static_assert(kMoreOpenFunds <= int(std::size(kHouses) * std::size(kStyles)));
static_assert(kMoreMoneyFunds <= int(std::size(kHouses) * std::size(kMoneyStyles)));

// A template or a made-up fund in one form, so that generate() can treat both alike.
struct Entry {
    std::string code, name;
    size_t house;
    bool money;
};

// The templates first (the funds customers hold), then the made-up ones.
std::vector<Entry> entries()
{
    std::vector<Entry> out;
    for (const Template& t : kFunds)
        out.push_back({ t.code, std::string(kHouses[t.house]) + t.style, t.house, t.money });
    for (int i = 0; i < kMoreOpenFunds + kMoreMoneyFunds; ++i) {
        const bool money = i >= kMoreOpenFunds;
        const size_t n = size_t(money ? i - kMoreOpenFunds : i);
        // Remainder and quotient of the same number give each n its own pair of house and style.
        const size_t house = n % std::size(kHouses);
        const size_t style = n / std::size(kHouses);
        char code[16];
        // The factor 37 shares no divisor with 10000, so codes do not repeat for n below 10000. n
        // = 3 gives OF520111 for an open fund and OF590111 for a money fund.
        std::snprintf(code, sizeof code, "OF%d%04d", money ? 59 : 52, int(n) * 37 % 10000);
        out.push_back({ code, std::string(kHouses[house]) + (money ? kMoneyStyles[style] : kStyles[style]), house, money });
    }
    return out;
}

} // namespace

std::vector<Fund> generate(uint64_t seed, int32_t lastDate)
{
    // Walks back day by day from lastDate and keeps the weekdays, then turns the list round so
    // that history runs from oldest to newest. Later code takes history.back() as the latest day.
    std::vector<int32_t> dates;
    for (int64_t d = MarketData::dayNumber(lastDate); int(dates.size()) < kHistoryDays; --d) {
        const int32_t date = MarketData::dateOf(d);
        if (MarketData::isWeekday(date))
            dates.push_back(date);
    }
    std::reverse(dates.begin(), dates.end());

    std::vector<Fund> out;
    for (const Entry& t : entries()) {
        // One generator per code, so a fund's values do not depend on which other funds are in the
        // tables or on their order.
        Random random = Random::forName(seed, t.code);
        Fund f;
        f.code = t.code;
        f.name = t.name;
        f.house = t.house;
        f.money = t.money;
        f.decimals = 4;
        // With four decimals, 8000 to 30000 stands for a net value of 0.8000 to 3.0000.
        int64_t value = t.money ? random.between(6000, 9000) : random.between(8000, 30000);
        int64_t accumulated = value + random.between(0, 15000);
        for (int32_t date : dates) {
            if (t.money) {
                // Income per 10 000 units (in ten-thousandths of a yuan) and the seven-day yield.
                value = std::clamp<int64_t>(value + random.bell(150), 3000, 15000);
                // The yearly yield in percent, with four decimals. An income of 8000 is 0.8 yuan a
                // day on 10 000 units; over 365 days that is 292 yuan or 2.92 %, and 8000 * 365 /
                // 100 gives 29200.
                accumulated = value * 365 / 100;
            } else {
                const int64_t move = random.bell(value / 80 + 1);
                // Both numbers take the same move. The floors keep the net value at 0.1000 or
                // above and the accumulated value no lower than the net value.
                value = std::max<int64_t>(value + move, 1000);
                accumulated = std::max<int64_t>(accumulated + move, value);
            }
            f.history.push_back({ date, int32_t(value), int32_t(accumulated) });
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Hashes the code with 32-bit FNV-1a, where the wrap-around of the multiplication is part of the
// method, and takes the remainder by 3. The result rests on the code alone, so a fund keeps its
// shape over seeds, days and runs. Rich funds get long tables, Quiet ones an empty news list, and
// Plain ones a description of one sentence.
Shape shapeOf(std::string_view code)
{
    uint32_t h = 2166136261u;
    for (char c : code)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h % 3 == 0 ? Shape::Rich : h % 3 == 1 ? Shape::Quiet : Shape::Plain;
}

} // namespace funds

namespace pools {

// These have to match the ids in the kPoolConfig answer; the pool list searches them for the other
// pools a stock belongs to.
std::vector<int> subPoolIds()
{
    return { 11, 12, 21, 22, 23, 104, 105 };
}

// Decides two things that must agree: entryOf() puts the entry among today's minutes, and the pool
// list sends minutes instead of daily bars, so the entry falls within the chart.
bool minuteChart(int subPool)
{
    return subPool == 12 || subPool == 22;
}

} // namespace pools

namespace {

using PoolRequest = MarketService::Request;

constexpr size_t kNoticeTextMax = 99;

using funds::Shape;

Shape shapeOf(const funds::Fund& f)
{
    return funds::shapeOf(f.code);
}

// count report dates, perYear a year, the last one the end of the last September before today.
std::vector<int32_t> reportDates(int32_t today, int count, int perYear)
{
    // For today 20240315, four dates at four a year run back from 20230930 through 20230630 and
    // 20230331 to 20221231, and are then reversed. Steps of three or six months from September
    // reach only March, June, September and December, which is why the day needs just two cases; a
    // step that reaches November or February would need more. On 30 September itself the list
    // still ends a year earlier.
    const int months = 12 / perYear;
    std::vector<int32_t> out;
    int year = today / 10000 - (today % 10000 > 930 ? 0 : 1), month = 9;
    for (int i = 0; i < count; ++i) {
        out.push_back(year * 10000 + month * 100 + (month == 6 || month == 9 ? 30 : 31));
        month -= months;
        if (month <= 0) {
            month += 12;
            --year;
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

constexpr const char* kOverviewParagraphs[] = {
    "本基金在严格控制风险的前提下，力争实现基金资产的长期稳健增值。投资范围包括国内依法发行上市的股票、债券、货币市场工具及法律法规允许基金投资的其他金融工具。",
    "基金管理人将综合运用定性与定量分析方法，自上而下进行大类资产配置，自下而上精选个股，重点关注行业景气度与公司治理结构。",
    "风险收益特征：本基金为混合型基金，其预期风险和预期收益高于债券型基金与货币市场基金，低于股票型基金。",
    "基金的过往业绩并不预示其未来表现。基金管理人管理的其他基金的业绩并不构成本基金业绩表现的保证。投资者投资于本基金前应认真阅读基金合同与招募说明书。",
    "本基金每年收益分配次数最多为十二次，每次收益分配比例不得低于该次可供分配利润的百分之十。",
};

// The pointer goes into the caller's vector and is valid only as long as that vector is left
// unchanged.
const funds::Fund* findFund(const std::vector<funds::Fund>& all, std::string_view code)
{
    for (const funds::Fund& f : all)
        if (f.code == code)
            return &f;
    return nullptr;
}

// The rows [from, from + count) of `total` that a request's position and count ask for.
struct PoolPage {
    int from, count;
};

// Any position and count give a valid page. With 12 rows, position 10 and count 6 give rows 10 and
// 11; position 20 gives an empty page at 12, and negative values count as 0.
PoolPage pageOf(int total, int pos, int num)
{
    const int from = std::clamp(pos, 0, total);
    return { from, std::clamp(num, 0, total - from) };
}

void answer(Connection& c, const PoolRequest& q, const fnd::ByteWriter& w)
{
    MarketService::answer(c, q, w.buffer());
}

std::vector<uint8_t> fundList(const std::vector<funds::Fund>& all, bool money, int typeId, int direction, int pos,
                              int num)
{
    std::vector<const funds::Fund*> rows;
    for (const funds::Fund& f : all)
        if (f.money == money)
            rows.push_back(&f);
    // The change is scaled to thousandths of a percent so that it compares as an integer: 12000 to
    // 12120 gives 120 * 100000 / 12000 = 1000, or 1 %. The product is taken in 64 bits, as it
    // could overflow 32, and the divisor is at least 1.
    auto key = [typeId](const funds::Fund* f) -> int64_t {
        const auto& last = f->history.back();
        const auto& before = f->history[f->history.size() - 2];
        // Sort id 9: the day's change; any other: the net value (income for money funds).
        if (typeId == 9)
            return int64_t(last.value - before.value) * 100000 / std::max(before.value, 1);
        return last.value;
    };
    // Swapping the comparison, instead of reversing the result, leaves funds with equal keys in
    // table order in both directions. A stable order also keeps rows from moving between pages
    // from one request to the next.
    std::stable_sort(rows.begin(), rows.end(), [&](const funds::Fund* a, const funds::Fund* b) {
        return direction == 1 ? key(a) < key(b) : key(a) > key(b);
    });
    const int total = int(rows.size());
    const auto [from, count] = pageOf(total, pos, num);
    fnd::ByteWriter w(64 + size_t(count) * 48);
    w.i16(int16_t(count));
    for (int i = from; i < from + count; ++i) {
        const funds::Fund& f = *rows[size_t(i)];
        const auto& last = f.history.back();
        const auto& before = f.history[f.history.size() - 2];
        w.str(f.code);
        w.str(f.name);
        w.i8(int8_t(f.decimals));
        w.i32(last.value);
        // The two kinds differ in layout. A money fund sends both numbers of both days; an open
        // fund sends the previous net value ahead of the accumulated one and no previous
        // accumulated value.
        if (money) {
            w.i32(last.accumulated);
            w.i32(before.value);
            w.i32(before.accumulated);
        } else {
            w.i32(before.value);
            w.i32(last.accumulated);
        }
        w.i32(last.date);
    }
    // The count in front covers this page only; the number of all funds of the kind follows after
    // the rows.
    w.i16(int16_t(total));
    return w.take();
}

// The stocks of a sub-pool: a stable choice among the market's stocks. Pool 105 shares its first
// two stocks with pool 104.
std::vector<size_t> members(const MarketData& market, int subPool)
{
    std::vector<size_t> out;
    if (subPool == 105) {
        const std::vector<size_t> shared = members(market, 104);
        out.assign(shared.begin(), shared.begin() + long(std::min<size_t>(2, shared.size())));
    }
    // Goes through the stocks in market order and takes about one in three until there are 12. The
    // draw is seeded by pool id and code, not by the market's seed, so the choice stays the same
    // as long as the market's securities do.
    for (size_t i = 0; i < market.size() && out.size() < 12; ++i) {
        const Security& s = market.security(i);
        // Stocks taken over from pool 104 are skipped, or they would stand in the list twice.
        if (s.kind != SecurityKind::Stock || std::find(out.begin(), out.end(), i) != out.end())
            continue;
        Random pick = Random::forName(uint64_t(subPool), s.code);
        if (pick.below(3) == 0)
            out.push_back(i);
    }
    return out;
}

struct PoolEntry {
    int32_t time;
    int32_t price;
};

int32_t packTime(int32_t date, int hour, int minute)
{
    // Packs year, month, day, hour and minute into 12, 4, 5, 5 and 6 bits from the top. 2024-03-15
    // 09:45 becomes 0x7E837A6D. With the largest unit on top, later moments give larger numbers,
    // until the year 2048 reaches the sign bit.
    const int year = date / 10000, month = date / 100 % 100, dayOfMonth = date % 100;
    return int32_t((uint32_t(year & 0xFFF) << 20) | (uint32_t(month) << 16) | (uint32_t(dayOfMonth) << 11)
                   | (uint32_t(hour) << 6) | uint32_t(minute));
}

// When and at what price a stock entered a sub-pool, where its panel chart can mark it: a minute
// of today for the minute-chart pools, one of the last eight days for the K-line pools; the list
// pools mix today's entries (shown by time) with earlier ones (shown by date). Today's entry lies
// at its own fraction of the part of the day the clock has reached, never later.
PoolEntry entryOf(const MarketData& market, size_t index, int subPool, int open)
{
    Random r = Random::forName(uint64_t(subPool) * 7919, market.security(index).code);
    const auto& minutes = market.minutes(index);
    const bool listPool = subPool == 11 || subPool == 21;
    // How far back the entry lies, 0 being today: always 0 for minute-chart pools, 0 to 8 for list
    // pools and 1 to 8 for the rest.
    const size_t back = pools::minuteChart(subPool) ? 0 : size_t(r.between(listPool ? 0 : 1, 8));
    if (back == 0 && !minutes.empty()) {
        const uint64_t drawn = r.below(minutes.size());
        // drawn is below the number of minutes, so the index stays below open. With 240 minutes,
        // 60 of them open and 120 drawn, it is 120 * 60 / 240 = 30.
        const MinuteBar& m = minutes[size_t(drawn * uint64_t(open) / minutes.size())];
        return { packTime(market.tradingDay(), m.time / 100, m.time % 100), m.price };
    }
    const auto& days = market.days(index);
    // Counts from the end: 1 is the last daily bar, and a history shorter than back gives its
    // oldest bar. At least one bar has to exist.
    const DayBar& day = days[days.size() - std::min(std::max<size_t>(back, 1), days.size())];
    return { packTime(day.date, int(r.between(10, 14)), int(r.between(0, 59))), day.close };
}

// The minutes of a security's day open at the clock's minute.
int openAt(const MarketData& market, size_t index, int clockMinute)
{
    // The result is at least 1 even before the session opens, because callers read the minute at
    // open - 1. This relies on the security having at least one minute bar.
    const int open = sessionOf(market.security(index)).minutesOpen(std::clamp(clockMinute, 1, TradingSession::kClockMinutes));
    return std::clamp(open, 1, int(market.minutes(index).size()));
}

// The block that opens each row of both the stock list and the pool list, so a change here changes
// both answers. The last price is passed in because it depends on the clock's minute.
void writeFixed(fnd::ByteWriter& w, const Security& s, int32_t last)
{
    w.str(s.code);
    w.str(s.name);
    w.i8(1);
    w.i8(int8_t(s.decimals));
    w.i16(100);
    w.i32(s.prevClose);
    w.i32(s.limitUp);
    w.i32(s.limitDown);
    w.i32(0);
    w.i32(0);
    w.i32(last);
}

} // namespace

void addFundAnswers(MarketService& service, const MarketData& market)
{
    // The funds' values of the market's day, made again when the day turns.
    struct FundsOfDay {
        int32_t day { 0 };
        std::vector<funds::Fund> funds;
    };
    // The handlers copy this lambda, but the copies share one FundsOfDay, so the funds are
    // generated once per trading day. The initial day 0 matches no real date, which makes the
    // first call generate them. The returned reference holds until a call finds that the day has
    // turned.
    auto all = [held = std::make_shared<FundsOfDay>(), &market]() -> const std::vector<funds::Fund>& {
        if (held->day != market.tradingDay())
            *held = { market.tradingDay(), funds::generate(market.seed(), market.tradingDay()) };
        return held->funds;
    };

    for (const auto& [type, money] :
         { std::pair { datatype::kOpenFundList, false }, std::pair { datatype::kMoneyFundList, true } }) {
        service.handle(type, [all, money = money](Connection& c, const PoolRequest& q) {
            fnd::ByteReader r(q.payload.data(), q.payload.size());
            const int typeId = r.u8();
            const int direction = r.u8();
            const int pos = r.u16();
            const int num = r.u16();
            if (!r.ok()) {
                MarketService::answer(c, q, {});
                return;
            }
            MarketService::answer(c, q, fundList(all(), money, typeId, direction, pos, num));
        });
    }

    // The fund pages: an unknown code is answered empty.
    auto page = [&service, all, &market](uint16_t type, auto write) {
        // Reads the code, finds the fund and leaves the body to write, so each page below only
        // adds its fields. The handler is kept after this call returns: it holds all and write by
        // value, but market by reference, so the market has to outlive it.
        service.handle(type, [all, &market, write](Connection& c, const PoolRequest& q) {
            fnd::ByteReader r(q.payload.data(), q.payload.size());
            const std::string code = r.str();
            const funds::Fund* f = r.ok() ? findFund(all(), code) : nullptr;
            if (!f) {
                simLog("qel-sim: market: fund page %u for unknown \"%s\"", unsigned(q.datatype), code.c_str());
                MarketService::answer(c, q, {});
                return;
            }
            fnd::ByteWriter w(256);
            write(w, *f, market);
            answer(c, q, w);
        });
    };
    page(datatype::kFundInfo, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData&) {
        w.str(f.code);
        w.str(f.name);
        w.i8(f.money ? 1 : 0);
        w.i8(int8_t(f.decimals));
    });
    page(datatype::kFundTrend, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData&) {
        w.i16(int16_t(f.history.size()));
        for (const auto& day : f.history) {
            w.i32(day.date);
            w.i32(day.value);
            w.i32(day.accumulated);
        }
    });
    page(datatype::kFundHoldings, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData& m) {
        // The suffix gives each page its own sequence of numbers, so a change to one page's draws
        // leaves the others as they were.
        Random r = Random::forName(m.seed(), f.code + "/hold");
        std::vector<size_t> stocks;
        if (shapeOf(f) == Shape::Rich) {
            // More holdings than a page shows: every stock but a few.
            for (size_t i = 0; i < m.size(); ++i)
                if (m.security(i).kind == SecurityKind::Stock && r.below(8) != 0)
                    stocks.push_back(i);
        } else {
            // The order of the tests matters: other securities draw nothing, while stocks still
            // draw once eight are chosen. The figures drawn below therefore depend on how many
            // stocks the market has.
            for (size_t i = 0; i < m.size(); ++i)
                if (m.security(i).kind == SecurityKind::Stock && r.below(4) == 0 && stocks.size() < 8)
                    stocks.push_back(i);
        }
        w.i16(int16_t(stocks.size()));
        for (size_t i : stocks) {
            w.str(m.security(i).code);
            w.str(m.security(i).name);
            const int32_t before = int32_t(r.between(100, 5000));
            w.i32(before);
            // before is at least 100 and the change at least -90, so this stays at 10 or more.
            w.i32(before + int32_t(r.between(-90, 900)));
            w.i32(int32_t(r.between(50, 900)));
            w.i32(int32_t(r.between(10, 500)));
        }
    });
    page(datatype::kFundShares, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData& m) {
        Random r = Random::forName(m.seed(), f.code + "/shares");
        // A Rich fund gets 36 quarters, which is nine years; the others get one year.
        const std::vector<int32_t> dates = reportDates(m.tradingDay(), shapeOf(f) == Shape::Rich ? 36 : 4, 4);
        w.i16(int16_t(dates.size()));
        for (int32_t date : dates) {
            w.i32(date);
            w.i32(int32_t(r.between(50000, 900000)));
            w.i32(int32_t(r.between(1000, 90000)));
            w.i32(int32_t(r.between(1000, 90000)));
        }
    });
    page(datatype::kFundStructure, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData& m) {
        Random r = Random::forName(m.seed(), f.code + "/struct");
        // Half-yearly dates: 33 for a Rich fund, otherwise the last September and the March before
        // it.
        const std::vector<int32_t> dates = reportDates(m.tradingDay(), shapeOf(f) == Shape::Rich ? 33 : 2, 2);
        w.i16(int16_t(dates.size()));
        for (int32_t date : dates) {
            const int32_t institutions = int32_t(r.between(10000, 400000));
            w.i32(date);
            w.i32(int32_t(r.between(20000, 900000)));
            w.i32(int32_t(r.between(1000, 90000)));
            w.i32(institutions);
            w.i32(institutions * 2);
        }
    });
    page(datatype::kFundDetail, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData&) {
        std::string text = f.name + (f.money ? " 为货币市场基金，风险低于股票型与债券型基金。"
                                             : " 为混合型基金，主要投资于成长性良好的上市公司股票。");
        if (shapeOf(f) != Shape::Plain)
            for (const char* more : kOverviewParagraphs)
                text += more;
        w.str(text);
    });
    page(datatype::kFundNewsList, [](fnd::ByteWriter& w, const funds::Fund& f, const MarketData&) {
        if (shapeOf(f) == Shape::Quiet) {
            w.i16(0);
            return;
        }
        w.i16(3);
        const char* titles[] = { "季度报告", "分红公告", "基金经理变更公告" };
        for (int i = 0; i < 3; ++i) {
            // The last digit is the title's index and the rest comes from the code: a remainder of
            // 1234 gives 12340, 12341 and 12342. The largest possible id is 899992, well inside 32
            // bits.
            w.i32(int32_t(std::hash<std::string> {}(f.code) % 90000 * 10 + i));
            w.str(f.name + titles[i]);
        }
    });
    service.handle(datatype::kFundNewsText, [](Connection& c, const PoolRequest& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int32_t id = r.i32();
        fnd::ByteWriter w(128);
        // The id is not looked up: it shows in the title, and the body is the same for all.
        w.str(std::string("基金公告 ") + std::to_string(id));
        const std::string text = "本基金运作平稳，详情请查阅公告全文。";
        // substr counts bytes. This text takes 54 in UTF-8 and goes out whole; one longer than 99
        // would have to be cut between characters.
        w.str(text.substr(0, std::min(text.size(), kNoticeTextMax)));
        answer(c, q, w);
    });
    service.handle(datatype::kExchangeRates, [&market](Connection& c, const PoolRequest& q) {
        Random r = Random::forName(market.seed(), "rmbrate");
        struct Rate {
            const char* name;
            int32_t base;
        };
        const Rate rates[] = { { "美元", 71230 }, { "欧元", 77810 }, { "日元", 478 },
                               { "港币", 9120 },  { "英镑", 90540 }, { "澳元", 46910 } };
        fnd::ByteWriter w(128);
        w.i32(market.tradingDay());
        w.i16(int16_t(std::size(rates)));
        for (const Rate& rate : rates) {
            w.str(rate.name);
            w.i8(4);
            // Rates carry four decimals, so 71230 is 7.1230. The spread given to bell() is about
            // 0.2 % of the base, 143 for 71230; the + 1 keeps it from being 0 for 478, where the
            // division gives 0.
            w.i32(rate.base + int32_t(r.bell(rate.base / 500 + 1)));
        }
        answer(c, q, w);
    });
}

void addPoolAnswers(MarketService& service, const MarketData& market, std::function<uint64_t(uint64_t)> rightsOf,
                    std::function<int()> clockMinute, PoolShrink shrink)
{
    // Without a clock the day counts as complete, and prices and charts run to its last minute.
    auto clockNow = [clockMinute = std::move(clockMinute)] {
        return clockMinute ? clockMinute() : TradingSession::kClockMinutes;
    };
    constexpr uint64_t kPoolRight = uint64_t(1) << 11;
    // Session 0 is refused before rightsOf is asked; otherwise bit 11 of the session's rights
    // decides.
    auto hasRight = [rightsOf](const PoolRequest& q) { return q.sessionId != 0 && (rightsOf(q.sessionId) & kPoolRight); };
    // The members as of the clock's minute: every answer of one moment agrees on them.
    auto membersNow = [&market, shrink = std::move(shrink)](int subPool) {
        std::vector<size_t> stocks = members(market, subPool);
        // From minute shrink.from on only the first shrink.size members are left, as if the others
        // had dropped out of the pool. An unset shrink.minute turns this off.
        if (shrink.minute && shrink.minute() >= shrink.from && stocks.size() > shrink.size)
            stocks.resize(shrink.size);
        return stocks;
    };

    service.handle(datatype::kPoolConfig, [](Connection& c, const PoolRequest& q) {
        struct Sub {
            const char* name;
            const char* desc;  // the pool bar's item and the charts' marks
            int id;
            int display;
            int32_t colour;
        };
        struct Pool {
            const char* name;
            const char* desc;
            int id;
            std::vector<Sub> subs;
        };
        // The ids have to match pools::subPoolIds(). The number after the id is 1 for pools 11 and
        // 21, the two that entryOf() treats as list pools, and 2 for the others.
        const Pool pools[] = {
            { "短线精选", "短线强势个股", 1,
              { { "强势突破池", "突破", 11, 1, 0xFF3333 }, { "量价齐升池", "量价", 12, 2, 0xFFCC00 } } },
            { "中线掘金", "中线价值个股", 2,
              { { "价值低估池", "低估", 21, 1, 0x33CC33 },
                { "业绩预增池", "预增", 22, 2, 0x3399FF },
                { "机构增持池", "增持", 23, 2, 0xCC66FF } } },
            { "能量池", "能量选股", 3,
              { { "能量突破池", "能量", 104, 2, 0xFF6600 }, { "能量共振池", "共振", 105, 2, 0x00CCCC } } },
        };
        fnd::ByteWriter w(256);
        w.i16(int16_t(std::size(pools)));
        for (const Pool& p : pools) {
            w.str(p.name);
            w.str(p.desc);
            w.i16(int16_t(p.id));
            w.i16(int16_t(p.subs.size()));
            for (const Sub& s : p.subs) {
                w.str(s.name);
                w.str(s.desc);
                w.i16(int16_t(s.id));
                w.i8(int8_t(s.display));
                w.i32(s.colour);
            }
        }
        answer(c, q, w);
    });
    service.handle(datatype::kPoolStocks, [&market, hasRight, membersNow, clockNow](Connection& c, const PoolRequest& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int16_t poolId = r.i16();
        const int16_t pos = r.i16();
        const int16_t num = r.i16();
        // A session without the right gets the same empty answer as a malformed request.
        if (!r.ok() || !hasRight(q)) {
            MarketService::answer(c, q, {});
            return;
        }
        const std::vector<size_t> stocks = membersNow(poolId);
        // Read once, so that the prices and entries of all rows stand at the same minute.
        const int clock = clockNow();
        const int total = int(stocks.size());
        const auto [from, count] = pageOf(total, pos, num);
        fnd::ByteWriter w(512);
        w.i16(poolId);
        w.i16(int16_t(total));
        w.i32(market.tradingDay());
        w.i16(int16_t(count));
        for (int i = from; i < from + count; ++i) {
            const size_t index = stocks[size_t(i)];
            const int open = openAt(market, index, clock);
            writeFixed(w, market.security(index), market.minutes(index)[size_t(open - 1)].price);
            const PoolEntry e = entryOf(market, index, poolId, open);
            w.i32(e.time);
            w.i32(e.price);
        }
        answer(c, q, w);
    });
    service.handle(datatype::kPoolList, [&market, hasRight, membersNow, clockNow](Connection& c, const PoolRequest& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int16_t poolId = r.i16();
        const int16_t pos = r.i16();
        const int16_t num = r.i16();
        const uint8_t chart = r.u8();
        // A request for 0 days is taken as 1, and one for more than 60 as 60.
        const int days = std::clamp<int>(r.u8(), 1, 60);
        if (!r.ok() || !hasRight(q)) {
            MarketService::answer(c, q, {});
            return;
        }
        const std::vector<size_t> stocks = membersNow(poolId);
        const int clock = clockNow();
        const int total = int(stocks.size());
        const auto [from, count] = pageOf(total, pos, num);
        fnd::ByteWriter w(4096);
        w.i16(poolId);
        w.i16(int16_t(total));
        w.i16(int16_t(count));
        w.i32(market.tradingDay());
        w.u8(chart ? 1 : 0);
        for (int i = from; i < from + count; ++i) {
            const size_t index = stocks[size_t(i)];
            // The stock as the clock's minute finds it, its chart up to that minute.
            const int open = openAt(market, index, clock);
            const auto& minutes = market.minutes(index);
            writeFixed(w, market.security(index), minutes[size_t(open - 1)].price);
            // The highest minute price so far today. open is at least 1, so the range is never
            // empty and the result can be dereferenced.
            w.i32(std::max_element(minutes.begin(), minutes.begin() + open,
                                   [](const MinuteBar& a, const MinuteBar& b) { return a.price < b.price; })->price);
            // The page's own pool first, then the stock's other pools.
            std::vector<int> memberOf { poolId };
            for (int sub : pools::subPoolIds()) {
                // Uses membersNow() as well, so a stock that has shrunk out of another pool is not
                // listed as its member.
                const auto m = membersNow(sub);
                if (sub != poolId && std::find(m.begin(), m.end(), index) != m.end())
                    memberOf.push_back(sub);
            }
            w.i16(int16_t(memberOf.size()));
            for (int sub : memberOf) {
                const PoolEntry e = entryOf(market, index, sub, open);
                w.i16(int16_t(sub));
                w.i32(e.time);
                w.i32(e.price);
            }
            // A row without a chart ends here; the flag sent ahead of the rows tells the reader
            // which form to expect.
            if (!chart)
                continue;
            if (!pools::minuteChart(poolId)) {
                // The last daily K-lines, as many as asked, sent with their count.
                const auto& bars = market.days(index);
                const int n = std::min<int>(days, int(bars.size()));
                // This byte differs from the one sent before minutes, and so does the unit of the
                // number after it: bars here, bytes there. Three bars are announced as 3, three
                // minutes as 24.
                w.u8(0x82);
                w.i16(int16_t(n));
                for (size_t d = bars.size() - size_t(n); d < bars.size(); ++d) {
                    w.i32(bars[d].date);
                    w.i32(bars[d].open);
                    w.i32(bars[d].high);
                    w.i32(bars[d].low);
                    w.i32(bars[d].close);
                }
            } else {
                // The day's minutes up to the clock's, sent with their size in bytes.
                const size_t n = std::min<size_t>(241, size_t(open));
                w.u8(0x01);
                w.i16(int16_t(n * 8));
                for (size_t m = 0; m < n; ++m) {
                    w.i32(minutes[m].time);
                    w.i32(minutes[m].price);
                }
            }
        }
        answer(c, q, w);
    });
    service.handle(datatype::kPoolNewEntry, [&market, hasRight](Connection& c, const PoolRequest& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const int32_t held = r.i32();
        // Nothing newer than what the client holds: nothing to say.
        if (!r.ok() || !hasRight(q) || held >= pools::kFirstNoticeId) {
            MarketService::answer(c, q, {});
            return;
        }
        // Taken without the shrinking, which cuts from the end, so the first member is the same
        // either way unless the pool shrinks to nothing.
        const std::vector<size_t> stocks = members(market, 11);
        // An empty pool falls back to the market's first security, so the market has to hold at
        // least one.
        const Security& s = market.security(stocks.empty() ? 0 : stocks.front());
        fnd::ByteWriter w(128);
        w.i32(pools::kFirstNoticeId);
        w.str(s.code);
        w.i16(11);
        w.str(s.name + " 新进入强势突破池");
        answer(c, q, w);
    });
    // Answers with a status byte where the pool lists would answer empty: 1 without a session, 2
    // without the right, 0 when both are there. The payload is not read.
    service.handle(datatype::kPoolSmsAlerts, [rightsOf](Connection& c, const PoolRequest& q) {
        fnd::ByteWriter w(1);
        if (q.sessionId == 0)
            w.u8(1);
        else if (!(rightsOf(q.sessionId) & kPoolRight))
            w.u8(2);
        else
            w.u8(0);
        answer(c, q, w);
    });
}

} // namespace sim
