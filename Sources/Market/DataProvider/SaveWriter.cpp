/*
 * Queues file writes and makes them on up to four threads, one write per file at a time. write
 * puts a job in the shared State under its mutex and starts a lane when the idle ones are too few;
 * work takes a job, writes with the mutex released, records the outcome in ended and posts a
 * delivery to the main loop. deliverFrom then empties ended and calls the callback. The posted
 * delivery and the global list hold the State weakly, so neither keeps it alive. m_lanes and
 * m_noThread have no lock, so write must not be called from two threads at once.
 */
#include "Market/DataProvider/SaveWriter.h"

#include "Core/RunLoop.h"
#include "Core/ThreadFailure.h"
#include "Core/ThreadStart.h"
#include "Foundation/Files.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

struct SaveWriter::State {
    struct Job {
        std::string path;
        Make make;
        unsigned long ticket { 0 };
    };
    // While writing is true, path and since describe the current write and do not change; when it
    // is false, since is stale and must not be read.
    struct Lane {
        bool writing { false };
        std::string path;
        Clock::time_point since;
    };
    std::function<void(const Done&)> done;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    std::vector<Lane> lanes;
    std::vector<Done> ended;
    // The first ticket handed out is 1, so a Done with ticket 0 came from a direct writeNow.
    unsigned long tickets { 0 };
    bool stopping { false };

    // Call with the mutex held, as for the three helpers below. This test is what keeps two lanes
    // off the same file.
    bool writingPath(const std::string& path) const
    {
        return std::any_of(lanes.begin(), lanes.end(), [&path](const Lane& l) { return l.writing && l.path == path; });
    }
    // The first queued write no lane is writing the file of.
    std::deque<Job>::iterator nextJob()
    {
        return std::find_if(queue.begin(), queue.end(), [this](const Job& j) { return !writingPath(j.path); });
    }
    size_t idleLanes() const
    {
        return size_t(std::count_if(lanes.begin(), lanes.end(), [](const Lane& l) { return !l.writing; }));
    }
    // A job behind a write of its own file is left out, because another lane could not take it
    // either.
    size_t waitingForALane() const
    {
        return size_t(std::count_if(queue.begin(), queue.end(), [this](const Job& j) { return !writingPath(j.path); }));
    }
};

