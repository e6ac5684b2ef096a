#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SaveWriter.h"
#include "Util/SavedFiles.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SocketFile.h"
#include "tests/Support/WriteFaults/WriteFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

// Every change the user makes is on disk before anything else runs (the layout that shows it), and
// a save that fails is tried again, with a back-off on the loop's clock, said once, and kept in
// its newest form until it goes through.

namespace save_on_change {

using fnd::plist::Value;

class SaveOnChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::log::setSystemEnabled(false);
        base::RunLoop::main().setClock(clock);
        engine = std::make_unique<DataEngine>();
        engine->tradeUserData = &trade;
    }
    void TearDown() override
    {
        engine.reset();
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }
    Value saved(SavedFileId id) const { return fnd::plist::readFile(SavedFiles::path(id, engine->QSSX)); }
    std::string first(SavedFileId id) const { return saved(id).at(0).toString(); }
    testing_support::DocumentsFolder documents;
    base::ManualClock clock;
    TradeUserData trade;
    std::unique_ptr<DataEngine> engine;
};

// Each kind of saved data, changed as its screen or answer changes it: the file holds the change
// as the call returns, before the screen that shows it is laid out (a library that dies there,
// or a kill, loses nothing). The main loop does not turn.
TEST_F(SaveOnChange, EveryKindOfChangeIsOnDiskAsItIsMade)
{
    struct Kind {
        const char* name;
        std::function<void(DataEngine&)> change;
        std::function<std::string()> look;
        std::string expected;
    } kinds[] = {
        { "watch list merged", [](DataEngine& e) {
              e.selfselstocklist.insert(e.selfselstocklist.begin(), "SH600702");
              e.userDataChanged(DataEngine::kWatchListPart);
          }, [this] { return first(SavedFileId::SelfSel); }, "SH600702" },
        { "history", [](DataEngine& e) { e.addHistoryStock("SH600217"); },
          [this] { return first(SavedFileId::History); }, "SH600217" },
        { "broker in use", [](DataEngine& e) { e.setEntrustName("云岫证券"); },
          [this] { return first(SavedFileId::BrokerName); }, "云岫证券" },
        { "saved accounts", [](DataEngine& e) {
              MobileAccountList account;
              account.setMobile("13800138000");
              account.setQsname("云岫证券");
              e.tradeUserData->MobileAccountArray.push_back(account);
              e.userDataChanged(DataEngine::kTradeFilesPart);
          }, [this] { return first(SavedFileId::MobileAccounts); }, "13800138000" },
        { "settings", [](DataEngine& e) { e.setUserInfoValue("HomePageID", Value(3)); },
          [] { return std::to_string(fnd::plist::readFile(SavedFiles::path(SavedFileId::UserInfo)).getInt("HomePageID")); },
          "3" },
        { "list columns", [](DataEngine& e) {
              Value columns = DataEngine::defaultFieldSettings();
              columns.set("selDspType", Value::makeArray());
              e.saveFieldSettings(columns);
          }, [] { return std::to_string(fnd::plist::readFile(SavedFiles::path(SavedFileId::FieldSettings)).get("selDspType").size()); },
          "0" },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const size_t timers = base::RunLoop::main().timerCount();
        kind.change(*engine);
        EXPECT_EQ(kind.look(), kind.expected);
        EXPECT_EQ(base::RunLoop::main().timerCount(), timers) << "nothing left for a later turn";
    }
    EXPECT_FALSE(engine->hasUnsavedUserData());
}

