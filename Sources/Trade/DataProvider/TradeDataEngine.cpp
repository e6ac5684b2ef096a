#include "Trade/DataProvider/TradeDataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Encryption/crypto/Aes.h"
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradePacket.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <thread>

// Received bytes cross from the socket thread to the main thread here. The socket layer's
// callback keeps it alive; the engine pointer is cleared when the engine goes.
struct TradeReceiveBuffer {
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    bool passScheduled { false };
    TradeDataEngine* engine { nullptr }; // main thread only
};

namespace {

constexpr const char kHeartText[] = "8=CTRL1.0\x01" "21004=10\x01";

void kernelRandom(uint8_t* bytes, size_t count)
{
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::getrandom(bytes + got, count - got, 0);
        if (n > 0) {
            got += size_t(n);
        } else if (n < 0 && errno != EINTR) {
            std::random_device device;
            for (; got < count; ++got)
                bytes[got] = uint8_t(device());
        }
    }
}

// A 20-byte field: as many whole characters as fit; no terminator needed.
void copyField(uint8_t* field, const char* text)
{
    if (!text)
        return;
    std::string_view view(text);
    size_t n = fnd::characterBoundary(view, 20, fnd::Charset::UTF8);
    std::memcpy(field, view.data(), n);
}

// The reason of a refused key exchange: the value of tag 21009, else the whole text.
std::string refusalReason(std::string_view text)
{
    constexpr std::string_view tag = "21009=";
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, tag.size(), tag) == 0) {
            std::string_view value = text.substr(at + tag.size());
            return std::string(value.substr(0, value.find('\x01')));
        }
        size_t soh = text.find('\x01', at);
        if (soh == std::string_view::npos)
            break;
        at = soh + 1;
    }
    return std::string(text.substr(0, text.find('\x01')));
}

bool hasFieldBreak(std::string_view value)
{
    return value.find('\x01') != std::string_view::npos;
}

} // namespace

TradeDataEngine& TradeDataEngine::Instance()
{
    static TradeDataEngine engine;
    return engine;
}

TradeDataEngine::TradeDataEngine()
    : m_receive(std::make_shared<TradeReceiveBuffer>())
    , m_random(kernelRandom)
{
    m_receive->engine = this;
}

TradeDataEngine::~TradeDataEngine()
{
    {
        std::lock_guard lock(m_receive->mutex);
        m_receive->engine = nullptr;
    }
    WT_EndInstance();
    wipeSessionKey();
    explicit_bzero(pws, sizeof pws);
}

void TradeDataEngine::setRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource(kernelRandom);
}

void TradeDataEngine::wipeSessionKey()
{
    explicit_bzero(privatepws, sizeof privatepws);
}

void TradeDataEngine::fillCommPackHeader(uint8_t* packet, uint8_t type, uint32_t bodyLength)
{
    CommPackHeader header;
    header.compressed = m_compressed;
    header.type = type;
    header.cookie = m_cookie;
    header.synID = m_synID;
    header.rawLength = bodyLength;
    header.bodyLength = bodyLength;
    writeCommPackHeader(packet, header);
}

void TradeDataEngine::sendRequest(const uint8_t* body, uint32_t length, uint8_t type, void*)
{
    WTDataBlock block;
    block.data.assign(kCommPackHeaderSize + length, 0);
    if (length)
        std::memcpy(block.data.data() + kCommPackHeaderSize, body, length);
    fillCommPackHeader(block.data.data(), type, length);
    requestQueue.push_back(std::move(block));
    doSendRequest();
}

void TradeDataEngine::requestD(const char* qsname, int version, const char* mobile, int kind)
{
    m_compressed = 0;
    m_cookie = 0;
    m_synID = 0;

    std::string password = selectedAccountPassword ? selectedAccountPassword() : std::string();
    std::string gb = fnd::utf8ToGB18030(password);
    explicit_bzero(pws, sizeof pws);
    fnd::safeCopy(pws, gb, fnd::Charset::GB18030);
    explicit_bzero(password.data(), password.size());
    explicit_bzero(gb.data(), gb.size());

    uint8_t body[kKeyExchangeBodySize] {};
    copyField(body, qsname);
    std::memcpy(body + 20, &version, 4);
    copyField(body + 24, mobile);
    m_random(m_rs, sizeof m_rs);
    std::memcpy(body + 44, m_rs, sizeof m_rs);

    DType = kind;
    m_keyExchangePending = true;
    QEL_TRACE("WT_requestD kind:%d", kind);
    sendRequest(body, sizeof body, TRADE_PACK_KEY, nullptr);
}

