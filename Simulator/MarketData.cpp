#include "Simulator/MarketData.h"

#include "Simulator/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace sim {

namespace {

struct Listing {
    const char* code;
    const char* name;
    SecurityKind kind;
    int32_t basePrice; // in price units, before the seed moves it
    int32_t step;
    int32_t contractSize;
    int limitPercent;
    int decimals { 0 };  // 0: those of the kind
    Session session { Session::Exchange };
    bool settled { true };
};

constexpr SecurityKind I = SecurityKind::Index;
constexpr SecurityKind S = SecurityKind::Stock;
constexpr SecurityKind F = SecurityKind::Fund;
constexpr SecurityKind U = SecurityKind::Future;
constexpr SecurityKind H = SecurityKind::HongKong;
constexpr Session HK = Session::HongKong;

// The indices keep their public names; every company and fund name is made up.
constexpr Listing kUniverse[] = {
    { "SH000001", "上证指数", I, 320000, 1, 1, 0 },
    { "SZ399001", "深证成指", I, 1050000, 1, 1, 0 },
    { "SH000300", "沪深300", I, 390000, 1, 1, 0 },
    { "SZ399006", "创业板指", I, 215000, 1, 1, 0 },
    { "SH000016", "上证50", I, 270000, 1, 1, 0 },
    { "SH000905", "中证500", I, 580000, 1, 1, 0 },

    { "SH600103", "东方科技", S, 1235, 1, 1, 10 },
    { "SH600217", "华瑞银行", S, 682, 1, 1, 10 },
    { "SH600309", "北辰化工", S, 2450, 1, 1, 10 },
    { "SH600426", "江南重工", S, 876, 1, 1, 10 },
    { "SH600518", "金桥医药", S, 1890, 1, 1, 10 },
    { "SH600611", "南山能源", S, 1032, 1, 1, 10 },
    { "SH600702", "天元酒业", S, 15800, 1, 1, 10 },
    { "SH600835", "海川物流", S, 745, 1, 1, 10 },
    { "SH601012", "恒远证券", S, 1460, 1, 1, 10 },
    { "SH601177", "兴和银行", S, 1720, 1, 1, 10 },
    { "SH601318", "安泰保险", S, 4630, 1, 1, 10 },
    { "SH601688", "瑞丰证券", S, 1580, 1, 1, 10 },
    { "SH601899", "紫岳矿业", S, 1560, 1, 1, 10 },
    { "SH603259", "康达生物", S, 6240, 1, 1, 10 },
    { "SH603501", "芯源半导体", S, 9870, 1, 1, 10 },
    { "SH688012", "微纳光电", S, 11250, 1, 1, 20 },
    { "SH688111", "云图软件", S, 28700, 1, 1, 20 },
    { "SH688599", "阳辉新能", S, 3120, 1, 1, 20 },
    { "SZ000017", "深华实业", S, 523, 1, 1, 10 },
    { "SZ000158", "常青纺织", S, 689, 1, 1, 10 },
    { "SZ000333", "美嘉电器", S, 5930, 1, 1, 10 },
    { "SZ000538", "云岭药业", S, 5410, 1, 1, 10 },
    { "SZ000651", "格瑞电器", S, 3870, 1, 1, 10 },
    { "SZ000725", "京华显示", S, 412, 1, 1, 10 },
    { "SZ000858", "五峰酒业", S, 14350, 1, 1, 10 },
    { "SZ002027", "众合传媒", S, 702, 1, 1, 10 },
    { "SZ002142", "宁海银行", S, 2480, 1, 1, 10 },
    { "SZ002230", "科讯智能", S, 4760, 1, 1, 10 },
    { "SZ002415", "海视科技", S, 3290, 1, 1, 10 },
    { "SZ002594", "比远汽车", S, 23600, 1, 1, 10 },
    { "SZ002714", "牧新农牧", S, 4150, 1, 1, 10 },
    { "SZ300059", "东财网络", S, 1750, 1, 1, 20 },
    { "SZ300124", "汇创技术", S, 5880, 1, 1, 20 },
    { "SZ300274", "阳能电源", S, 7420, 1, 1, 20 },
    { "SZ300750", "宁德新能", S, 19850, 1, 1, 20 },
    { "SZ300760", "迈康医疗", S, 28600, 1, 1, 20 },

    { "SH510990", "蓝筹精选ETF", F, 3952, 1, 1, 10 },
    { "SH588990", "科创成长ETF", F, 1034, 1, 1, 10 },
    { "SZ159990", "科技龙头ETF", F, 876, 1, 1, 10 },
    { "SZ160990", "稳健双债LOF", F, 1215, 1, 1, 10 },

    { "IF2612", "沪深300期货2612", U, 390000, 20, 300, 10 },
    { "IH2612", "上证50期货2612", U, 270000, 20, 300, 10 },
    { "IC2612", "中证500期货2612", U, 580000, 20, 200, 10 },
    { "AU2612", "黄金2612", U, 56000, 2, 1000, 8 },
    { "CU2612", "沪铜2612", U, 7000000, 1000, 5, 8 },

    // B shares, government bonds, global indices and exchange rates: the lists beyond the A shares.
    { "SH900901", "华瑞B股", S, 58, 1, 1, 10 },
    { "SH900905", "南山B股", S, 112, 1, 1, 10 },
    { "SZ200011", "深华B", S, 436, 1, 1, 10 },
    { "SZ200625", "格瑞B", S, 1284, 1, 1, 10 },
    { "SH019547", "国债2419", F, 100250, 1, 1, 10 },
    { "SH019638", "国债2508", F, 99820, 1, 1, 10 },
    { "SZ101907", "国债1907", F, 101150, 1, 1, 10 },
    { "SZ101918", "国债1918", F, 100430, 1, 1, 10 },
    { "KHHSI", "恒生指数", I, 1950000, 1, 1, 0 },
    { "GBDJI", "道琼斯", I, 4400000, 1, 1, 0 },
    { "GBNDX", "纳斯达克", I, 1980000, 1, 1, 0 },
    { "GBN225", "日经225", I, 3900000, 1, 1, 0 },
    { "FXUSDCNY", "美元人民币", I, 71234, 1, 1, 0, 4 },
    { "FXEURCNY", "欧元人民币", I, 77560, 1, 1, 0, 4 },
    { "FXJPYCNY", "日元人民币", I, 4710, 1, 1, 0, 4 },

    // Futures of the two other trading days the client knows (market "IX" with type 17: 202
    // minutes; market "SF": 271), the first one without a settlement price.
    { "IXAG2612", "白银2612", U, 780000, 1, 15, 8, 0, Session::MetalFutures, false },
    { "SFTF2612", "五年国债2612", U, 10250, 1, 10000, 2, 0, Session::FinancialFutures },

    // Hong Kong shares of the Hong Kong lists: thousandths of a Hong Kong dollar on the
    // exchange's price ladder, no daily limit, Hong Kong's trading day.
    { "HK00005", "汇通环球", H, 61250, 50, 1, 0, 3, HK },
    { "HK00700", "腾达控股", H, 382400, 200, 1, 0, 3, HK },
    { "HK00883", "海油国际", H, 18960, 20, 1, 0, 3, HK },
    { "HK00939", "建华银行", H, 5820, 10, 1, 0, 3, HK },
    { "HK00941", "华信移动", H, 71300, 50, 1, 0, 3, HK },
    { "HK01398", "工商联银行", H, 4710, 10, 1, 0, 3, HK },
    { "HK02318", "平和保险", H, 41550, 50, 1, 0, 3, HK },
    { "HK08083", "创新数码", H, 312, 1, 1, 0, 3, HK },
    { "HK08137", "云峰科技", H, 1045, 10, 1, 0, 3, HK },
};

// The random walks run in ten-thousandths of a price unit so that small moves add up instead of
// rounding away at every step.
constexpr int64_t kFine = 10000;

int decimalsOf(SecurityKind kind)
{
    return kind == SecurityKind::Fund ? 3 : 2;
}

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Daily standard deviation in basis points.
int64_t dailySpread(const Security& s)
{
    switch (s.kind) {
    case SecurityKind::Index: return 110;
    case SecurityKind::Fund: return 120;
    case SecurityKind::Future: return 130;
    case SecurityKind::Stock: case SecurityKind::HongKong: break;
    }
    return s.limitUp - s.prevClose > s.prevClose / 7 ? 260 : 180; // 20% boards move more
}

int32_t toStep(int64_t fine, int32_t step)
{
    int64_t units = (fine + kFine / 2) / kFine;
    int64_t rounded = (units + step / 2) / step * step;
    return int32_t(std::max<int64_t>(rounded, step));
}

// Moves a price by bp basis points (may be negative), in fine units.
int64_t moved(int64_t fine, int64_t bp)
{
    return fine + fine * bp / 10000;
}

int64_t amountOf(const Security& s, int64_t volume, int64_t price)
{
    // An index's volume is the shares traded in it; points times shares would mean nothing.
    if (s.kind == SecurityKind::Index)
        return volume / 2 * 23; // at 11.50 yuan a share
    return int64_t((__int128)volume * price * s.contractSize / pow10(s.decimals));
}

// A day's volume around which the minutes and history scatter.
int64_t typicalVolume(const Security& s, Random& random)
{
    switch (s.kind) {
    // An index's month, in lots, still fits the 32 bits of a K-line bar.
    case SecurityKind::Index: return 1'500'000'000 / 100 * random.between(70, 130);
    case SecurityKind::Fund: return random.between(20'000'000, 200'000'000);
    case SecurityKind::Future: return random.between(30'000, 150'000);
    case SecurityKind::Stock: case SecurityKind::HongKong: break;
    }
    return s.floatShares / 10000 * random.between(40, 300);
}

int64_t roundToLot(int64_t volume, int64_t lot)
{
    return std::max<int64_t>(lot, volume / lot * lot);
}

// The daily limits around the previous close, on the price grid inside the percentage.
void setLimits(Security& s)
{
    if (s.limitPercent <= 0)
        return;
    const int64_t up = (int64_t(s.prevClose) * (100 + s.limitPercent) + 50) / 100;
    const int64_t down = (int64_t(s.prevClose) * (100 - s.limitPercent) + 50) / 100;
    s.limitUp = int32_t(up / s.priceStep * s.priceStep);
    s.limitDown = int32_t((down + s.priceStep - 1) / s.priceStep * s.priceStep);
}

// A finished day's bar from the close before it and its own close, drawn as every history day is.
DayBar dayBar(const Security& s, int32_t date, int64_t previous, int64_t closeFine, int64_t spread, int64_t limitBp,
              int64_t volumeBase, Random& random)
{
    const int64_t lot = lotOf(s);
    const int64_t floor = int64_t(s.priceStep) * kFine;
    const int64_t up = s.limitUp ? moved(previous, limitBp) : previous * 2;
    const int64_t down = s.limitUp ? moved(previous, -limitBp) : floor;
    const int32_t close = toStep(closeFine, s.priceStep);
    const int32_t open = toStep(std::clamp(moved(previous, random.bell(spread / 3)), down, up), s.priceStep);
    const int64_t top = moved(std::max<int64_t>(open, close) * kFine, std::abs(random.bell(spread / 2)));
    const int64_t bottom = moved(std::min<int64_t>(open, close) * kFine, -std::abs(random.bell(spread / 2)));
    const int32_t high = std::max({ toStep(std::min(top, up), s.priceStep), open, close });
    const int32_t low = std::min({ toStep(std::max(bottom, down), s.priceStep), open, close });
    const int64_t volume = roundToLot(volumeBase * random.between(50, 160) / 100, lot);
    const int64_t typical = (int64_t(open) + high + low + close) / 4;
    return DayBar { date, open, high, low, close, volume, amountOf(s, volume, typical) };
}

// The weekday before or after a day.
int32_t weekdayFrom(int32_t date, int step)
{
    int64_t day = MarketData::dayNumber(date);
    do
        day += step;
    while (!MarketData::isWeekday(MarketData::dateOf(day)));
    return MarketData::dateOf(day);
}

// A day's minute prices as a walk bridged back to where it began: laid over the line from the
// open to the close, its peak reaches the high and its trough the low.
std::vector<int32_t> bridgedPrices(const Security& s, int n, const DayBar& day, Random& random)
{
    std::vector<int64_t> bridge(size_t(n), 0);
    for (int k = 1; k < n; ++k)
        bridge[size_t(k)] = bridge[size_t(k - 1)] + random.bell(1000);
    const int64_t drift = bridge[size_t(n - 1)];
    int peak = n / 3, trough = 2 * n / 3;
    for (int k = 0; k < n; ++k) {
        bridge[size_t(k)] -= drift * k / (n - 1);
        if (k > 0 && k < n - 1 && bridge[size_t(k)] > bridge[size_t(peak)])
            peak = k;
        if (k > 0 && k < n - 1 && bridge[size_t(k)] < bridge[size_t(trough)])
            trough = k;
    }
    const auto line = [&](int k) { return day.open + double(day.close - day.open) * k / (n - 1); };
    const int64_t top = std::max<int64_t>(1, bridge[size_t(peak)]), bottom = std::max<int64_t>(1, -bridge[size_t(trough)]);
    const double above = day.high - line(peak), below = line(trough) - day.low;
    std::vector<int32_t> prices(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double b = double(bridge[size_t(k)]);
        const double x = line(k) + (b > 0 ? b / top * above : b / bottom * below);
        const int32_t onStep = int32_t(std::lround(x / s.priceStep)) * s.priceStep;
        prices[size_t(k)] = std::clamp(onStep, day.low, day.high);
    }
    prices.front() = day.open;
    prices.back() = day.close;
    if (day.high > std::max(day.open, day.close))
        prices[size_t(peak)] = day.high;
    if (day.low < std::min(day.open, day.close))
        prices[size_t(trough)] = day.low;
    return prices;
}

} // namespace

