#include "Level2Fixture.h"

#include <functional>

// Each Level-2 minute series takes an answer as the answer to the request that asked for it,
// whatever the series holds when it arrives.
namespace {

// The served day: a value per minute (DDX running totals, order-count differences, bid volumes).
std::vector<int> servedDay()
{
    std::vector<int> day;
    for (int m = 0; m < 120; ++m)
        day.push_back((m * 37) % 101 - 50);
    return day;
}

struct Series {
    const char* name;
    int datatype;
    bool kindTells;  // the answer's tag kind says full or incremental
    std::function<void(DataEngine&)> requestWhole;
    std::function<void(DataEngine&)> requestIncrement;
    std::function<Bytes(const std::vector<int>&)> payload;
    std::function<int(const DataEngine&)> count;
    // What the series holds, one number a minute.
    std::function<std::vector<int>(const DataEngine&)> held;
};

// A count, then each value as `put` writes it.
template <class Put>
Bytes entries(const std::vector<int>& values, Put put)
{
    Bytes p;
    put16(p, int(values.size()));
    for (int v : values)
        put(p, v);
    return p;
}

Bytes ddxPayload(const std::vector<int>& totals)
{
    return entries(totals, [](Bytes& p, int v) { put16(p, v); });
}

Bytes differPayload(const std::vector<int>& values)
{
    return entries(values, [](Bytes& p, int v) {
        put16(p, v);
        p.push_back(0);
    });
}

Bytes volumePayload(const std::vector<int>& values)
{
    return entries(values, [](Bytes& p, int v) {
        put32(p, v);
        put32(p, 1000 - v);
    });
}

const Series kSeries[] = {
    { "DDX", 2922, true, [](DataEngine& e) { e.requestLevel2MinDDX("SZ000017"); },
      [](DataEngine& e) { e.requestMargLevel2MinDDX(); }, ddxPayload,
      [](const DataEngine& e) { return int(e.minddx_count); },
      [](const DataEngine& e) {
          std::vector<int> out;
          for (float v : e.minddx_ddx)
              out.push_back(int(std::lround(v * 1000)));
          return out;
      } },
    { "order-count difference", 2923, false, [](DataEngine& e) { e.requestLevel2MinDiffer("SZ000017"); },
      [](DataEngine& e) { e.requestMargLevel2MinDiffer(); }, differPayload,
      [](const DataEngine& e) { return int(e.mindiffer_count); },
      [](const DataEngine& e) { return std::vector<int>(e.mindiffer_value.begin(), e.mindiffer_value.end()); } },
    { "bid and ask volumes", 2924, false, [](DataEngine& e) { e.requestLevel2BuySellVol("SZ000017"); },
      [](DataEngine& e) { e.requestMargLevel2BuySellVol(); }, volumePayload,
      [](const DataEngine& e) { return int(e.level2minbuysellvollist.size()); },
      [](const DataEngine& e) {
          std::vector<int> out;
          for (const Level2MinBuySellVolItem& item : e.level2minbuysellvollist)
              out.push_back(item.numbuy);
          return out;
      } },
};

class SeriesAnswers : public Level2Test {
protected:
    // The full answer of the day's first `minutes`, and an increment of the minutes from
    // `position` - 1 (the last one the request held) up to `minutes`.
    Bytes whole(const Series& s, int minutes)
    {
        return answer(kFull, s.datatype, s.payload({ day.begin(), day.begin() + minutes }));
    }
    Bytes increment(const Series& s, int position, int minutes)
    {
        return answer(s.kindTells ? kIncrement : kFull, s.datatype,
                      s.payload({ day.begin() + position - 1, day.begin() + minutes }));
    }
    // What a fresh full answer of the day's first `minutes` makes of the series.
    std::vector<int> fresh(const Series& s, int minutes)
    {
        DataEngine other;
        other.setNetSocketCalls(CapturedNet::calls());
        Bytes packet = whole(s, minutes);
        other.procResponse(packet.data(), int(packet.size()), nullptr);
        return s.held(other);
    }
    void holdFull(const Series& s, int minutes)
    {
        s.requestWhole(engine);
        deliver(whole(s, minutes));
    }
    void expectServed(const Series& s, int minutes)
    {
        EXPECT_EQ(s.count(engine), minutes);
        EXPECT_EQ(int(s.held(engine).size()), minutes);
        EXPECT_EQ(s.held(engine), fresh(s, minutes));
    }