uint32_t TradeDataEngine::fillCHeader(uint8_t* buffer, uint8_t compressed, uint32_t textLength, size_t capacity)
{
    uint32_t sequence = m_seq++;
    return sealCommand(buffer, capacity, sequence, compressed, textLength, privatepws);
}

bool TradeDataEngine::requestCBase(const char* text)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxCommandText) {
        QEL_TRACE("WT_command refused, length:%zu", length);
        return false;
    }
    clearRequestQueue();
    protecttime = 0;
    int function = tradeFunctionNumber(std::string_view(text, length));
    notePlainForm(function, false);

    uint8_t buffer[kCommandBufferSize] {};
    std::memcpy(buffer + kCHeaderSize, text, length);
    uint32_t padded = fillCHeader(buffer, 0, uint32_t(length), sizeof buffer);
    if (padded)
        sendRequest(buffer, padded, TRADE_PACK_COMMAND, nullptr);
    explicit_bzero(buffer, sizeof buffer);
    return padded != 0;
}

void TradeDataEngine::requestheart()
{
    uint8_t buffer[kCHeaderSize + sizeof kHeartText + 16] {};
    size_t length = sizeof kHeartText - 1;
    std::memcpy(buffer + kCHeaderSize, kHeartText, length);
    uint32_t padded = fillCHeader(buffer, 0, uint32_t(length), sizeof buffer);
    if (padded)
        sendRequest(buffer, padded, TRADE_PACK_COMMAND, nullptr);
}

bool TradeDataEngine::request13028(const char* mobile, const char* typeTag)
{
    TYPE13028 = typeTag ? std::atoi(typeTag) : 0;
    std::string_view number = mobile ? mobile : "";
    if (hasFieldBreak(number))
        return false;
    char text[kPlainBufferSize] {};
    int n = std::snprintf(text, sizeof text, "8=QEL1.0\x01" "21004=13028\x01" "2002=%s\x01", mobile ? mobile : "");
    if (n < 0 || size_t(n) >= sizeof text)
        return false;
    return requestPlain(text, 13028);
}

bool TradeDataEngine::requestPlain(const char* text, int function)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length >= kPlainBufferSize)
        return false;
    notePlainForm(function, true);
    sendRequest(reinterpret_cast<const uint8_t*>(text), uint32_t(length), TRADE_PACK_PLAIN, nullptr);
    return true;
}

void TradeDataEngine::notePlainForm(int function, bool plain)
{
    if (function == 11916)
        m_plain11916 = plain;
    else if (function == 11924)
        m_plain11924 = plain;
}

// Only functions sent plain may answer plain: a plain reply to anything else is not the
// server's (it would bypass the session key).
bool TradeDataEngine::plainReplyAllowed(int function) const
{
    switch (function) {
    case 13028: case 13029:
    case 13054: case 13055:
    case 13056: case 13057:
    case 13064: case 13065:
        return true;
    case 11916: case 11917:
        return m_plain11916;
    case 11924: case 11925:
        return m_plain11924;
    default:
        return false;
    }
}