struct MarketData::Finished {
    std::mutex lock;
    std::vector<std::vector<DayBar>> days;    // days() as they are finished, per security
    std::vector<std::vector<uint8_t>> done;   // which of them are
};

MarketData::MarketData(uint64_t seed, int32_t tradingDay) : m_seed(seed), m_tradingDay(tradingDay)
{
    for (const Listing& listing : kUniverse) {
        Random random = Random::forName(seed, listing.code);
        Security s;
        s.code = listing.code;
        s.name = listing.name;
        s.kind = listing.kind;
        s.decimals = listing.decimals > 0 ? listing.decimals : decimalsOf(listing.kind);
        s.priceStep = listing.step;
        s.contractSize = listing.contractSize;
        s.prevClose = toStep(moved(int64_t(listing.basePrice) * kFine, random.bell(800)), s.priceStep);
        s.limitPercent = listing.limitPercent;
        setLimits(s);
        if (s.kind == SecurityKind::Stock || s.kind == SecurityKind::HongKong) {
            s.floatShares = random.between(20'000, 1'000'000) * 10'000;
            s.totalShares = s.floatShares / 100 * random.between(100, 250);
        }
        s.session = listing.session;
        s.settled = listing.settled;
        m_securities.push_back(std::move(s));
    }
    // The composites' shares of each constituent, from the anchor day's closes (the listings'
    // prices): at the anchor the index stands at its own listed close.
    for (const std::string_view code : { std::string_view("SH000001"), std::string_view("SZ399001") }) {
        const int at = indexOf(code);
        if (at < 0)
            continue;
        Composite composite { size_t(at), {} };
        std::vector<double> weights;
        double whole = 0;
        for (size_t i = 0; i < m_securities.size(); ++i) {
            const Security& s = m_securities[i];
            if (s.kind != SecurityKind::Stock || isBShare(s.code) || !s.code.starts_with(code.substr(0, 2)))
                continue;
            composite.members.push_back({ i, 0 });
            weights.push_back(double(s.prevClose) * double(s.floatShares));
            whole += weights.back();
        }
        for (double& w : weights)
            w /= whole;
        // No stock above a tenth: what the capped ones lose goes to the others by their weight.
        constexpr double kCap = 0.1;
        for (int round = 0; round < 32; ++round) {
            double excess = 0, free = 0;
            for (double& w : weights) {
                if (w > kCap) {
                    excess += w - kCap;
                    w = kCap;
                } else if (w < kCap) {
                    free += w;
                }
            }
            if (excess <= 0 || free <= 0)
                break;
            for (double& w : weights)
                w += w < kCap ? excess * w / free : 0;
        }
        for (size_t k = 0; k < weights.size(); ++k) {
            Member& m = composite.members[k];
            m.shares = weights[k] * m_securities[size_t(at)].prevClose / m_securities[m.index].prevClose;
        }
        m_composites.push_back(std::move(composite));
    }
    m_series.resize(m_securities.size());
    // The composites after the stocks they are computed from.
    for (size_t i = 0; i < m_securities.size(); ++i)
        if (!composed(i))
            generate(i);
    for (const Composite& c : m_composites)
        generate(c.index);
    m_finished = std::make_shared<Finished>();
    m_finished->days.resize(m_securities.size());
    m_finished->done.resize(m_securities.size());
}

const MarketData::Composite* MarketData::compositeOf(size_t index) const
{
    for (const Composite& c : m_composites)
        if (c.index == index)
            return &c;
    return nullptr;
}

double MarketData::adjusted(const Member& member, int32_t date, int32_t price) const
{
    double value = price;
    for (const ExRight& e : m_series[member.index].allExRights)
        if (e.date > date)
            value = value * e.factor / 10000;
    return value;
}

std::vector<int32_t> MarketData::composedPrices(const Composite& composite, int32_t date) const
{
    std::vector<double> sum;
    std::vector<int32_t> prices;
    for (const Member& m : composite.members) {
        // The constituent's prices alone, as its dayMinutes() draws them: the index needs no
        // volumes of its stocks, and a day of the history asks for some thirty constituents' days.
        const Security& s = m_securities[m.index];
        if (date == m_tradingDay) {
            const auto& minutes = m_series[m.index].minutes;
            prices.resize(minutes.size());
            std::transform(minutes.begin(), minutes.end(), prices.begin(), [](const MinuteBar& b) { return b.price; });
        } else {
            const auto& days = m_series[m.index].days;
            const auto bar = std::lower_bound(days.begin(), days.end(), date,
                                              [](const DayBar& d, int32_t v) { return d.date < v; });
            if (bar == days.end() || bar->date != date)
                return {};
            Random random = Random::forName(m_seed, s.code + "/minutes/" + std::to_string(date));
            prices = bridgedPrices(s, sessionOf(s).minutes(), *bar, random);
        }
        if (sum.empty())
            sum.assign(prices.size(), 0.0);
        if (prices.size() != sum.size() || sum.empty())
            return {};
        const double shares = m.shares * adjusted(m, date, 1);
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] += shares * prices[k];
    }
    prices.resize(sum.size());
    for (size_t k = 0; k < sum.size(); ++k)
        prices[k] = int32_t(std::max<long>(1, std::lround(sum[k])));
    return prices;
}

