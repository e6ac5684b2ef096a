#pragma once

#include "Core/Timer.h"
#include "Market/DataProvider/DataBlock.h"
#include "Market/DataProvider/RequestData.h"
#include "Socket/Socket.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace base {
struct Notification;
}

extern const char* const kRequestNotification;
extern const char* const kResponseNotification;

// The market engine: frames, queues and sends every market request over the market socket
// thread, and takes in and dispatches the answers. One for the process, reached through
// Instance(); everything runs on the main thread except the receive callback.
class DataEngine {
public:
    static DataEngine& Instance();

    // The program uses Instance(); tests build engines of their own.
    DataEngine();
    ~DataEngine();
    DataEngine(const DataEngine&) = delete;
    DataEngine& operator=(const DataEngine&) = delete;

    // Market packet header: tag, data type, two attribute bytes, payload length.
    static constexpr int kHeaderSize = 7;
    static constexpr int kSessionPrefixSize = 15;

    static void setHeader(uint8_t* buffer, int datatype, int length);
    // A market string: 16-bit length then the bytes. Returns the encoded size; writes only
    // when buffer is given.
    static int writeString(const char* text, uint8_t* buffer);
    void builderTag(int tagkind, int datatype);
    void builderSpecTag();

    // The only entry for sending: the buffer is the caller's and is copied.
    void sendRequest(const uint8_t* data, int length, void* userdata = nullptr, int begintag = 0,
                     int endtag = 0);
    void beginGroupPack();
    void endGroupPack();
    void doSendRequest();
    void clearRequestQueue(int flag = 0);

    bool addRequestObserver(const RequestData& request);
    // A data type removes its entries; -1 sweeps out the stale ones.
    void clearRequestObserver(int datatype);
    void timerListening(base::Timer& timer);
    void requsetCallBack(const base::Notification& notification);
    void responseCallback(const base::Notification& notification);

    // Start-up watchdog, armed by every drain while start-up runs.
    void timerouttimer(base::Timer& timer);
    void initialRequest();

    // The socket thread's receive callback; defined with the answer intake.
    static void recvDataFunc(const uint8_t* data, uint32_t length);

    // Tests replace the socket layer with a stand-in.
    void setNetSocketCalls(const NetSocketCalls& calls) { netcalls = calls; }

    // ==== answer intake, dispatch and observer registry (added by the intake work) ====
    // ==== end of answer intake block ====

    uint8_t __ctag { 0x7B };
    std::deque<DataBlock> requestQueue;
    std::vector<RequestData> requestObserver;
    bool isgrouppack { false };
    bool firstgrouppack { false };
    bool cancelgrouppack { false };
    DataBlock groupdata;
    bool isbusy { false };
    uint64_t cur_sessionid { 0 };
    bool isCreatNewSockCtx { true };
    char serverAddr[256] {};
    int serverPort { 0 };
    bool bInitStatus { true };
    // The application delegate's start-up flag, set by the shell while start-up runs.
    bool bInit { false };
    base::TimerPtr timeout;
    // The network activity indicator until the application object exists.
    bool networkActivityIndicatorVisible { false };
    // Set by the shell: repeats the current start-up step (server list or the delegate's step).
    std::function<void()> repeatStartupStep;

private:
    void appendSessionPrefix(std::vector<uint8_t>& out) const;

    NetSocketCalls netcalls { defaultNetSocketCalls() };
};
