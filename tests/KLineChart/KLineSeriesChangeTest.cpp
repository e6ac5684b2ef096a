#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Foundation/Dates.h"
#include "KLineFixture.h"

#include <algorithm>
#include <functional>

namespace {

int packed(int hour, int minute, int day, int month)
{
    return (month << 16) | (day << 11) | (hour << 6) | minute;
}

// The yyyymmdd day n days after another, and whether a day is a weekday.
int daysAfter(int day, int n)
{
    return fnd::Dates::ymd(*fnd::Dates::parseYmd(std::to_string(day)) + n * 86400.0);
}

bool isWeekday(int day)
{
    const int weekday = fnd::Dates::components(*fnd::Dates::parseYmd(std::to_string(day))).weekday;
    return weekday != 1 && weekday != 7;
}

// 60-minute bars of the weekdays from one day to another (yyyymmdd), four a day.
std::vector<Bar> hourBars(int from, int to)
{
    std::vector<Bar> out;
    for (int day = from; day <= to; day = daysAfter(day, 1)) {
        if (!isWeekday(day))
            continue;
        for (const auto& [hour, minute] : { std::pair { 10, 30 }, { 11, 30 }, { 14, 0 }, { 15, 0 } }) {
            const int open = 1000 + int(out.size() % 50) * 10;
            out.push_back({ packed(hour, minute, day % 100, day / 100 % 100), open, open + 13, open - 5, open + 8 });
        }
    }
    return out;
}

// n day bars from a day on, one a day.
std::vector<Bar> dayBars(int from, int n)
{
    std::vector<Bar> out;
    for (int i = 0, day = from; i < n; ++i, day = daysAfter(day, 1)) {
        const int open = 1000 + (i % 50) * 10;
        out.push_back({ day, open, open + 13, open - 5, open + 8 });
    }
    return out;
}

// The 1-minute bars of a trading day (yyyymmdd), 240 of them from 09:31 to 11:30 and 13:01 to 15:00.
std::vector<Bar> minuteBars(int day)
{
    std::vector<Bar> out;
    for (const auto& [from, to] : { std::pair { 9 * 60 + 31, 11 * 60 + 30 }, { 13 * 60 + 1, 15 * 60 } })
        for (int m = from; m <= to; ++m) {
            const int open = 1000 + int(out.size() % 50) * 10;
            out.push_back({ packed(m / 60, m % 60, day % 100, day / 100 % 100), open, open + 13, open - 5, open + 8 });
        }
    return out;
}

std::vector<Bar> slice(const std::vector<Bar>& bars, size_t from, size_t to)
{
    return { bars.begin() + ptrdiff_t(from), bars.begin() + ptrdiff_t(std::min(to, bars.size())) };
}

// The chart of an open stock whose series changes under a window looking back: every road by
// which an answer shrinks, replaces, trims or extends the series goes through the engine as it
// does in the program (the requests out, the answers to them).
class KLineSeriesChange : public KLineTest {
protected:
    void SetUp() override
    {
        KLineTest::SetUp();
        openStock();
        chart = makeKLine();
    }
    // A full load of the period, answered.
    void load(int period, const std::vector<Bar>& bars)
    {
        engine().requestKline(kCode, int8_t(period), 0, uint16_t(bars.size()));
        deliver(2944, barsPayload(bars), period == kCycleDay ? 0 : 2);
    }
    // A page (0) or a refresh (1) asking for `count` bars, answered with those bars.
    void increment(int margType, int count, const std::vector<Bar>& bars)
    {
        engine().requestMargKline(margType, count);
        deliver(2944, barsPayload(bars), engine().kline_type == kCycleDay ? 0 : 2);
    }
    // The date of a bar, -1 past the bars held.
    static int dateAt(int index)
    {
        const KLineSeries& bars = engine().stk_kline;
        return index >= 0 && index < int(bars.size()) ? bars[size_t(index)].date : -1;
    }
    int newestDrawn() const { return dateAt(chart->firstDrawnIndex() + chart->getNumCanDraw() - 1); }
    // 0 without a cursor.
    int cursorBar() const
    {
        if (chart->m_selpos < 0 || !chart->m_floatpanel || chart->m_floatpanel->isHidden())
            return 0;
        return dateAt(chart->firstDrawnIndex() + chart->m_selpos);
    }
    KLineView* chart { nullptr };
};

} // namespace