// A full disk: the save on change fails, is said once on stderr, and is tried again after 1, 2,
// 4 … seconds, at most 60 apart, with the newest content; once the disk has room it goes
// through. A later run of failures is said again.
TEST_F(SaveOnChange, AFailingSaveIsTriedAgainAndSaidOnce)
{
    base::RunLoop& loop = base::RunLoop::main();
    engine->addHistoryStock("SH600103");
    ASSERT_EQ(first(SavedFileId::History), "SH600103");
    const std::string history = SavedFiles::path(SavedFileId::History, engine->QSSX);
    {
        fnd::WritesFailForTests full(ENOSPC);
        testing::internal::CaptureStderr();
        engine->addHistoryStock("SH600217");
        engine->addHistoryStock("SH600702");
        const unsigned long before = fnd::writesFinished();
        // Tries at 1, 3, 7, 15, 31, 63, then every 60 s up to 963: 21 in 1000 s.
        loop.runFor(1000);
        EXPECT_EQ(fnd::writesFinished() - before, 21u);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("cannot be saved"), said.rfind("cannot be saved")) << said;
        EXPECT_NE(said.find(history + ": No space left on device"), std::string::npos) << said;
        EXPECT_EQ(first(SavedFileId::History), "SH600103") << "the old file stays whole";
        ASSERT_EQ(engine->unsavedFiles().size(), 1u);
        EXPECT_EQ(engine->unsavedFiles()[0].path, history);
        EXPECT_EQ(engine->unsavedFiles()[0].error, ENOSPC);
    }
    loop.runFor(60);
    EXPECT_EQ(first(SavedFileId::History), "SH600702");
    EXPECT_EQ(saved(SavedFileId::History).at(1).toString(), "SH600217");
    EXPECT_FALSE(engine->hasUnsavedUserData());

    fnd::WritesFailForTests closed(EACCES);
    testing::internal::CaptureStderr();
    engine->addHistoryStock("SH600000");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(history + ": Permission denied"), std::string::npos) << "a new run of failures is said";
}

// Settings whose file cannot be written meanwhile: each later change builds on what the failed
// save carried, so that the retry writes both.
TEST_F(SaveOnChange, ChangesToAFileThatKeepsFailingBuildOnEachOther)
{
    {
        fnd::WritesFailForTests full(ENOSPC);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(engine->setUserInfoValue("HomePageID", Value(2)));
        EXPECT_FALSE(engine->setUserInfoValue("F10Settings", Value(4)));
        testing::internal::GetCapturedStderr();
    }
    base::RunLoop::main().runFor(2);
    const Value info = fnd::plist::readFile(SavedFiles::path(SavedFileId::UserInfo));
    EXPECT_EQ(info.getInt("HomePageID"), 2);
    EXPECT_EQ(info.getInt("F10Settings"), 4);
    EXPECT_FALSE(engine->hasUnsavedUserData());
}

// What keeps a file from being saved, put there and taken away again as the user would: the disk
// full, then given room; something that is no plain file in the file's place, then moved away.
// Each time, a change made 20 s into the failures (the tries 16 s apart by then, the next at
// 31 s) and a second one after it are on disk as the calls return, before the loop turns again:
// a kill then loses neither. The schedule ends with the failure.
TEST_F(SaveOnChange, AChangeAfterAFailedSaveIsOnDiskAtOnce)
{
    base::RunLoop& loop = base::RunLoop::main();
    std::optional<fnd::WritesFailForTests> full;
    // Change n of a case adds code SH60nnnn; 删自选 of the one before, then 加自选: two saves.
    const auto code = [](int n) { return "SH60" + std::to_string(1000 + n); };
    const auto watchList = [code](DataEngine& e, int n) {
        if (n % 10 > 1)
            e.delSelfSelStock(code(n - 1).c_str());
        e.addSelfSelStock(code(n).c_str());
    };
    const auto watchListHolds = [this] {
        const std::string first = saved(SavedFileId::SelfSel).at(0).toString();
        return first.starts_with("SH60") ? std::atoi(first.c_str() + 4) - 1000 : -1;
    };
    const auto settings = [](DataEngine& e, int n) { e.setUserInfoValue("HomePageID", Value(n)); };
    const auto settingsHold = [] {
        return int(fnd::plist::readFile(SavedFiles::path(SavedFileId::UserInfo)).getInt("HomePageID", -1));
    };
    const auto moveAway = [](const std::string& path) { std::filesystem::rename(path, path + ".moved"); };
    struct Case {
        const char* name;
        SavedFileId file;
        std::function<void(const std::string&)> block, unblock;
        int error;
        std::function<void(DataEngine&, int)> change;
        std::function<int()> onDisk;
    } cases[] = {
        { "a full disk, then room", SavedFileId::SelfSel, [&full](const std::string&) { full.emplace(ENOSPC); },
          [&full](const std::string&) { full.reset(); }, ENOSPC, watchList, watchListHolds },
        { "a FIFO in the watch list's place, moved away", SavedFileId::SelfSel,
          [](const std::string& path) {
              std::filesystem::remove(path);
              ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
          },
          moveAway, fnd::notPlainFileError(S_IFIFO), watchList, watchListHolds },
        { "a socket in user.plist's place, moved away", SavedFileId::UserInfo,
          [](const std::string& path) {
              std::filesystem::remove(path);
              ASSERT_TRUE(testing_support::bindSocketFile(path)) << path;
          },
          moveAway, fnd::notPlainFileError(S_IFSOCK), settings, settingsHold },
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = 10 * ++round;
        const std::string path = SavedFiles::path(c.file, engine->QSSX);
        const size_t timers = loop.timerCount();
        testing::internal::CaptureStderr();
        c.block(path);
        c.change(*engine, n + 1);
        ASSERT_EQ(engine->unsavedFiles().size(), 1u);
        EXPECT_EQ(engine->unsavedFiles()[0].path, path);
        EXPECT_EQ(engine->unsavedFiles()[0].error, c.error);
        loop.runFor(20);
        c.unblock(path);
        c.change(*engine, n + 2);
        EXPECT_EQ(c.onDisk(), n + 2) << "on disk as the change returns";
        c.change(*engine, n + 3);
        EXPECT_EQ(c.onDisk(), n + 3);
        EXPECT_FALSE(engine->hasUnsavedUserData());
        EXPECT_EQ(loop.timerCount(), timers) << "no try left for later";
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("cannot be saved"), said.rfind("cannot be saved")) << said;
    }
}

