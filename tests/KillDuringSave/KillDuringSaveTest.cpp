// Kills at random moments of the saves: every saved file reads back whole, none older than the
// round whose writes were all over before the kill, and a start after the kill removes what a
// cut save left. A kill lands only once a round's writes are over ("saved N"), so this program
// does not check that a change is on disk when its turn of the main loop ends: that is
// SaveOnChange.EveryKindOfChangeIsOnDiskAsItIsMade (tests/Persistence/SaveOnChangeTest.cpp), with
// a layout dying right after the change in UnsavedEnd.AChangeIsOnDiskBeforeTheLayoutThatShowsIt
// (tests/ProgramEnd/UnsavedEndTest.cpp). A change made once a failing file can be saved again is
// killed right after it is over, and found at the next start.

#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Util/SavedFiles.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/SocketFile.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using fnd::plist::Value;

// What one kill left in a documents folder; `round` goes up from kill to kill, never down.
struct Folder {
    const testing_support::TempDir& dir;
    int64_t round { 0 };
    int leftovers { 0 };
    std::vector<std::string> faults;
    std::map<std::string, int64_t> lastMarks;

    void fault(const std::string& file, const std::string& why) { faults.push_back(file + ": " + why); }

    // A temporary file of a save cut short, as the program names them.
    static bool temporary(const std::string& name) { return name.starts_with(".qel-tmp-"); }

    static int64_t markOf(const std::string& text)
    {
        const size_t at = text.rfind('-');
        return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + 1);
    }

    // `savedBefore`: the last round whose every write was over before the kill. Each file is
    // whole and holds that round or a later one, and no file goes back to a round older than one
    // read from it before. Nothing orders one file's write after another's (each goes to a lane of
    // its own, and a change waits for them a while only), so the files of one kill may stand at
    // different rounds.
    void check(int64_t savedBefore)
    {
        int64_t saved = -1;
        leftovers = 0;
        bool watchListFound = false, accountsFound = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            const std::string path = entry.path().string();
            if (temporary(name)) {
                ++leftovers;
                continue;
            }
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if ((st.st_mode & 0777) != 0600)
                fault(name, "mode " + std::to_string(st.st_mode & 0777));
            if (st.st_size == 0) {
                fault(name, "empty");
                continue;
            }
            const bool watchList = name.ends_with("selfselfile.stk");
            const bool accounts = name.ends_with("mobileaccount.qel");
            if (name != "user.plist" && !watchList && !accounts)
                continue;
            const Value value = fnd::plist::readFile(path);
            if (name == "user.plist") {
                // A kill before the first round leaves the engine's first-start settings, which
                // carry no round yet: round 0.
                if (!value.dict() || value.getInt("saveRound", 0) < 0)
                    fault(name, "not whole");
                else
                    saved = value.getInt("saveRound", 0);
                continue;
            }
            watchListFound = watchListFound || watchList;
            accountsFound = accountsFound || accounts;
            // Every item of one file carries one round: never half of one and half of another.
            const size_t items = watchList ? 300 : 9;
            if (!value.array() || value.size() != items) {
                fault(name, "not whole");
                continue;
            }
            int64_t mark = -2;
            for (size_t i = 0; i < value.size(); i += watchList ? 1 : 3) {
                const std::string text = value.at(i).toString();
                const int64_t m = watchList ? markOf(text) : std::atoll(text.c_str() + 3);
                if (mark != -2 && m != mark)
                    fault(name, "items of rounds " + std::to_string(mark) + " and " + std::to_string(m));
                mark = m;
            }
            if (mark < savedBefore)
                fault(name, "round " + std::to_string(mark) + ", though round " + std::to_string(savedBefore)
                                + " was saved before the kill");
            if (mark < lastMarks[name])
                fault(name, "round " + std::to_string(mark) + " after " + std::to_string(lastMarks[name]));
            lastMarks[name] = std::max(lastMarks[name], mark);
        }
        const std::string missing = "missing, though round " + std::to_string(savedBefore) + " was saved before the kill";
        if (saved < 0)
            fault("user.plist", missing);
        if (!watchListFound)
            fault("the watch list", missing);
        if (!accountsFound)
            fault("the saved accounts", missing);
        if (saved >= 0 && saved < savedBefore)
            fault("user.plist", "round " + std::to_string(saved) + ", though round " + std::to_string(savedBefore)
                                    + " was saved before the kill");
        if (saved >= 0 && saved < round)
            fault("user.plist", "round " + std::to_string(saved) + " after " + std::to_string(round));
        round = std::max(round, saved);
    }
};

