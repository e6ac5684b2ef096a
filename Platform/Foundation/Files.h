#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// Whole-file reads and atomic replacement, for settings and saved data in the documents folder.

// The documents folder held open for the run. While one lives, every read, write, rename and
// removal below of a path in that folder (the folder's path, as given, then "/NAME") goes
// through the folder opened here, never through its path again: a folder moved while the
// program runs (mv D D.old) keeps getting its saves wherever it now is, and one removed gets
// none (they fail with ENOENT); a folder made since at the old path, another program's, is never
// read or written. Said once on stderr when either is first seen. Other paths are used as given.
class HeldFolder {
public:
    explicit HeldFolder(const std::string& folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool held() const { return m_held; }
    // Not held: why (an errno value).
    int error() const { return m_error; }

private:
    bool m_held { false };
    int m_error { 0 };
};

// Where a path is, for the *at calls: the held folder and the name in it, or (any other path)
// the path itself against the working folder (AT_FDCWD). The folder stays open while this lives.
struct OpenFolder;
struct FolderEntry {
    std::shared_ptr<const OpenFolder> folder;
    std::string name;
    int dir() const;
};
FolderEntry folderEntry(const std::string& path);

// The type and permission bits of what is at path (a link's own), 0 when nothing is there.
unsigned typeAndMode(const std::string& path);

enum class ReadStatus {
    Read,
    Missing,
    Denied,      // there, but not ours to read: permission, or not a regular file
    TooLarge,    // larger than the reader's limit
    Failed,      // an input error while reading, or a symbolic link (never followed)
};

struct DataRead {
    ReadStatus status { ReadStatus::Missing };
    std::string bytes;
    unsigned mode { 0 };  // type and permission bits of what is there (a link's own); 0 when missing
    bool isLink() const;
};

// The one reader of the files the program keeps: a symbolic link is never followed, and a FIFO,
// a device or a folder is never opened (Denied).
DataRead readDataChecked(const std::string& path, size_t maxBytes);

// nullopt for a missing or unreadable file, or one larger than maxBytes.
std::optional<std::string> readData(const std::string& path, size_t maxBytes = 64u << 20);

// Writes a temporary file beside path, flushes it to disk and renames it over path, so a reader
// sees the old content or the new, never a mix; on any failure the old file is left as it was
// and false comes back. New files get mode 0600. A file that is there but cannot be read, and
// anything there that is no regular file (a FIFO, a device, a folder), is never replaced: what
// it holds may still be the user's. A symbolic link there is set aside as the link (keepAside),
// never written through.
// MadeAgain is for a file of defaults that the program makes again whenever it is missing or
// damaged: it is not waited for on the disk (a crash may leave it missing or empty), which spares
// a first start the wait for several flushes.
enum class Keep { Durable, MadeAgain };
bool writeData(const std::string& path, std::string_view bytes, Keep keep = Keep::Durable);

// Like writeData, but never replaces an existing file: false when path already exists.
bool createData(const std::string& path, std::string_view bytes, Keep keep = Keep::Durable);

// Moves a file that could not be read out of the way, beside it as NAME.unreadable-DATE (UTC,
// a number added when that name is taken), mode 0600, so its content stays for the user. A
// symbolic link is moved as the link; what it names is left as it is. The new path, or empty
// when it could not be moved.
std::string keepAside(const std::string& path);

// Removes the temporary files that saves cut short left in folder (".qel-tmp-NAME-XXXXXX" for
// one of the given file names, as writeData makes them, regular and the running user's); any
// other file is left alone. The number removed.
int removeSaveLeftovers(const std::string& folder, const std::vector<std::string>& names);

// Writes (writeData, createData, keepAside) under way now, and finished since the start: the
// program's end never cuts one short, and counts each finished one as progress.
int writesUnderway();
unsigned long writesFinished();
// The writes under way now (any thread), with how far each got: inPlace once the new content has
// replaced the file and only the folder's flush is left.
struct WriteUnderway {
    std::string path;
    bool inPlace { false };
    unsigned long id { 0 };
};
std::vector<WriteUnderway> writesBeingMade();
// Why this thread's last writeData or createData failed (an errno value, or a not-plain-file
// error below; 0 after one that did not fail).
int lastWriteError();
// A write refused because what is in the file's place is no plain file (a folder, a FIFO, a
// socket, a device: never replaced) fails with an error of its own for that kind, beyond errno's
// values: no errno says it truly ("Permission denied" would send the user to the permissions).
constexpr int kNotPlainFileErrors = 1 << 16;
int notPlainFileError(unsigned mode);
// The type bits (S_IFDIR, S_IFIFO …) of such an error; 0 for any other error.
unsigned notPlainFileMode(int error);
// What such a thing is, as the stderr lines (writeErrorText) and the alert that says it name it.
struct NotPlainName {
    const char* english;
    const char* chinese;
};
const NotPlainName& notPlainName(unsigned mode);
// Why a write failed, in words: strerror, or for what is no plain file, what it is.
std::string writeErrorText(int error);

// Tests: while one lives, every write fails with error (ENOSPC: a full disk; EACCES: a folder
// closed to us) and leaves the old file as it was.
class WritesFailForTests {
public:
    explicit WritesFailForTests(int error);
    ~WritesFailForTests();
    WritesFailForTests(const WritesFailForTests&) = delete;
    WritesFailForTests& operator=(const WritesFailForTests&) = delete;
};

// Tests: while one lives, every write stops before its flush to the disk (where a busy disk or a
// network folder keeps it) until release() or the guard goes.
class WritesHeldForTests {
public:
    WritesHeldForTests();
    ~WritesHeldForTests();
    WritesHeldForTests(const WritesHeldForTests&) = delete;
    WritesHeldForTests& operator=(const WritesHeldForTests&) = delete;

    // True once a write is held, within the seconds given.
    bool waitHeld(int seconds);
    void release();
};

// Tests: while one lives, saves are flushed to the disk even in a scratch folder (QEL_SCRATCH).
class DurableForTests {
public:
    DurableForTests();
    ~DurableForTests();
    DurableForTests(const DurableForTests&) = delete;
    DurableForTests& operator=(const DurableForTests&) = delete;
};

// Root reads every file, so tests stand in for a file the user may not read: opening path
// fails with EACCES until the returned guard goes.
class DeniedForTests {
public:
    explicit DeniedForTests(std::string path);
    ~DeniedForTests();
    DeniedForTests(const DeniedForTests&) = delete;
    DeniedForTests& operator=(const DeniedForTests&) = delete;

private:
    std::string m_path;
};

} // namespace fnd
