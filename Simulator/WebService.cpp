/*
 * Carries one browser connection from its first byte to its one HTTP answer. onConnect starts a
 * timer, and onReceive gathers bytes until headEnd finds a blank line or a size limit is passed.
 * It then gives the head to respond, sends the string that comes back and closes the connection
 * once that is flushed. respond checks sizes first, then the request line's three parts, then the
 * path, and the first check that fails picks the status. WebPages is asked only after those checks
 * have passed.
 */
#include "Simulator/WebService.h"

#include "Foundation/UrlEscape.h"
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/SimLog.h"

#include <memory>

namespace sim {

namespace {

// Belongs to the connection as its context. The timer's callback keeps a raw pointer to this
// object, so the destructor cancels a timer still waiting; 0 means none is.
struct Pending : Connection::Context {
    EventLoop* loop { nullptr };
    EventLoop::TimerId timer { 0 };
    ~Pending() override
    {
        if (timer)
            loop->cancel(timer);
    }
};

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

std::string answer(int status, std::string_view contentType, std::string_view body, bool allowGet = false)
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    out += "Server: qel-sim\r\nContent-Type: ";
    out += contentType;
    // The length counts bytes in the page's own charset, not characters, so the body must already
    // be encoded here.
    out += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (allowGet)
        out += "Allow: GET\r\n";
    out += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

std::string failure(int status)
{
    // The 405 answer also carries an Allow header, which HTTP requires with that status.
    const std::string body = "<html><head><title>" + std::to_string(status) + "</title></head><body><p>"
        + std::to_string(status) + " " + reason(status) + "</p></body></html>\n";
    return answer(status, "text/html; charset=utf-8", body, status == 405);
}

// Percent escapes undone; false for a broken escape or a decoded NUL.
bool decodePath(std::string_view raw, std::string& out)
{
    // Decoding comes before climbs looks at the path, so "/a/%2e%2e/b" is judged as "/a/../b".
    std::optional<std::string> decoded = fnd::percentDecode(raw);
    if (!decoded || decoded->find('\0') != std::string::npos)
        return false;
    out = std::move(*decoded);
    return true;
}

// A "." or ".." segment, also behind a backslash: never a page.
bool climbs(std::string_view path)
{
    size_t start = 0;
    // The "<=" lets an empty last segment be looked at too. For "/a/.." the segments are "", "a"
    // and ".."; after a last segment start is size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..")
            return true;
        start = end + 1;
    }
    return false;
}

bool hostCharacter(char c)
{
    // Colon and brackets allow a port and an IPv6 address. Quotes, slashes and angle brackets stay
    // out, as the host goes into a link on a page.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
        || c == ':' || c == '[' || c == ']';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Setting bit 0x20 folds ASCII upper case to lower. It is exact for a word of letters such as
    // "host", the one use here.
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// The Host header when it is a plain host and port, else loopback.
std::string hostOf(std::string_view headers)
{
    // The first Host line decides, even when its value is refused and loopback is returned. The
    // name must touch its colon: "Host :" does not match.
    while (!headers.empty()) {
        const size_t end = headers.find('\n');
        std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !sameWord(line.substr(0, colon), "host"))
            continue;
        const std::string_view value = trim(line.substr(colon + 1));
        bool plain = !value.empty() && value.size() <= 255;
        for (char c : value)
            plain = plain && hostCharacter(c);
        return plain ? std::string(value) : std::string("127.0.0.1");
    }
    return "127.0.0.1";
}

// Where the head ends (past its blank line), or npos while it is incomplete.
size_t headEnd(std::string_view input)
{
    // Lines may end in "\n" or "\r\n". In "A\r\n\r\n" the first newline is at 2, "\r\n" follows at
    // 3, and the result is 5, just past the blank line.
    size_t at = 0;
    while ((at = input.find('\n', at)) != std::string_view::npos) {
        ++at;
        if (at < input.size() && input[at] == '\n')
            return at + 1;
        if (at + 1 < input.size() && input[at] == '\r' && input[at + 1] == '\n')
            return at + 2;
    }
    return std::string_view::npos;
}

} // namespace

WebService::WebService(EventLoop& loop, const MarketData& market) : m_loop(loop), m_pages(market)
{
}