// A FIFO takes user.plist's place while qel runs: a change of one key is tried and kept failing,
// the device id asked for meanwhile is the one qel holds, and once the FIFO is moved away the
// retry writes the change with every other key qel held, never a file of that key alone.
TEST_F(SaveOnChange, AChangeOfUserPlistWhileItsPlaceIsHeldKeepsEveryKey)
{
    base::RunLoop& loop = base::RunLoop::main();
    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    for (const auto& [key, value] : { std::pair<const char*, Value> { "DeviceID", Value("2131234567890123456") },
                                      { "Name", Value("vip") }, { "Pwd", Value("sealed-elsewhere") },
                                      { "Phone", Value("13800138000") }, { "userid", Value(42) } })
        ASSERT_TRUE(engine->setUserInfoValue(key, value));
    const Value before = fnd::plist::readFile(path);
    struct Case {
        const char* name;
        std::function<void(DataEngine&)> change;
        const char* key;
        Value value;
    } cases[] = {
        { "a setting", [](DataEngine& e) { e.setUserInfoValue("HomePageID", Value(4)); }, "HomePageID", Value(4) },
        { "自动登录 off", [](DataEngine& e) { e.saveLoginSwitches(true, false); }, "AutoLogin", Value(false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine->writeSaved(path, before));
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        testing::internal::CaptureStderr();
        c.change(*engine);
        ASSERT_EQ(engine->unsavedFiles().size(), 1u);
        EXPECT_EQ(engine->unsavedFiles()[0].error, fnd::notPlainFileError(S_IFIFO));
        EXPECT_EQ(engine->setDeviceID(), before.getString("DeviceID"));
        loop.runFor(5);
        std::filesystem::remove(path);
        loop.runFor(DataEngine::kLastSaveRetry);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(engine->hasUnsavedUserData());
        Value expected = before;
        expected.set(c.key, c.value);
        EXPECT_TRUE(fnd::plist::readFile(path) == expected);
    }
}

// A change while the disk stays full is tried once, and the file's own schedule goes on as it
// was: neither put off nor begun again at 1 s, and no try more than the changes and the schedule
// make. The retries then carry the newest change.
TEST_F(SaveOnChange, AChangeWhileTheSaveKeepsFailingIsTriedOnceAndTheScheduleGoesOn)
{
    base::RunLoop& loop = base::RunLoop::main();
    std::optional<fnd::WritesFailForTests> full(ENOSPC);
    testing::internal::CaptureStderr();
    // Fails at 0 s; tried at 1, 3, 7, 15, 31, 63 …
    engine->addHistoryStock("SH600103");
    loop.runFor(20);
    const unsigned long before = fnd::writesFinished();
    struct Step {
        const char* code;  // a change first, if any
        double run;        // then the loop runs this long
        unsigned long writes;
    } steps[] = {
        { "SH600217", 10.9, 1 },  // 20 → 30.9 s: the change's own try only
        { nullptr, 0.2, 2 },      // 31 s: the schedule's
        { "SH600702", 31.7, 3 },  // 31.1 → 62.8 s: the change's
        { nullptr, 0.4, 4 },      // 63 s: the schedule's, 32 s after the last
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code ? step.code : "the schedule");
        if (step.code)
            engine->addHistoryStock(step.code);
        loop.runFor(step.run);
        EXPECT_EQ(fnd::writesFinished() - before, step.writes);
    }
    testing::internal::GetCapturedStderr();
    full.reset();
    loop.runFor(64);
    EXPECT_EQ(first(SavedFileId::History), "SH600702");
    EXPECT_EQ(saved(SavedFileId::History).at(1).toString(), "SH600217");
    EXPECT_FALSE(engine->hasUnsavedUserData());
}

