#include "ProgramEnd.h"

#include "Core/RunLoop.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Util/SavedFiles.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/WriteFaults/WriteFaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <csignal>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

// The end's watch: an end that makes no progress for a span (none of its steps, no write
// finished: a library holds it up) ends the process anyway, with the end's status once the user
// data is saved and with 1 before; a slow end that goes on is waited for, up to the last span; a
// save under way is waited for until the end has lasted 60 s, whichever save it is, and no
// longer; an end that finishes is left alone. Spans are passed by hand, and the process's own end
// is replaced by a record.

namespace end_deadline {

// A market engine on a documents folder of its own, for the end to save.
struct EngineOnDisk {
    testing_support::DocumentsFolder documents;
    TradeUserData trade;
    DataEngine engine;

    EngineOnDisk() { engine.tradeUserData = &trade; }
    std::string file(SavedFileId id) const { return SavedFiles::path(id, engine.QSSX); }
    std::string first(SavedFileId id) const { return fnd::plist::readFile(file(id)).at(0).toString(); }
};

class EndDeadline : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramEnd::resetForTests();
        ProgramEnd::setDeadlineExitForTests([this](int status) { exitStatus.store(status); });
        ASSERT_TRUE(ProgramEnd::catchStopSignals());
    }
    void TearDown() override
    {
        ProgramEnd::ended();
        ProgramEnd::resetForTests();
        base::RunLoop::main().reset();
        // The programs later cases start would inherit the blocked signals.
        sigset_t set;
        sigemptyset(&set);
        for (int signal : { SIGINT, SIGTERM, SIGHUP })
            sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
    bool ended() { return testing_support::waitFor([this] { return exitStatus.load() != kNone; }, 60); }
    // A new end, as in a new process.
    void restart()
    {
        ProgramEnd::ended();
        exitStatus = kNone;
        SetUp();
    }
    // A hang-up begins the end; main has yet to get to the save.
    void hangUp()
    {
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
        ASSERT_TRUE(testing_support::waitFor([] {
            base::RunLoop::main().runOnce();
            return base::RunLoop::main().takeStopRequest();
        }, 60)) << "the signal asked the main loop to stop";
    }
    // A span in which the end took `steps` steps.
    void span(int steps)
    {
        for (int i = 0; i < steps; ++i)
            ProgramEnd::endStep();
        ProgramEnd::passDeadlineForTests();
    }

    // Nothing more happens: the span under way may still hold the end's last steps, the next
    // holds none.
    void stuck()
    {
        span(0);
        span(0);
    }

    static constexpr int kNone = -100;
    std::atomic<int> exitStatus { kNone };
};

TEST_F(EndDeadline, StuckAfterTheSaveEndsWithTheEndsStatus)
{
    EXPECT_EQ(ProgramEnd::finish(ProgramEnd::kDisplayLost, nullptr), ProgramEnd::kDisplayLost);
    stuck();
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), ProgramEnd::kDisplayLost);
}

TEST_F(EndDeadline, StuckBeforeTheSaveEndsWithAFailure)
{
    ASSERT_NO_FATAL_FAILURE(hangUp());
    span(0);
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), 1);
}

// However long it takes on a busy machine, an end that goes on saves and ends by itself.
TEST_F(EndDeadline, ASlowEndIsWaitedForThroughItsSave)
{
    ASSERT_NO_FATAL_FAILURE(hangUp());
    span(1);
    EXPECT_EQ(exitStatus.load(), kNone);
    EXPECT_EQ(ProgramEnd::finish(0, nullptr), 0);
    span(1);
    EXPECT_EQ(exitStatus.load(), kNone);
    ProgramEnd::ended();
    EXPECT_EQ(exitStatus.load(), kNone);
}

// An end that runs on and on (a loop that never lets go) ends after the last span.
TEST_F(EndDeadline, AnEndRunningPastTheLastSpanEnds)
{
    ASSERT_NO_FATAL_FAILURE(hangUp());
    span(1);
    span(1);
    EXPECT_EQ(exitStatus.load(), kNone);
    span(1);
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), 1);
}

