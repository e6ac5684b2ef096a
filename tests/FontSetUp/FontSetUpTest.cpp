#include "Graphics/Font.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using gfx::Font;

// The program sets the fonts up on a thread of its own while the main thread goes on: a text the
// main thread measures meanwhile waits for that set-up (the font libraries are never used on two
// threads at once, which the ThreadSanitizer build checks) and is measured as it is after.
TEST(FontSetUp, TextMeasuredWhileTheSetUpRunsElsewhereWaitsForIt)
{
    std::atomic<bool> started { false };
    bool prepared = false;
    std::thread setUp([&] {
        started = true;
        prepared = Font::prepareFonts();
    });
    while (!started)
        std::this_thread::yield();
    const double during = Font::systemFont(14).widthOf("云岫 0.00");
    const double boldDuring = Font::boldSystemFont(14).sizeOf("行情 12.34", 40).height;
    setUp.join();
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(Font::prepareFonts()) << "made once, the verdict kept";
    EXPECT_GT(during, 0);
    EXPECT_GT(boldDuring, Font::boldSystemFont(14).lineHeight()) << "wrapped in a narrow box";
}
