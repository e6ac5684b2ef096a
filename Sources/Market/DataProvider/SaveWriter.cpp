#include "Market/DataProvider/SaveWriter.h"

#include "Core/RunLoop.h"
#include "Core/ThreadStart.h"
#include "Foundation/Files.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

struct SaveWriter::State {
    struct Job {
        std::string path;
        Make make;
        unsigned long ticket { 0 };
    };
    std::function<void(const Done&)> done;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    std::string writingPath;
    bool writing { false };
    // The write under way began, or the last one ended.
    std::chrono::steady_clock::time_point writingSince;
    std::vector<Done> ended;
    unsigned long tickets { 0 };
    bool stopping { false };
};

SaveWriter::SaveWriter(std::function<void(const Done&)> done) : m_state(std::make_shared<State>())
{
    m_state->done = std::move(done);
}

SaveWriter::~SaveWriter()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    // Whatever is queued is written first: the engine's last save is among it.
    if (m_thread.joinable())
        m_thread.join();
}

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
    done.written = fnd::plist::writeFile(path, value);
    done.error = done.written ? 0 : fnd::lastWriteError();
    return done;
}

unsigned long SaveWriter::write(const std::string& path, Make make)
{
    State& s = *m_state;
    if (!m_thread.joinable() && !m_noThread) {
        std::string why;
        m_thread = base::startThread([this] { work(); }, why);
        if (!m_thread.joinable()) {
            // The saves go on where they were made, as before there was a writer.
            m_noThread = true;
            std::fprintf(stderr, "qel: saves are made on the main thread: %s\n", why.c_str());
        }
    }
    unsigned long ticket = 0;
    {
        std::lock_guard lock(s.mutex);
        ticket = ++s.tickets;
        if (!m_noThread) {
            auto queued = std::find_if(s.queue.begin(), s.queue.end(), [&path](const State::Job& j) { return j.path == path; });
            if (queued != s.queue.end()) {
                queued->make = std::move(make);
                queued->ticket = ticket;
            } else {
                s.queue.push_back({ path, std::move(make), ticket });
            }
        }
    }
    if (m_noThread) {
        Done done = writeNow(path, make);
        done.ticket = ticket;
        std::lock_guard lock(s.mutex);
        s.ended.push_back(std::move(done));
        return ticket;
    }
    s.changed.notify_all();
    return ticket;
}

void SaveWriter::work()
{
    State& s = *m_state;
    const std::weak_ptr<State> state = m_state;
    for (;;) {
        State::Job job;
        {
            std::unique_lock lock(s.mutex);
            s.changed.wait(lock, [&s] { return s.stopping || !s.queue.empty(); });
            if (s.queue.empty())
                return;
            job = std::move(s.queue.front());
            s.queue.pop_front();
            s.writing = true;
            s.writingPath = job.path;
            s.writingSince = std::chrono::steady_clock::now();
        }
        Done done = writeNow(job.path, job.make);
        done.ticket = job.ticket;
        {
            std::lock_guard lock(s.mutex);
            s.writing = false;
            s.writingPath.clear();
            s.writingSince = std::chrono::steady_clock::now();
            s.ended.push_back(std::move(done));
        }
        s.changed.notify_all();
        base::RunLoop::main().post([state] {
            if (auto held = state.lock())
                SaveWriter::deliverFrom(*held);
        });
    }
}

bool SaveWriter::settle(std::chrono::milliseconds brief)
{
    State& s = *m_state;
    bool over = false;
    {
        std::unique_lock lock(s.mutex);
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            over = s.queue.empty() && !s.writing;
            if (over)
                break;
            // Each write gets its own brief wait, so a queue of quick ones is waited for whole,
            // and one the disk already holds is not waited for again.
            const auto due = (s.writing ? s.writingSince : std::max(s.writingSince, start)) + brief;
            if (std::chrono::steady_clock::now() >= due)
                break;
            s.changed.wait_until(lock, due);
        }
    }
    deliver();
    return over;
}

void SaveWriter::finishAll()
{
    State& s = *m_state;
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&s] { return s.queue.empty() && !s.writing; });
    }
    deliver();
}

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

bool SaveWriter::busyWith(const std::string& path) const
{
    const State& s = *m_state;
    std::lock_guard lock(s.mutex);
    return (s.writing && s.writingPath == path)
        || std::any_of(s.queue.begin(), s.queue.end(), [&path](const State::Job& j) { return j.path == path; });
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
        ended.swap(s.ended);
    }
    for (const Done& done : ended)
        if (s.done)
            s.done(done);
}