// The disk holds the end's save (a busy disk, a network home) for five spans: the save is
// waited for, whole; once it is through, an end that is stuck after it ends with its status.
TEST_F(EndDeadline, ASaveTheDiskHoldsWithinTheBoundIsWaitedFor)
{
    testing_support::DocumentsFolder documents;
    TradeUserData trade;
    DataEngine engine;
    engine.tradeUserData = &trade;
    engine.addHistoryStock("SH600103");
    engine.addSelfSelStock("SZ000002");

    fnd::WritesHeldForTests held;
    std::atomic<int> finished { kNone };
    std::thread end([&] { finished.store(ProgramEnd::finish(0, &engine)); });
    ASSERT_TRUE(held.waitHeld(60));
    for (int i = 0; i < 5; ++i)
        span(0);
    EXPECT_EQ(exitStatus.load(), kNone) << "the held save was cut";
    EXPECT_EQ(finished.load(), kNone);
    held.release();
    end.join();
    EXPECT_EQ(finished.load(), 0);
    EXPECT_EQ(exitStatus.load(), kNone);
    const auto first = [&engine](SavedFileId file) {
        return fnd::plist::readFile(SavedFiles::path(file, engine.QSSX)).at(0).toString();
    };
    EXPECT_EQ(first(SavedFileId::History), "SH600103");
    EXPECT_EQ(first(SavedFileId::SelfSel), "SZ000002");

    stuck();
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus.load(), 0);
}

// A save that fails (a full disk, a folder closed to us) is never reported as done: the end
// names the file and the reason and ends with kNotSaved; the file keeps what it held. An end
// that had a failure status keeps it.
TEST_F(EndDeadline, AnEndWhoseSaveFailsSaysSoAndEndsNotSaved)
{
    struct Case {
        const char* name;
        int error;
        const char* reason;
        int status;
        int ended;
    } cases[] = {
        { "full folder", ENOSPC, "No space left on device", 0, ProgramEnd::kNotSaved },
        { "read-only folder", EACCES, "Permission denied", 0, ProgramEnd::kNotSaved },
        { "full folder, the window lost", ENOSPC, "No space left on device", ProgramEnd::kWindowError,
          ProgramEnd::kWindowError },
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            restart();
        first = false;
        EngineOnDisk saved;
        DataEngine& engine = saved.engine;
        engine.addHistoryStock("SH600103");
        base::RunLoop::main().runOnce();
        const std::string history = saved.file(SavedFileId::History);
        ASSERT_EQ(saved.first(SavedFileId::History), "SH600103");
        engine.historystocklist.insert(engine.historystocklist.begin(), "SH600217");

        testing::internal::CaptureStderr();
        int status = 0;
        {
            fnd::WritesFailForTests failing(c.error);
            status = ProgramEnd::finish(c.status, &engine);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.ended);
        EXPECT_NE(said.find(history + " not saved: " + c.reason), std::string::npos) << said;
        EXPECT_EQ(saved.first(SavedFileId::History), "SH600103") << "the old file stays whole";
        // The end's own watch: stuck after a failed save ends with the same status.
        stuck();
        ASSERT_TRUE(ended());
        EXPECT_EQ(exitStatus.load(), c.ended);
    }
}

