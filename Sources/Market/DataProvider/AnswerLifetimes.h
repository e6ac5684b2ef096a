#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The lifetime rule's bookkeeping for the connection open now. A connection answers in order, so
// an answer of a data type answers the oldest request of that type still out: per type, when each
// unanswered request was handed to the connection (and in which packet), oldest first, and the
// requests already past their lifetime whose answers may yet come, late. In order across types
// too: an answer passes over every request handed before its own and still unanswered. A request
// of a type passed over whose type is answered again lost its answer: the answer is its later
// request's, never taken for the lost one. The requests of a connection that failed by itself
// (lost, idle) are answered by none: their lifetimes still run out.
class AnswerLifetimes {
public:
    enum class Verdict { Unasked, InTime, Late };
    // The request an answer answers: when it was handed, in which packet, and how many of its
    // type handed before it were found to have lost their answers.
    struct Asked {
        double at { -1 };
        uint64_t block { 0 };
        size_t lostBefore { 0 };
    };

    void handed(int type, double at, uint64_t block);
    // An answer of the type came at `now`; `asked` gets the request it answers.
    Verdict answered(int type, double now, Asked& asked);
    // An answer that names no request's type (the broker's "no data") came: it answers the oldest
    // request out, of whatever type.
    Verdict answeredOldest(double now, Asked& asked);
    // The requests past their lifetime at `now` are owed their answers from here on. Returns when
    // the oldest of them was handed, negative when none was; `orphaned` gets the same of the
    // requests of failed connections, which are done with.
    double expire(double now, double& orphaned);
    // How many requests were found to have lost their answers since last asked.
    size_t takeLost() { return std::exchange(m_lostSeen, 0); }
    // Whether requests of the type past their lifetime still owe their answers.
    bool owes(int type) const;
    // Whether a request handed to the connection open now awaits its answer within its lifetime
    // (of that type; any type when negative).
    bool awaits(int type = -1) const;
    // The connection was cut, and every answer with it: what was out on it is not asked for.
    void clear()
    {
        m_types.clear();
        m_lostSeen = 0;
    }
    // The connection failed by itself: what was out on it is still a request unanswered.
    void orphan();
    // Another socket layer: nothing of the old one counts.
    void reset()
    {
        clear();
        m_orphans.clear();
    }

private:
    // A request handed: when, in which packet, and its place among all handed (one packet's
    // requests are answered in the packet's order, though handed in one instant).
    struct Handed {
        double at;
        uint64_t block;
        uint64_t place;
        bool passed { false };
    };
    struct Type {
        int type { 0 };
        std::vector<Handed> out;   // within their lifetime
        std::vector<Handed> owed;  // past it
    };
    Type* find(int type);
    static std::vector<Handed>::iterator standing(std::vector<Handed>& out);
    Verdict take(Type& t, double now, Asked& asked);
    std::vector<Type> m_types;
    std::vector<double> m_orphans;  // handed to a failed connection, within their lifetime
    uint64_t m_places { 0 };
    size_t m_lostSeen { 0 };
};