void TradeDataEngine::procResponse(const uint8_t* data, size_t length, void* userdata)
{
    size_t at = 0;
    while (length - at >= kCommPackHeaderSize) {
        CommPackHeader header;
        readCommPackHeader(data + at, length - at, header);
        if (header.bodyLength > length - at - kCommPackHeaderSize)
            break;
        const uint8_t* packet = data + at;
        const uint8_t* body = packet + kCommPackHeaderSize;
        size_t size = header.bodyLength;
        at += kCommPackHeaderSize + size;

        if (commPackCrc(packet, size) != header.crc) {
            QEL_TRACE("WT_packet dropped: CRC, type:%d length:%zu", int(header.type), size);
            continue;
        }
        if (header.compressed) {
            if (!zlibExpand(body, size, header.rawLength, m_expanded)) {
                QEL_TRACE("WT_packet dropped: expansion, type:%d length:%zu", int(header.type), size);
                continue;
            }
            body = m_expanded.data();
            size = m_expanded.size();
        }
        if (size == 0)
            continue;

        if (header.type == TRADE_PACK_KEY) {
            // Only a key exchange we asked for; a short accepting reply is not half-applied.
            if (!m_keyExchangePending || (body[0] != 0 && size < 37)) {
                QEL_TRACE("WT_packet dropped: key exchange, length:%zu", size);
                continue;
            }
            m_cookie = header.cookie;
            procD(body, size, userdata);
            observer.fireD(0, nullptr);
        } else if (header.type == TRADE_PACK_COMMAND) {
            procCBase(body, size, userdata);
        } else if (header.type == TRADE_PACK_PLAIN) {
            std::string_view text(reinterpret_cast<const char*>(body), size);
            int function = tradeFunctionNumber(text);
            if (!plainReplyAllowed(function)) {
                QEL_TRACE("WT_packet dropped: plain reply of %d", function);
                continue;
            }
            m_text.assign(text);
            parseC(m_text.c_str(), m_text.size(), userdata);
        }
    }
}

void TradeDataEngine::procD(const uint8_t* body, size_t length, void*)
{
    m_keyExchangePending = false;
    fnd::ByteReader r(body, length);
    uint8_t status = r.u8();
    if (status == 0) {
        std::string_view text;
        if (length > 37) {
            const char* start = reinterpret_cast<const char*>(body + 37);
            text = std::string_view(start, strnlen(start, length - 37));
        }
        // A refusal is never reported as agreed, with or without a reason.
        Judgekey = 2;
        Str21009 = refusalReason(text);
        wipeSessionKey();
        explicit_bzero(pws, sizeof pws);
        QEL_TRACE("WT_key exchange refused");
        return;
    }

    uint8_t serverRandom[16];
    uint8_t proof[16];
    r.bytes(serverRandom, 16);
    r.bytes(proof, 16);
    uint32_t sequence = r.u32();
    if (!r.ok()) {
        Judgekey = 0;
        wipeSessionKey();
        return;
    }
    m_seq = sequence;
    uint8_t key[16];
    uint8_t check[16];
    deriveSessionKey(serverRandom, pws, m_rs, key);
    explicit_bzero(pws, sizeof pws);
    dec_aes(proof, 16, key, 16, check, sizeof check);
    if (std::memcmp(check, serverRandom, 16) == 0) {
        std::memcpy(privatepws, key, 16);
        Judgekey = 1;
    } else {
        wipeSessionKey();
        Judgekey = 0;
    }
    explicit_bzero(key, sizeof key);
    explicit_bzero(check, sizeof check);
    QEL_TRACE("WT_key exchange Judgekey:%d", Judgekey);
}

void TradeDataEngine::procCBase(const uint8_t* body, size_t length, void* userdata)
{
    if (Judgekey != 1 || !openCommand(body, length, privatepws, m_scratch, m_text)) {
        QEL_TRACE("WT_packet dropped: command reply, length:%zu", length);
        return;
    }
    parseC(m_text.c_str(), m_text.size(), userdata);
}

void TradeDataEngine::parseC(const char* text, size_t length, void* userdata)
{
    // Texts carry accounts and passwords: only the function number and length are logged.
    QEL_TRACE("WT_reply function:%d length:%zu", tradeFunctionNumber(std::string_view(text, length)), length);
    ExplanFixString(text, length, userdata);
}

void TradeDataEngine::ExplanFixString(const char* text, size_t length, void*)
{
    int function = tradeFunctionNumber(std::string_view(text, length));
    observer.fireC(function, nullptr);
}

void TradeDataEngine::clearRequestQueue(bool)
{
    WT_CancleNetData();
    requestQueue.clear();
    QEL_TRACE("WT_clear requestQ & Observer all items");
}