    const std::vector<int> day = servedDay();
};

TEST_F(SeriesAnswers, TwoFullRequestsInFlightReplaceTheSeriesWhicheverAnswerComesFirst)
{
    for (const Series& s : kSeries) {
        for (bool crossing : { false, true }) {
            SCOPED_TRACE(std::string(s.name) + (crossing ? ", answers crossing" : ", answers in order"));
            s.requestWhole(engine);
            s.requestWhole(engine);
            // The second request was answered a minute later.
            deliver(whole(s, crossing ? 101 : 100));
            expectServed(s, crossing ? 101 : 100);
            deliver(whole(s, crossing ? 100 : 101));
            const int last = crossing ? 100 : 101;
            expectServed(s, last);
            // The refresh that follows extends the series from what it holds.
            s.requestIncrement(engine);
            deliver(increment(s, last, 103));
            expectServed(s, 103);
        }
    }
}

TEST_F(SeriesAnswers, AnIncrementOvertakenByAFullRequestNeverAppends)
{
    for (const Series& s : kSeries) {
        SCOPED_TRACE(s.name);
        holdFull(s, 50);
        s.requestIncrement(engine);
        s.requestWhole(engine);
        deliver(increment(s, 50, 53));
        EXPECT_EQ(s.count(engine), 0) << "nothing until the full answer";
        deliver(whole(s, 54));
        expectServed(s, 54);
    }
    // Where the tag kind tells the answers apart, the order they come in does not matter.
    const Series& ddx = kSeries[0];
    holdFull(ddx, 50);
    ddx.requestIncrement(engine);
    ddx.requestWhole(engine);
    deliver(whole(ddx, 54));
    deliver(increment(ddx, 50, 53));
    expectServed(ddx, 54);
}

TEST_F(SeriesAnswers, IncrementsAskedFromTheSameMinuteRewriteTheSameMinutes)
{
    for (const Series& s : kSeries) {
        SCOPED_TRACE(s.name);
        holdFull(s, 50);
        s.requestIncrement(engine);
        s.requestIncrement(engine);
        deliver(increment(s, 50, 52));
        expectServed(s, 52);
        deliver(increment(s, 50, 53));
        expectServed(s, 53);
        s.requestIncrement(engine);
        deliver(increment(s, 53, 53));
        expectServed(s, 53);
    }
}

// The answer of a request whose screen moved on (the queue cleared), or whose connection was
// replaced, is not the answer of the request made after it.
TEST_F(SeriesAnswers, AnAnswerWhoseRequestIsVoidNeverAppends)
{
    for (const Series& s : kSeries) {
        for (bool replaced : { false, true }) {
            SCOPED_TRACE(std::string(s.name) + (replaced ? ", connection replaced" : ", queue cleared"));
            level2.heard.clear();
            holdFull(s, 50);
            s.requestIncrement(engine);
            if (replaced) {
                engine.isCreatNewSockCtx = true;
                s.requestWhole(engine);
                deliver(whole(s, 60));
                expectServed(s, 60);
                continue;
            }
            engine.clearRequestQueue(1);
            deliver(increment(s, 50, 53));
            expectServed(s, 50);
            EXPECT_EQ(level2.heard.size(), 2u) << "the dropped answer is still told";
            s.requestIncrement(engine);
            deliver(increment(s, 50, 55));
            expectServed(s, 55);
        }
    }
}

// A series emptied by its view while an increment was out has nothing that increment extends.
TEST_F(SeriesAnswers, AnIncrementIntoAnEmptiedSeriesIsDropped)
{
    for (const Series& s : kSeries) {
        SCOPED_TRACE(s.name);
        holdFull(s, 50);
        s.requestIncrement(engine);
        engine.minddx_ddx.clear();
        engine.minddx_count = 0;
        engine.mindiffer_value.clear();
        engine.mindiffer_count = 0;
        engine.level2minbuysellvollist.clear();
        deliver(increment(s, 50, 53));
        EXPECT_EQ(s.count(engine), 0);
        EXPECT_TRUE(s.held(engine).empty());
    }
}

} // namespace

// More refreshes out than a series lets wait (a server that stopped answering): the next one
// cuts the connection, so that none of those out can still be answered, and the answer that
// comes is the new request's.
TEST_F(SeriesAnswers, PastTheBoundOfRequestsOutTheConnectionIsCutAndTheNextAnswerIsTheNewRequests)
{
    for (const Series& s : kSeries) {
        SCOPED_TRACE(s.name);
        holdFull(s, 50);
        for (int i = 0; i < 16; ++i)
            s.requestIncrement(engine);
        const int ends = StubNet::endCalls;
        s.requestIncrement(engine);
        EXPECT_GT(StubNet::endCalls, ends);
        deliver(increment(s, 50, 60));
        expectServed(s, 60);
        s.requestIncrement(engine);
        deliver(increment(s, 60, 61));
        expectServed(s, 61);
    }
}
