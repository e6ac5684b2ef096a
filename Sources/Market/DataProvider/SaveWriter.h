#pragma once

#include "Foundation/PropertyList.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Writes the saved files on a thread of its own, one at a time, so that a disk that stops
// answering (a hung network folder) never holds the main thread: it goes back to its loop, and
// the window's close is still taken. A write that ends soon is waited for (settle), so a change's
// file is on disk when the change's event is over. Outcomes reach the main thread in the order
// the writes ended; nothing else crosses.
class SaveWriter {
public:
    // What a save writes, made on the writer's thread just before the write (a secret is sealed
    // there, its key made then). A value of no type writes nothing; error says why.
    using Make = std::function<fnd::plist::Value(int& error)>;
    struct Done {
        std::string path;
        unsigned long ticket { 0 };
        bool written { false };
        int error { 0 };
    };

    // done runs on the main thread, once for every write that ended.
    explicit SaveWriter(std::function<void(const Done&)> done);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queued behind the write of path under way; a queued write of path not yet begun takes
    // this content instead. Its ticket. Without a thread, written here and now.
    unsigned long write(const std::string& path, Make make);
    // Main thread: waits for every write queued so far, but not while a write has been under
    // way for `brief` (the disk holds it); then hands over what ended. True when none is left.
    bool settle(std::chrono::milliseconds brief);
    // Main thread: waits for every write however long it takes (the end, which its watch
    // bounds), then hands over what ended.
    void finishAll();
    // The queued writes not yet begun, taken back (the end makes them itself, so that a write
    // the disk holds keeps none of them back): their paths and tickets.
    std::vector<std::pair<std::string, unsigned long>> takeQueued();
    // A write of path is under way or queued.
    bool busyWith(const std::string& path) const;
    // Main thread: outcomes that came in, handed to done.
    void deliver();

    // One write made on the calling thread.
    static Done writeNow(const std::string& path, const Make& make);

private:
    struct State;
    void work();
    static void deliverFrom(State& s);
    std::shared_ptr<State> m_state;
    std::thread m_thread;
    bool m_noThread { false };
};