void WebService::onConnect(Connection& connection)
{
    simLog("qel-sim: web connection from %s", connection.peer().c_str());
    auto pending = std::make_unique<Pending>();
    pending->loop = &m_loop;
    std::weak_ptr<Connection> weak = connection.weak();
    Pending* raw = pending.get();
    // The callback touches raw only after the lock succeeds, since the living connection owns the
    // Pending. Zeroing the id first keeps the destructor from cancelling a timer that has already
    // fired.
    pending->timer = m_loop.after(kRequestSeconds, [weak, raw] {
        if (auto c = weak.lock()) {
            raw->timer = 0;
            simLog("qel-sim: web %s: no request in time, closing", c->peer().c_str());
            c->close();
        }
    });
    connection.setContext(std::move(pending));
}

size_t WebService::onReceive(Connection& connection, std::span<const uint8_t> input)
{
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    size_t end = headEnd(text);
    if (end == std::string_view::npos) {
        const size_t lineEnd = text.find('\n');
        // Exactly 2048 bytes without a newline still wait; one more ends the waiting.
        const bool lineTooLong = lineEnd == std::string_view::npos ? text.size() > kMaxRequestLine : lineEnd > kMaxRequestLine;
        if (!lineTooLong && text.size() <= kMaxHead)
            return 0;  // wait for the rest of the head
        // An oversized request is passed on incomplete, so that respond refuses it with 414 or
        // 431.
        end = text.size();
    }
    // The one byte beyond kMaxHead lets respond see that the head is too long: 9000 bytes are cut
    // to 8193 and answered with 431.
    const std::string reply = respond(text.substr(0, std::min(end, kMaxHead + 1)));
    // The request line as the log shows it: short, and nothing that could fake another line.
    std::string line(text.substr(0, std::min({ text.find('\r'), text.find('\n'), size_t(200) })));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F)
            c = '?';
    // The reply starts with "HTTP/1.1 ", nine characters, so this prints its three status digits.
    simLog("qel-sim: web %s: %s -> %.3s", connection.peer().c_str(), line.c_str(), reply.c_str() + 9);
    connection.send(reply.data(), reply.size());
    connection.closeWhenFlushed();
    // Everything is consumed, including bytes after the head, so a second request on the
    // connection gets no answer.
    return input.size();
}

void WebService::onClose(Connection& connection)
{
    simLog("qel-sim: web connection from %s closed", connection.peer().c_str());
}

std::string WebService::respond(std::string_view head) const
{
    size_t lineEnd = head.find('\n');
    if (lineEnd == std::string_view::npos)
        lineEnd = head.size();
    if (lineEnd > kMaxRequestLine)
        return failure(414);
    if (head.size() > kMaxHead)
        return failure(431);
    std::string_view line = head.substr(0, lineEnd);
    if (line.ends_with('\r'))
        line.remove_suffix(1);

    // method SP target SP version, exactly.
    const size_t first = line.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which makes the target the two characters
    // from 4. A third space anywhere gives 400.
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return failure(400);
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    // "HTTP/2.0" gives 505, while a word that is not HTTP at all gives 400.
    if (!version.starts_with("HTTP/1."))
        return version.starts_with("HTTP/") ? failure(505) : failure(400);
    if (version != "HTTP/1.0" && version != "HTTP/1.1")
        return failure(505);
    if (method.empty())
        return failure(400);
    // A lower-case "get" ends here with 400; a well-formed "POST" goes on to 405.
    for (char c : method)
        if (c < 'A' || c > 'Z')
            return failure(400);
    if (method != "GET")
        return failure(405);
    if (target.empty() || target.front() != '/')
        return failure(400);
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '#')
            return failure(400);

    // The split comes before decoding, so an escaped question mark stays in the path: "/a%3Fb?c=1"
    // gives path "/a?b" and query "c=1".
    const size_t mark = target.find('?');
    const std::string_view rawPath = target.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    std::string path;
    if (!decodePath(rawPath, path))
        return failure(400);
    if (climbs(path))
        return failure(404);
    const std::optional<WebPages::Page> page = m_pages.page(path, query, hostOf(head.substr(lineEnd)));
    if (!page)
        return failure(404);
    return answer(200, page->contentType, page->body);
}

} // namespace sim