// A write that is still under way 60 s into the end (a hung network folder) is given up: the
// end says which file was not saved and ends with kNotSaved; the file keeps what it held.
TEST_F(EndDeadline, AWriteStillUnderWaySixtySecondsIntoTheEndIsGivenUp)
{
    EngineOnDisk saved;
    DataEngine& engine = saved.engine;
    engine.addSelfSelStock("SZ000002");
    const std::string watchList = saved.file(SavedFileId::SelfSel);
    engine.selfselstocklist.insert(engine.selfselstocklist.begin(), "SH600217");

    fnd::WritesHeldForTests held;
    std::thread end([&] { ProgramEnd::finish(0, &engine); });
    ASSERT_TRUE(held.waitHeld(60));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i)
        span(0);
    EXPECT_EQ(exitStatus.load(), kNone) << "a write is waited for up to 60 s";
    span(0);
    ASSERT_TRUE(ended());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitStatus.load(), ProgramEnd::kNotSaved);
    EXPECT_NE(said.find("still under way 60 s into the end"), std::string::npos) << said;
    EXPECT_NE(said.find(watchList + " not saved: its write did not finish"), std::string::npos) << said;
    EXPECT_EQ(saved.first(SavedFileId::SelfSel), "SZ000002") << "the old file stays whole";
    held.release();
    end.join();
}

// Whichever of the end's saves never returns (the temporary's creation, its write, its flush or
// its rename into place), after the saves before it went through: the end is over 60 s after the
// stop signal, the sixth span, not 60 s after the last write that finished. The same for a save
// made at a change that hangs before the stop signal comes. Each file keeps what it held.
TEST_F(EndDeadline, AHungWriteInAnyOfTheEndsSavesEndsItSixtySecondsFromTheStopSignal)
{
    const SavedFileId files[] = { SavedFileId::SelfSel, SavedFileId::History, SavedFileId::MobileAccounts,
                                  SavedFileId::BrokerName, SavedFileId::MineBrokers, SavedFileId::Protector,
                                  SavedFileId::RiskTip };
    using write_faults::Step;
    // The held save goes on once the case is over, whatever it found.
    struct HeldSave {
        std::thread thread;
        ~HeldSave()
        {
            write_faults::release();
            if (thread.joinable())
                thread.join();
        }
    };
    // The flush is made here too, as in the program (the tests' scratch folder skips it).
    fnd::DurableForTests durable;
    bool first = true;
    for (const bool atChange : { false, true }) {
        for (const SavedFileId file : files) {
            for (const Step step : { Step::Create, Step::Write, Step::Fsync, Step::Rename }) {
                if (atChange && file != SavedFileId::History)
                    continue;
                if (!first)
                    restart();
                first = false;
                EngineOnDisk saved;
                DataEngine& engine = saved.engine;
                saved.trade.MineQSArray = std::vector<std::string> { "云岫证券" };
                engine.addHistoryStock("SH600103");
                const std::string path = saved.file(file);
                const std::string name = std::filesystem::path(path).filename().string();
                SCOPED_TRACE(name + (atChange ? " at a change, " : " in the end, ") + write_faults::stepName(step));
                const std::optional<std::string> before = fnd::readData(path);
                engine.historystocklist.insert(engine.historystocklist.begin(), "SH600217");

                write_faults::hold(step, name);
                HeldSave saving;
                if (atChange) {
                    saving.thread = std::thread([&engine] { engine.addHistoryStock("SH600702"); });
                    ASSERT_TRUE(write_faults::waitHeld(60));
                    ASSERT_NO_FATAL_FAILURE(hangUp());
                } else {
                    ASSERT_NO_FATAL_FAILURE(hangUp());
                    saving.thread = std::thread([&engine] { ProgramEnd::finish(0, &engine); });
                    ASSERT_TRUE(write_faults::waitHeld(60));
                }
                testing::internal::CaptureStderr();
                for (int i = 0; i < 5; ++i)
                    span(0);
                EXPECT_EQ(exitStatus.load(), kNone) << "ended before 60 s";
                span(0);
                // The watch has ended it by the time the sixth span is looked at.
                EXPECT_NE(exitStatus.load(), kNone) << "still going 60 s after the stop signal";
                ASSERT_TRUE(ended());
                const std::string said = testing::internal::GetCapturedStderr();
                EXPECT_EQ(exitStatus.load(), ProgramEnd::kNotSaved);
                EXPECT_NE(said.find(name + " not saved: its write did not finish"), std::string::npos) << said;
                EXPECT_EQ(fnd::readData(path), before) << "the file keeps what it held";
            }
        }
    }
}

