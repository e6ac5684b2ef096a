#pragma once

#include <vector>

// The lifetime rule's bookkeeping for the connection open now. A connection answers in order, so
// an answer of a data type answers the oldest request of that type still out: per type, when each
// unanswered request was handed to the connection, oldest first, and the requests already past
// their lifetime whose answers may yet come, late. The requests of a connection that failed by
// itself (lost, idle) are answered by none: their lifetimes still run out.
class AnswerLifetimes {
public:
    enum class Verdict { Unasked, InTime, Late };

    void handed(int type, double at);
    // An answer of the type came at `now`; `handedAt` gets when the request it answers was handed.
    Verdict answered(int type, double now, double& handedAt);
    // An answer that names no request's type (the broker's "no data") came: it answers the oldest
    // request out, of whatever type.
    Verdict answeredOldest(double now, double& handedAt);
    // The requests past their lifetime at `now` are owed their answers from here on. Returns when
    // the oldest of them was handed, negative when none was; `orphaned` gets the same of the
    // requests of failed connections, which are done with.
    double expire(double now, double& orphaned);
    // Whether requests of the type past their lifetime still owe their answers.
    bool owes(int type) const;
    // Whether a request handed to the connection open now awaits its answer within its lifetime
    // (of that type; any type when negative).
    bool awaits(int type = -1) const;
    // The connection was cut, and every answer with it: what was out on it is not asked for.
    void clear() { m_types.clear(); }
    // The connection failed by itself: what was out on it is still a request unanswered.
    void orphan();
    // Another socket layer: nothing of the old one counts.
    void reset()
    {
        m_types.clear();
        m_orphans.clear();
    }

private:
    struct Type {
        int type { 0 };
        std::vector<double> out;   // handed, within their lifetime
        std::vector<double> owed;  // handed, past it
    };
    Type* find(int type);
    Verdict take(Type& t, double now, double& handedAt);
    std::vector<Type> m_types;
    std::vector<double> m_orphans;  // handed to a failed connection, within their lifetime
};
