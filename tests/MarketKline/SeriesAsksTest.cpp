#include "Market/DataProvider/SeriesAsks.h"

#include <gtest/gtest.h>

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

} // namespace