// qel-save-loop on one documents folder: its runs, started one after the other, each killed by
// the test.
class Saver {
public:
    struct Run {
        pid_t pid { 0 };      // 0: no run began
        bool saved { false }; // it saved a round of its own
    };

    // With a kind, the runs make changes of that kind (qel-save-loop --change KIND); with
    // environment, the runs have it too.
    Saver(const testing_support::TempDir& dir, const testing_support::TempDir& logs, const std::string& kind = {},
          std::vector<std::string> environment = {})
        : m_process(kind.empty() ? std::vector<std::string> { QEL_SAVE_LOOP_PATH }
                                 : std::vector<std::string> { QEL_SAVE_LOOP_PATH, "--change", kind },
                    logs.file("saver.output"), withHome(dir, std::move(environment)))
    {
    }

    // Up and waiting for its first run; a program just started under the sanitizers needs a while.
    bool ready() const
    {
        return m_process.started() && testing_support::waitFor([this] { return lines().ready; }, 60);
    }

    // The next run, once it has saved a round of its own: it is saving without a pause now.
    Run next()
    {
        const size_t before = lines().runs.size();
        m_process.signal(SIGUSR1);
        Run run;
        // However slow the machine, the kill falls after a round this run finished.
        testing_support::waitFor(
            [&] {
                const Lines now = lines();
                if (now.runs.size() > before)
                    run = { now.runs.back(), now.savedInLastRun };
                return run.saved;
            },
            120);
        return run;
    }

    // Killed; once the saver has seen it go, how it ended as waitpid gives it, else -1.
    int kill(pid_t run) const
    {
        ::kill(run, SIGKILL);
        int status = -1;
        testing_support::waitFor(
            [&] {
                for (const auto& [pid, how] : lines().ended)
                    if (pid == run)
                        status = how;
                return status != -1;
            },
            60);
        return status;
    }

    // Ended by the kill, not by a crash or a report of the sanitizers before it.
    static bool killed(int status) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

    // The rounds saved by all runs so far.
    size_t rounds() const { return lines().rounds; }
    // What the runs said so far, on stdout and stderr.
    std::string output() const { return m_process.output(); }
    // The last round a run said was done.
    int64_t lastRound() const { return lines().lastRound; }

private:
    static std::vector<std::string> withHome(const testing_support::TempDir& dir, std::vector<std::string> environment)
    {
        environment.push_back("QEL_HOME=" + dir.path());
        return environment;
    }

    struct Lines {
        bool ready { false };
        std::vector<pid_t> runs;
        bool savedInLastRun { false };
        size_t rounds { 0 };
        int64_t lastRound { 0 };
        std::vector<std::pair<pid_t, int>> ended;
    };

    // Whole lines only: the last may still be being written.
    Lines lines() const
    {
        Lines seen;
        std::istringstream text(m_process.output());
        std::string line;
        while (std::getline(text, line) && !text.eof()) {
            const pid_t number = pid_t(std::atoll(line.c_str() + line.find(' ') + 1));
            if (line.starts_with("ready "))
                seen.ready = true;
            else if (line.starts_with("run ")) {
                seen.runs.push_back(number);
                seen.savedInLastRun = false;
            } else if (line.starts_with("saved ")) {
                seen.savedInLastRun = true;
                ++seen.rounds;
                seen.lastRound = number;
            } else if (line.starts_with("ended ")) {
                const size_t status = line.rfind(' ');
                seen.ended.emplace_back(number, std::atoi(line.c_str() + status + 1));
            }
        }
        return seen;
    }

    testing_support::ChildProcess m_process;
};

using testing_support::stoppedProcess;

