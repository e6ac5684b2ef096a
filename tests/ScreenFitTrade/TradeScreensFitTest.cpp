#include "tests/ScreenFit/ScreenFitFixture.h"

using screen_fit::ScreenFit;

// Every trade screen over the trade menu, the demo customer logged in.
TEST_F(ScreenFit, EveryTradeScreenFitsItsWindow)
{
    tradeRange(0, 79);
    std::printf("checked %d trade screens, %zu drawn texts\n", screensChecked, textsChecked);
}
