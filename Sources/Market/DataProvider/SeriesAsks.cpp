/*
 * Keeps the queue of requests that are out and judges answers against it. ask appends a request
 * stamped with the current generation; answered takes one off and verdictOf turns it into a
 * verdict, while next judges the front one and leaves the queue alone. The drop calls and withdraw
 * remove requests that will get no answer. Once the bound is passed the queue is emptied, and
 * answered refuses what comes until clear or recover.
 */
#include "Market/DataProvider/SeriesAsks.h"

#include <algorithm>

void SeriesAsks::ask(bool whole, int32_t position, uint64_t block, Detail detail)
{
    // A new generation makes the increments already out stale. Older full requests are not
    // affected, as verdictOf tests whole before it compares generations.
    if (whole)
        ++m_generation;
    // Dropping the oldest while its answer may still come would shift every answer after it.
    if (full()) {
        m_lost = true;
        m_lostThrough = std::max(m_lostThrough, block);
        m_out.clear();
        return;
    }
    if (whole)
        m_reload = false;
    m_out.push_back({ whole, std::max(position, 0), block, m_generation, false, detail });
}

SeriesAsks::Verdict SeriesAsks::answered(Hint hint, size_t held)
{
    if (m_lost)
        return { Form::Obsolete, 0 };
    auto match = m_out.begin();
    // With a hint the oldest request of that kind is taken, and older ones of the other kind stay
    // queued.
    if (hint != Hint::None) {
        const bool whole = hint == Hint::Whole;
        match = std::find_if(m_out.begin(), m_out.end(), [whole](const Ask& a) { return a.whole == whole; });
    }
    if (match == m_out.end())
        return { m_out.empty() ? Form::Unasked : Form::Obsolete, 0 };
    const Ask ask = *match;
    m_out.erase(match);
    return verdictOf(ask, held);
}

SeriesAsks::Verdict SeriesAsks::next(size_t held) const
{
    return m_out.empty() ? Verdict { Form::Unasked, 0 } : verdictOf(m_out.front(), held);
}

SeriesAsks::Verdict SeriesAsks::verdictOf(const Ask& ask, size_t held) const
{
    if (ask.isVoid)
        return { Form::Obsolete, 0, ask.detail };
    if (ask.whole)
        return { Form::Whole, 0, ask.detail };
    // The increment rewrites from the last entry held when it was asked; a full request since, or
    // a series emptied under it, leaves it nothing to extend.
    const size_t start = size_t(std::max(ask.position, 1)) - 1;
    // Asked with 5 entries held, start is 4: with 4 or more held now the answer can be joined on,
    // with 3 it would leave a gap.
    if (ask.position < 1 || ask.generation != m_generation || start > held)
        return { Form::Obsolete, 0, ask.detail };
    return { Form::From, start, ask.detail };
}

void SeriesAsks::dropBlock(uint64_t block)
{
    std::erase_if(m_out, [block](const Ask& a) { return a.block == block; });
}

void SeriesAsks::withdraw(uint64_t block)
{
    // Takes back one request at most, so others asked for in the same packet stay, unlike in
    // dropBlock.
    if (!m_out.empty() && m_out.back().block == block)
        m_out.pop_back();
}

void SeriesAsks::dropFrom(uint64_t block)
{
    std::erase_if(m_out, [block](const Ask& a) { return a.block >= block; });
}

void SeriesAsks::dropThrough(uint64_t block)
{
    std::erase_if(m_out, [block](const Ask& a) { return a.block <= block; });
}

void SeriesAsks::voidAll()
{
    if (m_keptOnClear)
        return;
    // Void requests keep their place in the queue, since their answers may still come and must be
    // matched to them.
    for (Ask& a : m_out)
        a.isVoid = true;
}

bool SeriesAsks::wholeOut() const
{
    return std::any_of(m_out.begin(), m_out.end(),
                       [this](const Ask& a) { return a.whole && !a.isVoid && a.generation == m_generation; });
}

bool SeriesAsks::isOut(Detail detail) const
{
    return std::any_of(m_out.begin(), m_out.end(), [this, detail](const Ask& a) {
        return !a.whole && !a.isVoid && a.generation == m_generation && a.detail.kind == detail.kind &&
               a.detail.value == detail.value;
    });
}

void SeriesAsks::sent(uint64_t block, double now)
{
    for (Ask& a : m_out)
        if (a.block == block)
            a.detail.since = now;
}

double SeriesAsks::oldestOut() const
{
    double oldest = -1;
    for (const Ask& a : m_out)
        if (oldest < 0 || a.detail.since < oldest)
            oldest = a.detail.since;
    return oldest;
}

double SeriesAsks::oldestHanded() const
{
    double oldest = -1;
    // A request not yet handed over has since at 0 and is skipped here, while oldestOut would
    // return that 0.
    for (const Ask& a : m_out)
        if (a.detail.since > 0 && (oldest < 0 || a.detail.since < oldest))
            oldest = a.detail.since;
    return oldest;
}
