#pragma once

#include "Foundation/PropertyList.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Writes the saved files on threads of their own (lanes), so that a disk that stops answering (a
// hung network folder) never holds the main thread: it goes back to its loop, and the window's
// close is still taken. The writes of one file are made one after another; a file no lane is
// writing takes an idle lane, or a new one up to kMostLanes, so one file the disk holds keeps no
// other from being saved. A change waits for its writes briefly (settle), so its files are on
// disk when the change's event is over. Outcomes reach the main thread in the order the writes
// ended; nothing else crosses.
class SaveWriter {
public:
    static constexpr int kMostLanes = 4;
    // What a save writes, made on the writer's thread just before the write (a secret is sealed
    // there, its key made then). A value of no type writes nothing; error says why. A value with
    // an error is written, but the file is not whole yet (a secret kept as the file held it):
    // the save counts as failed and is tried again.
    using Make = std::function<fnd::plist::Value(int& error)>;
    struct Done {
        std::string path;
        unsigned long ticket { 0 };
        bool written { false };
        int error { 0 };
        // What the file holds now, when written (a secret as sealed).
        fnd::plist::Value value;
    };
    using Clock = std::chrono::steady_clock;

    // done runs on the main thread, once for every write that ended.
    explicit SaveWriter(std::function<void(const Done&)> done);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queued behind the write of path under way; a queued write of path not yet begun takes
    // this content instead. Its ticket. Without a thread, written here and now.
    unsigned long write(const std::string& path, Make make);
    // Main thread: waits for every write queued so far until `since` + brief, and not for a write
    // that has been under way for brief already (the disk holds it); then hands over what ended.
    // True when none is left.
    bool settle(std::chrono::milliseconds brief, Clock::time_point since = Clock::now());
    // Main thread: waits for every write however long it takes (the end, which its watch
    // bounds), then hands over what ended.
    void finishAll();
    // The queued writes not yet begun, taken back: their paths and tickets. The end queues each
    // again, built from what it holds then, as a save of its own.
    std::vector<std::pair<std::string, unsigned long>> takeQueued();
    // Main thread: outcomes that came in, handed to done.
    void deliver();

    // Any thread: the files of every writer whose newest content waits for a write not yet begun,
    // and those a lane is writing.
    static std::vector<std::string> waitingPaths();
    static std::vector<std::string> writingPaths();

    // One write made on the calling thread.
    static Done writeNow(const std::string& path, const Make& make);

    // Inside the writer (the lanes' queue and what each writes).
    struct State;

private:
    void work(size_t index);
    bool startLane();
    static void deliverFrom(State& s);
    std::shared_ptr<State> m_state;
    std::vector<std::thread> m_lanes;
    bool m_noThread { false };
};
