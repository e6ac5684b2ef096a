#include "Market/DataProvider/SeriesAsks.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Form = SeriesAsks::Form;
using Hint = SeriesAsks::Hint;

// Requests out past the bound: none is dropped while its answer may come, so that no answer is
// taken for the request after its own; every answer is dropped until the series starts afresh.
TEST(SeriesAsks, PastItsBoundEveryAnswerIsDroppedUntilTheSeriesStartsAfresh)
{
    struct Case {
        Hint hint;
        size_t bound;
        size_t past;  // requests asked beyond the bound
    };
    for (const Case& c : { Case { Hint::None, 4, 1 }, Case { Hint::None, 4, 5 }, Case { Hint::Increment, 2, 3 },
                           Case { Hint::None, 64, 1 } }) {
        SCOPED_TRACE(::testing::Message() << "bound " << c.bound << ", " << c.past << " past it");
        SeriesAsks asks(true, c.bound);
        asks.askedWhole(1);
        uint64_t block = 2;
        for (size_t i = 1; i < c.bound; ++i)
            asks.askedFrom(int32_t(10 * i), block++);
        EXPECT_TRUE(asks.full());
        EXPECT_FALSE(asks.lost());
        for (size_t i = 0; i < c.past; ++i)
            asks.askedFrom(int32_t(1000 + i), block++);
        EXPECT_TRUE(asks.lost());
        // The answers of all of them may still come: none applies, not even the full one's.
        for (size_t i = 0; i < c.bound + c.past + 2; ++i)
            EXPECT_EQ(asks.answered(i == 0 ? Hint::None : c.hint, 100).form, Form::Obsolete) << "answer " << i;
        asks.askedFrom(5, block++);
        EXPECT_EQ(asks.answered(c.hint, 100).form, Form::Obsolete);

        // Their connection gone, the series loads afresh and its answers apply again, in order.
        asks.clear();
        EXPECT_FALSE(asks.full());
        asks.askedWhole(block++);
        asks.askedFrom(30, block++);
        EXPECT_EQ(asks.answered(Hint::None, 0).form, Form::Whole);
        const SeriesAsks::Verdict next = asks.answered(c.hint, 30);
        EXPECT_EQ(next.form, Form::From);
        EXPECT_EQ(next.start, 29u);
    }
}

TEST(SeriesAsks, WithinItsBoundEachAnswerGoesToItsOwnRequest)
{
    SeriesAsks asks(true, 4);
    asks.askedWhole(1);
    asks.askedFrom(100, 2, { 1, 7 });
    asks.askedFrom(100, 3, { 2, 9 });
    EXPECT_EQ(asks.answered(Hint::None, 0).form, Form::Whole);
    SeriesAsks::Verdict v = asks.answered(Hint::None, 100);
    EXPECT_EQ(v.form, Form::From);
    EXPECT_EQ(v.detail.kind, 1);
    EXPECT_EQ(v.detail.value, 7);
    v = asks.answered(Hint::None, 100);
    EXPECT_EQ(v.detail.kind, 2);
    EXPECT_EQ(v.detail.value, 9);
    EXPECT_EQ(asks.answered(Hint::None, 100).form, Form::Unasked);
}

// A connection gone takes the requests handed to it; those still queued go out on the next one.
TEST(SeriesAsks, RequestsOfALostConnectionAreForgottenThoseQueuedStay)
{
    SeriesAsks asks(true, 8);
    asks.askedWhole(1);
    asks.askedFrom(50, 2, { 0, 1 });
    asks.askedFrom(50, 3, { 0, 2 });
    asks.dropThrough(2);
    const SeriesAsks::Verdict v = asks.answered(Hint::None, 50);
    EXPECT_EQ(v.form, Form::From);
    EXPECT_EQ(v.detail.value, 2);
    EXPECT_EQ(asks.outstanding(), 0u);
}

// Four requests out, told apart by their detail's value, of two kinds in turn (1 and 3 one, 2 and
// 4 the other); the answer's reach of each (none, not measured, or how far) says which it can be
// the answer of. It goes to the oldest of those, or to the oldest of another kind when that one
// lies strictly nearer; the requests before the taker are forgotten.
TEST(SeriesAsks, AnAnswerGoesToTheOldestItFitsOrALaterOneOfAnotherKindItLiesNearerTo)
{
    constexpr int64_t no = SeriesAsks::kNoFit, any = SeriesAsks::kUnmeasured;
    struct Case {
        const char* what;
        std::array<int64_t, 4> reach;
        int taker;  // the value of the request that takes it; 0 none
        size_t left;
    };
    const Case cases[] = {
        { "the oldest fits, none nearer", { 3, 3, 4, any }, 1, 3 },
        { "a later one of another kind lies nearer", { 300, no, no, 1 }, 4, 0 },
        { "a later one of the same kind waits its turn", { 300, no, 1, no }, 1, 3 },
        { "equally near: the oldest", { no, 5, 5, 5 }, 2, 2 },
        { "not measured: taken in its turn", { any, 0, 0, 0 }, 1, 3 },
        { "a measured one passes over one not measured", { no, 40, any, 50 }, 2, 2 },
        { "none fits: dropped, every request stays", { no, no, no, no }, 0, 4 },
        { "a later one of the oldest's kind waits its turn, however near", { 300, 5, 1, no }, 2, 2 },
        { "a later one of the nearer one's kind waits its turn", { 300, 50, no, 1 }, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeriesAsks asks(true, 8);
        for (int32_t value = 1; value <= 4; ++value)
            asks.askedFrom(10, uint64_t(value), { value % 2, value });
        const SeriesAsks::Verdict v = asks.answeredBy(
            [&](bool, const SeriesAsks::Detail& d) { return c.reach[size_t(d.value - 1)]; }, 10);
        if (c.taker == 0) {
            EXPECT_EQ(v.form, Form::Obsolete);
        } else {
            EXPECT_EQ(v.form, Form::From);
            EXPECT_EQ(v.detail.value, c.taker);
        }
        EXPECT_EQ(asks.outstanding(), c.left);
    }
}

} // namespace
