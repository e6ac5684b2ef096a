#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for the web view's real loading: each
// path answers with a scripted status, headers and body, or never answers at all. Every
// connection gets one answer and is closed.
class HttpServer {
public:
    struct Page {
        int status { 200 };
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool silent { false };  // read the request, never answer
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const { return m_port; }
    std::string url(const std::string& path) const;

    void page(const std::string& path, const std::string& html, const std::string& type = "text/html; charset=utf-8");
    void redirect(const std::string& path, const std::string& location, int status = 302);
    void silent(const std::string& path);
    void set(const std::string& path, Page page);

    // The request targets in arrival order ("GET /a").
    std::vector<std::string> requests() const;

private:
    void run();
    void serve(int fd);

    int m_listen { -1 };
    int m_wake[2] { -1, -1 };
    uint16_t m_port { 0 };
    mutable std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<std::string> m_requests;
    std::vector<int> m_held;  // connections of silent pages, closed at the end
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace webtest