// A change's save that never returns does not hold the main thread: the change is over after a
// brief wait with the write still under way, so the window's close is taken, and the end it
// begins (here on the main thread, as the host's close does) is over 60 s from the close,
// whichever step of the write hangs. The file is named and keeps what it held; the end saves
// the other files meanwhile.
TEST_F(EndDeadline, TheWindowsCloseWhileAChangesSaveIsHeldEndsSixtySecondsFromTheClose)
{
    using write_faults::Step;
    fnd::DurableForTests durable;
    bool first = true;
    for (const Step step : { Step::Create, Step::Write, Step::Fsync, Step::Rename }) {
        if (!first)
            restart();
        first = false;
        SCOPED_TRACE(write_faults::stepName(step));
        EngineOnDisk saved;
        DataEngine& engine = saved.engine;
        engine.addHistoryStock("SH600103");
        const std::string history = saved.file(SavedFileId::History);
        const std::string name = std::filesystem::path(history).filename().string();
        const std::optional<std::string> before = fnd::readData(history);
        const write_faults::Scope faults;
        write_faults::hold(step, name);

        engine.addHistoryStock("SH600702");
        ASSERT_TRUE(write_faults::waitHeld(0)) << "the change returned with its write held";
        engine.selfselstocklist.insert(engine.selfselstocklist.begin(), "SH600217");
        // The resignation the close brings saves every part: queued behind the held write.
        saved.trade.MineQSArray = std::vector<std::string> { "云岫证券" };
        engine.saveUserData();

        // The close: the end runs here; the watch's spans pass meanwhile.
        std::atomic<int> afterFive { kNone };
        std::optional<std::string> atEnd;
        std::atomic<bool> brokersSaved { false };
        std::thread spans([&] {
            for (int i = 0; i < 5; ++i)
                span(0);
            afterFive.store(exitStatus.load());
            // The end's own saves of the other files go on meanwhile, the held write aside.
            brokersSaved = testing_support::waitFor([&saved] {
                return fnd::plist::readFile(saved.file(SavedFileId::MineBrokers)).at(0).toString() == "云岫证券";
            }, 60);
            span(0);
            ended();
            atEnd = fnd::readData(history);
            write_faults::release();
        });
        testing::internal::CaptureStderr();
        ProgramEnd::finish(0, &engine);
        spans.join();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(afterFive.load(), kNone) << "ended before 60 s";
        EXPECT_EQ(exitStatus.load(), ProgramEnd::kNotSaved);
        EXPECT_NE(said.find(name + " not saved: its write did not finish"), std::string::npos) << said;
        EXPECT_EQ(atEnd, before) << "the file keeps what it held";
        EXPECT_EQ(saved.first(SavedFileId::SelfSel), "SH600217") << "the other files are saved";
        EXPECT_TRUE(brokersSaved.load()) << "the other files queued meanwhile are saved beside the held write";
    }
}

// The folder's flush after the rename never returns: the end's words say what the disk holds,
// the new content in place, not a file that kept its old one.
TEST_F(EndDeadline, AFlushHeldAfterTheRenameIsSaidAsTheDiskHoldsIt)
{
    fnd::DurableForTests durable;
    EngineOnDisk saved;
    DataEngine& engine = saved.engine;
    engine.addHistoryStock("SH600103");
    const std::string history = saved.file(SavedFileId::History);
    const std::string name = std::filesystem::path(history).filename().string();
    const write_faults::Scope faults;
    write_faults::hold(write_faults::Step::Fsync, std::filesystem::path(saved.documents.path()).filename().string());

    engine.addHistoryStock("SH600702");
    ASSERT_TRUE(write_faults::waitHeld(0));
    std::thread spans([&] {
        for (int i = 0; i < 6; ++i)
            span(0);
        ended();
        write_faults::release();
    });
    testing::internal::CaptureStderr();
    ProgramEnd::finish(0, &engine);
    spans.join();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitStatus.load(), ProgramEnd::kNotSaved);
    EXPECT_EQ(saved.first(SavedFileId::History), "SH600702");
    EXPECT_NE(said.find(name + " holds its new content, but its flush to the disk did not finish"), std::string::npos)
        << said;
    EXPECT_EQ(said.find(name + " not saved"), std::string::npos) << said;
}

