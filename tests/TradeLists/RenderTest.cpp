/*
 * Renders three trade screens headlessly at two pixels per point and compares single pixels with
 * expected colours. Each test opens a screen, feeds the lists a canned server reply, and holds a
 * finger down on a row while the snapshot is taken. Positions are given in the list's or form's
 * own points, moved by its origin in the window and then scaled to pixels. With QEL_RENDER_DIR
 * set, the pictures are also written there as PNG files.
 */
#include "tests/TradeLists/QueryScreenFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Util/ColorConstant.h"
#include "tests/Support/Pixels.h"

#include <cmath>
#include <cstdlib>

using testing_support::colourWithin;

namespace {

TEST_F(QueryScreens, DealsPageRendersHeaderYellowNamesArrowAndHighlight)
{
    TradeQueryTable* deals = open(wtscreens::kBargainTable);
    reply(11141, dealsPage(23, 0, 10));
    const gfx::Point origin = onList(deals, 0, 0);
    // Bands are 35 points high, so 35 * 3 + 17 = 122 falls in the middle of the one from 105 to
    // 140. The finger stays down until after the pixel checks, because the highlight is expected
    // only while the row is touched.
    host.touchDown(onList(deals, 100, 35 * 3 + 17));
    host.step();

    constexpr double kScale = 2;
    auto shot = host.window().snapshot(kScale);
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        shot->writePNG(std::string(dir) + "/trade-deals@2x.png");
    auto pixel = [&](double x, double y) { return shot->pixel(int((origin.x + x) * kScale), int((origin.y + y) * kScale)); };
    const gfx::Color& selected = *ColorConstant::Instance().getColorWith("clrBkSel");

    expectRuleAndNames(*shot, origin, kScale);
    // The right arrow, white on black, in the 15 points kept free at the right edge.
    EXPECT_TRUE(colourWithin(gfx::Color::whiteColor(), pixel(313, 17.5), 0.06));
    // Same column as the arrow but higher up, so a white block filling the whole column would fail
    // here.
    EXPECT_TRUE(colourWithin(gfx::Color::black(), pixel(313, 10), 0.06));
    // The touched row's band, where no text lies, and the rows beside it without.
    EXPECT_TRUE(colourWithin(selected, pixel(312, 35 * 3 + 6), 0.06));
    EXPECT_TRUE(colourWithin(gfx::Color::black(), pixel(312, 35 * 2 + 6), 0.06));
    EXPECT_TRUE(colourWithin(gfx::Color::black(), pixel(312, 35 * 4 + 6), 0.06));
    host.touchUp(onList(deals, 100, 35 * 3 + 17));
}

} // namespace

namespace {

TEST_F(QueryScreens, DateFormAndCancelListRender)
{
    registry->switchCurView(wtscreens::kBargainForm);
    settle(0.01);
    auto* form = registry->view_array()[wtscreens::kBargainForm];
    auto shot = host.window().snapshot(2);
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        shot->writePNG(std::string(dir) + "/trade-dateform@2x.png");
    // In the form's own points: the chosen begin row, the end row, the picker, the "查看" band.
    const gfx::Point top = form->view()->convertPointTo({ 0, 0 }, nullptr);
    auto at = [&](double x, double y) { return shot->pixel(int((top.x + x) * 2), int((top.y + y) * 2)); };
    const gfx::Color chosen = at(30, 40), other = at(30, 100), picker = at(4, 250), button = at(100, 382);
    // Tests for a clearly blue fill by thresholds, not for one exact shade.
    EXPECT_TRUE(chosen.b > 0.8 && chosen.r < 0.3) << chosen.hex();
    EXPECT_TRUE(colourWithin(gfx::Color::whiteColor(), other, 0.06)) << other.hex();
    EXPECT_FALSE(colourWithin(gfx::Color::black(), picker, 0.06)) << picker.hex();
    EXPECT_TRUE(colourWithin(gfx::Color::black(), at(4, 120), 0.06)) << "no picker above y 140";
    EXPECT_TRUE(colourWithin(gfx::Color::whiteColor(), button, 0.06)) << button.hex();

    TradeQueryTable* cancel = open(wtscreens::kCancelTable);
    reply(11133, "1289=2|21000=2|21002=0|1037=浦发银行|1040=100|1041=10.00|1026=0|21003=|"
                 "21002=1|1037=宝钢股份|1040=200|1041=6.50|1026=1|21003=|");
    // 35 + 35 + 17 = 87 lies in the band from 70 to 105; the checks below read y 76 inside it and
    // y 41 in the band above.
    host.touchDown(onList(cancel, 100, 35 + 35 + 17));
    host.step();
    // The lambda above captures shot by reference and keeps the form's offset, so from here on
    // positions are worked out from the list's own origin instead.
    shot = host.window().snapshot(2);
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        shot->writePNG(std::string(dir) + "/trade-cancel@2x.png");
    const gfx::Point list = onList(cancel, 0, 0);
    const gfx::Color& selected = *ColorConstant::Instance().getColorWith("clrBkSel");
    EXPECT_TRUE(colourWithin(selected, shot->pixel(int((list.x + 312) * 2), int((list.y + 35 * 2 + 6) * 2)), 0.06));
    EXPECT_TRUE(colourWithin(gfx::Color::black(), shot->pixel(int((list.x + 312) * 2), int((list.y + 35 + 6) * 2)), 0.06));
    host.touchUp(onList(cancel, 100, 35 + 35 + 17));
}

} // namespace