namespace {

// Every writer's state, for the end's watch to name what waits (any thread).
std::mutex& writersMutex()
{
    // Allocated and never freed, so a thread still running while static objects are destroyed can
    // lock it.
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::vector<std::weak_ptr<SaveWriter::State>>& writers()
{
    static auto* list = new std::vector<std::weak_ptr<SaveWriter::State>>();
    return *list;
}

} // namespace

SaveWriter::SaveWriter(std::function<void(const Done&)> done) : m_state(std::make_shared<State>())
{
    m_state->done = std::move(done);
    // Lanes added later leave the running ones where they are.
    m_state->lanes.reserve(kMostLanes);
    std::lock_guard lock(writersMutex());
    auto& list = writers();
    // Entries of destroyed writers are dropped here, so the list does not grow with each writer
    // made.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    list.push_back(m_state);
}

SaveWriter::~SaveWriter()
{
    {
        // Set under the mutex, so a lane between testing its condition and going to sleep cannot
        // miss the notice.
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    // Whatever is queued is written first: the engine's last save is among it.
    for (std::thread& lane : m_lanes)
        if (lane.joinable())
            lane.join();
}

// Three results are possible. No value: nothing is written, and error is the maker's or EIO. A
// failed write: error is the system's. A value made with error 5, say: the file is written, yet
// written stays false, error is 5 and value stays empty.
SaveWriter::Done SaveWriter::writeNow(const std::string& path, const Make& make)
{
    Done done;
    done.path = path;
    int error = 0;
    const fnd::plist::Value value = make(error);
    if (value.type() == fnd::plist::Value::Type::None) {
        done.error = error ? error : EIO;
        return done;
    }
    const bool wrote = fnd::plist::writeFile(path, value);
    done.error = wrote ? error : fnd::lastWriteError();
    done.written = wrote && !error;
    if (done.written)
        done.value = value;
    return done;
}

// The slot is added before the thread starts, because work looks up its slot by index at once.
bool SaveWriter::startLane()
{
    State& s = *m_state;
    size_t index = 0;
    {
        std::lock_guard lock(s.mutex);
        index = s.lanes.size();
        s.lanes.emplace_back();
    }
    std::string why;
    std::thread lane = base::startThread([this, index] { work(index); }, "qel-save", why);
    if (lane.joinable()) {
        m_lanes.push_back(std::move(lane));
        return true;
    }
    {
        std::lock_guard lock(s.mutex);
        // The slot just added is still the last one. Left in place it would count as an idle lane
        // with no thread behind it, and write would not start a real one.
        s.lanes.pop_back();
    }
    // With another lane running, a failed start only means less is written side by side.
    if (m_lanes.empty()) {
        // The saves go on where they were made, as before there was a writer.
        m_noThread = true;
        std::fprintf(stderr, "qel: saves are made on the main thread: %s\n", why.c_str());
    }
    return false;
}

unsigned long SaveWriter::write(const std::string& path, Make make)
{
    State& s = *m_state;
    if (m_lanes.empty() && !m_noThread)
        startLane();
    unsigned long ticket = 0;
    bool wantLane = false;
    {
        std::lock_guard lock(s.mutex);
        ticket = ++s.tickets;
        if (!m_noThread) {
            // A file has at most one queued job. With ticket 1 under way and ticket 2 queued, a
            // third write replaces the job's content and makes its ticket 3, in the same place in
            // the queue; ticket 2 then never gets an outcome.
            auto queued = std::find_if(s.queue.begin(), s.queue.end(), [&path](const State::Job& j) { return j.path == path; });
            if (queued != s.queue.end()) {
                queued->make = std::move(make);
                queued->ticket = ticket;
            } else {
                s.queue.push_back({ path, std::move(make), ticket });
            }
            // With one lane busy on file A, a job for B gives 1 waiting against 0 idle, so a lane
            // is added; a second job for A gives 0 waiting and adds none.
            wantLane = s.waitingForALane() > s.idleLanes() && s.lanes.size() < size_t(kMostLanes);
            // Room for every outcome to come: a lane records its own without asking for memory.
            s.ended.reserve(s.ended.size() + s.queue.size() + kMostLanes);
        }
    }
    // The outcome is only recorded here, so the callback does not run inside write but at the next
    // delivery.
    if (m_noThread) {
        Done done = writeNow(path, make);
        done.ticket = ticket;
        std::lock_guard lock(s.mutex);
        s.ended.push_back(std::move(done));
        return ticket;
    }
    // Called after the lock is released, since startLane takes the same mutex.
    if (wantLane)
        startLane();
    // Idle lanes and the waits in settle and finishAll share this condition, so waking just one
    // could wake the wrong one.
    s.changed.notify_all();
    return ticket;
}

void SaveWriter::work(size_t index)
{
    State& s = *m_state;
    const std::weak_ptr<State> state = m_state;
    State::Lane* lane = nullptr;
    {
        std::lock_guard lock(s.mutex);
        lane = &s.lanes[index];
    }
    // A write is taken, and its outcome recorded, without asking for memory: one the system
    // cannot give fails that write alone (handed over, the program ends with it), and the lane
    // goes on with the end's saves.
    for (;;) {
        Make make;
        unsigned long ticket = 0;
        {
            std::unique_lock lock(s.mutex);
            // A stopping lane leaves only when the queue is empty. If what is left belongs to a
            // file another lane is writing, it sleeps until that write ends.
            s.changed.wait(lock, [&s] { return (s.stopping && s.queue.empty()) || s.nextJob() != s.queue.end(); });
            auto next = s.nextJob();
            if (next == s.queue.end())
                return;
            lane->path = std::move(next->path);
            make = std::move(next->make);
            ticket = next->ticket;
            s.queue.erase(next);
            lane->writing = true;
            lane->since = Clock::now();
        }
        Done done;
        // The path is read here without the mutex, which holds because other threads only read it
        // while writing is true.
        if (!base::guardWork([&] { done = writeNow(lane->path, make); })) {
            done.written = false;
            done.error = ENOMEM;
        }
        done.ticket = ticket;
        {
            std::lock_guard lock(s.mutex);
            // Cleared under the same lock that records the outcome, so a waiter that sees no write
            // under way also finds its outcome in ended.
            lane->writing = false;
            done.path = std::move(lane->path);
            lane->path.clear();
            s.ended.push_back(std::move(done));
        }
        s.changed.notify_all();
        // If the post fails, the outcome stays in ended until a later delivery takes it.
        base::guardWork([&state] {
            base::RunLoop::main().post([state] {
                if (auto held = state.lock())
                    SaveWriter::deliverFrom(*held);
            });
        });
    }
}

bool SaveWriter::settle(std::chrono::milliseconds brief, Clock::time_point since)
{
    State& s = *m_state;
    bool over = false;
    {
        std::unique_lock lock(s.mutex);
        const auto start = Clock::now();
        for (;;) {
            const auto now = Clock::now();
            // A write the disk already holds (under way for brief) is not waited for again, nor
            // a save queued behind one of the same file; the change that began at `since` waits
            // brief in all for the rest, whatever it wrote.
            const auto held = [&](const std::string& path) {
                return std::any_of(s.lanes.begin(), s.lanes.end(), [&](const State::Lane& l) {
                    return l.writing && l.path == path && now - l.since >= brief;
                });
            };
            bool writing = false;
            bool waitable = false;
            for (const State::Lane& lane : s.lanes) {
                writing = writing || lane.writing;
                waitable = waitable || (lane.writing && now - lane.since < brief);
            }
            waitable = waitable || std::any_of(s.queue.begin(), s.queue.end(), [&](const State::Job& j) { return !held(j.path); });
            over = s.queue.empty() && !writing;
            if (over || !waitable)
                break;
            // With brief 200 ms and since at 0, a write begun at -150 makes the first deadline 50,
            // and one begun at 50 leaves it at 200. Each wake recomputes everything, so a spurious
            // one does no harm.
            Clock::time_point due = since + brief;
            for (const State::Lane& lane : s.lanes)
                if (lane.writing && now - lane.since < brief)
                    due = std::min(due, std::max(lane.since + brief, start));
            if (now >= due)
                break;
            s.changed.wait_until(lock, due);
        }
    }
    // Runs after the lock is released, because deliverFrom takes it again.
    deliver();
    return over;
}

void SaveWriter::finishAll()
{
    State& s = *m_state;
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&s] {
            return s.queue.empty() && std::none_of(s.lanes.begin(), s.lanes.end(), [](const State::Lane& l) { return l.writing; });
        });
    }
    deliver();
}

