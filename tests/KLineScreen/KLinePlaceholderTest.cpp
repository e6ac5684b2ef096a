/*
 * Opens screen 14 through the view registry and checks the bytes it asks for, the bars the engine
 * keeps and the strokes it draws. The code must be in the engine before opening, since the opening
 * itself sends the request. Requests are read back from the buffers StubNet collected, and an
 * answer is handed straight to procResponse. The engine is one instance shared by the tests, so
 * its code and bars are emptied around them.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Graphics/Recording.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/KLinePlaceholderViewController.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

namespace {

constexpr int kKlineScreen = 14;

// Screen 14 before the K-line screen exists: the placeholder with the chart of the open
// security, over the engine whose socket is the stand-in.
class KLinePlaceholderTest : public ScreenTest {
protected:
    void SetUp() override
    {
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().clearKlineData();
        engine().isbusy = false;
    }
    void TearDown() override
    {
        engine().stk_code.clear();
        engine().clearKlineData();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    KLinePlaceholderViewController* open()
    {
        registry().switchCurView(kKlineScreen, 0);
        settle();
        return dynamic_cast<KLinePlaceholderViewController*>(navigation().topViewController());
    }

    // The K-line requests sent, each as its header and payload.
    static std::vector<Bytes> klineRequests()
    {
        // One buffer may carry several requests, so the walk goes by their 7-byte headers: type in
        // bytes 1 and 2, payload length in bytes 5 and 6, low byte first. A 17-byte payload moves
        // the position on by 24. A tail shorter than a header ends the walk, and a payload cut
        // short is copied up to the buffer's end.
        std::vector<Bytes> out;
        for (const Bytes& buffer : StubNet::sent)
            for (size_t at = 0; at + 7 <= buffer.size();) {
                const size_t length = size_t(buffer[at + 5] | buffer[at + 6] << 8);
                if ((buffer[at + 1] | buffer[at + 2] << 8) == 2944)
                    out.emplace_back(buffer.begin() + long(at), buffer.begin() + long(std::min(at + 7 + length, buffer.size())));
                at += 7 + length;
            }
        return out;
    }
};

} // namespace

TEST_F(KLinePlaceholderTest, AsksForTheNewestHundredDayBarsOfTheOpenSecurityAndDrawsThem)
{
    engine().stk_code = "SZ000001";
    KLinePlaceholderViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleC->titleStr(), "14 KlineViewController");
    ASSERT_NE(screen->klineView, nullptr);
    // The K-line page's chart, under its quote bar.
    EXPECT_EQ(screen->klineView->frame(), (gfx::Rect { 0, 36, 320, 303 }));
    EXPECT_EQ(screen->getShowViews(), (std::vector<ui::View*> { screen->klineView }));

    const std::vector<Bytes> requests = klineRequests();
    ASSERT_EQ(requests.size(), 1u);
    const Bytes body(requests[0].begin() + 7, requests[0].end());
    // The code goes as a 16-bit length, 8, and its characters; then the period, 7, four zero bytes
    // and the count, 100, in 16 bits.
    EXPECT_EQ(body, (Bytes { 0x08, 0x00, 'S', 'Z', '0', '0', '0', '0', '0', '1', 7, 0, 0, 0, 0, 100, 0 }));
    EXPECT_EQ(requests[0][0] >> 6, 0) << "day bars";

    Bytes bars;
    put8(bars, 0);
    put16(bars, 30);
    for (int i = 0; i < 30; ++i) {
        // Every third bar falls and the others rise: bar 0 opens at 1000 and closes at 988, bar 1
        // opens at 1010 and closes at 1025. High and low lie outside both, so bar 0 spans 983 to
        // 1006.
        const int open = 1000 + 7 * (i % 9) + 3 * i, close = open + (i % 3 == 0 ? -12 : 15);
        for (int v : { 20260101 + i, open, std::max(open, close) + 6, std::min(open, close) - 5, close, 5000, 300 })
            put32(bars, v);
    }
    const Bytes packet = answer(uint8_t(requests[0][0] & 0x3F), 2944, bars);
    engine().procResponse(packet.data(), int(packet.size()), nullptr);
    ASSERT_EQ(engine().stk_kline.size(), 30u);

    ASSERT_TRUE(host.renderPNG("kline_placeholder_screen.png", 2));
    gfx::Recording recording = host.record();
    int bodies = 0;
    // Outlines in the border colour and those reaching below the price pane are left out, so what
    // remains is one outline per bar.
    for (const gfx::DrawOp& op : recording.ops())
        if (op.owner == screen->klineView && op.kind == gfx::DrawOp::Kind::StrokeRect &&
            op.color != *ColorConstant::Instance().getColorWith("clrBorder") &&
            op.rect.maxY() <= screen->klineView->convertRectTo(screen->klineView->rtKLine, nullptr).maxY())
            ++bodies;
    EXPECT_EQ(bodies, 30);
    EXPECT_NE(recording.findText("5:", true), nullptr) << "the values line";
}

TEST_F(KLinePlaceholderTest, WithoutAnOpenSecurityAsksNothing)
{
    KLinePlaceholderViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(klineRequests().empty());
    gfx::Recording recording = host.record();
    int frames = 0, texts = 0;
    for (const gfx::DrawOp& op : recording.ops())
        if (op.owner == screen->klineView) {
            frames += op.kind == gfx::DrawOp::Kind::StrokeRect;
            texts += op.kind == gfx::DrawOp::Kind::Text;
        }
    EXPECT_EQ(frames, 1) << "the chart's frame and grid only";
    EXPECT_EQ(texts, 0);
}

TEST_F(KLinePlaceholderTest, ShownAgainStartsFromTheDayChart)
{
    engine().stk_code = "SH600000";
    KLinePlaceholderViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    // Both values are moved away from 3 and 7 first, so the checks below show that reopening sets
    // them back.
    screen->klineView->m_ksize = 9;
    screen->klineView->switchCycle(2);
    registry().popToRootView();
    settle();
    StubNet::reset();
    open();
    EXPECT_EQ(screen->klineView->m_ksize, 3);
    EXPECT_EQ(screen->klineView->m_selcycle, 7);
    ASSERT_EQ(klineRequests().size(), 1u);
    // The period stands past the 7-byte header and the 10-byte code field.
    EXPECT_EQ(klineRequests()[0][7 + 10], 7);
}