std::vector<Contribution> MarketData::contributions(size_t index, int minutesOpen) const
{
    const Composite* composite = compositeOf(index);
    std::vector<Contribution> out;
    if (!composite || m_series[index].days.empty())
        return out;
    const int32_t yesterday = m_series[index].days.back().date;
    for (const Member& m : composite->members) {
        const auto& minutes = m_series[m.index].minutes;
        const int32_t price = minutes[size_t(std::clamp(minutesOpen, 1, int(minutes.size())) - 1)].price;
        const double before = adjusted(m, yesterday, m_securities[m.index].prevClose);
        const double move = adjusted(m, m_tradingDay, price) - before;
        const long change = before > 0 ? std::lround(move * 10000 / before) : 0;
        out.push_back({ m.index, int32_t(std::lround(m.shares * move)), int16_t(std::clamp<long>(change, -32767, 32767)) });
    }
    return out;
}

OrderBook MarketData::bookAt(size_t index, int minutesOpen) const
{
    const Security& s = m_securities[index];
    const Series& series = m_series[index];
    OrderBook book {};
    if (s.kind == SecurityKind::Index || series.minutes.empty())
        return book;
    const int k = std::clamp(minutesOpen, 1, int(series.minutes.size())) - 1;
    const int32_t shift = series.minutes[size_t(k)].price - series.quote.last;
    Random stir = Random::forName(m_seed, s.code + "/book/" + std::to_string(m_tradingDay) + "/" + std::to_string(k));
    auto level = [&](const BookLevel& l) {
        const int32_t price = l.price > 0 ? l.price + shift : 0;
        const bool inside = price >= s.priceStep && (!s.limitUp || (price >= s.limitDown && price <= s.limitUp));
        const int64_t volume = roundToLot(l.volume * stir.between(40, 160) / 100, lotOf(s));
        return inside ? BookLevel { price, volume } : BookLevel { 0, 0 };
    };
    for (size_t i = 0; i < size_t(OrderBook::kLevels); ++i) {
        book.bids[i] = level(series.book.bids[i]);
        book.asks[i] = level(series.book.asks[i]);
    }
    return book;
}

