#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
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

    // A temporary file of a save cut short: the name of a saved file and six more characters.
    static bool temporary(const std::string& name)
    {
        const size_t dot = name.rfind('.');
        return dot != std::string::npos && name.size() - dot == 7 && name.find('.') < dot;
    }

    static int64_t markOf(const std::string& text)
    {
        const size_t at = text.rfind('-');
        return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + 1);
    }

    void check()
    {
        int64_t saved = -1;
        leftovers = 0;
        std::vector<std::pair<std::string, int64_t>> marks;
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
            marks.emplace_back(name, mark);
        }
        if (saved < 0 && !marks.empty())
            fault("user.plist", "missing beside saved lists");
        if (saved >= 0 && saved < round)
            fault("user.plist", "round " + std::to_string(saved) + " after " + std::to_string(round));
        // The settings are saved first in a round, the lists after them; a list never goes back
        // to a round older than one read before.
        for (const auto& [name, mark] : marks) {
            if (mark > saved)
                fault(name, "round " + std::to_string(mark) + " beside settings of round " + std::to_string(saved));
            if (mark < lastMarks[name])
                fault(name, "round " + std::to_string(mark) + " after " + std::to_string(lastMarks[name]));
            lastMarks[name] = std::max(lastMarks[name], mark);
        }
        round = std::max(round, saved);
    }
};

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
            for (int k = 0; k < kKillsEach; ++k) {
                testing_support::ChildProcess saver({ QEL_SAVE_LOOP_PATH }, logs.file("saver.output"),
                                                    { "QEL_HOME=" + dir.path() });
                // However slow the machine, the kill falls after a round this saver finished, in
                // the middle of a later save (the saver saves without a pause).
                const bool savedOnce = testing_support::waitFor(
                    [&saver] { return saver.output().find("saved ") != std::string::npos; }, 120);
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
                saver.signal(SIGKILL);
                saver.stop(10);
                if (!savedOnce) {
                    std::lock_guard lock(mutex);
                    faults.push_back("kill " + std::to_string(k) + " in folder " + std::to_string(f)
                                     + ": the saver never finished a round");
                    continue;
                }
                ++kills;
                folder.faults.clear();
                folder.check();
                if (folder.faults.empty())
                    ++survived;
                std::lock_guard lock(mutex);
                for (const std::string& fault : folder.faults)
                    faults.push_back("kill " + std::to_string(k) + " in folder " + std::to_string(f) + ": " + fault);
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
}


// Whatever temporary files the kills left, the next start of the program removes them.
TEST(KillDuringSave, NextStartLeavesNoTemporaryFiles)
{
    testing_support::TempDir dir, logs;
    auto temporaries = [&dir] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            count += Folder::temporary(entry.path().filename().string());
        return count;
    };
    // Kills until one leaves a save cut short behind (each start of the saver clears the
    // earlier ones); a kill lands in a save about one time in ten.
    for (int k = 0; k < 40 && temporaries() == 0; ++k) {
        const std::string settings = dir.file("user.plist");
        const int64_t seen = fnd::plist::readFile(settings).getInt("saveRound", 0);
        testing_support::ChildProcess saver({ QEL_SAVE_LOOP_PATH }, logs.file("saver.output"),
                                            { "QEL_HOME=" + dir.path() });
        // Past its start, with a round of its own saved: it is saving without a pause now.
        ASSERT_TRUE(testing_support::waitFor(
            [&] { return fnd::plist::readFile(settings).getInt("saveRound", 0) > seen; }));
        saver.signal(SIGKILL);
        saver.stop(10);
    }
    const int before = temporaries();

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

} // namespace
