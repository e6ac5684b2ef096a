/*
 * Carries the trade connection's requests and replies on the engine's side. A key exchange comes
 * first: requestD sends a random value and keeps it with the password, and procD derives the
 * session key from both and the server's answer. Commands are then sealed under that key in
 * requestCBase, while a few functions travel as plain text through requestPlain; both end in
 * sendRequest, which queues a ticketed block. Incoming bytes enter at procResponse, which splits
 * them into packets, checks each and passes it on by type, sealed and plain texts meeting again in
 * parseC.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Encryption/crypto/Aes.h"
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeCommandStamp.h"
#include "Trade/DataProvider/TradePacket.h"
#include "Trade/DataProvider/TradeReceiveBuffer.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"
#include "Market/DataProvider/NetworkAlertView.h"
#include "Core/NotificationCenter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <thread>

namespace {

// The literal is split after \x01 because a hex escape takes in every hex digit that follows;
// joined, the digits of 21004 would become part of the escape.
constexpr const char kHeartText[] = "8=CTRL1.0\x01" "21004=10\x01";

void kernelRandom(uint8_t* bytes, size_t count)
{
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what it has got. On any other error random_device fills the rest.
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
    // The search moves from field start to field start, so 21009= inside another field's value
    // does not match. "8=X", SOH, "21009=no", SOH gives "no"; without the tag the result is the
    // text up to its first SOH.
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

} // namespace

const char* const WT_kRequestNotification = "WT_kRequestNotification";
const char* const WT_kResponseNotification = "WT_kResponseNotification";

namespace {

// How long the engine's end waits for its socket thread; one that does not let go in time ends
// on its own, its callback finding no engine.
constexpr int kReleaseWaitMs = 3000;

// The program's engine. Left at exit, it goes before every static it built on, as a static of
// Instance() would.
constinit std::unique_ptr<TradeDataEngine> programSlot;

void endProgramEngineAtExit()
{
    programSlot.reset();
}

} // namespace

TradeDataEngine& TradeDataEngine::Instance()
{
    if (!programSlot) {
        programSlot = std::make_unique<TradeDataEngine>();
        // Registered after the constructor has run: exit handlers and static destructors run in
        // reverse order, so statics completed during construction are still alive when the engine
        // goes.
        std::atexit(endProgramEngineAtExit);
        // Only the program's engine has an alert on screen; tests give theirs.
        programSlot->setNetworkAlert(std::make_unique<NetworkAlertView>());
    }
    return *programSlot;
}

void TradeDataEngine::releaseInstance()
{
    if (!programSlot)
        return;
    WT_ClearServerInfo();
    WT_EndInstance();
    // The result is not looked at: after the time limit the engine goes even if the thread still
    // runs, and the destructor then detaches the receive buffer from it. A later Instance() builds
    // a new engine and registers the exit handler again, which at worst resets an empty pointer.
    WT_WaitEndInstance(kReleaseWaitMs);
    programSlot.reset();
    clearTradeSession();
}

TradeDataEngine::TradeDataEngine()
    : MobileAccountArray(TradeUserData::Instance().MobileAccountArray)
    , m_receive(std::make_shared<TradeReceiveBuffer>())
    , m_random(kernelRandom)
{
    // The buffer is shared and may outlive the engine, so its pointer back is valid only until the
    // destructor clears it under the buffer's mutex.
    m_receive->engine = this;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, WT_kRequestNotification, [this](const base::Notification&) {
        if (!networkActivityIndicatorVisible)
            networkActivityIndicatorVisible = true;
    });
    // A response puts the indicator out only when no request is left in requestObserver; with two
    // out, the first answer leaves it lit.
    center.addObserver(this, WT_kResponseNotification, [this](const base::Notification&) {
        if (requestObserver.empty())
            networkActivityIndicatorVisible = false;
    });
    center.addObserver(this, WT_kSessionEndNotification, [this](const base::Notification&) { sessionCleared(); });
    // Woken from a stop or a sleep: a session past its minutes ends before any overdue timer
    // (a heartbeat, a screen's refresh) can send on it.
    center.addObserver(this, base::kWokeNotification, [this](const base::Notification& n) {
        if (n.object == &base::RunLoop::main())
            timeOutIfIdle();
    });
}

TradeDataEngine::~TradeDataEngine()
{
    // The observers capture this, so they go before any member is torn down. Taking the mutex next
    // waits for whoever is holding it, and later holders find a null engine.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    {
        std::lock_guard lock(m_receive->mutex);
        m_receive->engine = nullptr;
    }
    m_heartTimer.invalidate();
    m_protectTimer.invalidate();
    m_replyTimer.invalidate();
    setNetworkAlert(nullptr);
    WT_holdOpen(false);
    WT_EndInstance();
    wipeSessionKey();
    explicit_bzero(pws, sizeof pws);
}

const MobileAccountList* TradeDataEngine::selectedAccount() const
{
    // The sign is tested before the cast, as a negative index would turn into a huge size_t. The
    // pointer returned goes into the account list and holds only while that list is unchanged.
    if (entrustIndex < 0 || size_t(entrustIndex) >= MobileAccountArray.size())
        return nullptr;
    return &MobileAccountArray[size_t(entrustIndex)];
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

// Queues one packet and returns its ticket. Tickets count up by one per call, which lets callers
// register the awaited reply under m_nextTicket + 1 before they call; nothing may send in between,
// or that number goes to another packet.
uint64_t TradeDataEngine::sendRequest(const uint8_t* body, uint32_t length, uint8_t type, void*, int function)
{
    base::NotificationCenter::defaultCenter().post(WT_kRequestNotification);
    m_unreachedTold = false;
    WTDataBlock block;
    block.function = function;
    block.ticket = ++m_nextTicket;
    const uint64_t ticket = block.ticket;
    block.data.assign(kCommPackHeaderSize + length, 0);
    if (length)
        std::memcpy(block.data.data() + kCommPackHeaderSize, body, length);
    fillCommPackHeader(block.data.data(), type, length);
    block.underSession = type == TRADE_PACK_COMMAND && hasTradeSession();
    // Only commands carry a sequence number, so key and plain packets get no stamp. The stamp
    // copies the key as it is now, and without a session it gets no idle deadline to check.
    if (type == TRADE_PACK_COMMAND)
        block.stamp = std::make_shared<TradeCommandStamp>(m_sequence, privatepws,
                                                          block.underSession ? m_sessionDeadline : nullptr);
    // The caller registered the reply before the block existed, so whether it belongs to a session
    // can be noted only here, found by ticket.
    for (Awaited& a : m_awaited)
        if (a.ticket == ticket)
            a.underSession = block.underSession;
    requestQueue.push_back(std::move(block));
    addRequestObserver({ kRequestId, base::RunLoop::main().now() });
    doSendRequest();
    return ticket;
}

// The password comes from the callback if one is set, else from the selected account, else it
// stays empty. The callback's own string is wiped once copied.
void TradeDataEngine::requestD(const char* qsname, int version, const char* mobile, int kind)
{
    fnd::SecretText password;
    if (selectedAccountPassword) {
        std::string given = selectedAccountPassword();
        password.assign(given);
        fnd::wipe(given);
    } else if (const MobileAccountList* account = selectedAccount()) {
        password.assign(account->password);
    }
    requestD(qsname, version, mobile, kind, password.text());
}

void TradeDataEngine::requestD(const char* qsname, int version, const char* mobile, int kind,
                               std::string_view commPassword)
{
    // With the cookie at 0, procResponse cannot take a plain failure for one of this session until
    // the key reply brings a new cookie.
    m_compressed = 0;
    m_cookie = 0;
    m_synID = 0;

    // The password is kept in GB18030, the form the key is derived from, and stays in pws until
    // procD has used it or the exchange has failed.
    std::string gb = fnd::utf8ToGB18030(commPassword);
    explicit_bzero(pws, sizeof pws);
    fnd::safeCopy(pws, gb, fnd::Charset::GB18030);
    fnd::wipe(gb);

    // Layout: bytes 0 to 19 the name, 20 to 23 the version in the machine's byte order, 24 to 43
    // the mobile number, the random value from 44 on. Short texts leave zeros behind them.
    uint8_t body[kKeyExchangeBodySize] {};
    copyField(body, qsname);
    std::memcpy(body + 20, &version, 4);
    copyField(body + 24, mobile);
    // m_rs must stay unchanged until the reply, since procD derives the key from the same bytes.
    m_random(m_rs, sizeof m_rs);
    std::memcpy(body + 44, m_rs, sizeof m_rs);

    DType = kind;
    m_keyExchangePending = true;
    QEL_TRACE("WT_requestD kind:%d", kind);
    // The reply is awaited before the packet can be handed over, so the hand-over finds it.
    awaitReply(kKeyExchangeReply, m_nextTicket + 1);
    sendRequest(body, sizeof body, TRADE_PACK_KEY, nullptr);
}

// The number written here is the one the packet goes out with unless another passes it: its
// stamp numbers it as it goes (TradeCommandStamp).
uint32_t TradeDataEngine::fillCHeader(uint8_t* buffer, uint8_t compressed, uint32_t textLength, size_t capacity)
{
    return sealCommand(buffer, capacity, m_seq.load(), compressed, textLength, privatepws);
}

// Seals a command text and hands it on; false when it is too long or cannot be sealed. The length
// is tested first, so a refused text neither withdraws an earlier query nor restarts the idle
// count.
bool TradeDataEngine::requestCBase(const char* text)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxCommandText) {
        QEL_TRACE("WT_command refused, length:%zu", length);
        return false;
    }
    int function = tradeFunctionNumber(std::string_view(text, length));
    // Only the newest query stays outstanding; one not yet written is reported as not sent. An
    // order, cancel or transfer is never replaced.
    std::vector<int> dropped;
    dropUnsent(&dropped);
    reportDropped(dropped);
    // Every command restarts the idle count; a heartbeat does not.
    m_idleSince = base::RunLoop::main().now();
    // Published before the hand-over, because the packet's stamp compares the clock with this
    // shared deadline when the first byte is about to go.
    publishIdleDeadline();
    unknownOutcome = 0;
    // Sent sealed this time, so a plain reply to this function is no longer accepted.
    notePlainForm(function, false);

    uint8_t buffer[kCommandBufferSize] {};
    // The text is placed behind the space for its header and sealed in place; padded is then the
    // whole number of bytes to send, 0 meaning that sealing failed.
    std::memcpy(buffer + kCHeaderSize, text, length);
    uint32_t padded = fillCHeader(buffer, 0, uint32_t(length), sizeof buffer);
    if (padded) {
        awaitReply(function, m_nextTicket + 1);
        sendRequest(buffer, padded, TRADE_PACK_COMMAND, nullptr, function);
    }
    // The buffer held the command in clear, so it is wiped whether or not it was sent.
    explicit_bzero(buffer, sizeof buffer);
    return padded != 0;
}

// Sealed and numbered like a command, but it registers no awaited reply and leaves unsent queries
// queued.
void TradeDataEngine::requestheart()
{
    uint8_t buffer[kCHeaderSize + sizeof kHeartText + 16] {};
    size_t length = sizeof kHeartText - 1;
    std::memcpy(buffer + kCHeaderSize, kHeartText, length);
    uint32_t padded = fillCHeader(buffer, 0, uint32_t(length), sizeof buffer);
    if (!padded)
        return;
    // Known before the hand-over, which notes its connection.
    m_heartTicket = m_nextTicket + 1;
    m_heartHandedOn = 0;
    sendRequest(buffer, padded, TRADE_PACK_COMMAND, nullptr, trade_fn::kHeartbeat);
}

QEL_TRADE_NAMED(request13028, trade_fn::kMobileCheck);
QEL_TRADE_NAMED(TYPE13028, trade_fn::kMobileCheck);
bool TradeDataEngine::request13028(const char* mobile, const char* typeTag)
{
    // The type is kept on the engine and not sent; the text carries only the mobile number, in
    // field 2002.
    TYPE13028 = typeTag ? std::atoi(typeTag) : 0;
    TradeTextBuilder text(kPlainBufferSize);
    text.begin(trade_fn::kMobileCheck).soh().field(2002, mobile ? mobile : "");
    return sendPlainText(text, trade_fn::kMobileCheck);
}

// Sends a text without the session key. Empty texts are refused, and the longest accepted is
// kPlainBufferSize - 1 bytes. The plain form is noted before sending so that the reply will be let
// through.
bool TradeDataEngine::requestPlain(const char* text, int function)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length >= kPlainBufferSize)
        return false;
    notePlainForm(function, true);
    awaitReply(function, m_nextTicket + 1);
    sendRequest(reinterpret_cast<const uint8_t*>(text), uint32_t(length), TRADE_PACK_PLAIN, nullptr, function);
    return true;
}

// These two functions can go out either way, so each send overwrites the flag and the latest form
// decides which reply is accepted. Other functions are ignored here.
void TradeDataEngine::notePlainForm(int function, bool plain)
{
    QEL_TRADE_NAMED(m_plain11916, trade_fn::kFundInfo);
    QEL_TRADE_NAMED(m_plain11924, trade_fn::kFundCompanies);
    if (function == trade_fn::kFundInfo)
        m_plain11916 = plain;
    else if (function == trade_fn::kFundCompanies)
        m_plain11924 = plain;
}

// Only functions sent plain may answer plain: a plain reply to anything else is not the
// server's (it would bypass the session key).
bool TradeDataEngine::plainReplyAllowed(int function) const
{
    // Request and reply numbers are listed together, so the answer is the same whichever of the
    // two the text names.
    switch (function) {
    case trade_fn::kMobileCheck: case trade_fn::kMobileCheckReply:
    case trade_fn::kRegisteredMobileCheck: case trade_fn::kRegisteredMobileCheckReply:
    case trade_fn::kRegistrationInstructions: case trade_fn::kRegistrationInstructionsReply:
    case trade_fn::kRegisterMobile: case trade_fn::kRegisterMobileReply:
        return true;
    case trade_fn::kFundInfo: case trade_fn::kFundInfoReply:
        return m_plain11916;
    case trade_fn::kFundCompanies: case trade_fn::kFundCompaniesReply:
        return m_plain11924;
    default:
        return false;
    }
}

// Takes a block that may hold several packets. A packet that fails a check is skipped alone, as
// the position has already moved past it.
void TradeDataEngine::procResponse(const uint8_t* data, size_t length, void* userdata)
{
    clearRequestObserver(0);
    size_t at = 0;
    // at never exceeds length, so the unsigned subtraction cannot wrap.
    while (length - at >= kCommPackHeaderSize) {
        CommPackHeader header;
        readCommPackHeader(data + at, length - at, header);
        // A body said to be longer than what is left, say 60 bytes with 50 remaining, ends the
        // walk: without a believable length the next packet's start is unknown.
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
            // body now points into m_expanded and holds only until the next compressed packet is
            // expanded.
            body = m_expanded.data();
            size = m_expanded.size();
        }
        // The key branch reads body[0], so an empty body must not get that far.
        if (size == 0)
            continue;

        if (header.type == TRADE_PACK_KEY) {
            // Only a key exchange we asked for; a short accepting reply is not half-applied.
            if (!m_keyExchangePending || (body[0] != 0 && size < 37)) {
                QEL_TRACE("WT_packet dropped: key exchange, length:%zu", size);
                continue;
            }
            m_cookie = header.cookie;
            replyArrived(kKeyExchangeReply);
            procD(body, size, userdata);
            observer.fireD(0, nullptr);
            answering = kNotAReply;
        } else if (header.type == TRADE_PACK_COMMAND) {
            procCBase(body, size, userdata);
        } else if (header.type == TRADE_PACK_PLAIN) {
            std::string_view text(reinterpret_cast<const char*>(body), size);
            int function = tradeFunctionNumber(text);
            // Under our own cookie, a failure that names no function: the server has no key
            // for the session, so it could not read the command.
            if (m_cookie != 0 && header.cookie == m_cookie && text.starts_with("8=QEL1.0\x01" "21008=")) {
                sessionUnknown(text);
                continue;
            }
            if (!plainReplyAllowed(function)) {
                QEL_TRACE("WT_packet dropped: plain reply of %d", function);
                continue;
            }
            // The packet's bytes carry no terminator, so they are copied into a string whose
            // c_str() parseC can use.
            m_text.assign(text);
            parseC(m_text.c_str(), m_text.size(), userdata);
        }
    }
}

// Settles the key exchange and leaves the result in Judgekey: 1 agreed, 2 refused by the server, 0
// a reply that is short or whose proof does not match. In every outcome the password is wiped, and
// the session key is kept only for 1.
void TradeDataEngine::procD(const uint8_t* body, size_t length, void*)
{
    m_keyExchangePending = false;
    fnd::ByteReader r(body, length);
    uint8_t status = r.u8();
    if (status == 0) {
        std::string_view text;
        // The reason follows the 37 fixed bytes and need not be terminated, hence the bounded
        // strnlen.
        if (length > 37) {
            const char* start = reinterpret_cast<const char*>(body + 37);
            text = std::string_view(start, strnlen(start, length - 37));
        }
        // A refusal is never reported as agreed, with or without a reason.
        Judgekey = 2;
        setFailure(trade_failures::Kind::Server, refusalReason(text));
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
        explicit_bzero(pws, sizeof pws);
        return;
    }
    // Taken before the proof is checked; fillCHeader writes the number into the commands that
    // follow.
    m_seq = sequence;
    uint8_t key[16];
    uint8_t check[16];
    deriveSessionKey(serverRandom, pws, m_rs, key);
    explicit_bzero(pws, sizeof pws);
    dec_aes(proof, 16, key, 16, check, sizeof check);
    // The proof must decrypt to the server's random value, which shows that both sides derived the
    // same key. A password that differs from the server's gives another key, and the comparison
    // fails.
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
    // Command replies count only under an agreed key; one that arrives before that or does not
    // open is dropped, and nothing of it reaches the parsers.
    if (Judgekey != 1 || !openCommand(body, length, privatepws, m_scratch, m_text)) {
        QEL_TRACE("WT_packet dropped: command reply, length:%zu", length);
        return;
    }
    parseC(m_text.c_str(), m_text.size(), userdata);
}

// Sealed and plain replies both arrive here as clear text, after their own checks.
void TradeDataEngine::parseC(const char* text, size_t length, void* userdata)
{
    // Texts carry accounts and passwords: only the function number and length are logged.
    QEL_TRACE("WT_reply function:%d length:%zu", tradeFunctionNumber(std::string_view(text, length)), length);
    ExplanFixString(text, length, userdata);
}