// The try a change makes is held by the disk past the change's wait, and the file's scheduled
// retry comes meanwhile: it writes that change too, never the content before it.
TEST_F(SaveOnChange, ARetryWhileAChangesTryIsHeldWritesTheChange)
{
    using write_faults::Step;
    base::RunLoop& loop = base::RunLoop::main();
    const std::string historyName = std::filesystem::path(SavedFiles::path(SavedFileId::History, engine->QSSX)).filename().string();
    testing::internal::CaptureStderr();
    {
        fnd::WritesFailForTests full(ENOSPC);
        engine->addHistoryStock("SH600103");
    }
    const write_faults::Scope faults;
    write_faults::hold(Step::Write, historyName, 1);
    engine->addHistoryStock("SH600217");
    ASSERT_TRUE(write_faults::waitHeld(int(testing_support::kPatienceSeconds)));
    loop.runFor(1.5);
    write_faults::release();
    EXPECT_TRUE(testing_support::waitFor([&] {
        loop.runOnce();
        return !engine->hasUnsavedUserData() && SaveWriter::writingPaths().empty() && SaveWriter::waitingPaths().empty();
    }, testing_support::kPatienceSeconds));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(first(SavedFileId::History), "SH600217");
}

// Two files fail: the history for good (its rename into place is always refused), user.plist
// while the disk is full. Each is tried on its own back-off: once the disk has room, user.plist is
// on disk at its own next try, whatever the history (first in path order) does.
TEST_F(SaveOnChange, AFileThatNeverSavesHoldsBackNoOther)
{
    base::RunLoop& loop = base::RunLoop::main();
    const std::string history = SavedFiles::path(SavedFileId::History, engine->QSSX);
    const std::string historyName = std::filesystem::path(history).filename().string();
    const std::string info = SavedFiles::path(SavedFileId::UserInfo);
    const auto homePage = [&info] { return fnd::plist::readFile(info).getInt("HomePageID", -1); };
    ASSERT_EQ(homePage(), 0);
    using write_faults::Step;
    const write_faults::Scope faults;
    write_faults::fail(Step::Rename, historyName, EACCES);
    write_faults::fail(Step::Write, "user.plist", ENOSPC);
    testing::internal::CaptureStderr();
    // The history fails at 0 s (tries at 1, 3, 7, 15 …), user.plist at 2 s (tries at 3, 5, 9 …).
    engine->addHistoryStock("SH600217");
    loop.runFor(2);
    EXPECT_FALSE(engine->setUserInfoValue("HomePageID", Value(3)));
    loop.runFor(4);
    ASSERT_EQ(engine->unsavedFiles().size(), 2u);
    // The disk has room again at 6 s; the history still cannot be written.
    write_faults::release();
    write_faults::fail(Step::Rename, historyName, EACCES);
    loop.runFor(2.5);
    EXPECT_EQ(homePage(), 0) << "not before its next try";
    loop.runFor(0.5);
    EXPECT_EQ(homePage(), 3) << "on disk at its next try, at 9 s";
    ASSERT_EQ(engine->unsavedFiles().size(), 1u);
    EXPECT_EQ(engine->unsavedFiles()[0].path, history);
    EXPECT_EQ(engine->unsavedFiles()[0].error, EACCES);
    // The watch list, failing once meanwhile, goes through at its own first try, 1 s later.
    write_faults::fail(Step::Fsync, std::filesystem::path(SavedFiles::path(SavedFileId::SelfSel, engine->QSSX)).filename().string(), EIO);
    engine->addSelfSelStock("SH600702");
    write_faults::release();
    write_faults::fail(Step::Rename, historyName, EACCES);
    loop.runFor(1);
    EXPECT_EQ(first(SavedFileId::SelfSel), "SH600702");
    ASSERT_EQ(engine->unsavedFiles().size(), 1u);
    EXPECT_EQ(engine->unsavedFiles()[0].path, history);
    testing::internal::GetCapturedStderr();
    write_faults::release();
    loop.runFor(60);
    EXPECT_EQ(first(SavedFileId::History), "SH600217");
    EXPECT_FALSE(engine->hasUnsavedUserData());
}

