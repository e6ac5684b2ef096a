#pragma once

#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// What the saved-file and stop tests start: a qel-sim that shows no login notice, and headless
// qel on documents folders of their own against it.

namespace program_end {

struct QuietSim {
    testing_support::TempDir folder;
    testing_support::SimProcess process { QEL_SIM_PATH, folder, { "--login-notice", "" } };

    int dispatch() const { return process.port("dispatch"); }
};

// A headless qel on documents, its output (with the log) in outputFile; options and environment
// come after the defaults.
inline std::unique_ptr<testing_support::ChildProcess> startHeadlessQel(const std::string& documents, int dispatch,
                                                                       const std::string& outputFile,
                                                                       const std::vector<std::string>& options = {},
                                                                       const std::vector<std::string>& environment = {})
{
    std::vector<std::string> arguments { QEL_PATH, "--headless", "--documents", documents, "--dispatch",
                                         "127.0.0.1:" + std::to_string(dispatch) };
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<std::string> variables { "QEL_LOG=1" };
    variables.insert(variables.end(), environment.begin(), environment.end());
    return std::make_unique<testing_support::ChildProcess>(arguments, outputFile, variables);
}

} // namespace program_end