// The saving program killed at random moments, again and again in the same folders (four
// folders side by side): after every kill each saved file reads back as one whole round.
TEST(KillDuringSave, EveryFileReadsBackWholeAfterEachKill)
{
    constexpr int kFolders = 4;
    constexpr int kKillsEach = 12;
    std::atomic<int> kills { 0 }, survived { 0 }, leftovers { 0 };
    std::mutex mutex;
    std::vector<std::string> faults;
    std::vector<std::thread> workers;
    for (int f = 0; f < kFolders; ++f) {
        workers.emplace_back([&, f] {
            testing_support::TempDir dir, logs;
            Folder folder { dir, 0, 0, {}, {} };
            std::mt19937 random(uint32_t(20261212 + f));
            auto fault = [&](int k, const std::string& why) {
                std::lock_guard lock(mutex);
                faults.push_back("kill " + std::to_string(k) + " in folder " + std::to_string(f) + ": " + why);
            };
            Saver saver(dir, logs);
            if (!saver.ready()) {
                fault(0, "the saver never started");
                return;
            }
            for (int k = 0; k < kKillsEach; ++k) {
                const Saver::Run run = saver.next();
                if (run.pid == 0) {
                    fault(k, "no run began");
                    return;
                }
                // A random moment of the saves that follow.
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
                const int status = saver.kill(run.pid);
                if (status == -1) {
                    fault(k, "the run did not end");
                    return;
                }
                if (!Saver::killed(status))
                    fault(k, "the run ended before the kill, status " + std::to_string(status));
                if (!run.saved) {
                    fault(k, "the run never finished a round");
                    continue;
                }
                ++kills;
                folder.faults.clear();
                folder.check(saver.lastRound());
                if (folder.faults.empty())
                    ++survived;
                for (const std::string& why : folder.faults)
                    fault(k, why);
            }
            leftovers += folder.leftovers;
            EXPECT_GT(folder.round, 0) << "folder " << f << ": nothing was ever saved";
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    std::printf("kills survived: %d of %d (temporary files left by cut saves: %d)\n", survived.load(), kills.load(),
                leftovers.load());
    EXPECT_EQ(survived.load(), kills.load());
    EXPECT_EQ(kills.load(), kFolders * kKillsEach);
}

// What a fresh start finds of one kind of change: the round the last change carried, -1 none.
int64_t roundAfter(const std::string& text, size_t prefix)
{
    return text.size() > prefix ? std::atoll(text.c_str() + prefix) : -1;
}

struct ChangeKind {
    const char* name;
    int64_t (*found)(const DataEngine& engine);
};

const ChangeKind kChangeKinds[] = {
    { "watchlist",
      [](const DataEngine& e) { return e.selfselstocklist.empty() ? -1 : roundAfter(e.selfselstocklist.front(), 1); } },
    { "history",
      [](const DataEngine& e) { return e.historystocklist.empty() ? -1 : roundAfter(e.historystocklist.front(), 1); } },
    { "settings", [](const DataEngine& e) { return int64_t(e.t1); } },
    { "columns",
      [](const DataEngine&) {
          return fnd::plist::readFile(SavedFiles::path(SavedFileId::FieldSettings)).getInt("saveRound", -1);
      } },
    { "accounts",
      [](const DataEngine& e) {
          const auto& accounts = e.tradeUserData->MobileAccountArray;
          return accounts.empty() ? -1 : roundAfter(accounts.front().mobile, 3);
      } },
};

// Each kind of change the user makes, then a kill at a random moment (a fixed seed) of the changes
// that follow: the next start finds at least the last change whose writes were all over, and
// every kind's kills are survived.
TEST(KillDuringSave, EveryKindOfChangeIsThereAtTheNextStart)
{
    constexpr int kKillsEach = 5;
    constexpr size_t kKinds = std::size(kChangeKinds);
    std::vector<std::unique_ptr<testing_support::TempDir>> dirs, logs;
    std::vector<std::unique_ptr<Saver>> savers;
    for (const ChangeKind& kind : kChangeKinds) {
        dirs.push_back(std::make_unique<testing_support::TempDir>());
        logs.push_back(std::make_unique<testing_support::TempDir>());
        savers.push_back(std::make_unique<Saver>(*dirs.back(), *logs.back(), kind.name));
    }
    for (size_t k = 0; k < kKinds; ++k)
        ASSERT_TRUE(savers[k]->ready()) << kChangeKinds[k].name << ": the saver never started";

    std::mt19937 random(20261214);
    int survived = 0;
    for (int kill = 0; kill < kKillsEach; ++kill) {
        for (size_t k = 0; k < kKinds; ++k) {
            const ChangeKind& kind = kChangeKinds[k];
            Saver& saver = *savers[k];
            const Saver::Run run = saver.next();
            ASSERT_TRUE(run.saved) << kind.name << ", kill " << kill << ": no change was made";
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
            ASSERT_TRUE(Saver::killed(saver.kill(run.pid))) << kind.name << ", kill " << kill;
            const int64_t done = saver.lastRound();

            fnd::Paths::setDocumentsFolder(dirs[k]->path());
            {
                TradeUserData trade;
                DataEngine restarted;
                restarted.tradeUserData = &trade;
                restarted.loadUserData();
                const int64_t found = kind.found(restarted);
                EXPECT_GE(found, done) << kind.name << ", kill " << kill << ": the change of round " << done
                                       << " was over before the kill";
                survived += found >= done;
            }
            fnd::Paths::setDocumentsFolder("");
        }
    }
    std::printf("changes found after the kill: %d of %d\n", survived, int(kKinds) * kKillsEach);
}

// Whatever temporary files a kill left, the next start of the program removes them.
TEST(KillDuringSave, NextStartLeavesNoTemporaryFiles)
{
    testing_support::TempDir dir, logs;
    auto temporaries = [&dir] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            count += Folder::temporary(entry.path().filename().string());
        return count;
    };
    {
        Saver saver(dir, logs);
        ASSERT_TRUE(saver.ready());
        const Saver::Run run = saver.next();
        ASSERT_TRUE(run.saved);
        // Stopped after round upon round until it is stopped inside a save; killed there, it leaves
        // that save cut short.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool inSave = false;
        while (!inSave && std::chrono::steady_clock::now() < deadline) {
            const size_t rounds = saver.rounds();
            ASSERT_TRUE(testing_support::waitFor([&] { return saver.rounds() > rounds; }, 60));
            ::kill(run.pid, SIGSTOP);
            ASSERT_TRUE(testing_support::waitFor([&] { return stoppedProcess(run.pid); }, 60));
            inSave = temporaries() > 0;
            if (!inSave)
                ::kill(run.pid, SIGCONT);
        }
        ASSERT_TRUE(inSave) << "never stopped inside a save";
        ASSERT_TRUE(Saver::killed(saver.kill(run.pid)));
    }
    const int before = temporaries();
    ASSERT_GT(before, 0);

    fnd::Paths::setDocumentsFolder(dir.path());
    {
        TradeUserData trade;
        DataEngine restarted;
        restarted.tradeUserData = &trade;
        const int after = temporaries();
        EXPECT_EQ(after, 0) << before << " before the start";
        std::printf("temporary files before the next start: %d, after: %d\n", before, after);
    }
    fnd::Paths::setDocumentsFolder("");
}

// The saver with a file's saves slowed or failed where the system would slow or fail them (the
// preloaded faults), and a sanitizer runtime that lets a preloaded library go first.
std::vector<std::string> withWriteFaults(const std::string& faults)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return { std::string("LD_PRELOAD=") + QEL_WRITE_FAULTS_PATH, "QEL_WRITE_FAULTS=" + faults,
             std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) + "verify_asan_link_order=0" };
}

