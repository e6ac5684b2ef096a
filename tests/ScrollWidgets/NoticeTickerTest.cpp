/*
 * Checks the ticker that turns a WML document into notice records and shows them in turn in one
 * label, sliding or fading. answer() stores a document in the shared DataEngine and calls
 * responseScrollWML(), which rebuilds the records and starts again at the first notice; from then
 * on timers drive the label, and the tests move them with host.step(). Parse and colour errors are
 * seen through a log sink that collects lines in g_log. The sink, the log, the engine's document
 * and the no-data flag outlive a single ticker, so the fixture resets them around each test.
 */
#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Market/CustomClasses/ScrollTextView.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/Gdip.h"
#include "Util/Util.h"
#include "tests/Widgets/WidgetFixture.h"

#include <cmath>
#include <mutex>

using gfx::Rect;

namespace {

// Taken by keepLine() and logged(), so a line logged on another thread cannot move the vector's
// storage during a search.
std::mutex g_logMutex;
std::vector<std::string> g_log;

// A free function has no fixture to write to, which is why the lines live at namespace scope. The
// text is copied, so the pointer need not outlast the call.
void keepLine(const char* line)
{
    std::lock_guard lock(g_logMutex);
    g_log.emplace_back(line);
}

class NoticeTickerTest : public WidgetTest {
protected:
    NoticeTickerTest()
    {
        g_log.clear();
        base::log::setSystemSink(&keepLine);
        // The flag is static, shared by all tickers: left set by one test, it would bring the
        // welcome text into the next.
        ScrollTextView::setNoDataPending(false);
    }
    ~NoticeTickerTest() override
    {
        base::log::setSystemSink(nullptr);
        DataEngine::Instance().scrolldata.clear();
    }

    ScrollTextView* makeTicker() { return show(std::make_unique<ScrollTextView>(Rect { 0, 100, 320, 30 }, nullptr)); }

    // The document as the engine holds it, broadcast to the ticker.
    void answer(ScrollTextView* ticker, const std::string& document)
    {
        DataEngine::Instance().scrolldata.assign(document.begin(), document.end());
        ticker->responseScrollWML(nullptr);
    }

    static bool logged(const std::string& text)
    {
        // Matches a whole line exactly, so an expected text must include its trailing newline
        // where the logger writes one.
        std::lock_guard lock(g_logMutex);
        return std::find(g_log.begin(), g_log.end(), text) != g_log.end();
    }

    // The label's colour without its alpha, and its alpha.
    static uint32_t rgbOf(const ui::Label* label) { return label->textColor().withAlpha(1).hex() & 0xffffff; }
};

std::string wml(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><wml>" + body + "</wml>"; }

} // namespace

TEST_F(NoticeTickerTest, DocumentsBecomeOneRecordPerNotice)
{
    struct Case {
        const char* name;
        std::string document;
        std::vector<ScrollNotice> notices;
    };
    // The bytes really are converted, so the text comes out right only if the parser follows the
    // declared encoding. GB18030 extends GB2312, and these characters have the same bytes in both.
    const std::string gb = fnd::utf8ToGB18030("<?xml version=\"1.0\" encoding=\"GB2312\"?>"
                                              "<wml><tlt t=\"2\" s=\"1\" c=\"00FF00\">沪深两市收盘</tlt></wml>");
    // A record lists text, type, speed and colour. In the first case the entity splits the text
    // into runs that are trimmed one by one, so the blanks around the ampersand go as well as
    // those at the ends.
    const Case cases[] {
        { "runs trimmed and joined without a separator",
          wml("<tlt t=\"1\" s=\"0\" c=\"FF0000\">\n   今日 &amp;\t明日 \r\n</tlt>"),
          { { "今日&明日", "1", "0", "FF0000" } } },
        { "missing attributes get defaults, white text",
          wml("<tlt>甲</tlt><tlt s=\"2\">乙</tlt>"),
          { { "甲", "", "", "FFFFFF" }, { "乙", "", "2", "FFFFFF" } } },
        { "a notice without text is left out",
          wml("<tlt t=\"3\" s=\"0\" c=\"FF0000\"> </tlt><tlt t=\"1\"/><tlt c=\"0000FF\">丙</tlt>"),
          { { "丙", "", "", "0000FF" } } },
        { "ideographic and no-break spaces are trimmed too",
          wml("<tlt>\xE3\x80\x80丁\xC2\xA0</tlt>"),
          { { "丁", "", "", "FFFFFF" } } },
        { "a GB-declared document", gb, { { "沪深两市收盘", "2", "1", "00FF00" } } },
        { "other elements are ignored", wml("<p>外</p><tlt>戊</tlt>"), { { "戊", "", "", "FFFFFF" } } },
    };
    // One ticker serves all the cases, so each document must replace the former records; appended
    // ones would break the size check.
    ScrollTextView* ticker = makeTicker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(ticker, c.document);
        ASSERT_EQ(ticker->notices().size(), c.notices.size());
        for (size_t i = 0; i < c.notices.size(); ++i) {
            EXPECT_EQ(ticker->notices()[i].text, c.notices[i].text);
            EXPECT_EQ(ticker->notices()[i].type, c.notices[i].type);
            EXPECT_EQ(ticker->notices()[i].speed, c.notices[i].speed);
            EXPECT_EQ(ticker->notices()[i].color, c.notices[i].color);
        }
        EXPECT_TRUE(ticker->bViewUpdate);
    }
    EXPECT_FALSE(logged("获取xml数据失败"));
}

