/*
 * Draws the browser screen upright, turned to landscape and turned back, and compares the frames
 * and hidden flags of its bands in each position. The loading is finished and a picture rendered
 * before the first frames are read; after a turn, settle() runs first so that the layout has
 * caught up.
 */
#include "BrowserFixture.h"

#include "UI/Application.h"
#include "UI/Toolbar.h"

namespace {

void expectFrame(const ui::View* view, gfx::Rect frame, const char* what)
{
    // ASSERT_NE returns from this helper only, so a null view is reported without reaching frame()
    // and the calling test goes on.
    ASSERT_NE(view, nullptr) << what;
    EXPECT_EQ(view->frame(), frame) << what;
}

} // namespace

TEST_F(BrowserTest, PortraitBandsThenLandscapeGivesThePageTheWholeWidth)
{
    BroPageController& page = openBrowser();
    backend->finish();
    ASSERT_TRUE(host.renderPNG("browser_portrait.png", 2));
    // The bands fill the content's height without a gap: 349 + 27 = 376 and 376 + 40 = 416.
    expectFrame(page.mainBroV, { 0, 0, 320, 416 }, "content");
    expectFrame(page.webView(), { 0, 0, 320, 349 }, "page");
    expectFrame(page.IndexView, { 0, 349, 320, 27 }, "strip");
    expectFrame(page.indexbar, { 73, 349, 196, 27 }, "ticker");
    expectFrame(page.refreshBtn, { 268, 0, 52, 27 }, "refresh");
    if (page.toolbar2)
        expectFrame(page.toolbar2, { 0, 376, 320, 40 }, "toolbar");
    EXPECT_FALSE(page.IndexView->isHidden());
    EXPECT_FALSE(page.webView()->isHidden());
    EXPECT_EQ(page.title(), "信息浏览");

    host.rotate(ui::InterfaceOrientationLandscapeRight);
    settle();
    ASSERT_TRUE(host.renderPNG("browser_landscape.png", 2));
    // The page reaches the screen's edge under the 44-point bar, no further (the short side less
    // 56 would hide its last 8 points).
    expectFrame(page.webView(), { 0, 0, 480, 256 }, "landscape page");
    EXPECT_TRUE(page.IndexView->isHidden());
    EXPECT_TRUE(page.indexbar->isHidden());
    if (page.toolbar2) {
        EXPECT_TRUE(page.toolbar2->isHidden());
    }

    host.rotate(ui::InterfaceOrientationPortrait);
    settle();
    expectFrame(page.webView(), { 0, 0, 320, 349 }, "page again");
    EXPECT_FALSE(page.IndexView->isHidden());
}
