#pragma once

#include <vector>

// The lifetime rule's bookkeeping for the connection open now. A connection answers in order, so
// an answer of a data type answers the oldest request of that type still out: per type, when each
// unanswered request was handed to the connection, oldest first, and the requests already past
// their lifetime whose answers may yet come, late.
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
    // the oldest of them was handed, negative when none was.
    double expire(double now);
    // Whether requests of the type past their lifetime still owe their answers.
    bool owes(int type) const;
    // The connection went, and every answer with it.
    void clear() { m_types.clear(); }

private:
    struct Type {
        int type { 0 };
        std::vector<double> out;   // handed, within their lifetime
        std::vector<double> owed;  // handed, past it
    };
    Type* find(int type);
    Verdict take(Type& t, double now, double& handedAt);
    std::vector<Type> m_types;
};
