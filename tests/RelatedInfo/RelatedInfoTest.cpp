#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Screens/ScreenFixture.h"

#include "Foundation/ByteReader.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/CustomClasses/ScrollView.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/StockRelInfoView.h"
#include "Market/ViewController/StockRelInfoViewController.h"
#include "UI/Application.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "UI/Screen.h"
#include "Util/ColorConstant.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/ShownWhole.h"
#include "tests/Support/StubNet.h"

#include <cstdio>

using gfx::Rect;

namespace {

struct RelInfoRequest {
    uint8_t tag;
    int type;
    int item;
    std::string code;
};

// Screen 16 over the stand-in socket, a stock open.
class RelatedInfoTest : public ScreenTest {
protected:
    void SetUp() override
    {
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        auto record = std::make_unique<SecurityStatic>();
        record->code = "SH600103";
        engine().securitystaticlist = std::move(record);
        engine().stk_scontent.clear();
        engine().isbusy = false;
    }
    void TearDown() override
    {
        engine().securitystaticlist.reset();
        engine().stk_scontent.clear();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    StockRelInfoViewController* open()
    {
        registry().switchCurView(screens::kRelatedInfo);
        settle();
        return dynamic_cast<StockRelInfoViewController*>(navigation().topViewController());
    }

    // The related-information requests sent so far, decoded.
    static std::vector<RelInfoRequest> requests()
    {
        std::vector<RelInfoRequest> out;
        for (const testing_support::SentRequest& request : testing_support::sentRequests(StubNet::sent)) {
            if (request.type != 2600)
                continue;
            fnd::ByteReader r(request.payload.data(), request.payload.size());
            RelInfoRequest q;
            q.tag = request.tag;
            q.code = r.str();
            q.type = r.i16();
            q.item = r.i32();
            out.push_back(q);
        }
        return out;
    }

    // The server's answer to the last request: item sid with its text.
    void answerLast(int sid, const std::string& text)
    {
        const std::vector<RelInfoRequest> sent = requests();
        ASSERT_FALSE(sent.empty());
        Bytes payload;
        put32(payload, sid);
        putString(payload, text);
        const Bytes packet = answer(sent.back().tag, 2600, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
};

} // namespace

TEST_F(RelatedInfoTest, StepsWrapForwardAndFallBackToTheNewest)
{
    StockRelInfoViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The opener asked for the newest item; its answer fixes the newest number.
    engine().requestStockRelInfo("SH600103", 0, 0);
    answerLast(3, "第三条");
    EXPECT_EQ(s->maxid, 3);
    EXPECT_EQ(s->curinfoid, 3);
    EXPECT_EQ(s->infotype, 0);

    struct Step {
        const char* button;
        int item;        // the item asked for
        int answeredSid;  // what the server says it sent
        int current;     // curinfoid afterwards
    };
    const Step steps[] {
        { "下一条", 1, 1, 1 },  // past the newest: wraps to the first
        { "下一条", 2, 2, 2 },
        { "上一条", 1, 1, 1 },
        { "上一条", 0, 3, 3 },  // item 0 is the newest again
        { "上一条", 2, 2, 2 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.button << " to " << step.item);
        StubNet::reset();
        host.tap(std::string_view(step.button) == "上一条" ? s->btn->prebtn : s->btn->nextbtn);
        const std::vector<RelInfoRequest> sent = requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, "SH600103");
        EXPECT_EQ(sent[0].type, 0);
        EXPECT_EQ(sent[0].item, step.item);
        answerLast(step.answeredSid, "条目" + std::to_string(step.answeredSid));
        EXPECT_EQ(s->curinfoid, step.current);
        EXPECT_EQ(s->maxid, 3);
    }

    // Without an open security nothing is asked.
    engine().securitystaticlist.reset();
    StubNet::reset();
    host.tap(s->btn->nextbtn);
    host.tap(s->btn->prebtn);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(s->curinfoid, 2);

    // Leaving the stack forgets the item; an answer asked for elsewhere then fixes it again.
    navigation().popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(s->curinfoid, 0);
    EXPECT_TRUE(engine().stk_scontent.empty());
    engine().requestStockRelInfo("SH000001", 1, 0);
    answerLast(9, "别处请求的");
    EXPECT_EQ(s->curinfoid, 9);
    EXPECT_EQ(s->infotype, 1);
}

TEST_F(RelatedInfoTest, PageHeightFollowsTheTextLength)
{
    StockRelInfoViewController* s = open();
    ASSERT_NE(s, nullptr);
    const double area = ui::Screen::applicationFrame().height();
    struct Case {
        int characters;
        double height;
    };
    // 20 characters a line, a fifth more lines, 19 points a line; short texts get a whole page.
    const Case cases[] { { 30, area - 50 }, { 300, area - 50 }, { 480, 28 * 19 }, { 1000, 60 * 19 }, { 2010, 120 * 19 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        std::string text;
        for (int i = 0; i < c.characters; ++i)
            text += i % 2 ? "股" : "a";
        engine().requestStockRelInfo("SH600103", 0, 0);
        answerLast(1, text);
        EXPECT_EQ(s->detailview->frame(), (Rect { 0, 0, 320, c.height }));
        EXPECT_EQ(s->scrollview->contentSize(), (gfx::Size { 320, c.height }));
    }
}

TEST_F(RelatedInfoTest, ShowsTheWrappedTextOrTheNoDataNote)
{
    StockRelInfoViewController* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->btn->frame().size, (gfx::Size { 120, 30 }));
    EXPECT_EQ(navigation().navigationBar()->rightButton(), nullptr) << "no search button";
    engine().requestStockRelInfo("SH600103", 0, 0);
    answerLast(5, "公司公告：本公司股票将于下一交易日复牌，敬请投资者注意投资风险。");
    const std::string png = testing::TempDir() + "related-info-16.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    gfx::Recording drawn = host.record();
    const gfx::DrawOp* text = drawn.findText("公司公告", true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, *ColorConstant::Instance().getColorWith("clrText"));
    EXPECT_EQ(text->rect.width(), 310);
    EXPECT_EQ(text->fontSize, 16);
    EXPECT_NE(drawn.findText("上一条"), nullptr);
    EXPECT_NE(drawn.findText("下一条"), nullptr);

    // Any empty answer of the engine replaces the text.
    engine().observer.fireNoData();
    host.step();
    EXPECT_EQ(engine().stk_scontent, "暂时无数据!");
    EXPECT_NE(host.record().findText("暂时无数据!"), nullptr);
}

// It never turns: it lies upright under the status bar and the navigation bar, shown again when
// the screen before hid it, and stays so when the phone is turned sideways under it.
TEST_F(RelatedInfoTest, LiesUprightUnderTheBarsAndNeverTurns)
{
    ui::Application& application = ui::Application::Instance();
    application.setStatusBarHidden(true);
    StockRelInfoViewController* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->shouldAutorotateToInterfaceOrientation(3));
    // The page on the screen, and the text over all of it until an answer sizes it.
    auto upright = [&] {
        bool reads = false;
        EXPECT_EQ(testing_support::interfaceRect(*s->scrollview, &reads), (Rect { 0, 64, 320, 416 }));
        EXPECT_TRUE(reads);
        EXPECT_EQ(s->detailview->frame(), (Rect { 0, 0, 320, 416 }));
        EXPECT_EQ(application.statusBarOrientation(), ui::InterfaceOrientationPortrait);
        EXPECT_FALSE(application.isStatusBarHidden());
    };
    upright();
    for (int turned : { 3, 4, 2 }) {
        SCOPED_TRACE(turned);
        application.deviceDidRotate(turned);
        settle();
        EXPECT_EQ(navigation().topViewController(), s);
        upright();
    }
    application.deviceDidRotate(ui::InterfaceOrientationPortrait);
}