TEST_F(NoticeTickerTest, BrokenDocumentsKeepWhatWasRead)
{
    ScrollTextView* ticker = makeTicker();
    // The text ends inside the third notice: the two closed ones are kept and the open one is
    // dropped.
    answer(ticker, "<wml><tlt>第一条</tlt><tlt>第二条</tlt><tlt>第三");
    EXPECT_TRUE(logged("获取xml数据失败"));
    ASSERT_EQ(ticker->notices().size(), 2u);
    EXPECT_EQ(ticker->scrollLabel->text(), "第一条");

    // A document without notices stops the ticker; an empty answer does too.
    answer(ticker, wml(""));
    EXPECT_TRUE(ticker->notices().empty());
    EXPECT_FALSE(ticker->bViewUpdate);
    // Raised by hand, because the previous document has already cleared it and the empty answer's
    // own effect would not show.
    ticker->bViewUpdate = true;
    answer(ticker, "");
    EXPECT_FALSE(ticker->bViewUpdate);

    // Lying input: an entity bomb is refused, binary noise is a parse failure.
    g_log.clear();
    answer(ticker, "<?xml version=\"1.0\"?><!DOCTYPE wml [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                   "<wml><tlt>&b;</tlt></wml>");
    EXPECT_TRUE(logged("获取xml数据失败"));
    // The length is given because the first byte is zero: built from a plain C string, the
    // document would be empty. It counts three noise bytes and the five of the tag.
    answer(ticker, std::string("\x00\xff\x10<wml>", 8));
    EXPECT_TRUE(ticker->notices().empty());
}

TEST_F(NoticeTickerTest, ColoursAreHexadecimalRGBAtTheTickersAlpha)
{
    ScrollTextView* ticker = makeTicker();
    struct Case {
        const char* text;
        uint32_t rgb;
        bool bad;
    };
    const Case cases[] {
        { "FF0000", 0xFF0000, false }, { "00ff80", 0x00FF80, false }, { "3366CC", 0x3366CC, false },
        { "ZZ", 0x000000, true },      { "", 0x000000, true },        { "#FF0000", 0x000000, true },
    };
    ticker->fAlphaVal = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case, or the line from one bad colour would count against the next.
        g_log.clear();
        const gfx::Color colour = ticker->getColorByColorVal(c.text);
        EXPECT_EQ(colour.withAlpha(1).hex() & 0xffffff, c.rgb);
        EXPECT_DOUBLE_EQ(colour.a, 0.5);
        EXPECT_EQ(logged("--convert Hex color to rgb is error\n"), c.bad);
    }
}

TEST_F(NoticeTickerTest, SpeedSetsTheSwitchIntervalAndTheSlideLength)
{
    struct Case {
        const char* type;
        const char* speed;
        int nType, switchSpeed, scrollSpeed;
    };
    // The switch interval depends on the speed alone: 9, 11 or 13 seconds for 0, 1 or 2. The slide
    // length depends on the type too: speed 1 gives 30 for type 2 but 35 for type 0, and speed 2
    // gives 40 for type 1 but 48 for type 3.
    const Case cases[] {
        { "1", "0", 1, 9, 20 }, { "2", "1", 2, 11, 30 }, { "1", "2", 1, 13, 40 },
        { "0", "0", 0, 9, 20 }, { "0", "1", 0, 11, 35 }, { "3", "2", 3, 13, 48 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.speed);
        // A new ticker for each case, since a value that is not recognised keeps the old mode and
        // a shared ticker could pass on the previous case's numbers.
        ScrollTextView* ticker = makeTicker();
        answer(ticker, wml(std::string("<tlt t=\"") + c.type + "\" s=\"" + c.speed + "\">告示</tlt>"));
        EXPECT_EQ(ticker->nType, c.nType);
        EXPECT_EQ(ticker->nSwitchSpeed, c.switchSpeed);
        EXPECT_EQ(ticker->nScrollSpeed, c.scrollSpeed);
        // Values outside the lists leave the mode as it was.
        answer(ticker, wml("<tlt t=\"7\" s=\"9\">告示</tlt>"));
        EXPECT_EQ(ticker->nType, c.nType);
        EXPECT_EQ(ticker->nSwitchSpeed, c.switchSpeed);
        ticker->removeFromSuperview();
    }
}

