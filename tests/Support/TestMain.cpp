#include "Graphics/Image.h"
#include "Resources/ImageLibrary.h"
#include "tests/Support/TradingMoment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Every test program keeps its saved files in a folder of its own, so no test reads or writes
// the user's documents folder and parallel test programs do not share files. The named images
// come from the program's own library, as in qel.
int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-home-XXXXXX").string();
    const char* home = mkdtemp(pattern.data());
    if (home) {
        setenv("QEL_HOME", home, 1);
        // Scratch data: saves skip the flush to disk, which on a busy machine can take seconds
        // (the programs a test starts inherit both settings).
        setenv("QEL_SCRATCH", "1", 1);
    }
    // The client's dates stand at qel-sim's trading moment, not the machine's (a run that pins
    // another moment keeps it).
    setenv("QEL_NOW", testing_support::kTradingMoment, 0);
    gfx::Image::setProvider(res::installImages);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (home) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
