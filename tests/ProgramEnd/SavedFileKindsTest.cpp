#include "Foundation/Files.h"
#include "ProgramEnd.h"
#include "Util/SavedFiles.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SocketFile.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every saved file of the table put in the folder as something that is no regular file: qel
// started and stopped in order follows none and writes over none (and says what it could not
// save). A FIFO stays a FIFO, never
// opened; a link is set aside as the link, what it names untouched.

namespace saved_file_kinds {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

constexpr const char* kBrokerPrefix = "ZQ8";

enum class Kind { Fifo, Link };

bool isKind(const std::string& path, Kind kind)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (kind == Kind::Fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
}

// The entries of the folder set aside from name (NAME.unreadable-DATE[-N]).
std::vector<std::string> setAside(const std::string& documents, const std::string& name)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (entry.path().filename().string().starts_with(name + ".unreadable-"))
            found.push_back(entry.path().string());
    return found;
}

TEST(SavedFileKinds, NoSavedFileIsFollowedOrWrittenOverWhenItIsAFifoOrALink)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    const int dispatch = sim.dispatch();
    ASSERT_GT(dispatch, 0) << sim.process.errors();

    struct Run {
        Kind kind;
        TempDir folder;
        std::string documents { folder.file("documents") };
        std::vector<std::string> names;
        std::unique_ptr<ChildProcess> qel;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (Kind kind : { Kind::Fifo, Kind::Link }) {
        auto run = std::make_unique<Run>();
        run->kind = kind;
        std::filesystem::create_directory(run->documents);
        std::filesystem::create_directory(run->folder.file("elsewhere"));
        ::chmod(run->documents.c_str(), 0700);
        for (const SavedFile& file : kSavedFiles) {
            // The lock file as a FIFO ends the start (FolderInUseTest).
            if (kind == Kind::Fifo && file.id == SavedFileId::Lock)
                continue;
            const std::string name = SavedFiles::name(file.id, kBrokerPrefix);
            const std::string path = run->documents + "/" + name;
            if (kind == Kind::Fifo) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << name;
            } else {
                const std::string target = run->folder.file("elsewhere/") + name;
                ASSERT_TRUE(fnd::writeData(target, "outside"));
                ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << name;
            }
            run->names.push_back(name);
        }
        run->qel = program_end::startHeadlessQel(run->documents, dispatch, run->folder.file("qel.output"));
        ASSERT_TRUE(run->qel->started());
        runs.push_back(std::move(run));
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run->kind == Kind::Fifo ? "FIFOs" : "links");
        const std::string output = run->folder.file("qel.output");
        // The runs start together, each a sanitized start sharing the machine with the others.
        ASSERT_TRUE(waitFor([&] { return contains(readFile(output), "qel: trade screen 44 "); }, 120)) << readFile(output);
        // A FIFO in a saved file's place is never saved over, so the end cannot save that file:
        // it says so and ends with kNotSaved, never 0.
        EXPECT_EQ(run->qel->stop(testing_support::kExitSeconds, SIGTERM), run->kind == Kind::Fifo ? ProgramEnd::kNotSaved : 0) << readFile(output);
        if (run->kind == Kind::Fifo) {
            EXPECT_TRUE(contains(readFile(output), std::string(kBrokerPrefix) + "selfselfile.stk not saved: "))
                << readFile(output);
        }
        EXPECT_FALSE(contains(readFile(output), "Sanitizer")) << readFile(output);
        for (const std::string& name : run->names) {
            const std::string path = run->documents + "/" + name;
            if (run->kind == Kind::Fifo) {
                EXPECT_TRUE(isKind(path, Kind::Fifo)) << name << " written over";
                EXPECT_TRUE(setAside(run->documents, name).empty()) << name << " moved";
            } else {
                EXPECT_FALSE(isKind(path, Kind::Link)) << name << " still a link";
                const std::vector<std::string> aside = setAside(run->documents, name);
                ASSERT_EQ(aside.size(), 1u) << name;
                EXPECT_TRUE(isKind(aside.front(), Kind::Link)) << name << " set aside as the link";
                EXPECT_EQ(fnd::readData(run->folder.file("elsewhere/") + name), "outside") << name;
            }
        }
    }
    EXPECT_EQ(sim.process.stop(), 0);
}

