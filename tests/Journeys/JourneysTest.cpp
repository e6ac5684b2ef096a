#include "tests/Journeys/Journey.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

using journeys::Seen;



// A first start with no saved account: the announcement over the mobile number screen, the
// number verified, then home.
JOURNEY(FirstStart)
{
    start(false);
    const journeys::SeenAlert notice = expectAlert("欢迎使用云岫证券行情交易系统");
    EXPECT_EQ(notice.title, "公告");
    EXPECT_EQ(notice.buttons, std::vector<std::string> { "确定" });
    answerAlert("确定");

    expectTradeScreen(44);
    const std::optional<Seen> number = find("手 机 号");
    ASSERT_TRUE(number);
    tapAt({ 200, number->rect.center().y });
    type("13800138000");
    expectLabel("13800138000");
    tap("验证");
    expectAlert("通信密码已通过短信发送至尾号8000的手机，请注意查收。");
    answerAlert("确定");
    expectScreen(0);
    expectLabel("中国云岫证券");
    expectLabel("涨跌排行");
}

namespace {

// The texts shown at the rectangle of a shown text (a caption and its value share one).
std::vector<std::string> pairedWith(journeys::Journey& j, const std::vector<Seen>& seen, const std::string& caption)
{
    std::vector<std::string> out;
    std::optional<Seen> at = j.find(caption);
    if (!at)
        return out;
    for (const Seen& s : seen)
        if (s.text != caption && s.rect.x() == at->rect.x() && s.rect.y() == at->rect.y())
            out.push_back(s.text);
    return out;
}

double numberBeside(journeys::Journey& j, const std::string& caption)
{
    const std::vector<std::string> values = pairedWith(j, j.seen(), caption);
    return values.empty() ? 0 : std::atof(values.front().c_str());
}

std::set<std::string> textsOf(const std::vector<Seen>& seen)
{
    std::set<std::string> out;
    for (const Seen& s : seen)
        out.insert(s.text);
    return out;
}

} // namespace

// Quotes as a person browses them: the rank list sorted and paged, a stock's intraday chart
// and its cursor, the K-line page, and the phone turned.
JOURNEY(RankToCharts)
{
    startHome();
    tap("涨跌排行");
    expectScreen(2);
    expectLabel("涨跌排行 1 / 2");
    tap("涨幅%▼");
    expectLabel("涨幅%▲");
    pull({ 160, 250 }, 120);
    expectLabel("涨跌排行 2 / 2");

    step("a stock of the list");
    std::optional<Seen> first;
    for (const Seen& s : seen())
        if (s.rect.x() < 10 && s.rect.y() > 140 && s.rect.y() < 160)
            first = s;
    ASSERT_TRUE(first);
    tapAt(first->rect.center());
    expectScreen(12);
    expectLabel("最新:");
    expectLabel("Level2");
    EXPECT_TRUE(shows(first->text, true)) << "the title names " << first->text;

    // The cursor: held on the curve it shows the minute's values; lifted it stays a moment,
    // then goes by itself after three seconds.
    step("the intraday cursor");
    const std::set<std::string> before = textsOf(seen());
    press({ 60, 200 });
    wait(0.8);
    std::set<std::string> held = textsOf(seen());
    lift({ 60, 200 });
    if (fixed("intraday cursor lets go", 86)) {
        wait(0.3);
        std::set<std::string> onlyHeld;
        for (const std::string& t : held)
            if (!before.count(t))
                onlyHeld.insert(t);
        const std::set<std::string> lifted = textsOf(seen());
        EXPECT_TRUE(std::any_of(onlyHeld.begin(), onlyHeld.end(), [&](const std::string& t) { return lifted.count(t); }))
            << "the cursor still shows just after the lift";
        wait(3.5);
        const std::set<std::string> later = textsOf(seen());
        EXPECT_TRUE(std::none_of(onlyHeld.begin(), onlyHeld.end(), [&](const std::string& t) { return later.count(t); }))
            << "the cursor hides three seconds after the lift";
    }

    step("swipe to the K-line page");
    drag({ 150, 300 }, { 20, 300 }, 0.3, 8);
    expectLabel("F10");
    EXPECT_TRUE(until([&] { return shows("5:", true) && shows("10:", true); }, 20)) << "the moving averages";
    if (fixed("K-line drag keeps its page", 86)) {
        // Over the bars a drag moves the cursor, not the page.
        drag({ 200, 200 }, { 120, 200 }, 0.5, 10);
        wait(0.5);
        EXPECT_TRUE(shows("F10"));
        EXPECT_FALSE(shows("Level2"));
    }

    turn();
    expectScreen(52);
    turn();
    expectScreen(12);
    expectLabel("F10");
}

// The code keypad: a stock, an index, a futures contract and a code that does not exist.
JOURNEY(Keypad)
{
    startHome();
    tap("查询");
    expectScreen(8);
    expectLabel("请输入查询代码...");
    tapKeys("600103");
    expectScreen(12);
    expectLabel("东方科技 600103");
    tap("最近浏览");
    expectScreen(3);

    tap("查询");
    expectScreen(8);
    tap("上证");
    expectScreen(13);

    tap("查询");
    expectScreen(8);
    tapKeys("999999");
    const journeys::SeenAlert none = expectAlert("无此代码!");
    EXPECT_EQ(none.title, "注意");
    answerAlert(none.buttons.empty() ? "确定" : none.buttons.front());
    expectScreen(8);

    tap("ABC");
    tapKeys("IF");
    tap("123");
    tapKeys("2612");
    expectScreen(38);
    expectLabel("最新");
    ASSERT_TRUE(until([&] { return numberBeside(*this, "最新") > 0; }));
    if (fixed("futures book", 85)) {
        // The best offer and bid lie within a few percent of the last price.
        const double last = numberBeside(*this, "最新");
        EXPECT_NEAR(numberBeside(*this, "卖出"), last, last * 0.05);
        EXPECT_NEAR(numberBeside(*this, "买入"), last, last * 0.05);
    }
}

// The watch list: a stock added from its chart, removed again, and the batch editor.
JOURNEY(WatchList)
{
    startHome();
    tap("查询");
    expectScreen(8);
    tapKeys("600103");
    expectScreen(12);
    tap("加自选");
    expectLabel("删自选");

    tap("自选");
    expectScreen(7);
    expectLabel("东方科技");
    expectLabel("600103");
    tap("东方科技");
    expectScreen(12);
    tap("删自选");
    expectLabel("加自选");
    tap("自选");
    expectScreen(7);
    EXPECT_TRUE(until([&] { return shows("上证指数") && !shows("东方科技"); })) << "removed from the list";

    step("the batch editor from the title's menu");
    std::optional<Seen> title;
    for (const Seen& s : seen())
        if (s.text == "我的自选" && s.rect.y() < 50)
            title = s;
    ASSERT_TRUE(title);
    tapAt(title->rect.center());
    tap("批量处理");
    expectScreen(34);
    expectLabel("编辑自选");
    expectLabel("上证指数");
    expectLabel("000001");
    EXPECT_FALSE(shows("东方科技"));
}