// The round the settings hold and the round the watch list holds, -1 for a file not there.
std::pair<int64_t, int64_t> settingsAndList(const testing_support::TempDir& dir)
{
    const Value settings = fnd::plist::readFile(dir.file("user.plist"));
    const Value list = fnd::plist::readFile(dir.file(SavedFiles::name(SavedFileId::SelfSel, "ZQ8")));
    return { settings.dict() ? settings.getInt("saveRound", 0) : -1,
             list.array() && list.size() > 0 ? Folder::markOf(list.at(0).toString()) : -1 };
}

// The settings' write slowed past the wait of a change (a slow disk): the lists of the same round,
// saved after it, are not held back by it and land first. Killed then, each file is whole, the
// lists a round ahead of the settings; nothing is older than the round saved before the kill.
TEST(KillDuringSave, AFileTheDiskHoldsKeepsNoOtherBackAndAKillLeavesEachWhole)
{
    constexpr int kKills = 3;
    testing_support::TempDir dir, logs;
    Folder folder { dir, 0, 0, {}, {} };
    Saver saver(dir, logs, {}, withWriteFaults("rename:1500ms@user.plist"));
    ASSERT_TRUE(saver.ready());
    int ahead = 0;
    for (int k = 0; k < kKills; ++k) {
        const Saver::Run run = saver.next();
        ASSERT_TRUE(run.saved) << "kill " << k;
        // The watch list of the round under way in place while its settings are still on the way.
        const bool listFirst = testing_support::waitFor(
            [&] {
                const auto [settings, list] = settingsAndList(dir);
                return settings >= 0 && list > settings;
            },
            60);
        ASSERT_TRUE(Saver::killed(saver.kill(run.pid))) << "kill " << k;
        ahead += listFirst;
        folder.faults.clear();
        folder.check(saver.lastRound());
        for (const std::string& why : folder.faults)
            ADD_FAILURE() << "kill " << k << ": " << why;
    }
    EXPECT_EQ(ahead, kKills) << "the lists landed before the settings at each kill";
}

