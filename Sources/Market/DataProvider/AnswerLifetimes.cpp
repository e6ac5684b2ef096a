#include "Market/DataProvider/AnswerLifetimes.h"

#include "Market/DataProvider/EngineLimits.h"

#include <algorithm>

namespace {

// A screen asks a type again every few seconds at most: more unanswered than this were handed to a
// connection that answers nothing, and those past the first are told by the first alike.
constexpr size_t kMostOut = 16;

} // namespace

// The first request out not passed over: the one an answer of its type answers.
std::vector<AnswerLifetimes::Handed>::iterator AnswerLifetimes::standing(std::vector<Handed>& out)
{
    return std::find_if(out.begin(), out.end(), [](const Handed& h) { return !h.passed; });
}

AnswerLifetimes::Type* AnswerLifetimes::find(int type)
{
    const auto at = std::find_if(m_types.begin(), m_types.end(), [type](const Type& t) { return t.type == type; });
    return at == m_types.end() ? nullptr : &*at;
}

void AnswerLifetimes::handed(int type, double at, uint64_t block)
{
    Type* t = find(type);
    if (!t)
        t = &m_types.emplace_back(Type { type, {}, {} });
    ++m_places;
    if (t->out.size() + t->owed.size() < kMostOut)
        t->out.push_back({ at, block, m_places });
}

AnswerLifetimes::Verdict AnswerLifetimes::answered(int type, double now, Asked& asked)
{
    Type* t = find(type);
    return t ? take(*t, now, asked) : Verdict::Unasked;
}

AnswerLifetimes::Verdict AnswerLifetimes::answeredOldest(double now, Asked& asked)
{
    // The oldest request still in its turn: one passed over has lost its answer, unless every one
    // out was (a broker answering out of order).
    Type* oldest = nullptr;
    uint64_t oldestPlace = 0;
    bool oldestStands = false;
    for (Type& t : m_types) {
        const auto next = standing(t.out);
        const bool stands = !t.owed.empty() || next != t.out.end();
        const Handed* first = !t.owed.empty() ? &t.owed.front() : stands ? &*next : !t.out.empty() ? &t.out.front() : nullptr;
        if (!first)
            continue;
        if (!oldest || stands > oldestStands || (stands == oldestStands && first->place < oldestPlace)) {
            oldest = &t;
            oldestPlace = first->place;
            oldestStands = stands;
        }
    }
    return oldest ? take(*oldest, now, asked) : Verdict::Unasked;
}

AnswerLifetimes::Verdict AnswerLifetimes::take(Type& t, double now, Asked& asked)
{
    std::vector<Handed>& from = !t.owed.empty() ? t.owed : t.out;
    if (from.empty())
        return Verdict::Unasked;
    // Requests of the type passed over by the answer to a later one lost their answers: this
    // answers the first not passed over. When every one was, the broker answered out of order,
    // and the oldest takes it.
    auto at = from.begin();
    if (&from == &t.out)
        if (const auto next = standing(from); next != from.end())
            at = next;
    const Handed taken = *at;
    const size_t lost = size_t(at - from.begin());
    from.erase(from.begin(), at + 1);
    m_lostSeen += lost;
    asked = { taken.at, taken.block, lost };
    // Each type's requests out are in their order.
    for (Type& other : m_types)
        for (Handed& before : other.out) {
            if (before.place > taken.place)
                break;
            before.passed = true;
        }
    if (&from == &t.owed)
        return Verdict::Late;
    return engine_limits::pastLifetime(taken.at, now) ? Verdict::Late : Verdict::InTime;
}

double AnswerLifetimes::expire(double now, double& orphaned)
{
    double oldest = -1;
    for (Type& t : m_types) {
        while (!t.out.empty() && engine_limits::pastLifetime(t.out.front().at, now)) {
            if (oldest < 0 || t.out.front().at < oldest)
                oldest = t.out.front().at;
            t.owed.push_back(t.out.front());
            t.out.erase(t.out.begin());
        }
    }
    orphaned = -1;
    std::erase_if(m_orphans, [&](double at) {
        if (!engine_limits::pastLifetime(at, now))
            return false;
        orphaned = orphaned < 0 ? at : std::min(orphaned, at);
        return true;
    });
    return oldest;
}

void AnswerLifetimes::orphan()
{
    for (const Type& t : m_types)
        for (const Handed& h : t.out)
            if (m_orphans.size() < kMostOut)
                m_orphans.push_back(h.at);
    clear();
}

bool AnswerLifetimes::owes(int type) const
{
    return std::any_of(m_types.begin(), m_types.end(), [type](const Type& t) { return t.type == type && !t.owed.empty(); });
}

bool AnswerLifetimes::awaits(int type) const
{
    return std::any_of(m_types.begin(), m_types.end(),
                       [type](const Type& t) { return (type < 0 || t.type == type) && !t.out.empty(); });
}