const std::vector<DayBar>& MarketData::finishedDays(size_t index) const
{
    const std::lock_guard guard(m_finished->lock);
    finishDays(index, 0, m_series[index].days.size());
    return m_finished->days[index];
}

std::vector<DayBar> MarketData::finishedDays(size_t index, size_t from, size_t to) const
{
    const std::lock_guard guard(m_finished->lock);
    to = std::min(to, m_series[index].days.size());
    from = std::min(from, to);
    finishDays(index, from, to);
    const std::vector<DayBar>& held = m_finished->days[index];
    return { held.begin() + ptrdiff_t(from), held.begin() + ptrdiff_t(to) };
}

void MarketData::finishDays(size_t index, size_t from, size_t to) const
{
    std::vector<DayBar>& held = m_finished->days[index];
    std::vector<uint8_t>& done = m_finished->done[index];
    if (held.empty()) {
        held = m_series[index].days;
        done.assign(held.size(), 0);
    }
    for (size_t d = from; d < to; ++d) {
        if (!done[d])
            held[d] = finished(index, m_series[index].days[d]);
        done[d] = 1;
    }
}

DayBar MarketData::finished(size_t index, const DayBar& day) const
{
    DayBar bar = day;
    bar.high = bar.low = day.open;
    bar.amount = 0;
    for (const MinuteBar& m : dayMinutes(index, day)) {
        bar.amount += m.amount;
        bar.high = std::max(bar.high, m.price);
        bar.low = std::min(bar.low, m.price);
    }
    return bar;
}