// A chart always draws the bars it holds: whatever shrinks, replaces, trims or extends the series
// under a window scrolled back, the window stays within the bars held, on the bars it showed or
// the nearest to them, and the cursor names the bar under it or goes with its bar.
TEST_F(KLineSeriesChange, TheWindowStaysOnItsBarsOrTheNearestWhateverTheSeriesDoes)
{
    const std::vector<Bar> days = dayBars(20260101, 420);
    const std::vector<Bar> hours = hourBars(20260112, 20261214);
    const size_t friday = hours.size() - 4;  // the bars up to 2026-12-11
    // 5-minute bars of 2026-12-11 from 09:35 to 11:10, then the bar in progress, labelled by its
    // newest minute: 11:12, then 11:13.
    std::vector<Bar> fives;
    for (int m = 9 * 60 + 35; m <= 11 * 60 + 10; m += 5)
        fives.push_back({ packed(m / 60, m % 60, 11, 12), 1000, 1013, 995, 1008 });
    const Bar inProgress { packed(11, 12, 11, 12), 1008, 1015, 1001, 1010 };
    Bar relabelled = inProgress;
    relabelled.date = packed(11, 13, 11, 12);
    relabelled.close = 1012;
    std::vector<Bar> fivesHeld = fives;
    fivesHeld.push_back(inProgress);
    struct Road {
        const char* what;
        int period;
        std::vector<Bar> held;
        int offset, cursor;  // the window's offset and the cursor's position before
        std::function<void()> change;
        // After: the newest drawn bar's date, the cursor bar's date: the bar it was on, 0 when that
        // one is gone.
        int newestDrawn, cursorBar;
        int pitch = KLineView::kStartPitch;
    };
    const Road roads[] = {
        { "a refresh after a break of more bars than it asks for: the newest bars in place of the series",
          kCycleDay, slice(days, 0, 300), 150, 10,
          [&] { increment(1, kKLineChartBars, slice(days, 320, 420)); },
          days[320 + 81].date, 0 },
        { "a reload of the newest 100 bars after a sleep, every bar in the window: the cursor's bar gone",
          kCycleDay, slice(days, 0, 60), 0, 10,
          [&] {
              // The refresh's two bars do not reach back: the engine asks for a chart's worth.
              increment(1, 2, slice(days, 298, 300));
              deliver(2944, barsPayload(slice(days, 200, 300)));
          },
          days[299].date, 0, KLineView::kMinPitch },
        { "a full load again (the period chosen anew, the activation's refresh) with fewer bars", kCycleDay,
          slice(days, 0, 300), 200, 5, [&] { load(kCycleDay, slice(days, 200, 300)); },
          days[200 + 81].date, 0 },
        { "a full load of fewer bars than the window has slots", kCycleDay, slice(days, 0, 300), 100, 5,
          [&] { load(kCycleDay, slice(days, 260, 300)); }, days[299].date, 0 },
        { "the reach letting the oldest days go, the window at the oldest bars", kCycleMin60,
          slice(hours, 0, friday), int(friday) - 82, 0,
          [&] { increment(1, 2, slice(hours, friday - 1, friday + 1)); },
          hours[12 + 81].date, 0 },
        { "a refresh relabelling the 5-minute bar in progress: the cursor stays on it", kCycleMin5, fivesHeld, 0,
          int(fives.size()), [&] { increment(1, 2, { fives.back(), relabelled }); }, relabelled.date,
          relabelled.date },
        { "the reach letting go of some bars the window showed", kCycleMin60, slice(hours, 0, friday),
          int(friday) - 82 - 5, 80,
          [&] { increment(1, 2, slice(hours, friday - 1, friday + 1)); },
          hours[12 + 81].date, hours[85].date },
        { "a refresh adding bars while the window looks back", kCycleDay, slice(days, 0, 300), 50, 40,
          [&] { increment(1, 3, slice(days, 299, 302)); }, days[249].date, days[208].date },
        { "a page adding older bars", kCycleDay, slice(days, 100, 300), 60, 3,
          [&] { increment(0, 100, slice(days, 0, 100)); }, days[239].date, days[161].date },
        { "a refresh at the newest end: the window follows, the cursor stays on its bar", kCycleDay,
          slice(days, 0, 300), 0, 81, [&] { increment(1, 3, slice(days, 299, 302)); },
          days[301].date, days[299].date },
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.what);
        clearKline();
        chart->reset();
        chart->m_ksize = r.pitch;
        load(r.period, r.held);
        ASSERT_EQ(int(engine().stk_kline.size()), int(r.held.size()));
        chart->m_offset = r.offset;
        chart->placeCursor(r.cursor);
        r.change();
        const int count = int(engine().stk_kline.size());
        EXPECT_EQ(chart->getNumCanDraw(), std::min(count, chart->getNumDraw())) << "a whole window";
        EXPECT_LE(chart->m_offset, std::max(count - chart->getNumDraw(), 0));
        EXPECT_EQ(newestDrawn(), r.newestDrawn);
        EXPECT_EQ(cursorBar(), r.cursorBar);
        if (r.cursorBar == 0) {
            EXPECT_EQ(chart->m_selpos, -1) << "no cursor";
            ASSERT_NE(chart->m_floatpanel, nullptr);
            EXPECT_TRUE(chart->m_floatpanel->isHidden()) << "the figures box gone with it";
        }
        // Drawn: candles and, the cursor gone, the dates of the window's ends under them.
        chart->placeCursor(-1);
        gfx::Recording recording = host.record();
        EXPECT_GT(ops(recording, chart, gfx::DrawOp::Kind::StrokeRect).size(), 10u) << "candles";
        ASSERT_NE(newestDrawn(), -1);
        KLineItem newest = engine().stk_kline[size_t(chart->firstDrawnIndex() + chart->getNumCanDraw() - 1)];
        const std::vector<std::string> texts = textsOf(recording, chart);
        EXPECT_NE(std::find(texts.begin(), texts.end(), newest.getDateString()), texts.end()) << "the newest drawn date";
    }
}

