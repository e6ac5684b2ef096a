#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/Moment.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/MarketBreaks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The engine the socket thread feeds. An engine leaves these slots as it goes, under the guard
// the thread holds while it hands bytes over, so no callback can reach an engine that is gone.
// Plain globals: the thread may still call in while the program's statics are destroyed.
constinit std::mutex receiverGuard;
constinit DataEngine* receivingEngine { nullptr };  // a test's engine
constinit DataEngine* programEngine { nullptr };    // Instance()

const std::string& responseNotificationName()
{
    static const std::string name = kResponseNotification;
    return name;
}

int16_t payloadLengthAt(const uint8_t* header)
{
    return static_cast<int16_t>(header[5] | (header[6] << 8));
}

} // namespace

void DataEngine::setReceivingEngine(DataEngine* engine)
{
    std::lock_guard lock(receiverGuard);
    receivingEngine = engine;
}

void DataEngine::setProgramEngine(DataEngine* engine)
{
    std::lock_guard lock(receiverGuard);
    programEngine = engine;
}

void DataEngine::leaveReceiving()
{
    std::lock_guard lock(receiverGuard);
    if (receivingEngine == this)
        receivingEngine = nullptr;
    if (programEngine == this)
        programEngine = nullptr;
}

void DataEngine::recvDataFunc(const uint8_t* data, uint32_t length)
{
    // Never Instance() from here: the socket thread must not build the program's engine, nor
    // reach it once it is destroyed at exit. Without an engine the bytes have nobody to go to.
    std::lock_guard lock(receiverGuard);
    if (DataEngine* engine = receivingEngine ? receivingEngine : programEngine)
        engine->recvData(data, length);
}

void DataEngine::postMain(std::function<void()> work)
{
    // Run on the main thread, like the engine's end: the check cannot race with it.
    base::RunLoop::main().post([life = std::weak_ptr<const bool>(m_life), work = std::move(work)] {
        if (!life.expired())
            work();
    });
}

void DataEngine::recvData(const uint8_t* data, uint32_t length)
{
    if (!data) {
        handleNotify(length);
        return;
    }
    {
        std::lock_guard lock(rcvdLock);
        if (!acceptingBytes)
            return;
        _rcvdBytes.insert(_rcvdBytes.end(), data, data + length);
    }
    // Bytes alone clear no failure: answers late past their lifetime come as bytes too
    // (answerCame).
    doProcResponse();
}

void DataEngine::handleNotify(uint32_t code)
{
    // The count is the main thread's: read it there.
    if (code < NET_NOTIFY_DONOTCON || code > NET_NOTIFY_CONLOST) {
        postMain([this, code] {
            base::log::system("error:%d requestFailureCount:%d", int(code), m_health->requestFailureCount);
        });
        return;
    }
    {
        // The tail of a packet cut off by the failure would spoil the framing of the next
        // connection's bytes; whole packets already here are still good answers and stay for the
        // parse pass that their receive posted.
        std::lock_guard lock(rcvdLock);
        _rcvdBytes.resize(getTheEndPackage(_rcvdBytes.data(), static_cast<int>(_rcvdBytes.size())));
        // A thread that reconnects by itself would send what it still holds on the new
        // connection, requests already forgotten: nothing more is taken from it.
        acceptingBytes = false;
    }
    postMain([this, code] {
        // The lost connection's requests are never answered, and the thread goes with them; their
        // lifetimes still run out, as failures of a network that may still fail.
        m_health->connectionFailed();
        cutConnection();
        m_health->countConnectionFailure(static_cast<int>(code));
        if (bInit) {
            base::log::system("get Err in recvDataFiumc");
            initialRequest();
        } else {
            base::log::system("clearRequestQueue in showNetWorkTip");
            clearRequestQueue(true);
        }
    });
}

void DataEngine::doProcResponse()
{
    postMain([this] { parserData(); });
}

void DataEngine::parserData()
{
    bool corrupt = false;
    bool partial = false;
    bool completed = false;
    {
        std::lock_guard lock(rcvdLock);
        const int size = static_cast<int>(_rcvdBytes.size());
        const int n = getTheEndPackage(_rcvdBytes.data(), size);
        partial = n < size;
        completed = n > 0;
        base::log::system("packageLen:%d", n);
        // A header whose length reads negative can never complete: nothing behind it would
        // ever be parsed again.
        corrupt = n + kHeaderSize <= size && payloadLengthAt(_rcvdBytes.data() + n) < 0;
        // The packets leave the guarded buffer so that a long broadcast never holds up the socket
        // thread; when the buffer holds nothing but whole packets they leave without a copy.
        if (n == size) {
            parseBytes.swap(_rcvdBytes);
            _rcvdBytes.clear();
        } else {
            parseBytes.assign(_rcvdBytes.begin(), _rcvdBytes.begin() + n);
            _rcvdBytes.erase(_rcvdBytes.begin(), _rcvdBytes.begin() + n);
        }
        if (corrupt)
            _rcvdBytes.clear();
    }
    // The time a packet has been waiting to be whole starts again with each completed one.
    if (!partial || corrupt)
        partialSince = -1;
    else if (completed || partialSince < 0)
        partialSince = base::RunLoop::main().now();
    if (!parseBytes.empty()) {
        base::log::system("parser Data");
        const uint64_t heardOn = connectionCuts;
        procResponse(parseBytes.data(), static_cast<int>(parseBytes.size()), nullptr);
        if (connectionCuts == heardOn)
            m_breaks->connectionHeard();
        base::log::moment("answer");
        base::NotificationCenter::defaultCenter().post(responseNotificationName());
    }
    if (corrupt)
        dropCorruptStream();
}

void DataEngine::dropCorruptStream()
{
    base::log::system("--数据流错误, 重新连接--");
    // Nothing of the dropped stream may lead the next connection's bytes.
    cutConnection();
    clearRequestQueue(true);
}

bool DataEngine::unfinishedPacketWaiting()
{
    std::lock_guard lock(rcvdLock);
    const int size = static_cast<int>(_rcvdBytes.size());
    return getTheEndPackage(_rcvdBytes.data(), size) < size;
}

size_t DataEngine::receivedByteCount()
{
    std::lock_guard lock(rcvdLock);
    return _rcvdBytes.size();
}

int DataEngine::getTheEndPackage(const uint8_t* buffer, int length)
{
    int p = 0;
    while (buffer && p + kHeaderSize <= length) {
        const int payload = payloadLengthAt(buffer + p);
        if (payload < 0 || payload > length - p - kHeaderSize)
            break;
        p += kHeaderSize + payload;
    }
    return p;
}

int DataEngine::readStringtoBuffer(const uint8_t* position, size_t available, char* buffer, size_t capacity,
                                   fnd::Charset charset)
{
    if (buffer && capacity)
        buffer[0] = '\0';
    if (!position || available < 2)
        return 0;
    const int16_t n = static_cast<int16_t>(position[0] | (position[1] << 8));
    if (n < 0 || size_t(n) > available - 2)
        return 0;
    if (buffer && capacity) {
        const char* text = reinterpret_cast<const char*>(position + 2);
        const void* zero = std::memchr(text, 0, size_t(n));
        size_t textLength = zero ? size_t(static_cast<const char*>(zero) - text) : size_t(n);
        size_t copied = fnd::safeCopy(buffer, capacity, std::string_view(text, textLength), charset);
        size_t fill = std::min(capacity, size_t(n) + 1);
        if (copied < fill)
            std::memset(buffer + copied, 0, fill - copied);
    }
    return n + 2;
}