int MarketData::indexOf(std::string_view code) const
{
    for (size_t i = 0; i < m_securities.size(); ++i) {
        if (m_securities[i].code == code)
            return int(i);
    }
    return -1;
}

DayBar MarketData::today(size_t index) const
{
    const Quote& q = m_series[index].quote;
    return DayBar { m_tradingDay, q.open, q.high, q.low, q.last, q.volume, q.amount };
}

std::vector<MinuteBar> MarketData::dayMinutes(size_t index, const DayBar& day) const
{
    const Security& s = m_securities[index];
    const TradingSession& session = sessionOf(s);
    const int n = session.minutes();
    Random random = Random::forName(m_seed, s.code + "/minutes/" + std::to_string(day.date));
    const Composite* composite = compositeOf(index);
    std::vector<int32_t> prices = composite ? composedPrices(*composite, day.date) : std::vector<int32_t> {};
    if (prices.size() != size_t(n))
        prices = bridgedPrices(s, n, day, random);

    // The day's volume over its minutes, a lot each at least, shaped as trading is: busiest in the
    // opening auction and the first minutes, quieter towards noon, a little livelier after the
    // break and again towards the close; each minute stirred, none far above its neighbours.
    const int64_t lot = lotOf(s);
    const int64_t lots = day.volume / lot;
    const int64_t each = lots >= n ? 1 : 0;
    std::vector<int64_t> weights(static_cast<size_t>(n));
    int64_t total = 0;
    for (int k = 0; k < n; ++k) {
        const int64_t sinceOpen = k - session.periodFirst(k);
        const int64_t toClose = n - 1 - k;
        const int64_t opening = (session.periodFirst(k) == 0 ? 200 : 40) * 6 / (6 + sinceOpen);
        const int64_t weight = (100 + opening + 90 * 8 / (8 + toClose)) * random.between(80, 120);
        weights[size_t(k)] = weight;
        total += weight;
    }
    // Whole lots, each minute's rounding carried into the next; the odd shares in the close.
    std::vector<int64_t> volumes(static_cast<size_t>(n));
    const int64_t spread = lots - each * n;
    __int128 carried = 0;
    int64_t handed = 0;
    for (int k = 0; k + 1 < n; ++k) {
        carried += __int128(each) * total + __int128(weights[size_t(k)]) * spread;
        const int64_t upTo = std::min<int64_t>(lots, int64_t(carried / total));
        volumes[size_t(k)] = (upTo - handed) * lot;
        handed = upTo;
    }
    volumes.back() = day.volume - handed * lot;

    // Each minute's amount its volume at its price; the day's amount and average are theirs.
    std::vector<MinuteBar> out;
    out.reserve(size_t(n));
    __int128 sumPriceVolume = 0;
    int64_t sumVolume = 0;
    for (int k = 0; k < n; ++k) {
        const int64_t volume = volumes[size_t(k)];
        sumPriceVolume += (__int128)volume * prices[size_t(k)];
        sumVolume += volume;
        const int32_t average = sumVolume > 0 ? int32_t(sumPriceVolume / sumVolume) : prices[size_t(k)];
        out.push_back(MinuteBar { session.timeOfMinute(k), prices[size_t(k)], average, volume,
                                  amountOf(s, volume, prices[size_t(k)]) });
    }
    return out;
}

