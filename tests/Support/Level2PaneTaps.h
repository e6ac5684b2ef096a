#pragma once

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/Level2MinView.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// Taps in the Level-2 chart's lower pane, as the user cycles it: the order-count differences and
// then the buy/sell volumes, each waited for from the server, then back to the DDX it holds.
// `onVolumes` runs while the volumes are shown.
inline void tapThroughServedSeries(HeadlessLookup& run, Level2MinView& chart, const std::function<void()>& onVolumes = {})
{
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    const gfx::Rect pane = chart.convertRectTo(chart.rtL2tech, nullptr);
    auto tapPane = [&] { run.host.tap({ pane.midX(), pane.midY() }); };
    // Any Level-2 answer ends the wait (a refresh's DDX may come first): waited for until the
    // series asked for is held.
    tapPane();
    EXPECT_EQ(chart.techtype, 1);
    ASSERT_TRUE(loop.runUntil([&] { return !chart.isbusy && !engine.mindiffer_value.empty(); },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
    EXPECT_EQ(int(engine.mindiffer_value.size()), engine.minddx_count);
    tapPane();
    EXPECT_EQ(chart.techtype, 2);
    ASSERT_TRUE(loop.runUntil([&] { return !chart.isbusy && !engine.level2minbuysellvollist.empty(); },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
    EXPECT_EQ(int(engine.level2minbuysellvollist.size()), engine.minddx_count);
    if (onVolumes)
        onVolumes();
    tapPane();
    EXPECT_EQ(chart.techtype, 0);
    EXPECT_FALSE(chart.isbusy) << "the DDX is held: no request";
}

} // namespace testing_support