// The watch list's folder flush after its rename never returns; the watch list changes again, the
// history changes, and the trade files change in memory; then the window's close. The end's words
// name exactly the files whose last content is not on disk, each as the disk holds it (the watch
// list's last change waiting behind the held write, not "its new content"), and every other file
// holds its last content: the end's own writes never hang on the main thread, so none is left
// unwritten and unnamed. Held once (only that flush), or every flush from then on.
TEST_F(EndDeadline, TheEndsWordsMatchTheDiskWhenAFolderFlushHangs)
{
    using write_faults::Step;
    const SavedFileId files[] = { SavedFileId::SelfSel, SavedFileId::History, SavedFileId::MobileAccounts,
                                  SavedFileId::BrokerName, SavedFileId::MineBrokers, SavedFileId::Protector,
                                  SavedFileId::RiskTip };
    fnd::DurableForTests durable;
    bool first = true;
    for (const int held : { 1, -1 }) {
        SCOPED_TRACE(held == 1 ? "that flush held" : "every flush held");
        if (!first)
            restart();
        first = false;
        EngineOnDisk saved;
        DataEngine& engine = saved.engine;
        engine.addHistoryStock("SH600103");
        const std::string watchList = saved.file(SavedFileId::SelfSel);
        const std::string folder = std::filesystem::path(saved.documents.path()).filename().string();
        const write_faults::Scope faults;
        write_faults::hold(Step::Fsync, folder, held);

        engine.addSelfSelStock("SH600217");
        ASSERT_TRUE(write_faults::waitHeld(0));
        engine.delSelfSelStock("SH600217");
        engine.addHistoryStock("SH600702");
        saved.trade.MineQSArray = std::vector<std::string> { "云岫证券" };
        saved.trade.entrustName = "云岫证券";
        saved.trade.bRiskTip = "YES";

        std::map<SavedFileId, std::optional<std::string>> atEnd;
        const auto endWaits = [&] {
            // The end's saves are all given to the writer (the risk prompt's is its last) and
            // have got as far as the disk lets them.
            const std::vector<std::string> waiting = SaveWriter::waitingPaths();
            if (held == 1)
                return saved.first(SavedFileId::RiskTip) == "YES" && saved.first(SavedFileId::MineBrokers) == "云岫证券"
                    && waiting == std::vector<std::string> { watchList }
                    && SaveWriter::writingPaths() == std::vector<std::string> { watchList };
            return write_faults::heldNow() == SaveWriter::kMostLanes
                && std::count(waiting.begin(), waiting.end(), saved.file(SavedFileId::RiskTip)) == 1;
        };
        std::thread spans([&] {
            for (int i = 0; i < 5; ++i)
                span(0);
            EXPECT_TRUE(testing_support::waitFor(endWaits, testing_support::kPatienceSeconds));
            span(0);
            ended();
            for (const SavedFileId file : files)
                atEnd[file] = fnd::readData(saved.file(file));
            write_faults::release();
        });
        testing::internal::CaptureStderr();
        ProgramEnd::finish(0, &engine);
        spans.join();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitStatus.load(), ProgramEnd::kNotSaved);
        // The held writes went on once released, and the end waited for them: each file now holds
        // what it was to hold last.
        for (const SavedFileId file : files) {
            const std::string path = saved.file(file);
            SCOPED_TRACE(path);
            const bool notSaved = said.find("qel: " + path + " not saved") != std::string::npos;
            const bool inPlace = said.find("qel: " + path + " holds its new content") != std::string::npos;
            const bool last = atEnd[file] == fnd::readData(path);
            if (!last) {
                EXPECT_TRUE(notSaved) << "a file without its last content is named as not saved\n" << said;
            }
            if (inPlace || !notSaved) {
                EXPECT_TRUE(last) << "a file said to hold its new content, or not named, holds its last\n" << said;
            }
        }
        EXPECT_NE(said.find("qel: " + watchList + " not saved: its last change waits behind an earlier write of it"),
                  std::string::npos) << said;
        ASSERT_TRUE(atEnd[SavedFileId::SelfSel]);
        EXPECT_NE(atEnd[SavedFileId::SelfSel]->find("SH600217"), std::string::npos) << "the earlier content";
        EXPECT_EQ(saved.first(SavedFileId::SelfSel), "SH000001") << "the removal written once the flush went on";
        if (held == 1) {
            const std::string history = saved.file(SavedFileId::History);
            EXPECT_EQ(said.find(history), std::string::npos) << said;
        }
    }
}