void MarketData::generate(size_t index)
{
    const Security& s = m_securities[index];
    Series& out = m_series[index];
    // Streams of their own, so that the history's length does not move today's numbers.
    Random history = Random::forName(m_seed, s.code + "/days");
    Random trades = Random::forName(m_seed, s.code + "/ticks");
    Random book = Random::forName(m_seed, s.code + "/book/" + std::to_string(m_tradingDay));
    const int64_t spread = dailySpread(s);
    const int64_t limitBp = s.limitUp ? int64_t(s.limitUp - s.prevClose) * 10000 / s.prevClose : 2000;
    const int64_t lot = lotOf(s);
    const int64_t floor = int64_t(s.priceStep) * kFine;

    // History, walked backwards from the listing's close on the anchor day, then on from it to
    // the trading day and back past the anchor's reach one day at a time, each day drawn from a
    // stream of its own date: a day's bar is the same whichever trading day is served, as a
    // broker's past is, and the day before the trading day closes at its previous close.
    const int32_t anchor = kAnchorDay;
    std::vector<int32_t> dates;
    for (int64_t day = dayNumber(weekdayFrom(anchor, 1)) - 1; int(dates.size()) < kHistoryDays; --day) {
        int32_t date = dateOf(day);
        if (isWeekday(date))
            dates.push_back(date);
    }
    std::reverse(dates.begin(), dates.end());
    std::vector<int64_t> closes(kHistoryDays);
    closes[kHistoryDays - 1] = int64_t(s.prevClose) * kFine;
    for (int i = kHistoryDays - 1; i > 0; --i) {
        int64_t bp = std::clamp(history.bell(spread), -limitBp + 10, limitBp - 10);
        closes[i - 1] = std::max(floor * 20, closes[i] * 10000 / (10000 + bp));
    }
    int64_t volumeBase = typicalVolume(s, history);
    out.days.reserve(kHistoryDays);
    for (int i = 0; i < kHistoryDays; ++i)
        out.days.push_back(dayBar(s, dates[size_t(i)], closes[i > 0 ? i - 1 : 0], closes[i], spread, limitBp,
                                  volumeBase, history));
    addExRights(index);
    const auto dayStream = [&](int32_t date) { return Random::forName(m_seed, s.code + "/day/" + std::to_string(date)); };
    // On from the anchor to the trading day.
    for (int32_t date = weekdayFrom(anchor, 1); date <= m_tradingDay; date = weekdayFrom(date, 1)) {
        Random random = dayStream(date);
        const int64_t previous = int64_t(out.days.back().close) * kFine;
        const int64_t bp = std::clamp(random.bell(spread), -limitBp + 10, limitBp - 10);
        const int64_t close = std::max(floor * 20, moved(previous, bp));
        out.days.push_back(dayBar(s, date, previous, close, spread, limitBp, volumeBase, random));
    }
    // Back past the anchor's reach for an earlier trading day: each day's close from the one after it.
    const int32_t firstWanted = [&] {
        int32_t date = m_tradingDay;
        for (int n = 0; n < kHistoryDays; ++n)
            date = weekdayFrom(date, -1);
        return date;
    }();
    std::vector<DayBar> older;
    for (int32_t date = weekdayFrom(out.days.front().date, -1); date >= firstWanted; date = weekdayFrom(date, -1)) {
        const DayBar& after = older.empty() ? out.days.front() : older.back();
        Random random = dayStream(after.date);
        const int64_t bp = std::clamp(random.bell(spread), -limitBp + 10, limitBp - 10);
        const int64_t close = std::max(floor * 20, int64_t(after.close) * kFine * 10000 / (10000 + bp));
        Random own = dayStream(date);
        own.bell(spread);
        older.push_back(dayBar(s, date, close, close, spread, limitBp, volumeBase, own));
    }
    out.days.insert(out.days.begin(), older.rbegin(), older.rend());
    // The trading day's bar is the one it keeps once finished; the history is the finished days
    // before it, the last one's close its previous close.
    const auto served = std::find_if(out.days.begin(), out.days.end(), [&](const DayBar& d) { return d.date == m_tradingDay; });
    std::optional<DayBar> todayBar;
    if (served != out.days.end())
        todayBar = *served;
    std::erase_if(out.days, [&](const DayBar& d) { return d.date >= m_tradingDay; });
    if (!todayBar) {
        // A trading day on no weekday: drawn on from the day before as the days after the anchor are.
        Random random = dayStream(m_tradingDay);
        const int64_t previous = int64_t(out.days.back().close) * kFine;
        const int64_t bp = std::clamp(random.bell(spread), -limitBp + 10, limitBp - 10);
        todayBar = dayBar(s, m_tradingDay, previous, std::max(floor * 20, moved(previous, bp)), spread, limitBp,
                          volumeBase, random);
    }
    if (out.days.size() > size_t(kHistoryDays))
        out.days.erase(out.days.begin(), out.days.end() - kHistoryDays);
    out.allExRights = out.exRights;
    std::erase_if(out.exRights, [&](const ExRight& e) { return e.date <= out.days.front().date || e.date >= m_tradingDay; });
    if (const Composite* composite = compositeOf(index)) {
        // A composed index's days from its constituents' bars of the same dates; the high and
        // low its minutes reach (finishedDays()).
        for (DayBar& day : out.days) {
            double open = 0, close = 0;
            for (const Member& m : composite->members) {
                const auto& bars = m_series[m.index].days;
                const auto bar = std::lower_bound(bars.begin(), bars.end(), day.date,
                                                  [](const DayBar& d, int32_t v) { return d.date < v; });
                if (bar == bars.end() || bar->date != day.date)
                    continue;
                open += m.shares * adjusted(m, day.date, bar->open);
                close += m.shares * adjusted(m, day.date, bar->close);
            }
            day.open = int32_t(std::max<long>(1, std::lround(open)));
            day.close = int32_t(std::max<long>(1, std::lround(close)));
            day.high = std::max(day.open, day.close);
            day.low = std::min(day.open, day.close);
        }
    }
    if (!out.days.empty() && out.days.back().close != s.prevClose) {
        m_securities[index].prevClose = out.days.back().close;
        setLimits(m_securities[index]);
    }

    // Today's minutes: those the day keeps once finished.
    out.minutes = dayMinutes(index, *todayBar);
    const int count = int(out.minutes.size());

    Quote& q = out.quote;
    q.prevClose = s.prevClose;
    q.open = out.minutes.front().price;
    q.last = out.minutes.back().price;
    q.high = q.low = q.open;
    for (const MinuteBar& bar : out.minutes) {
        q.high = std::max(q.high, bar.price);
        q.low = std::min(q.low, bar.price);
    }
    q.average = out.minutes.back().average;
    q.volume = q.amount = 0;
    for (const MinuteBar& bar : out.minutes) {
        q.volume += bar.volume;
        q.amount += bar.amount;
    }

    if (s.kind == SecurityKind::Index)
        return; // an index has no trades and no book

    // Ticks: each minute's volume split into a few trades stepping from the last price to the
    // minute's, so they stay inside the day's range.
    int32_t lastPrice = q.open;
    for (int m = 0; m < count; ++m) {
        const MinuteBar& bar = out.minutes[size_t(m)];
        int64_t lots = bar.volume / lot;
        int count = m == 0 ? 1 : int(std::min<int64_t>(lots, trades.between(1, 4)));
        int32_t minute = tickMinute(out.minutes, m);
        int64_t left = lots;
        for (int j = 0; j < count; ++j) {
            int64_t take = j + 1 == count ? left : trades.between(1, left - (count - 1 - j));
            left -= take;
            int second = m == 0 ? 0 : j * 60 / count + int(trades.below(uint64_t(60 / count)));
            int64_t target = lastPrice + int64_t(bar.price - lastPrice) * (j + 1) / count;
            int32_t tickPrice = j + 1 == count ? bar.price : toStep(target * kFine, s.priceStep);
            TickSide side = m == 0 ? TickSide::Neutral
                : tickPrice > lastPrice ? TickSide::Buy
                : tickPrice < lastPrice ? TickSide::Sell
                : trades.chance(50) ? TickSide::Buy : TickSide::Sell;
            out.ticks.push_back(Tick { minute * 100 + second, tickPrice, take * lot, side });
            lastPrice = tickPrice;
        }
    }

    // The book around the last price; levels past a daily limit stay empty.
    int32_t step = s.priceStep;
    int32_t ask = q.last + (book.chance(50) ? step : 0);
    if (s.limitUp && ask > s.limitUp)
        ask = s.limitUp;
    int32_t bid = ask - step;
    if (s.limitUp && q.last >= s.limitUp)
        bid = s.limitUp, ask = 0; // sealed at the limit: buyers only
    if (s.limitUp && q.last <= s.limitDown)
        ask = s.limitDown, bid = 0;
    for (int k = 0; k < OrderBook::kLevels; ++k) {
        int32_t b = bid > 0 ? bid - k * step : 0;
        int32_t a = ask > 0 ? ask + k * step : 0;
        bool bidOk = b >= step && (!s.limitUp || b >= s.limitDown);
        bool askOk = a >= step && (!s.limitUp || a <= s.limitUp);
        int64_t most = s.kind == SecurityKind::Future ? 80 : 800;
        out.book.bids[size_t(k)] = bidOk ? BookLevel { b, book.between(1, most) * lot } : BookLevel { 0, 0 };
        out.book.asks[size_t(k)] = askOk ? BookLevel { a, book.between(1, most) * lot } : BookLevel { 0, 0 };
    }
}

