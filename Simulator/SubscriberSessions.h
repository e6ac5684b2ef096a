#pragma once

#include <cstdint>
#include <map>

namespace sim {

// Subscriber sessions of the market server: the session ids a login handed out and the rights
// (bit N = right N) each carries. Requests name their session in the session packet.
class SubscriberSessions {
public:
    // A new session id with these rights; never 0.
    uint64_t open(uint64_t rights)
    {
        const uint64_t id = m_next++;
        m_rights[id] = rights;
        return id;
    }
    void grant(uint64_t id, uint64_t rights) { m_rights[id] = rights; }
    uint64_t rights(uint64_t id) const
    {
        auto it = m_rights.find(id);
        return it == m_rights.end() ? 0 : it->second;
    }

private:
    std::map<uint64_t, uint64_t> m_rights;
    uint64_t m_next { 0x5E55100000000001ull };
};

} // namespace sim
