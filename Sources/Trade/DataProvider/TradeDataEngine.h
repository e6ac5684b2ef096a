#pragma once

#include "Trade/DataProvider/WTDataEngineObserver.h"
#include "Trade/DataProvider/WTNetAsk.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A framed packet waiting to be handed to the socket layer.
struct WTDataBlock {
    std::vector<uint8_t> data;
    size_t length() const { return data.size(); }
};

struct TradeReceiveBuffer;

// The trade engine: builds and frames packets (key exchange, encrypted commands, plain
// requests), hands them to the trade socket layer one at a time, and checks and opens what
// comes back on the main thread.
class TradeDataEngine {
public:
    static TradeDataEngine& Instance();

    TradeDataEngine();
    ~TradeDataEngine();
    TradeDataEngine(const TradeDataEngine&) = delete;
    TradeDataEngine& operator=(const TradeDataEngine&) = delete;

    // Packets out.
    void fillCommPackHeader(uint8_t* packet, uint8_t type, uint32_t bodyLength);
    void sendRequest(const uint8_t* body, uint32_t length, uint8_t type, void* userdata);
    void requestD(const char* qsname, int version, const char* mobile, int kind);
    // Fills the CHeader in front of the text at buffer + 29, pads, digests and encrypts in place
    // under the session key; the padded length, 0 when it does not fit.
    uint32_t fillCHeader(uint8_t* buffer, uint8_t compressed, uint32_t textLength, size_t capacity);
    // False (nothing sent) when the text does not fit one command packet.
    bool requestCBase(const char* text);
    void requestheart();
    bool request13028(const char* mobile, const char* typeTag);
    // A plain (type 15) request of one of the functions that need no session key.
    bool requestPlain(const char* text, int function);

    // Packets in, main thread.
    void procResponse(const uint8_t* data, size_t length, void* userdata);
    void procD(const uint8_t* body, size_t length, void* userdata);
    void procCBase(const uint8_t* body, size_t length, void* userdata);
    void parseC(const char* text, size_t length, void* userdata);
    void ExplanFixString(const char* text, size_t length, void* userdata);

    // Queue and socket thread.
    void doSendRequest();
    void clearRequestQueue(bool flag = false);
    // The parse pass: takes the whole packets received so far.
    void WT_parserData();
    // Bytes not yet parsed (tests).
    size_t receivedBytesWaiting() const;

    // Where the client random of the key exchange comes from (the kernel's by default).
    using RandomSource = std::function<void(uint8_t* bytes, size_t count)>;
    void setRandomSource(RandomSource source);
    // The communication password (UTF-8) of the selected saved mobile account.
    std::function<std::string()> selectedAccountPassword;

    // Session fields.
    uint8_t m_compressed { 0 };
    uint32_t m_cookie { 0 };
    uint32_t m_synID { 0 };
    uint32_t m_seq { 0 };
    uint8_t m_rs[16] {};
    char pws[100] {};
    uint8_t privatepws[16] {};
    int32_t Judgekey { 0 };
    int32_t DType { 0 };
    std::string Str21009;
    int32_t TYPE13028 { 0 };
    std::atomic<int> protecttime { 0 };

    std::deque<WTDataBlock> requestQueue;
    std::atomic<bool> isCreatNewSockCtx { true };
    std::atomic<int> nNetWorkStatus { 0 };
    WTDataEngineObserver observer;

private:
    static void WT_recvDataFunc(const std::shared_ptr<TradeReceiveBuffer>& buffer, const char* data, int length);
    bool plainReplyAllowed(int function) const;
    void notePlainForm(int function, bool plain);
    void wipeSessionKey();

    std::shared_ptr<TradeReceiveBuffer> m_receive;
    RandomSource m_random;
    bool m_keyExchangePending { false };
    bool m_plain11916 { false };
    bool m_plain11924 { false };
    std::vector<uint8_t> m_expanded;
    std::vector<uint8_t> m_scratch;
    std::string m_text;
};