// A second stop signal while the end's save is held ends at once, saying what is not saved.
TEST_F(EndDeadline, ASecondStopSignalEndsAHeldEndAtOnce)
{
    EngineOnDisk saved;
    DataEngine& engine = saved.engine;
    engine.addHistoryStock("SH600103");
    base::RunLoop::main().runOnce();

    fnd::WritesHeldForTests held;
    ASSERT_NO_FATAL_FAILURE(hangUp());
    std::thread end([&] { ProgramEnd::finish(0, &engine); });
    ASSERT_TRUE(held.waitHeld(60));
    testing::internal::CaptureStderr();
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    // No span passes: the signal alone ends it.
    ASSERT_TRUE(ended());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitStatus.load(), ProgramEnd::kNotSaved);
    EXPECT_NE(said.find("a second stop signal"), std::string::npos) << said;
    EXPECT_NE(said.find("not saved: its write did not finish"), std::string::npos) << said;
    held.release();
    end.join();
}

TEST_F(EndDeadline, AnEndInTimeIsLeftAlone)
{
    EXPECT_EQ(ProgramEnd::finish(0, nullptr), 0);
    ProgramEnd::ended();
    ProgramEnd::passDeadlineForTests();
    EXPECT_EQ(exitStatus.load(), kNone);
}