TEST_F(NoticeTickerTest, SlidingNoticesComeInRestAndLeave)
{
    ScrollTextView* ticker = makeTicker();
    const double h = ticker->scrollLabel->frame().height();
    // With a height of 0, the resting place 0 and the slid-out place -h would be the same and the
    // steps below would prove nothing.
    ASSERT_GT(h, 0);
    answer(ticker, wml("<tlt t=\"1\" s=\"0\" c=\"FF0000\">一</tlt><tlt c=\"00FF00\">二</tlt>"));
    // Up: in over 2 s, out at 7 s, the next notice at 9 s.
    struct Step {
        double at;
        const char* text;
        double y;
        uint32_t rgb;
    };
    // The frame gives a slide's destination as soon as it starts: y is 0 at 0.1 s and -h at 7.1 s,
    // while the movement is still running. The second notice names no type or speed and keeps the
    // first one's, so it leaves at 9 + 7 = 16 s, and at 18 s the list wraps round.
    const Step script[] {
        { 0.1, "一", 0, 0xFF0000 }, { 6.9, "一", 0, 0xFF0000 }, { 7.1, "一", -h, 0xFF0000 },
        { 9.1, "二", 0, 0x00FF00 }, { 16.1, "二", -h, 0x00FF00 }, { 18.1, "一", 0, 0xFF0000 },
    };
    double now = 0;
    for (const Step& s : script) {
        host.step(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(ticker->scrollLabel->text(), s.text);
        EXPECT_EQ(ticker->scrollLabel->frame().y(), s.y);
        EXPECT_EQ(rgbOf(ticker->scrollLabel), s.rgb);
    }

    // Left slides at speed "1": in from x = w to 5, out at 7 s, next at 11 s.
    answer(ticker, wml("<tlt t=\"0\" s=\"1\">左一</tlt><tlt>左二</tlt>"));
    const double w = ticker->scrollLabel->frame().width();
    EXPECT_EQ(ticker->scrollLabel->frame().x(), 5);
    host.step(7.1);
    EXPECT_EQ(ticker->scrollLabel->frame().x(), 5 - w);
    // 7.1 + 3.8 = 10.9 s, just short of the 11-second switch; the next 0.2 s crosses it.
    host.step(3.8);
    EXPECT_EQ(ticker->scrollLabel->text(), "左一");
    host.step(0.2);
    EXPECT_EQ(ticker->scrollLabel->text(), "左二");
    EXPECT_EQ(ticker->scrollLabel->frame().x(), 5);

    // The same document again restarts at the first notice.
    answer(ticker, wml("<tlt t=\"0\" s=\"1\">左一</tlt><tlt>左二</tlt>"));
    EXPECT_EQ(ticker->scrollLabel->text(), "左一");
    // sel runs one ahead of the zero-based index of the notice on show, so a restart leaves it at
    // 1.
    EXPECT_EQ(ticker->sel, 1);
}

TEST_F(NoticeTickerTest, FadingNoticesEachInTheirOwnColour)
{
    ScrollTextView* ticker = makeTicker();
    answer(ticker, wml("<tlt t=\"3\" s=\"0\" c=\"FF0000\">红</tlt><tlt c=\"00FF00\">绿</tlt><tlt c=\"0000FF\">蓝</tlt>"));
    const ui::Label* label = ticker->scrollLabel;
    EXPECT_EQ(label->text(), "红");
    EXPECT_EQ(label->textColor().a, 0);
    // At 0.55 s the alpha is 0.5 and not 0.55: the fade goes in steps, and this moment falls
    // between two of them.
    host.step(0.55);
    EXPECT_NEAR(label->textColor().a, 0.5, 1e-6);
    host.step(0.6);
    EXPECT_NEAR(label->textColor().a, 1, 1e-6) << "in by about a second";
    host.step(5.8);  // 6.95 s
    EXPECT_NEAR(label->textColor().a, 1, 1e-6);
    host.step(0.6);  // fading out from 7 s
    EXPECT_LT(label->textColor().a, 0.6);
    host.step(1.0);  // 8.55 s
    // Compared exactly, unlike the values above: the fade must end at 0 itself, with the red still
    // kept in the colour.
    EXPECT_EQ(label->textColor().a, 0);
    EXPECT_EQ(rgbOf(label), 0xFF0000u);
    host.step(0.5);  // 9.05 s: the next notice
    EXPECT_EQ(label->text(), "绿");
    EXPECT_EQ(rgbOf(label), 0x00FF00u);
    host.step(9);
    EXPECT_EQ(label->text(), "蓝");
    EXPECT_EQ(rgbOf(label), 0x0000FFu);
}

TEST_F(NoticeTickerTest, EmptyAnswerBringsTheWelcomeTextOnce)
{
    DataEngine::Instance().ProName = "测试";
    ScrollTextView* ticker = makeTicker();
    ticker->responseNoData();
    // No speed has come yet: the switch keeps its 11 s, never a zero interval.
    host.step(10.9);
    EXPECT_EQ(ticker->scrollLabel->text(), "");
    host.step(0.2);
    const std::string welcome = "岚汀证券测试欢迎您";
    EXPECT_EQ(ticker->scrollLabel->text(), welcome);
    const gfx::Rect frame = ticker->scrollLabel->frame();
    EXPECT_EQ(frame.x(), Gdip::getCenterX(welcome, ticker->scrollLabel->font()));
    EXPECT_EQ(frame.width(), 300);
    EXPECT_EQ(frame.y(), 0);
    EXPECT_FALSE(ScrollTextView::noDataPending());

    // Blanked so that a second welcome at the next switch, 22 s after the start, could not go
    // unnoticed.
    ticker->scrollLabel->setText("");
    host.step(11);
    EXPECT_EQ(ticker->scrollLabel->text(), "") << "shown once";
}

TEST_F(NoticeTickerTest, FrozenTickerHoldsItsTextUntilResumed)
{
    ScrollTextView* ticker = makeTicker();
    answer(ticker, wml("<tlt t=\"1\" s=\"0\">一</tlt><tlt>二</tlt>"));
    ticker->setViewUpdate(false);
    host.step(20);
    EXPECT_EQ(ticker->scrollLabel->text(), "一");
    ticker->responseNoData();  // restarts the switch at 9 s
    host.step(9.1);
    // The welcome appears although the ticker is frozen; freezing holds back only the notices.
    // ProName is read here rather than fixed, so the check does not depend on what was set
    // earlier.
    EXPECT_EQ(ticker->scrollLabel->text(), "岚汀证券" + DataEngine::Instance().ProName + "欢迎您");
    ticker->setViewUpdate(true);
    // Reaches the second switch, 18 s after the restart. Neither the freeze nor the welcome used
    // up a notice, so the second one follows.
    host.step(9);
    EXPECT_EQ(ticker->scrollLabel->text(), "二");
}

TEST_F(NoticeTickerTest, TimersDieWithTheTicker)
{
    for (const char* mode : { "<tlt t=\"3\" s=\"0\">淡</tlt>", "<tlt t=\"1\" s=\"2\">滑</tlt>" }) {
        ScrollTextView* ticker = makeTicker();
        answer(ticker, wml(mode));
        host.step(7.5);  // fades and slide-outs under way
        ticker->removeFromSuperview();
        // Longer than two of the slowest 13-second intervals, so a timer left behind would have
        // come due.
        host.step(30);  // nothing may fire on the gone ticker (the sanitizer would catch it)
    }
    SUCCEED();
}

TEST_F(NoticeTickerTest, LabelSitsCentredInItsClippingWindow)
{
    ScrollTextView* ticker = makeTicker();
    const double H = Util::GetSysFontHeight2(16);
    EXPECT_TRUE(ticker->boundsView->clipsToBounds());
    // For example, a text height of 19 gives floor(11 / 2 + 1) = 6. The label fills this window
    // exactly, so sliding it up by its own height takes it wholly out of sight behind the clipping
    // edge.
    EXPECT_EQ(ticker->boundsView->frame(), (Rect { 0, std::floor((30 - H) / 2 + 1), 320, H }));
    EXPECT_EQ(ticker->scrollLabel->frame(), (Rect { 0, 0, 320, H }));
    EXPECT_EQ(ticker->scrollLabel->font(), Util::GetSysFont2(16));
    // The background takes its width from the screen, not from the ticker's own 320 points.
    EXPECT_EQ(ticker->imgView->frame(), (Rect { 0, 0, ui::Screen::applicationFrame().width(), 30 }));
    EXPECT_EQ(ticker->imgView->image().name(), "BG_ScrollView.png");
}