// One saved file's place held by something that is no plain file, qel started on it and stopped:
// the end names the file with what is there (never "Permission denied", which would send the user
// to permissions that are fine), the run said it the same way, and it is left as it was.
TEST(SavedFileKinds, WhatIsInASavedFilesPlaceIsTheReasonItIsNotSaved)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    const int dispatch = sim.dispatch();
    ASSERT_GT(dispatch, 0) << sim.process.errors();

    enum class Thing { Fifo, Folder, Socket };
    struct Case {
        SavedFileId file;
        Thing thing;
        const char* reason;
    };
    const Case cases[] = {
        { SavedFileId::UserInfo, Thing::Fifo, "a FIFO is in its place, not a plain file; it is left as it is" },
        { SavedFileId::UserInfo, Thing::Folder, "a folder is in its place, not a plain file; it is left as it is" },
        { SavedFileId::UserInfo, Thing::Socket, "a socket is in its place, not a plain file; it is left as it is" },
        { SavedFileId::SelfSel, Thing::Fifo, "a FIFO is in its place, not a plain file; it is left as it is" },
        { SavedFileId::SelfSel, Thing::Folder, "a folder is in its place, not a plain file; it is left as it is" },
    };
    struct Run {
        explicit Run(const Case& c) : c(c) {}
        const Case& c;
        TempDir folder;
        std::string documents { folder.file("documents") };
        std::string path;
        std::unique_ptr<ChildProcess> qel;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (const Case& c : cases) {
        auto run = std::make_unique<Run>(c);
        std::filesystem::create_directory(run->documents);
        ::chmod(run->documents.c_str(), 0700);
        run->path = run->documents + "/" + SavedFiles::name(c.file, kBrokerPrefix);
        if (c.thing == Thing::Fifo) {
            ASSERT_EQ(::mkfifo(run->path.c_str(), 0600), 0);
        } else if (c.thing == Thing::Folder) {
            ASSERT_TRUE(std::filesystem::create_directory(run->path));
        } else {
            ASSERT_TRUE(testing_support::bindSocketFile(run->path)) << run->path << ": " << std::strerror(errno);
        }
        run->qel = program_end::startHeadlessQel(run->documents, dispatch, run->folder.file("qel.output"),
                                                 { "--lookup", "SH600103" });
        ASSERT_TRUE(run->qel->started());
        runs.push_back(std::move(run));
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run->path);
        const std::string output = run->folder.file("qel.output");
        // The runs start together, each a sanitized start sharing the machine with the others.
        ASSERT_TRUE(waitFor([&] { return contains(readFile(output), "qel: trade screen 44 "); }, 120)) << readFile(output);
        EXPECT_EQ(run->qel->stop(testing_support::kExitSeconds, SIGTERM), ProgramEnd::kNotSaved) << readFile(output);
        const std::string said = readFile(output);
        EXPECT_TRUE(contains(said, "qel: " + run->path + " not saved: " + run->c.reason)) << said;
        EXPECT_TRUE(contains(said, "qel: the user data cannot be saved (" + run->path + ": " + run->c.reason + ")")) << said;
        EXPECT_FALSE(contains(said, "Permission denied")) << said;
        EXPECT_FALSE(contains(said, "Sanitizer")) << said;
        struct stat info {};
        ASSERT_EQ(::lstat(run->path.c_str(), &info), 0);
        const bool same = run->c.thing == Thing::Fifo ? S_ISFIFO(info.st_mode)
            : run->c.thing == Thing::Folder           ? S_ISDIR(info.st_mode)
                                                      : S_ISSOCK(info.st_mode);
        EXPECT_TRUE(same) << "left as it was";
        EXPECT_TRUE(setAside(run->documents, SavedFiles::name(run->c.file, kBrokerPrefix)).empty());
    }
    EXPECT_EQ(sim.process.stop(), 0);
}

} // namespace saved_file_kinds
