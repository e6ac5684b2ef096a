#include "Market/DataProvider/AnswerLifetimes.h"

#include <gtest/gtest.h>

namespace {

using V = AnswerLifetimes::Verdict;

// When the request an answer answers was handed (negative: none).
double handedOf(AnswerLifetimes& lifetimes, int type, double now, V& verdict)
{
    AnswerLifetimes::Asked asked;
    verdict = lifetimes.answered(type, now, asked);
    return asked.at;
}

// One connection answers in order: an answer of a type is the oldest request of it still out,
// judged by that request's hand-out; one past its lifetime is owed and its answer comes late; the
// broker's "no data" answers the oldest request out of any type.
TEST(AnswerLifetimes, EachAnswerIsJudgedByTheRequestItAnswers)
{
    struct Step {
        const char* what;
        char op;        // h handed, a answered, o "no data" answered, e expire
        int type;
        double at;
        V verdict;      // of an answer
        double handed;  // of the request it answers; of e: the oldest that expired
    };
    const Step steps[] = {
        { "nothing out", 'a', 2203, 0, V::Unasked, -1 },
        { "a quote out", 'h', 2203, 0, {}, 0 },
        { "another 6 s on", 'h', 2203, 6, {}, 0 },
        { "a book out", 'h', 2204, 7, {}, 0 },
        { "the first quote's answer 16.9 s on", 'a', 2203, 16.9, V::InTime, 0 },
        { "nothing past its lifetime at 22.9", 'e', 0, 22.9, {}, -1 },
        { "the second quote and the book past it at 24", 'e', 0, 24, {}, 6 },
        { "the second quote's answer, late", 'a', 2203, 25, V::Late, 6 },
        { "no answer owed of quotes", 'a', 2203, 26, V::Unasked, -1 },
        { "a quote out again", 'h', 2203, 30, {}, 0 },
        { "the book's no-data answer: the oldest out", 'o', 0, 31, V::Late, 7 },
        { "the quote's answer", 'a', 2203, 46.9, V::InTime, 30 },
        { "a list out", 'h', 2955, 50, {}, 0 },
        { "its no-data answer in time", 'o', 0, 51, V::InTime, 50 },
        { "a page 17 s on, found at its answer", 'h', 2944, 60, {}, 0 },
        { "late", 'a', 2944, 77, V::Late, 60 },
    };
    AnswerLifetimes lifetimes;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        AnswerLifetimes::Asked asked;
        switch (s.op) {
        case 'h':
            lifetimes.handed(s.type, s.at, 1);
            break;
        case 'a':
            EXPECT_EQ(lifetimes.answered(s.type, s.at, asked), s.verdict);
            if (s.verdict != V::Unasked) {
                EXPECT_EQ(asked.at, s.handed);
            }
            break;
        case 'o':
            EXPECT_EQ(lifetimes.answeredOldest(s.at, asked), s.verdict);
            EXPECT_EQ(asked.at, s.handed);
            break;
        case 'e': {
            double orphaned = 0;
            EXPECT_EQ(lifetimes.expire(s.at, orphaned), s.handed);
            EXPECT_EQ(orphaned, -1);
            break;
        }
        }
    }
}

TEST(AnswerLifetimes, OwedUntilAnsweredOrTheConnectionGoes)
{
    AnswerLifetimes lifetimes;
    double orphaned = 0;
    lifetimes.handed(2944, 0, 1);
    EXPECT_FALSE(lifetimes.owes(2944));
    EXPECT_EQ(lifetimes.expire(17, orphaned), 0);
    EXPECT_TRUE(lifetimes.owes(2944));
    EXPECT_FALSE(lifetimes.owes(2203));
    lifetimes.clear();
    EXPECT_FALSE(lifetimes.owes(2944));
    V verdict {};
    handedOf(lifetimes, 2944, 20, verdict);
    EXPECT_EQ(verdict, V::Unasked) << "nothing of a connection cut";
    EXPECT_EQ(lifetimes.expire(40, orphaned), -1);
    EXPECT_EQ(orphaned, -1) << "nor does its lifetime run out";
}