// Bonus issues: before its day a share was worth 1 / factor of one after it, and fewer traded.
void MarketData::addExRights(size_t index)
{
    const Security& s = m_securities[index];
    Series& out = m_series[index];
    Random random = Random::forName(m_seed, s.code + "/exrights");
    if (s.kind != SecurityKind::Stock || !random.chance(30))
        return;
    static constexpr int32_t kFactors[] = { 5000, 8000, 9091 }; // 10 for 10, 2.5 for 10, 1 for 10
    const int events = int(random.between(1, 2));
    std::vector<std::pair<int, int32_t>> picked; // day index, factor
    for (int e = 0; e < events; ++e)
        picked.emplace_back(int(random.between(60, kHistoryDays - 20)), kFactors[random.below(3)]);
    std::sort(picked.begin(), picked.end());
    if (picked.size() == 2 && picked[0].first == picked[1].first)
        picked.pop_back();
    const int64_t lot = lotOf(s);
    for (auto [day, factor] : picked) {
        for (int i = 0; i < day; ++i) {
            DayBar& d = out.days[size_t(i)];
            for (int32_t* price : { &d.open, &d.high, &d.low, &d.close })
                *price = toStep(int64_t(*price) * 10000 * kFine / factor, s.priceStep);
            d.volume = std::max(lot, roundToLot(d.volume * factor / 10000, lot));
        }
    }
    for (auto [day, factor] : picked)
        out.exRights.push_back({ out.days[size_t(day)].date, factor });
}