// A slow disk: each file's write takes just under the 1 s a change waits. One change that saves
// several files (the trade files: five, the user data: seven) holds the main thread about 1 s in
// all, not 1 s a file; the files it did not wait for are on disk soon after.
TEST_F(SaveOnChange, AChangeOfManyFilesWaitsAboutOneSecondInAll)
{
    using write_faults::Step;
    const SavedFileId files[] = { SavedFileId::SelfSel, SavedFileId::History, SavedFileId::MobileAccounts,
                                  SavedFileId::BrokerName, SavedFileId::MineBrokers, SavedFileId::Protector,
                                  SavedFileId::RiskTip };
    struct Case {
        const char* name;
        std::function<void(DataEngine&)> change;
    } cases[] = {
        { "the trade files", [](DataEngine& e) { e.userDataChanged(DataEngine::kTradeFilesPart); } },
        { "the user data", [](DataEngine& e) { e.saveUserData(); } },
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string broker = "云岫证券" + std::to_string(++round);
        trade.entrustName = broker;
        trade.MineQSArray = std::vector<std::string> { broker };
        const write_faults::Scope faults;
        for (const SavedFileId file : files)
            write_faults::slow(Step::Write, std::filesystem::path(SavedFiles::path(file, engine->QSSX)).filename().string(),
                               DataEngine::kSaveWait - std::chrono::milliseconds(100));
        const auto began = std::chrono::steady_clock::now();
        c.change(*engine);
        const auto held = std::chrono::steady_clock::now() - began;
        // About 1 s: far from the 4.5 s or 6.3 s of a wait for each file, with room for a loaded
        // machine.
        EXPECT_LT(held, std::chrono::milliseconds(2500));
        EXPECT_TRUE(testing_support::waitFor([&] {
            base::RunLoop::main().runOnce();
            return first(SavedFileId::BrokerName) == broker && first(SavedFileId::MineBrokers) == broker
                && !engine->hasUnsavedUserData();
        }, testing_support::kPatienceSeconds));
    }
}

// The folder's flush after the history's rename never returns: a change of the watch list made
// meanwhile is written at once all the same, on a lane of its own.
TEST_F(SaveOnChange, AFileTheDiskHoldsKeepsNoOtherFromBeingSaved)
{
    using write_faults::Step;
    fnd::DurableForTests durable;
    engine->addHistoryStock("SH600103");
    const write_faults::Scope faults;
    write_faults::hold(Step::Fsync, std::filesystem::path(documents.path()).filename().string(), 1);
    engine->addHistoryStock("SH600217");
    ASSERT_TRUE(write_faults::waitHeld(0));
    engine->addSelfSelStock("SH600702");
    EXPECT_EQ(first(SavedFileId::SelfSel), "SH600702");
    engine->delSelfSelStock("SH600702");
    EXPECT_NE(first(SavedFileId::SelfSel), "SH600702");
    write_faults::release();
}

} // namespace save_on_change
