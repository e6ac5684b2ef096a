/*
 * Captures the system log's lines in memory so that they can be counted or fetched by substring.
 * The constructor empties the store and registers the static keep as the sink, and the destructor
 * unregisters it. Store and mutex are static, so instances share them, and constructing a second
 * one discards what the first had gathered.
 */
#pragma once

#include "Core/Log.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

// The system log's lines (from any thread) kept while it lives.
class KeptLog {
public:
    KeptLog()
    {
        std::lock_guard lock(guard());
        lines().clear();
        // Registered after the clear and still under the lock: a line logged at once from another
        // thread waits in keep and lands in the emptied store.
        base::log::setSystemSink(&keep);
    }
    ~KeptLog() { base::log::setSystemSink(nullptr); }
    KeptLog(const KeptLog&) = delete;
    KeptLog& operator=(const KeptLog&) = delete;

    // The lines that contain the text.
    int count(const std::string& text) const
    {
        std::lock_guard lock(guard());
        return int(std::count_if(lines().begin(), lines().end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    // The lines that contain the text, oldest first.
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::lock_guard lock(guard());
        std::vector<std::string> out;
        std::copy_if(lines().begin(), lines().end(), std::back_inserter(out),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
        return out;
    }
    void clear()
    {
        std::lock_guard lock(guard());
        lines().clear();
    }

private:
    static void keep(const char* line)
    {
        std::lock_guard lock(guard());
        // Copies the text, so the store doesn't depend on the caller's buffer.
        lines().emplace_back(line);
    }
    static std::mutex& guard()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> kept;
        return kept;
    }
};
