#pragma once

#include "Foundation/PropertyList.h"
#include "Socket/Socket.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace proxy_test {

// What the socket thread handed to its callback: received bytes and notify codes.
struct NetRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> codes;

    static NetRecorder& instance()
    {
        static NetRecorder recorder;
        return recorder;
    }
    static void callback(const uint8_t* data, uint32_t length)
    {
        NetRecorder& r = instance();
        std::lock_guard lock(r.mutex);
        if (data)
            r.bytes.insert(r.bytes.end(), data, data + length);
        else
            r.codes.push_back(length);
        r.changed.notify_all();
    }

    void reset()
    {
        std::lock_guard lock(mutex);
        bytes.clear();
        codes.clear();
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 5)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds), done);
    }
    bool waitCode(uint32_t code, double seconds = 5)
    {
        return waitFor([&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); }, seconds);
    }
    std::vector<uint32_t> codesSeen()
    {
        std::lock_guard lock(mutex);
        return codes;
    }
    std::vector<uint8_t> bytesSeen()
    {
        std::lock_guard lock(mutex);
        return bytes;
    }
};

inline bool waitThreadEnd(double seconds = 5)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (getThreadStatus() != 0 || getServerPort() != 0) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The system's proxy dictionary, written out key by key.
inline fnd::plist::Value httpProxy(const std::string& host, int port, bool authenticated = false,
                                   const std::string& user = "", const std::string& password = "")
{
    fnd::plist::Value d = fnd::plist::Value::makeDictionary();
    d.set("HTTPEnable", 1);
    d.set("HTTPProxy", host);
    d.set("HTTPPort", port);
    d.set("HTTPProxyAuthenticated", authenticated);
    if (authenticated) {
        d.set("HTTPProxyUsername", user);
        d.set("HTTPProxyPassword", password);
    }
    return d;
}

} // namespace proxy_test
