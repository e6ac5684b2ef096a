#include "Foundation/PropertyList.h"
#include "Util/SavedFiles.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Every stop signal, SIGHUP (a closed terminal, a logout) among them, ends qel through its
// ordered end during a trade session: status 0, the browsed history saved.

namespace stop_signals_save {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

// The history file of the broker qel-sim's dispatch names ("ZQ" and its code 8).
const std::string kHistory = SavedFiles::name(SavedFileId::History, "ZQ8");

struct SignalCase {
    const char* name;
    int signal;
};

const SignalCase kSignals[] = { { "SIGHUP", SIGHUP }, { "SIGINT", SIGINT }, { "SIGTERM", SIGTERM } };

struct SessionRun {
    TempDir folder;
    std::unique_ptr<ChildProcess> qel;

    std::string documents() const { return folder.file("documents"); }
    std::string output() const { return readFile(folder.file("qel.output")); }
    std::vector<std::string> history() const
    {
        std::vector<std::string> codes;
        const fnd::plist::Value list = fnd::plist::readFile(documents() + "/" + kHistory);
        for (size_t i = 0; i < list.size(); ++i)
            codes.push_back(list.at(i).toString());
        return codes;
    }
};

TEST(StopSignalsSave, EveryStopSignalDuringATradeSessionSavesAndEndsCleanly)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    const int dispatch = sim.dispatch();
    ASSERT_GT(dispatch, 0) << sim.process.errors();

    std::vector<std::unique_ptr<SessionRun>> runs;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        auto run = std::make_unique<SessionRun>();
        run->qel = program_end::startHeadlessQel(run->documents(), dispatch, run->folder.file("qel.output"),
                                                 { "--trade", "--lookup", "SH600103" },
                                                 { "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" });
        ASSERT_TRUE(run->qel->started());
        runs.push_back(std::move(run));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SessionRun& run = *runs[i];
        SCOPED_TRACE(kSignals[i].name);
        // The key exchange is done and the saved account list is up; the chart was browsed. The
        // chart waits on the market server's answer and the account list on the trade server's:
        // either may come first. The runs start together, each a sanitized start sharing the
        // machine with the others.
        ASSERT_TRUE(waitFor([&run] {
            const std::string output = run.output();
            return contains(output, "qel: trade screen 11 ") && contains(output, "qel: screen 12 ");
        }, 120)) << run.output();
        // What is on disk now came from the first screen's save; the end must write it again.
        std::filesystem::remove(run.documents() + "/" + kHistory);
        EXPECT_EQ(run.qel->stop(testing_support::kExitSeconds, kSignals[i].signal), 0) << run.output();
        const std::string output = run.output();
        EXPECT_TRUE(contains(output, "qel: stopped")) << output;
        EXPECT_FALSE(contains(output, "Sanitizer")) << output;
        EXPECT_FALSE(contains(output, "runtime error")) << output;
        const std::vector<std::string> history = run.history();
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front(), "SH600103");
    }
    EXPECT_EQ(sim.process.stop(), 0);
}

} // namespace stop_signals_save
