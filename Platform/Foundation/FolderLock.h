#pragma once

#include <string>

namespace fnd {

// One program at a time on a folder: an advisory lock (flock) on a file in it, held while the
// object lives. The system lets it go when the process ends, however it ends, so a lock left by
// a killed program is simply taken. The file is never removed; it holds the holder's process id.
class FolderLock {
public:
    enum class State { Held, InUse, Failed };

    // A symbolic link at path is set aside as the link and a file made in its place.
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }
    // InUse: the process id the holder wrote, 0 when unknown.
    long holder() const { return m_holder; }
    // Failed: why.
    const std::string& problem() const { return m_problem; }

private:
    int m_fd { -1 };
    State m_state { State::Failed };
    long m_holder { 0 };
    std::string m_problem;
};

} // namespace fnd
