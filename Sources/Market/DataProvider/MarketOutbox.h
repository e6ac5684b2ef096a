#pragma once

#include "Market/DataProvider/DataBlock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

struct NetSocketCalls;

// The market engine's outbound queue: every request packet waits here in the order asked (the
// requests between beginGroupPack and endGroupPack as one packet), numbered as queued, and is
// handed to the socket layer one a drain, behind the session prefix while a session is held.
class MarketOutbox {
public:
    // What the queue asks of the engine.
    struct Engine {
        // A connection is open, dialled now when none was (`dialed`); false when none could be.
        std::function<bool(bool& dialed)> connect;
        // A new connection was dialled: true when a silent login was queued to lead it.
        std::function<bool()> loginFirst;
        // The one packet that alone may go now (a login whose answer the rest waits for), if any.
        std::function<std::optional<uint64_t>()> onlyPacket;
        // The session the packets go under (0: none).
        std::function<uint64_t()> session;
        // A packet was handed to the connection at `at`: the lifetimes of its requests run.
        std::function<void(const DataBlock& block, double at)> handed;
        // A packet went unsent: the requests it carried are answered by none.
        std::function<void(uint64_t seq)> dropped;
        // A drain ended.
        std::function<void()> drained;
    };
    MarketOutbox(Engine engine, const NetSocketCalls& net);
    MarketOutbox(const MarketOutbox&) = delete;
    MarketOutbox& operator=(const MarketOutbox&) = delete;

    // A request packet (its tag byte `tag`) joins the queue, or the open group; `fresh`: its data
    // type was not awaited already. Alone, it is handed at once unless a hand-out is under way.
    void queue(const uint8_t* data, int length, uint8_t tag, bool fresh);
    void beginGroupPack();
    void endGroupPack();
    // Hands the next packet (and a new connection's silent login) to the socket layer.
    void doSendRequest();
    // Drops the queued requests of the screens (each asks again when it must), keeping the
    // user's own (marketcmd::isInstruction); true when one was dropped.
    bool dropScreensRequests();
    // Drops the screens' queued packets up to that number, with their requests; the user's own stay.
    void dropThrough(uint64_t seq);
    // Takes the queued packet of that number out (a silent login a newer one replaces).
    void withdraw(uint64_t seq);
    bool isQueued(uint64_t seq) const;
    // The queued packets that carry a request of the data type.
    size_t queued(int datatype) const;

    // The packet the request about to be sent goes out in (alone, or the open group pack).
    uint64_t requestBlock() const { return m_blockSeq + 1; }
    uint64_t lastHanded() const { return m_lastHanded; }
    bool isgrouppack() const { return m_isgrouppack; }
    bool cancelgrouppack() const { return m_cancelgrouppack; }
    std::deque<DataBlock>& requestQueue() { return m_requestQueue; }
    const std::deque<DataBlock>& requestQueue() const { return m_requestQueue; }

    static int dataTypeOf(const uint8_t* packet) { return packet[1] | (packet[2] << 8); }
    // Calls `each` with the data type of every request packet of a block (one, or a group's).
    static void eachRequestOf(const DataBlock& block, const std::function<void(int datatype)>& each);

private:
    // Hands a queued packet to the socket layer, behind the session prefix while one is held.
    bool handOut(const DataBlock& block);
    // The queued packet that goes next: the first, or the one that alone may go (end() when it is
    // not queued).
    std::deque<DataBlock>::iterator nextToHand();

    Engine m_engine;
    const NetSocketCalls& m_net;
    std::deque<DataBlock> m_requestQueue;
    bool m_isgrouppack { false };
    bool m_firstgrouppack { false };
    bool m_cancelgrouppack { false };
    DataBlock m_groupdata;
    bool m_handing { false };  // a packet is being handed; one asked meanwhile waits in the queue
    uint64_t m_blockSeq { 0 };
    uint64_t m_lastHanded { 0 };
};
