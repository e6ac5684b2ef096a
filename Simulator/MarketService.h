#pragma once

#include "Simulator/Service.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace fnd {
class ByteReader;
}

namespace sim {

class MarketData;

// The market server's side of the market wire. A client writes packets of a 7-byte header (tag,
// data type, two attribute bytes, payload length) and payload, a whole group pack in one write,
// maybe behind a session packet (datatype::kSession). Each request goes to the handler of its
// data type; a type without a handler is logged and left unanswered.
class MarketService final : public Service {
public:
    static constexpr size_t kHeaderSize = 7;
    // The client reads an answer's payload length as a signed 16-bit number.
    static constexpr size_t kMaxAnswerPayload = 32767;

    struct Request {
        uint8_t tag { 0 };        // request id in bits 0-5, tag kind in bits 6-7
        uint16_t datatype { 0 };
        static constexpr uint8_t kAcceptsCompressed = 2; // the attribute of a client that takes compressed answers
        uint8_t attribute { 0 };
        std::span<const uint8_t> payload;
        uint64_t sessionId { 0 }; // of the last session packet on this connection, 0 for none
    };
    using Handler = std::function<void(Connection&, const Request&)>;

    explicit MarketService(const char* name = "market") : m_name(name) {}

    const char* name() const override { return m_name; }
    void handle(uint16_t datatype, Handler handler);
    // The handler of a type (empty when none), for one that stands in front of it.
    Handler handlerOf(uint16_t datatype) const;

    // An answer packet carrying the request's tag byte back; empty (and logged) when the payload
    // is longer than the client can read.
    static std::vector<uint8_t> frameAnswer(uint8_t tag, uint16_t datatype, std::span<const uint8_t> payload,
                                            bool compressed = false);
    static void answer(Connection& connection, const Request& request, std::span<const uint8_t> payload,
                       bool compressed = false);

    uint64_t requestCount() const { return m_requests; }

    // The answers to `count` requests of `datatype` (those `which` picks, when given) after the
    // first `skip` of them are lost: never asked of the handler, logged, the connection left open.
    void loseAnswers(uint16_t datatype, int count, int skip = 0, std::function<bool(const Request&)> which = {});

    void onConnect(Connection& connection) override;
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override;
    void onClose(Connection& connection) override;

private:
    bool loseAnswer(const Request& request);

    struct LostAnswers {
        uint16_t datatype { 0 };
        int count { 0 };
        int skip { 0 };
        std::function<bool(const Request&)> which;
    };
    const char* m_name;
    std::map<uint16_t, Handler> m_handlers;
    uint64_t m_requests { 0 };
    LostAnswers m_lost;
};

// Handles `type`, whose requests start with a security code: an unknown code is logged and
// answered empty; a known one goes to `answerFor` with the reader past the code.
void serveBySecurity(
    MarketService& service, const MarketData& market, uint16_t type,
    std::function<void(Connection&, const MarketService::Request&, fnd::ByteReader&, size_t index)> answerFor);

} // namespace sim
