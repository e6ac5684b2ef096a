#include "Market/DataProvider/MarketOutbox.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "Socket/Socket.h"

#include <algorithm>
#include <utility>

namespace {

using marketwire::kHeaderSize;
constexpr uint8_t kSessionTag = 0x7B;
constexpr size_t kSessionPrefixSize = kHeaderSize + 8;
// The socket thread drops a packet it could not start while more than 8 wait behind it; the
// ring never holds that many, so that every packet handed goes out.
constexpr int kAskNumLimit = 8;

void appendSessionPrefix(fnd::SecretBytes& out, uint64_t session)
{
    const uint8_t header[kHeaderSize] = { kSessionTag, uint8_t(marketcmd::kSession), uint8_t(marketcmd::kSession >> 8), 0, 0, 8, 0 };
    out.insert(out.end(), header, header + kHeaderSize);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(session >> (8 * i)));
}

} // namespace

MarketOutbox::MarketOutbox(Engine engine, const NetSocketCalls& net) : m_engine(std::move(engine)), m_net(net) {}

void MarketOutbox::eachRequestOf(const DataBlock& block, const std::function<void(int datatype)>& each)
{
    const uint8_t* data = block.data.data();
    const size_t size = block.data.size();
    for (size_t at = 0; at + kHeaderSize <= size; at += kHeaderSize + size_t(data[at + 5] | data[at + 6] << 8))
        each(dataTypeOf(data + at));
}

void MarketOutbox::queue(const uint8_t* data, int length, uint8_t tag, bool fresh)
{
    const bool instruction = marketcmd::isInstruction(dataTypeOf(data));
    if (m_isgrouppack) {
        m_groupdata.instruction = m_groupdata.instruction || instruction;
        if (m_firstgrouppack) {
            if (!fresh && m_net.getAskNum() > 0)
                m_cancelgrouppack = true;
            m_groupdata.data.assign(data, data + length);
            m_groupdata.data[0] = tag;
            m_firstgrouppack = false;
        } else {
            if (m_cancelgrouppack && fresh)
                m_cancelgrouppack = false;
            const size_t at = m_groupdata.data.size();
            m_groupdata.data.insert(m_groupdata.data.end(), data, data + length);
            m_groupdata.data[at] = tag;
        }
        return;
    }
    DataBlock block;
    block.data.assign(data, data + length);
    block.data[0] = tag;
    block.instruction = instruction;
    block.seq = ++m_blockSeq;
    m_requestQueue.push_back(std::move(block));
    // Asked while a packet is being handed (the silent login a new connection starts with): the
    // hand-out under way takes it.
    if (!m_handing)
        doSendRequest();
}

void MarketOutbox::beginGroupPack()
{
    m_isgrouppack = true;
    m_firstgrouppack = true;
    m_cancelgrouppack = false;
    fnd::wipe(m_groupdata.data);
    m_groupdata.instruction = false;
}

void MarketOutbox::endGroupPack()
{
    if (!m_isgrouppack)
        return;
    // The group is closed before it goes: a request asked as it is handed is a packet of its own.
    DataBlock group = std::exchange(m_groupdata, DataBlock {});
    const bool cancelled = m_cancelgrouppack;
    m_isgrouppack = false;
    m_firstgrouppack = false;
    m_cancelgrouppack = false;
    if (group.data.empty())
        return;
    if (cancelled) {
        base::log::system("cancelgrouppack");
        m_engine.dropped(requestBlock());
        return;
    }
    group.seq = ++m_blockSeq;
    m_requestQueue.push_back(std::move(group));
    doSendRequest();
}

void MarketOutbox::doSendRequest()
{
    bool dialed = false;
    const bool ok = m_engine.connect(dialed);

    m_handing = true;
    // One packet a call, and the silent login a new connection starts with besides: one left
    // behind would make every later packet wait for the request after its own.
    int toHand = 1;
    if (dialed && m_engine.loginFirst())
        ++toHand;
    for (; toHand > 0 && ok && !m_requestQueue.empty(); --toHand) {
        if (m_net.getAskNum() >= kAskNumLimit) {
            base::log::system("getAskNum() oversize");
            break;
        }
        const auto next = nextToHand();
        if (next == m_requestQueue.end())
            break;
        const DataBlock& head = *next;
        bool handed = false;
        int16_t datatype = head.length() >= 3 ? static_cast<int16_t>(dataTypeOf(head.data.data())) : 0;
        if (datatype < 1)
            base::log::system("datatype error");
        else if (handOut(head)) {
            handed = true;
            m_lastHanded = std::max(m_lastHanded, head.seq);
            // Their lifetimes run from here: a request held back (for a silent login) is awaited
            // of no connection yet.
            m_engine.handed(head, base::RunLoop::main().now());
        }
        if (!handed)
            m_engine.dropped(head.seq);
        m_requestQueue.erase(next);
        // The socket took nothing: the rest waits for the next request, which dials again.
        if (!handed)
            break;
    }
    m_handing = false;
    m_engine.drained();
}

// Behind the session held as it goes: one that changed while the packet waited in the queue (a
// silent login's answer) is the one the broker knows now.
bool MarketOutbox::handOut(const DataBlock& block)
{
    const uint64_t session = m_engine.session();
    if (!session)
        return m_net.SendNetAsk(block.data.data(), block.length()) != 0;
    fnd::SecretBytes packet;
    packet.reserve(block.data.size() + kSessionPrefixSize);
    appendSessionPrefix(packet, session);
    packet.insert(packet.end(), block.data.begin(), block.data.end());
    return m_net.SendNetAsk(packet.data(), int(packet.size())) != 0;
}

std::deque<DataBlock>::iterator MarketOutbox::nextToHand()
{
    // While the break's silent login that replaces a session is awaited it alone goes: what else
    // was asked waits for the session its answer brings.
    const std::optional<uint64_t> only = m_engine.onlyPacket();
    if (!only)
        return m_requestQueue.begin();
    return std::find_if(m_requestQueue.begin(), m_requestQueue.end(),
                        [seq = *only](const DataBlock& block) { return block.seq == seq; });
}

bool MarketOutbox::dropScreensRequests()
{
    // What the user gave to be sent goes once, in its turn, whatever the screens clear meanwhile.
    return std::erase_if(m_requestQueue, [this](const DataBlock& block) {
               if (block.instruction)
                   return false;
               m_engine.dropped(block.seq);
               return true;
           })
        > 0;
}

void MarketOutbox::withdraw(uint64_t seq)
{
    std::erase_if(m_requestQueue, [seq](const DataBlock& block) { return block.seq == seq; });
}

void MarketOutbox::dropThrough(uint64_t seq)
{
    // What the user gave to be sent goes once, whatever is dropped around it.
    std::erase_if(m_requestQueue, [this, seq](const DataBlock& block) {
        if (block.seq > seq || block.instruction)
            return false;
        m_engine.dropped(block.seq);
        return true;
    });
}

bool MarketOutbox::isQueued(uint64_t seq) const
{
    return std::any_of(m_requestQueue.begin(), m_requestQueue.end(), [seq](const DataBlock& block) { return block.seq == seq; });
}

size_t MarketOutbox::queued(int datatype) const
{
    return size_t(std::count_if(m_requestQueue.begin(), m_requestQueue.end(), [datatype](const DataBlock& block) {
        bool carries = false;
        eachRequestOf(block, [&](int type) { carries = carries || type == datatype; });
        return carries;
    }));
}