std::vector<ExRightRecord> exRightRecords(const std::vector<ExRight>& events, bool backward)
{
    std::vector<ExRightRecord> records(events.size());
    double product = 1;
    for (size_t n = 0; n < events.size(); ++n) {
        // Forward walks from the newest event back, backward from the oldest on.
        const size_t k = backward ? n : events.size() - 1 - n;
        const double factor = events[k].factor / 10000.0;
        product = backward ? product / factor : product * factor;
        records[k] = { events[k].date, int32_t(std::lround(product * 10000)), 0 };
    }
    return records;
}

// Days since 1970-01-01 (the civil-from-days algorithm in integers).
int64_t MarketData::dayNumber(int32_t date)
{
    int64_t y = date / 10000;
    int64_t m = date / 100 % 100;
    int64_t d = date % 100;
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int32_t MarketData::dateOf(int64_t dayNumber)
{
    int64_t z = dayNumber + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yoe + era * 400 + (m <= 2);
    return int32_t(y * 10000 + m * 100 + d);
}

bool MarketData::isWeekday(int32_t date)
{
    int64_t weekday = (dayNumber(date) % 7 + 7 + 4) % 7; // 1970-01-01 was a Thursday; 0 = Sunday
    return weekday >= 1 && weekday <= 5;
}

} // namespace sim