// A finger held on a bar of a 1-minute chart at its newest end while refresh answers come: the
// cursor goes with its bar, and when the bar leaves the window the cursor lines and the box go
// with it; otherwise the box reads the bar under the cursor. Every K-line view alike.
TEST_F(KLineSeriesChange, ACursorHeldGoesWithItsBar)
{
    chart->removeFromSuperview();
    const std::vector<Bar> day = minuteBars(20261211);
    const size_t held = 200;
    struct Case {
        const char* what;
        int position;  // the window position touched; -1: the newest bar
        int newBars;   // bars the refresh brings after the newest held, whose figures change
        bool stays;
    };
    const Case cases[] = {
        { "the leftmost bar, the newest one changing", 0, 0, true },
        { "the leftmost bar, one new bar", 0, 1, false },
        { "the leftmost bar, two new bars", 0, 2, false },
        { "a bar inside, one new bar", 5, 1, true },
        { "the newest bar changing", -1, 0, true },
        { "the newest bar, one new bar", -1, 1, true },
    };
    // The landscape views at the window's width, so that every touch lands inside it.
    const struct {
        const char* name;
        std::function<KLineView*()> make;
    } views[] = {
        { "stock", [&] { return makeChart<KLineView>({ 0, 0, 320, 240 }); } },
        { "futures", [&] { return makeChart<FuturesKLineView>({ 0, 0, 320, 240 }); } },
        { "landscape stock", [&] { return makeChart<HKLineView>({ 0, 0, 320, 247 }); } },
        { "landscape futures", [&] { return makeChart<HFuturesKLineView>({ 0, 0, 320, 247 }); } },
    };
    for (const auto& view : views) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(view.name) + ", " + c.what);
            clearKline();
            KLineView* kline = view.make();
            load(kCycleMin1, slice(day, 0, held));
            ASSERT_GT(int(held), kline->getNumDraw()) << "the window begins after the oldest bar";
            const int position = c.position >= 0 ? c.position : kline->getNumCanDraw() - 1;
            const gfx::Point finger { kline->rtKLine.x() + position * kline->m_ksize + 1, kline->rtKLine.midY() };
            auto cursorLine = [&] {
                const gfx::Recording recording = host.record();
                double x = -1;
                for (const gfx::DrawOp* op : strokesIn(recording, kline, *colour("clrCursor")))
                    if (op->points.size() == 2 && op->points[0].x == op->points[1].x)
                        x = op->points[0].x;
                return x;
            };
            host.touchDown(finger);
            ASSERT_EQ(kline->m_selpos, position);
            const int touched = kline->firstDrawnIndex() + position;
            const std::string date = engine().stk_kline[size_t(touched)].getDateString();
            const double lineBefore = cursorLine();
            ASSERT_GE(lineBefore, 0);

            // The refresh brings the newest held bar with new figures, and the new bars after it.
            std::vector<Bar> answer = slice(day, held - 1, held + size_t(c.newBars));
            answer.front().close += 7;
            answer.front().high += 7;
            increment(1, int(answer.size()), answer);
            ASSERT_EQ(engine().stk_kline.size(), held + size_t(c.newBars));

            const FloatPanelEx* box = kline->m_floatpanel;
            ASSERT_NE(box, nullptr);
            if (!c.stays) {
                EXPECT_TRUE(box->isHidden()) << "the box goes with its bar";
                EXPECT_EQ(kline->m_selpos, -1);
                EXPECT_EQ(cursorLine(), -1) << "no cursor lines";
            } else {
                ASSERT_FALSE(box->isHidden());
                EXPECT_EQ(kline->m_selpos, position - c.newBars) << "the cursor on its bar";
                KLineItem& under = engine().stk_kline[size_t(kline->firstDrawnIndex() + kline->m_selpos)];
                EXPECT_EQ(under.getDateString(), date);
                EXPECT_EQ(box->itemAt(0)->value, date) << "the box reads the bar under the cursor";
                EXPECT_EQ(box->itemAt(4)->value, under.getCloseString());
                EXPECT_EQ(cursorLine(), lineBefore - c.newBars * kline->m_ksize) << "the lines go with the bar";
            }
            host.touchUp(finger);
            kline->removeFromSuperview();
        }
    }
}
