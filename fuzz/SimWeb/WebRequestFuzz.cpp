#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/WebService.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// qel-sim's web service fed whatever a browser or a stranger might send: request heads cut
// anywhere, over-long lines, odd escapes, query texts for the signed page. Every head gets one
// well-formed answer, and input is consumed in bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const sim::MarketData market(1);
    sim::setSimLogQuiet(true);
    sim::EventLoop loop;
    sim::WebService service(loop, market);
    service.pages().setSigningValue(std::string("fuzz-signing"));

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string reply = service.respond(text);
    if (!reply.starts_with("HTTP/1.1 ") || reply.find("\r\n\r\n") == std::string::npos)
        __builtin_trap();

    // The same bytes arriving in pieces of the first byte's size.
    sim::Connection connection(loop, service, -1, 1, "fuzz");
    service.onConnect(connection);
    const size_t piece = size ? size_t(data[0]) + 1 : 1;
    size_t arrived = 0, consumed = 0;
    while (arrived < size && connection.isOpen()) {
        arrived = std::min(size, arrived + piece);
        std::span<const uint8_t> input(data + consumed, arrived - consumed);
        const size_t used = service.onReceive(connection, input);
        if (used > input.size())
            __builtin_trap();
        consumed += used;
    }
    return 0;
}