// A change made after a save failed (the disk full, then given room; something that is no plain
// file in the file's place, then moved away) is on disk when the change is over: killed right
// after it, the next start finds it. The saves failed for a while first, said on stderr.
TEST(KillDuringSave, AChangeAfterAFailedSaveIsThereAtTheNextStart)
{
    const std::string watchList = SavedFiles::name(SavedFileId::SelfSel, "ZQ8");
    const auto moveAway = [](const std::string& path, const std::string&) {
        std::filesystem::rename(path, path + ".moved");
    };
    const auto none = [](const std::string&) { return std::vector<std::string> {}; };
    struct Case {
        const char* name;
        const char* kind;  // of kChangeKinds
        std::string file;
        // What keeps the file from being saved, put at its path before the run and taken away
        // during it; full: a file whose removal gives the disk room again.
        std::function<bool(const std::string& path, const std::string& full)> block;
        std::function<void(const std::string& path, const std::string& full)> unblock;
        // The runs' environment.
        std::function<std::vector<std::string>(const std::string& full)> environment;
    } cases[] = {
        { "a full disk, then room", "watchlist", watchList,
          [](const std::string&, const std::string& full) { return fnd::writeData(full, "full"); },
          [](const std::string&, const std::string& full) { std::filesystem::remove(full); },
          [&watchList](const std::string& full) {
              std::vector<std::string> environment = withWriteFaults("write:ENOSPC@" + watchList);
              environment.push_back("QEL_WRITE_FAULTS_WHILE=" + full);
              return environment;
          } },
        { "a FIFO in the watch list's place, moved away", "watchlist", watchList,
          [](const std::string& path, const std::string&) { return ::mkfifo(path.c_str(), 0600) == 0; }, moveAway,
          none },
        { "a socket in user.plist's place, moved away", "settings", "user.plist",
          [](const std::string& path, const std::string&) { return testing_support::bindSocketFile(path); }, moveAway,
          none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChangeKind& kind = *std::find_if(std::begin(kChangeKinds), std::end(kChangeKinds),
                                               [&c](const ChangeKind& k) { return std::string_view(k.name) == c.kind; });
        testing_support::TempDir dir, logs;
        const std::string path = dir.file(c.file);
        const std::string full = logs.file("disk.full");
        ASSERT_TRUE(c.block(path, full)) << std::strerror(errno);
        Saver saver(dir, logs, c.kind, c.environment(full));
        ASSERT_TRUE(saver.ready());
        const Saver::Run run = saver.next();
        ASSERT_TRUE(run.saved);
        ASSERT_TRUE(testing_support::waitFor([&] { return contains(saver.output(), "cannot be saved"); }, 60))
            << saver.output();
        c.unblock(path, full);
        // Two rounds on: the change of that round was made after the file could be saved again.
        const int64_t unblocked = saver.lastRound();
        ASSERT_TRUE(testing_support::waitFor([&] { return saver.lastRound() >= unblocked + 2; }, 60));
        ASSERT_TRUE(Saver::killed(saver.kill(run.pid)));
        const int64_t done = saver.lastRound();

        fnd::Paths::setDocumentsFolder(dir.path());
        {
            TradeUserData trade;
            DataEngine restarted;
            restarted.tradeUserData = &trade;
            restarted.loadUserData();
            EXPECT_GE(kind.found(restarted), done) << "the change of round " << done << " was over before the kill";
        }
        fnd::Paths::setDocumentsFolder("");
    }
}

} // namespace
