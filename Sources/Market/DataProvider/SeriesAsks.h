#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>

// The requests of one incrementally kept series that are out, oldest first, each with what it
// asked for (the whole series, or the entries from the number held when it went out) and the
// packet it left in. One connection's answers come in the order of its requests, but an answer
// does not say which request it answers, and what is held when it arrives may have changed since
// it was asked for: a second full request, or a full request overtaking an increment.
class SeriesAsks {
public:
    enum class Form : uint8_t {
        Unasked,  // no request is out: the held state decides, as for any other answer
        Whole,    // the answer to a full request: it replaces the series
        From,     // the answer to a current increment: it rewrites the series from `start` on
        Obsolete, // its increment was overtaken by a full request, or its request is void
    };
    // What else a request asked for, handed back with its answer (the series' own meaning).
    struct Detail {
        int32_t kind { 0 };
        int32_t value { 0 };
        // What only this request's answer can be: the tag byte it went out with and the most
        // entries it asked for (0: any number).
        int32_t tag { -1 };
        int32_t most { 0 };
        // The oldest and newest entries held when it went out (0: none), which the dates its
        // answer carries are told against.
        int32_t oldest { 0 };
        int32_t newest { 0 };
        // When it was handed to the connection, on the run loop's clock (0: not yet).
        double since { 0 };
    };
    struct Verdict {
        Form form;
        size_t start;
        Detail detail {};
    };
    SeriesAsks() = default;
    SeriesAsks(bool keptOnClear, size_t mostOut) : m_mostOut(mostOut), m_keptOnClear(keptOnClear) {}

    // What the answer's tag kind tells of it, where the wire says.
    enum class Hint : uint8_t { None, Whole, Increment };

    // A request went out in packet `block`: for the whole series, or for the entries from
    // `position` (the entries it held) on.
    void askedWhole(uint64_t block) { ask(true, 0, block, Detail {}); }
    void askedWhole(uint64_t block, Detail detail) { ask(true, 0, block, detail); }
    void askedFrom(int32_t position, uint64_t block) { ask(false, position, block, Detail {}); }
    void askedFrom(int32_t position, uint64_t block, Detail detail) { ask(false, position, block, detail); }
    // The answer in hand, `held` entries held now.
    Verdict answered(Hint hint, size_t held);
    // How near an answer lies to what a request asked for: it cannot be that request's answer,
    // it can be but nothing measures how near, or a distance (0: just where it was asked).
    static constexpr int64_t kNoFit = -1;
    static constexpr int64_t kUnmeasured = INT64_MAX;
    // The answer in hand goes to the oldest request of its kind it can be the answer of
    // (`reach(whole, detail)`): requests of one kind are answered in their order. Of those oldest
    // of each kind (a full request is a kind of its own) the oldest takes it, unless a later one
    // lies strictly nearer: the answer of a lost request never comes, and what the answer carries
    // tells which kind it answers. The requests before the one it goes to were overtaken by it,
    // their answers lost, and are forgotten. An answer that fits none of those out is dropped and
    // takes no request's place.
    template <class Reach>
    Verdict answeredBy(const Reach& reach, size_t held);
    // What the next answer would be taken for, where the wire does not say (Hint::None).
    Verdict next(size_t held) const;

    // Requests of those packets will not be answered: the packet was never sent, or its
    // connection is gone. Only requests whose answers cannot come any more may be dropped: one
    // left out while its answer comes would hand every later answer to the request after its own.
    void dropBlock(uint64_t block);
    // The request just asked for in packet `block` is not sent after all: it never was out.
    void withdraw(uint64_t block);
    void dropFrom(uint64_t block);
    void dropThrough(uint64_t block);
    // The queue was cleared: what is still out answers for a screen that has moved on. A series
    // whose answers say enough of themselves to be applied whenever they come opts out.
    void voidAll();
    void clear()
    {
        m_out.clear();
        m_lost = false;
        m_reload = false;
    }
    // The connection is gone and every request of a lost series with it (the engine has dropped
    // the packets that carried them): the series has lost track no more, and loads afresh.
    void recover()
    {
        if (!m_lost)
            return;
        m_out.clear();
        m_lost = false;
        m_reload = true;
    }
    // The packets up to this one may carry requests of a lost series that are not counted.
    uint64_t lostThrough() const { return m_lostThrough; }
    // What is held may lack answers that were dropped: the next request is a full one.
    bool reloading() const { return m_reload || m_lost; }
    size_t outstanding() const { return m_out.size(); }
    // As many requests are out as the bound lets wait. One more loses the series' track: from
    // then on every answer is dropped until `clear`, when no answer of those out can come any
    // more (their connection is gone) and the series is loaded afresh.
    bool full() const { return m_lost || m_out.size() >= m_mostOut; }
    bool lost() const { return m_lost; }
    // Whether a request asking for that is out and still stands.
    bool isOut(Detail detail) const;
    // Whether a request for the whole series is out and still stands.
    bool wholeOut() const;
    // When the oldest request still out, a full one too, went out (its detail's `since`), or a
    // negative value when none is out, standing or not: its answer is still to come.
    double oldestOut() const;
    // When the oldest request handed to the connection went out, or a negative value when none
    // was handed: one still queued has no lifetime running yet.
    double oldestHanded() const;
    // The requests of that packet were handed to the connection at `now`: their answers are
    // awaited from then on.
    void sent(uint64_t block, double now);

private:
    struct Ask;
    void ask(bool whole, int32_t position, uint64_t block, Detail detail);
    Verdict verdictOf(const Ask& ask, size_t held) const;

    struct Ask {
        bool whole;
        int32_t position;
        uint64_t block;
        uint32_t generation; // full requests asked before it, itself included
        bool isVoid;
        Detail detail;
    };
    // More than a refresh pass or two never waits; a bound keeps a silent server harmless.
    size_t m_mostOut { 16 };
    bool m_lost { false };
    bool m_reload { false };
    uint64_t m_lostThrough { 0 };

    std::deque<Ask> m_out;
    uint32_t m_generation { 0 };
    bool m_keptOnClear { false };
};

template <class Reach>
SeriesAsks::Verdict SeriesAsks::answeredBy(const Reach& reach, size_t held)
{
    if (m_lost)
        return { Form::Obsolete, 0 };
    if (m_out.empty())
        return { Form::Unasked, 0 };
    auto match = m_out.end();
    int64_t nearest = kNoFit;
    // The kinds whose oldest fitting request has been met; a request of one of them waits its turn.
    int32_t met[8];
    size_t kinds = 0;
    for (auto it = m_out.begin(); it != m_out.end() && nearest != kUnmeasured; ++it) {
        const int64_t r = reach(it->whole, it->detail);
        if (r < 0)
            continue;
        const int32_t kind = it->whole ? INT32_MIN : it->detail.kind;
        if (std::find(met, met + kinds, kind) != met + kinds)
            continue;
        if (kinds < std::size(met))
            met[kinds++] = kind;
        if (match == m_out.end() || r < nearest) {
            match = it;
            nearest = r;
        }
    }
    if (match == m_out.end())
        return { Form::Obsolete, 0 };
    const Ask ask = *match;
    m_out.erase(m_out.begin(), match + 1);
    return verdictOf(ask, held);
}