// The display lost, the end saves and the process ends at once; what its exit does after the end
// (a sanitized build's leak check, tens of seconds on a busy machine) is not the end's: however
// many spans pass meanwhile, the watch neither calls it stuck nor cuts it short. In a child of its
// own, as the exit ends the process.
TEST(DisplayLostEnd, WhatTheExitDoesAfterTheEndIsNotWatched)
{
    testing_support::TempDir folder;
    const std::string output = folder.file("output");
    const pid_t pid = testing_support::inChild(output, [&folder] {
        fnd::Paths::setDocumentsFolder(folder.path());
        ProgramEnd::resetForTests();
        if (!ProgramEnd::catchStopSignals())
            return 1;
        ProgramEnd::setExitCheckForTests([] {
            for (int span = 0; span < 3; ++span)
                ProgramEnd::passDeadlineForTests();
        });
        ProgramEnd::displayLost();
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string said = testing_support::readFile(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ProgramEnd::kDisplayLost) << said;
    EXPECT_NE(said.find("the display went away"), std::string::npos) << said;
    EXPECT_EQ(said.find("is stuck"), std::string::npos) << said;
}

} // namespace end_deadline

namespace end_guard {

// A block or a thread the system cannot give, thrown out of the program's loop, ends the loop
// with the out-of-resources status, so that the ordered end still runs.
TEST(RunGuarded, WhatTheSystemCannotGiveEndsTheLoopWithItsStatus)
{
    struct Case {
        const char* name;
        std::function<int()> run;
        int status;
    } cases[] = {
        { "ends normally", [] { return 3; }, 3 },
        { "no memory", []() -> int { throw std::bad_alloc(); }, ProgramEnd::kOutOfResources },
        { "no thread",
          []() -> int { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
          ProgramEnd::kOutOfResources },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramEnd::runGuarded(c.run), c.status) << c.name;
}

} // namespace end_guard

namespace end_at_once {

[[noreturn]] void noMemory()
{
    throw std::bad_alloc();
}

[[noreturn]] void noThread()
{
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

[[noreturn]] void fault()
{
    throw std::logic_error("a fault");
}

// An array whose size was read wrong: the allocation is refused for its size, not for want of
// memory.
void sizeReadWrong()
{
    volatile long size = -1;
    std::unique_ptr<int[]> array(new int[size]);
}

// The want of memory handled, and thrown on out of its handler: still a want of memory.
void noMemoryThrownOn()
{
    try {
        noMemory();
    } catch (const std::bad_alloc&) {
        throw;
    }
}

// While a want of memory is handled, a fault: another exception, or a thread left joinable.
void faultWhileNoMemoryHandled()
{
    try {
        noMemory();
    } catch (const std::bad_alloc&) {
        fault();
    }
}

void threadLeftJoinableWhileNoMemoryHandled()
{
    try {
        noMemory();
    } catch (const std::bad_alloc&) {
        std::thread forgotten([] {});
    }
}

// Memory or a thread the system cannot give, thrown where nothing of the program's can take it
// (off the top of a thread, out of a step that may not throw), is said and ends the process at
// once with the out-of-resources status: the exception decides, not the frames that carried it.
// Another exception is a fault and still aborts; a terminate while a want of memory is handled
// cannot be told from one out of a step that may not throw, and ends as it does. In children of
// their own, as each ends the process.
TEST(UncaughtFailure, WhatTheSystemCannotGiveEndsTheProcessAtOnce)
{
    struct Case {
        const char* name;
        void (*fail)();
        bool onThread;
        const char* said;
        bool aborts;
    } cases[] = {
        { "no memory off a thread's top", noMemory, true, "qel: out of memory on thread qel-probe; ending", false },
        { "no thread in a step of the main thread that may not throw", noThread, false,
          "qel: Resource temporarily unavailable; ending", false },
        { "a fault", fault, false, "terminate called after throwing an instance of 'std::logic_error'", true },
        { "no memory handled and thrown on out of a step that may not throw", noMemoryThrownOn, false,
          "qel: out of memory; ending", false },
        { "an array's size read wrong off a thread's top", sizeReadWrong, true,
          "terminate called after throwing an instance of 'std::bad_array_new_length'", true },
        { "an array's size read wrong in a step that may not throw", sizeReadWrong, false,
          "terminate called after throwing an instance of 'std::bad_array_new_length'", true },
        { "a fault while no memory is handled", faultWhileNoMemoryHandled, false,
          "terminate called after throwing an instance of 'std::logic_error'", true },
        { "a thread left joinable while no memory is handled", threadLeftJoinableWhileNoMemoryHandled, true,
          "qel: out of memory on thread qel-probe; ending", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir folder;
        const std::string output = folder.file("output");
        const pid_t pid = testing_support::inChild(output, [&c] {
            ProgramEnd::resetForTests();
            ProgramEnd::endAtOnceOnUncaughtFailure();
            if (c.onThread) {
                std::thread([&c] {
                    pthread_setname_np(pthread_self(), "qel-probe");
                    c.fail();
                }).join();
            } else {
                [&c]() noexcept { c.fail(); }();
            }
            return 0;
        });
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string said = testing_support::readFile(output);
        if (c.aborts) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << said;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ProgramEnd::kOutOfResources) << said;
        }
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.aborts) {
            EXPECT_EQ(said.find("; ending"), std::string::npos) << "not said as a want of memory\n" << said;
        }
    }
}

} // namespace end_at_once
