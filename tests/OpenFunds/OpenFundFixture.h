#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/OpenFundMemoryView.h"
#include "Market/View/OpenFundStockView.h"
#include "Market/ViewController/MarketMenuController.h"
#include "Market/ViewController/OpenFundController.h"
#include "Market/ViewController/OpenFundDetailViewController.h"
#include "Market/ViewController/OpenFundListController.h"
#include "Market/ViewController/OpenFundMinuteViewController.h"
#include "Market/ViewController/OpenFundTableController.h"
#include "Market/View/OpenFundDetailView.h"
#include "Market/View/OpenFundMinuteView.h"
#include "Market/View/OpenFundNewsListView.h"
#include "Market/View/OpenFundTableView.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"
#include "tests/SectorScreens/SectorScreenFixture.h"

#include <algorithm>

// The data types of a fund's own requests.
constexpr int kInfo = 2310, kTrend = 2311, kHold = 2312, kShares = 2313, kStruct = 2314, kDetail = 2315,
              kNews = 2320;

// One fund list request as it went on the wire (2300 or 2301).
struct FundAsk {
    int type, sort, direct, pos, num;
    // Member-wise, so comparing two vectors of asks checks their number, their order and every
    // field at once.
    bool operator==(const FundAsk&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the fields by
// name instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const FundAsk& a)
{
    return out << "{" << a.type << ": sort " << a.sort << ", direct " << a.direct << ", pos " << a.pos << ", num "
               << a.num << "}";
}

// The fund corner of the market half over the stand-in socket, reached as the user reaches it.
class OpenFundTest : public SectorScreenTest {
protected:
    static constexpr int kStockList = 2300, kMoneyList = 2301;

    OpenFundController& fundMenu() { return *dynamic_cast<OpenFundController*>(registry().view_array[screens::kOpenFund]); }
    OpenFundStockViewController& stockScreen()
    {
        return *dynamic_cast<OpenFundStockViewController*>(registry().view_array[screens::kFundStock]);
    }
    OpenFundMemoryViewController& moneyScreen()
    {
        return *dynamic_cast<OpenFundMemoryViewController*>(registry().view_array[screens::kFundMemory]);
    }
    OpenFundStockView& stockList() { return *stockScreen().listRowView(); }
    OpenFundMemoryView& moneyList() { return *moneyScreen().listRowView(); }

    void deliver(int type, const Bytes& payload)
    {
        // The tag is the first byte of the last packet sent. With nothing sent, the low six bits
        // of the engine's __ctag stand in: 70 & 0x3F is 6.
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, uint16_t(type), payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
    // Index 23 gives OF000123. openFund() relies on this numbering to answer for the fund in the
    // row it tapped.
    static std::string fundCode(int i)
    {
        char code[16];
        std::snprintf(code, sizeof code, "OF%06d", 100 + i);
        return code;
    }
    // A page of the open-fund list: funds "基金k" from position pos, net value 1.0000 + k/10000.
    void feedStockFunds(int total, int pos)
    {
        // A page holds at most 20 funds and the count cannot go negative: total 45 from pos 40
        // gives 5, and pos 60 gives 0, an empty page that still carries the total.
        const int count = std::clamp(total - pos, 0, 20);
        Bytes p;
        put16(p, count);
        for (int i = pos; i < pos + count; ++i) {
            putString(p, fundCode(i));
            putString(p, "基金" + std::to_string(i + 1));
            put8(p, 4);
            for (int v : { 10000 + i, 9990, 12000 + i, 20261211 })
                put32(p, v);
        }
        put16(p, total);
        deliver(kStockList, p);
    }
    // A money-fund row carries five numbers where an open-fund row has four. They are the same in
    // each row; only code and name, such as OF910020 and 货币21 for index 20, tell rows apart.
    void feedMoneyFunds(int total, int pos)
    {
        const int count = std::clamp(total - pos, 0, 20);
        Bytes p;
        put16(p, count);
        for (int i = pos; i < pos + count; ++i) {
            putString(p, "OF9" + std::to_string(10000 + i));
            putString(p, "货币" + std::to_string(i + 1));
            put8(p, 4);
            for (int v : { 12345, 25000, 12000, 24000, 20261211 })
                put32(p, v);
        }
        put16(p, total);
        deliver(kMoneyList, p);
    }

    static std::vector<FundAsk> fundAsks()
    {
        std::vector<FundAsk> out;
        for (const SentRequest& r : RequestLog::read()) {
            if ((r.type != kStockList && r.type != kMoneyList) || r.payload.size() != 6)
                continue;
            const Bytes& b = r.payload;
            // Sort and direct take one byte each; pos and num take two, low byte first, so bytes
            // 44 and 1 read as 44 + 256 = 300.
            out.push_back({ r.type, b[0], b[1], b[2] | (b[3] << 8), b[4] | (b[5] << 8) });
        }
        return out;
    }
    // The code each open-fund page request carried, in order.
    static std::vector<std::pair<int, std::string>> codeAsks()
    {
        std::vector<std::pair<int, std::string>> out;
        for (const SentRequest& r : RequestLog::read()) {
            // The first two payload bytes are left out and the rest is the code, so shorter
            // payloads are skipped and one of just two bytes gives an empty string.
            if (r.type < 2310 || r.type > 2320 || r.payload.size() < 2)
                continue;
            out.emplace_back(r.type, std::string(r.payload.begin() + 2, r.payload.end()));
        }
        return out;
    }

    // A failed assertion here returns from this helper only; the calling test runs on unless it
    // checks for a fatal failure.
    void tapMenuRow(MarketMenuController& menu, int row)
    {
        ui::TableViewCell* cell = menu.tableView()->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        tap(cell);
    }
    // 基金 → 开放基金 (or 货币基金) with a page of funds at pos.
    void showStockFunds(int total, int pos = 0)
    {
        open(screens::kOpenFund);
        tapMenuRow(fundMenu(), 0);
        if (pos != 0)
            stockList().requestListData(0, 9, 0, pos, 20);
        feedStockFunds(total, pos);
        // Last, because deliver() reads the request's tag out of StubNet::sent.
        StubNet::reset();
    }
    void showMoneyFunds(int total, int pos = 0)
    {
        open(screens::kOpenFund);
        tapMenuRow(fundMenu(), 1);
        if (pos != 0)
            moneyList().requestListData(0, 2, 0, pos, 20);
        feedMoneyFunds(total, pos);
        StubNet::reset();
    }
    using RankScreenTest::stripButton;
    // Looks only at the strip's direct children and gives null when no button has the tag. The
    // using-declaration above keeps the inherited overloads callable, which this declaration would
    // otherwise hide.
    static ui::Button* stripButton(ui::View* strip, int tag)
    {
        for (ui::View* view : strip->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() == tag)
                return button;
        return nullptr;
    }

    OpenFundMinuteViewController& fundScreen()
    {
        return *dynamic_cast<OpenFundMinuteViewController*>(registry().view_array[screens::kFundChart]);
    }

    struct Point {
        int date, value, lastvalue;
    };
    void feedInfo(const std::string& code, const std::string& name, int bit = 4)
    {
        Bytes p;
        putString(p, code);
        putString(p, name);
        put8(p, 0);
        put8(p, bit);
        deliver(2310, p);
    }
    void feedTrend(const std::vector<Point>& points)
    {
        Bytes p;
        put16(p, int(points.size()));
        for (const Point& pt : points) {
            put32(p, pt.date);
            put32(p, pt.value);
            put32(p, pt.lastvalue);
        }
        deliver(2311, p);
    }
    // n days from 2026-01-01 on, net values rising from 1.0000, cumulative 0.2 above.
    static std::vector<Point> trend(int n)
    {
        std::vector<Point> out;
        // The modulo terms lay a saw-tooth over the climb, so the series also has falls: value is
        // 10210 at i = 6 and 10070 at i = 7.
        for (int i = 0; i < n; ++i)
            out.push_back({ 20260101 + i, 10000 + 10 * i + (i % 7) * 25, 12000 + 10 * i + (i % 5) * 30 });
        return out;
    }
    // Holdings "股票k": previous 10.00, current 10.00 + k/100.
    void feedHoldings(int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = 0; i < n; ++i) {
            putString(p, "SH60" + std::to_string(1000 + i));
            putString(p, "股票" + std::to_string(i + 1));
            for (int v : { 1000, 1000 + i, 250 + i, 120 })
                put32(p, v);
        }
        deliver(2312, p);
    }
    // Code and name are fixed so that only the price pair differs between rows. Prices are in
    // hundredths: { 1000, 950 } is a fall from 10.00 to 9.50.
    void feedHoldingRows(const std::vector<std::pair<int, int>>& preAndNow)
    {
        Bytes p;
        put16(p, int(preAndNow.size()));
        for (auto [pre, now] : preAndNow) {
            putString(p, "SH600000");
            putString(p, "浦发");
            for (int v : { pre, now, 100, 200 })
                put32(p, v);
        }
        deliver(2312, p);
    }
    void feedShares(int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = 0; i < n; ++i)
            for (int v : { 20200101 + i, 50000, 1000, 900 })
                put32(p, v);
        deliver(2313, p);
    }
    void feedStruct(int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = 0; i < n; ++i)
            for (int v : { 20200101 + i, 300, 40, 1000, 3000 })
                put32(p, v);
        deliver(2314, p);
    }
    void feedDetail(const std::string& text)
    {
        Bytes p;
        putString(p, text);
        deliver(2315, p);
    }
    void feedNews(const std::vector<std::string>& titles)
    {
        Bytes p;
        put16(p, int(titles.size()));
        for (size_t i = 0; i < titles.size(); ++i) {
            put32(p, int(i) + 1);
            putString(p, titles[i]);
        }
        deliver(2320, p);
    }
    // A zero-length answer of a type that reaches every observer as "no data".
    void feedNoData() { deliver(2955, {}); }

    // 基金 → 开放基金 → row n of a page of total funds, with its information and trend answered.
    void openFund(int row, int total = 30, int points = 250)
    {
        // The page starts at position 0, so the tapped row is also the fund's index: row 3 is
        // answered as OF000103, 基金4. The row must therefore lie below 20 and below total.
        showStockFunds(total);
        tapListRow(stockList(), row);
        feedInfo(fundCode(row), "基金" + std::to_string(row + 1));
        feedTrend(trend(points));
        StubNet::reset();
    }

    void backToRoot()
    {
        registry().popToRootView();
        settle();
    }
};