void TradeDataEngine::doSendRequest()
{
    if (isCreatNewSockCtx.load() || !WT_getThreadStatus()) {
        WT_EndInstance();
        WT_NetCallback callback = [buffer = m_receive](const char* data, int length) {
            WT_recvDataFunc(buffer, data, length);
        };
        int tries = 0;
        bool started = false;
        for (; tries < 11 && WT_getServerCount() > 0; ++tries) {
            if (WT_InitialInstance(nullptr, 0, callback, 0)) {
                started = true;
                break;
            }
            // The ending thread still holds its context; it lets go within a pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        QEL_TRACE("WT_InitialInstance times:%d maxConnNum:%d", tries, 10);
        if (started) {
            QEL_TRACE("WT_InitialInstance socket ok sverAddr:%s port:%d", WT_getServerAddr().c_str(), WT_getServerPort());
        } else {
            isCreatNewSockCtx = true;
            WT_EndInstance();
            QEL_TRACE("WT_InitialInstance socket error");
        }
    }
    bool running = WT_getThreadStatus() != 0;
    if (running && !requestQueue.empty()) {
        if (WT_getAskNum() > 10) {
            QEL_TRACE("WT_getAskNum() oversize");
        } else {
            WTDataBlock& head = requestQueue.front();
            WT_SendNetAsk(head.data.data(), int(head.length()));
            requestQueue.pop_front();
        }
    }
    isCreatNewSockCtx = !running;
}

void TradeDataEngine::WT_recvDataFunc(const std::shared_ptr<TradeReceiveBuffer>& buffer, const char* data, int length)
{
    if (!data) {
        QEL_TRACE("WT_error:%d", length);
        bool ends = length >= WT_NET_NOTIFY_DONOTCON && length <= WT_NET_NOTIFY_PROXYFAIL;
        std::lock_guard lock(buffer->mutex);
        if (length >= WT_NET_NOTIFY_DONOTCON && length <= WT_NET_NOTIFY_CONLOST)
            buffer->bytes.clear();
        std::weak_ptr<TradeReceiveBuffer> weak = buffer;
        base::RunLoop::main().post([weak, length, ends] {
            auto b = weak.lock();
            if (!b || !b->engine)
                return;
            if (ends)
                b->engine->isCreatNewSockCtx = true;
            if (length >= WT_NET_NOTIFY_DONOTCON && length <= WT_NET_NOTIFY_CONLOST)
                b->engine->nNetWorkStatus = length;
        });
        return;
    }
    std::lock_guard lock(buffer->mutex);
    buffer->bytes.insert(buffer->bytes.end(), data, data + length);
    if (buffer->passScheduled)
        return;
    buffer->passScheduled = true;
    std::weak_ptr<TradeReceiveBuffer> weak = buffer;
    base::RunLoop::main().post([weak] {
        auto b = weak.lock();
        if (b && b->engine)
            b->engine->WT_parserData();
    });
}

void TradeDataEngine::WT_parserData()
{
    std::vector<uint8_t> packets;
    bool corrupt = false;
    {
        std::lock_guard lock(m_receive->mutex);
        m_receive->passScheduled = false;
        std::vector<uint8_t>& bytes = m_receive->bytes;
        size_t prefix = 0;
        CommPackHeader header;
        while (readCommPackHeader(bytes.data() + prefix, bytes.size() - prefix, header)) {
            if (header.bodyLength > kMaxTradeBody || header.rawLength > kMaxTradeBody) {
                corrupt = true;
                break;
            }
            if (header.bodyLength > bytes.size() - prefix - kCommPackHeaderSize)
                break;
            prefix += kCommPackHeaderSize + header.bodyLength;
        }
        QEL_TRACE("WT_packageLen:%zu", prefix);
        packets.assign(bytes.begin(), bytes.begin() + long(prefix));
        if (corrupt)
            bytes.clear();
        else
            bytes.erase(bytes.begin(), bytes.begin() + long(prefix));
    }
    if (corrupt) {
        // A length no packet has: the stream is out of step; start over on a new connection.
        QEL_TRACE("WT_stream corrupt, reconnecting");
        WT_EndInstance();
        isCreatNewSockCtx = true;
    }
    if (packets.empty())
        return;
    QEL_TRACE("WT_parser Data");
    procResponse(packets.data(), packets.size(), nullptr);
    nNetWorkStatus = 0;
}

size_t TradeDataEngine::receivedBytesWaiting() const
{
    std::lock_guard lock(m_receive->mutex);
    return m_receive->bytes.size();
}