// A connection that failed by itself (lost, idle with requests out): its requests are answered
// by none, and each one's lifetime still runs out, once.
TEST(AnswerLifetimes, AFailedConnectionsRequestsStillRunOut)
{
    AnswerLifetimes lifetimes;
    lifetimes.handed(2207, 0, 1);
    lifetimes.handed(2203, 5, 2);
    lifetimes.orphan();
    V verdict {};
    handedOf(lifetimes, 2207, 1, verdict);
    EXPECT_EQ(verdict, V::Unasked);
    double orphaned = 0;
    EXPECT_EQ(lifetimes.expire(16.9, orphaned), -1);
    EXPECT_EQ(orphaned, -1);
    EXPECT_EQ(lifetimes.expire(17, orphaned), -1);
    EXPECT_EQ(orphaned, 0);
    EXPECT_EQ(lifetimes.expire(22, orphaned), -1);
    EXPECT_EQ(orphaned, 5);
    EXPECT_EQ(lifetimes.expire(60, orphaned), -1);
    EXPECT_EQ(orphaned, -1) << "each once";
    lifetimes.handed(2207, 30, 3);
    lifetimes.orphan();
    lifetimes.reset();
    EXPECT_EQ(lifetimes.expire(60, orphaned), -1);
    EXPECT_EQ(orphaned, -1) << "nothing of another socket layer";
}

// In order across types too: a request passed over by the answer to one handed after it lost its
// answer once its type is answered again; that answer is its later request's, never the lost
// one's. One passed over whose type is not asked again stands (a broker that answers types out of
// order), and "no data" answers the oldest request not passed over.
TEST(AnswerLifetimes, ARequestPassedOverIsLostOnceItsTypeIsAnsweredAgain)
{
    struct Step {
        const char* what;
        char op;  // h handed, a answered, o "no data" answered
        int type;
        double at;
        uint64_t block;  // of h: the packet it goes in; of an answer: the packet of its request
        size_t lost;     // of an answer: requests found lost with it
    };
    const Step steps[] = {
        { "a tick's minutes, lost", 'h', 2201, 0, 1, 0 },
        { "its quote", 'h', 2203, 0, 1, 0 },
        { "the quote answered: the minutes passed over", 'a', 2203, 1, 1, 0 },
        { "the next tick's minutes", 'h', 2201, 3, 2, 0 },
        { "and quote", 'h', 2203, 3, 2, 0 },
        { "the minutes answered: the next tick's, the first lost", 'a', 2201, 4, 2, 1 },
        { "the quote answered", 'a', 2203, 4, 2, 0 },
        { "a K-line page", 'h', 2944, 10, 3, 0 },
        { "a quote after it", 'h', 2203, 10, 4, 0 },
        { "the quote answered first", 'a', 2203, 11, 4, 0 },
        { "the page: out of order, not lost", 'a', 2944, 12, 3, 0 },
        { "minutes, lost", 'h', 2201, 20, 5, 0 },
        { "a quote", 'h', 2203, 20, 5, 0 },
        { "a book", 'h', 2204, 21, 6, 0 },
        { "the quote answered", 'a', 2203, 21, 5, 0 },
        { "no data: the book's", 'o', 0, 22, 6, 0 },
    };
    AnswerLifetimes lifetimes;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        AnswerLifetimes::Asked asked;
        if (s.op == 'h') {
            lifetimes.handed(s.type, s.at, s.block);
            continue;
        }
        const V verdict = s.op == 'o' ? lifetimes.answeredOldest(s.at, asked) : lifetimes.answered(s.type, s.at, asked);
        EXPECT_EQ(verdict, V::InTime);
        EXPECT_EQ(asked.block, s.block);
        EXPECT_EQ(asked.lostBefore, s.lost);
        EXPECT_EQ(lifetimes.takeLost(), s.lost);
    }
}

} // namespace
