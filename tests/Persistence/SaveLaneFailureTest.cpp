#include "Core/RunLoop.h"
#include "Core/ThreadFailure.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/SaveWriter.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// A save whose content cannot be made for want of memory fails alone, as a full disk fails it:
// its outcome still reaches the engine (the end names the file), the lane goes on with the next
// write (the end's saves need it), and the failure is handed to the main thread, which ends the
// program with it.

namespace {

using fnd::plist::Value;

TEST(SaveLane, AWriteWithoutMemoryFailsAloneAndTheLaneGoesOn)
{
    testing_support::TempDir folder;
    const std::string failing = folder.file("failing.plist");
    const std::string next = folder.file("next.plist");
    std::vector<SaveWriter::Done> ended;
    {
        SaveWriter writer([&ended](const SaveWriter::Done& done) { ended.push_back(done); });
        const unsigned long failed = writer.write(failing, [](int&) -> Value { throw std::bad_alloc(); });
        const unsigned long written = writer.write(next, [](int&) { return Value("kept"); });
        writer.finishAll();
        EXPECT_TRUE(SaveWriter::writingPaths().empty());

        ASSERT_EQ(ended.size(), 2u);
        std::sort(ended.begin(), ended.end(), [](const auto& a, const auto& b) { return a.ticket < b.ticket; });
        EXPECT_EQ(ended[0].path, failing);
        EXPECT_EQ(ended[0].ticket, failed);
        EXPECT_FALSE(ended[0].written);
        EXPECT_EQ(ended[0].error, ENOMEM);
        EXPECT_EQ(ended[1].path, next);
        EXPECT_EQ(ended[1].ticket, written);
        EXPECT_TRUE(ended[1].written);
    }
    EXPECT_FALSE(std::filesystem::exists(failing));
    EXPECT_EQ(fnd::plist::readFile(next).toString(), "kept");

    char words[160] = "";
    EXPECT_TRUE(base::takeHandedFailure(words, sizeof words));
    EXPECT_STREQ(words, "out of memory on thread qel-save");
    EXPECT_TRUE(base::RunLoop::main().takeStopRequest()) << "the main loop is stopped to end the program";
    base::RunLoop::main().reset();
}

} // namespace
