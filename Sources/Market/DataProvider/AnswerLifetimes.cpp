#include "Market/DataProvider/AnswerLifetimes.h"

#include "Market/DataProvider/EngineLimits.h"

#include <algorithm>

namespace {

// A screen asks a type again every few seconds at most: more unanswered than this were handed to a
// connection that answers nothing, and those past the first are told by the first alike.
constexpr size_t kMostOut = 16;

} // namespace

AnswerLifetimes::Type* AnswerLifetimes::find(int type)
{
    const auto at = std::find_if(m_types.begin(), m_types.end(), [type](const Type& t) { return t.type == type; });
    return at == m_types.end() ? nullptr : &*at;
}

void AnswerLifetimes::handed(int type, double at)
{
    Type* t = find(type);
    if (!t)
        t = &m_types.emplace_back(Type { type, {}, {} });
    ++m_places;
    if (t->out.size() + t->owed.size() < kMostOut)
        t->out.push_back({ at, m_places });
}

AnswerLifetimes::Verdict AnswerLifetimes::answered(int type, double now, double& handedAt)
{
    Type* t = find(type);
    return t ? take(*t, now, handedAt) : Verdict::Unasked;
}

AnswerLifetimes::Verdict AnswerLifetimes::answeredOldest(double now, double& handedAt)
{
    Type* oldest = nullptr;
    auto first = [](const Type& t) {
        return !t.owed.empty() ? t.owed.front().place : !t.out.empty() ? t.out.front().place : UINT64_MAX;
    };
    for (Type& t : m_types)
        if (first(t) != UINT64_MAX && (!oldest || first(t) < first(*oldest)))
            oldest = &t;
    return oldest ? take(*oldest, now, handedAt) : Verdict::Unasked;
}

AnswerLifetimes::Verdict AnswerLifetimes::take(Type& t, double now, double& handedAt)
{
    std::vector<Handed>& from = !t.owed.empty() ? t.owed : t.out;
    if (from.empty())
        return Verdict::Unasked;
    const Handed taken = from.front();
    from.erase(from.begin());
    handedAt = taken.at;
    // Each type's requests out are in their order: the first of each tells.
    for (const Type& other : m_types)
        if (!other.out.empty() && other.out.front().place < taken.place)
            m_passedOver = true;
    if (&from == &t.owed)
        return Verdict::Late;
    return engine_limits::pastLifetime(handedAt, now) ? Verdict::Late : Verdict::InTime;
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
