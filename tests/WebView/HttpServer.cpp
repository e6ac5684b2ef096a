/*
 * Answers HTTP requests on a loopback port from one worker thread. The constructor opens the
 * listening socket and a wake pipe and then starts the thread. There run waits on both descriptors
 * and passes one accepted connection at a time to serve, which reads the request, logs it, looks
 * its target up and replies. The page table and the request log are shared with the test's thread
 * under m_mutex. Destruction stops and joins the thread before a descriptor is closed.
 */
#include "HttpServer.h"

#include "tests/Support/Loopback.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace webtest {

namespace {

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    default: return "Status";
    }
}

void writeAll(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a client that has hung up, such as a cancelled load, into
        // an error; SIGPIPE would end the test process.
        ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        at += size_t(n);
    }
}

} // namespace

HttpServer::HttpServer()
{
    m_listen = testing_support::listenLoopback(m_port, 16);
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
    // Started last, because run reads m_listen and m_wake without a lock.
    m_thread = std::thread([this] { run(); });
}

HttpServer::~HttpServer()
{
    // The flag is set before the byte is written, so a poll woken by it finds m_stop true. The
    // join comes before the loop below because the worker alone fills m_held, without a lock.
    m_stop = true;
    (void)!::write(m_wake[1], "x", 1);
    m_thread.join();
    for (int fd : m_held)
        ::close(fd);
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string HttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpServer::page(const std::string& path, const std::string& html, const std::string& type)
{
    set(path, Page { 200, { { "Content-Type", type } }, html, false });
}

void HttpServer::redirect(const std::string& path, const std::string& location, int status)
{
    set(path, Page { status, { { "Location", location } }, {}, false });
}

void HttpServer::silent(const std::string& path)
{
    set(path, Page { 200, {}, {}, true });
}

void HttpServer::set(const std::string& path, Page page)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = std::move(page);
}

std::vector<std::string> HttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void HttpServer::run()
{
    while (!m_stop) {
        pollfd fds[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        // The one-second limit brings the loop back to m_stop even if there is no pipe, since poll
        // ignores a descriptor of -1.
        if (::poll(fds, 2, 1000) <= 0 || m_stop)
            continue;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                serve(fd);
        }
    }
}

void HttpServer::serve(int fd)
{
    std::string request;
    char buffer[4096];
    // Reading ends at the blank line after the headers, at 64 KiB, or after two seconds without
    // data; whatever has come by then is parsed.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 2000) <= 0)
            break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
    }
    const size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const size_t space = line.find(' ');
    const size_t space2 = line.find(' ', space + 1);
    const std::string method = line.substr(0, space);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from 4, "/a".
    // Without a second space the length is huge and substr takes the rest.
    const std::string target = space == std::string::npos ? "" : line.substr(space + 1, space2 - space - 1);
    Page page { 404, { { "Content-Type", "text/html" } }, "<html><body>not found</body></html>", false };
    {
        // The page is copied out under the lock, so sending holds up no test that calls set or
        // requests. Unknown and silent targets are logged too.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(method + " " + target);
        if (auto it = m_pages.find(target); it != m_pages.end())
            page = it->second;
    }
    if (page.silent) {
        // Keeping the descriptor open leaves the client connected and waiting; closing it would
        // end the load with an error at once.
        m_held.push_back(fd);
        return;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(page.status) + " " + reason(page.status) + "\r\n";
    for (const auto& [name, value] : page.headers)
        answer += name + ": " + value + "\r\n";
    answer += "Content-Length: " + std::to_string(page.body.size()) + "\r\nConnection: close\r\n\r\n";
    answer += page.body;
    writeAll(fd, answer);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

} // namespace webtest