// Writes already under way are left alone. The tickets returned here get no outcome.
std::vector<std::pair<std::string, unsigned long>> SaveWriter::takeQueued()
{
    State& s = *m_state;
    std::vector<std::pair<std::string, unsigned long>> taken;
    std::lock_guard lock(s.mutex);
    for (const State::Job& job : s.queue)
        taken.emplace_back(job.path, job.ticket);
    s.queue.clear();
    return taken;
}

namespace {

// Lock order is the list's mutex, then a state's; taking them the other way round elsewhere could
// deadlock. s is declared before stateLock, so the mutex outlives its lock even if this was the
// last owner.
template <typename Each>
std::vector<std::string> everyWriters(Each each)
{
    std::vector<std::string> paths;
    std::lock_guard lock(writersMutex());
    for (const std::weak_ptr<SaveWriter::State>& writer : writers()) {
        const std::shared_ptr<SaveWriter::State> s = writer.lock();
        if (!s)
            continue;
        std::lock_guard stateLock(s->mutex);
        each(*s, paths);
    }
    return paths;
}

} // namespace

// A path can be in this list and in writingPaths at once, when new content waits behind a write of
// the same file.
std::vector<std::string> SaveWriter::waitingPaths()
{
    return everyWriters([](const State& s, std::vector<std::string>& paths) {
        for (const State::Job& job : s.queue)
            paths.push_back(job.path);
    });
}

std::vector<std::string> SaveWriter::writingPaths()
{
    return everyWriters([](const State& s, std::vector<std::string>& paths) {
        for (const State::Lane& lane : s.lanes)
            if (lane.writing)
                paths.push_back(lane.path);
    });
}

void SaveWriter::deliver()
{
    deliverFrom(*m_state);
}

void SaveWriter::deliverFrom(State& s)
{
    std::vector<Done> ended;
    {
        std::lock_guard lock(s.mutex);
        // Their room stays with the lanes.
        ended.assign(std::make_move_iterator(s.ended.begin()), std::make_move_iterator(s.ended.end()));
        s.ended.clear();
    }
    // The callback runs without the mutex, so it may call write again.
    for (const Done& done : ended)
        if (s.done)
            s.done(done);
}
