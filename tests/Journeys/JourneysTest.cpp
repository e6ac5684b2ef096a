#include "tests/Journeys/Journey.h"

#include "UI/AlertView.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <set>

using journeys::Seen;



// A first start with no saved account: the progress screen, the announcement over the mobile
// number screen, the number verified, then home.
JOURNEY(FirstStart)
{
    start(false);
    // The progress screen is what the first frame shows; it is gone once the data are in. Its
    // label says "初始化中..." until the first answers are in, which on a busy machine may be
    // before the first frame.
    const std::set<std::string> progress { "初始化中...", "数据加载中...", "数据读取中...", "初始化完成..." };
    std::string first;
    for (const Seen& s : firstFrame)
        first += s.text + " | ";
    EXPECT_TRUE(std::any_of(firstFrame.begin(), firstFrame.end(), [&](const Seen& s) { return progress.count(s.text); }))
        << "the first frame shows the progress screen; it shows: " << first;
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
    EXPECT_FALSE(shows("初始化中...")) << "the progress screen has gone";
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

// The texts on a portrait chart page above its foot, where the index bar turns to its next index
// on its own.
std::set<std::string> textsOverTheChart(const std::vector<Seen>& seen)
{
    constexpr double kIndexBarTop = 400;
    std::set<std::string> out;
    for (const Seen& s : seen)
        if (s.rect.maxY() <= kIndexBarTop)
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

    // The cursor: held and moved along the curve it shows the minute's values; lifted it stays a
    // moment, then goes by itself after three seconds. The day so far fills at least the left
    // third of the chart: the finger stays on it (past the last minute the cursor hides).
    step("the intraday cursor");
    const std::set<std::string> before = textsOf(seen());
    press({ 20, 200 });
    wait(0.8);
    for (int x = 25; x <= 60; x += 5) {
        move({ double(x), 200 });
        wait(0.03);
    }
    std::set<std::string> held = textsOverTheChart(seen());
    lift({ 60, 200 });
    if (fixed("intraday cursor lets go", 86)) {
        wait(0.3);
        std::set<std::string> onlyHeld;
        // The cursor's own texts: its minute and captions (quotes may change meanwhile).
        for (const std::string& t : held)
            if (!before.count(t) && (t.find(':') != std::string::npos || std::none_of(t.begin(), t.end(), ::isdigit)))
                onlyHeld.insert(t);
        EXPECT_FALSE(onlyHeld.empty()) << "the cursor shows while held";
        const std::set<std::string> lifted = textsOf(seen());
        EXPECT_TRUE(std::any_of(onlyHeld.begin(), onlyHeld.end(), [&](const std::string& t) { return lifted.count(t); }))
            << "the cursor still shows just after the lift";
        wait(3.5);
        const std::set<std::string> later = textsOf(seen());
        EXPECT_TRUE(std::none_of(onlyHeld.begin(), onlyHeld.end(), [&](const std::string& t) { return later.count(t); }))
            << "the cursor hides three seconds after the lift";
    }

    // Along the bar at the top of the pages: a touch on a chart stays with its cursor.
    step("swipe to the K-line page");
    const std::optional<Seen> bar = find("Level2");
    ASSERT_TRUE(bar);
    drag({ 300, bar->rect.center().y }, { 140, bar->rect.center().y }, 0.3, 8);
    expectLabel("F10");
    EXPECT_TRUE(until([&] { return shows("5:", true) && shows("10:", true); })) << "the moving averages";
    if (fixed("K-line drag keeps its page", 86)) {
        // Held on the bars a moment, a drag moves the cursor, not the page.
        step("a held drag on the K-line chart");
        press({ 200, 200 });
        EXPECT_TRUE(until([&] { return shows("开") && shows("收"); })) << "the held bar's figures";
        for (int x = 190; x >= 120; x -= 10) {
            move({ double(x), 200 });
            wait(0.03);
        }
        lift({ 120, 200 });
        wait(0.5);
        EXPECT_TRUE(shows("F10"));
        EXPECT_FALSE(shows("Level2"));
    }
    // A quick swipe over the bars turns the page: back to the intraday page, and over the
    // intraday chart forth again.
    step("swipe the K-line page back");
    swipe({ 60, 200 }, { 260, 200 });
    expectLabel("Level2");
    step("swipe over the intraday chart to the K-line page");
    swipe({ 180, 200 }, { 20, 200 });
    expectLabel("F10");

    // Turned, the K-line page shows its period and indicator bar.
    turn();
    expectScreen(52);
    expectLabel("日K线 - VOL");
    step("the period");
    tap("5分钟");
    expectLabel("5分钟 - VOL");
    step("the indicator");
    tap("指标");
    tap("MACD");
    expectLabel("5分钟 - MACD");
    // Held on a bar, the caption gives that bar's indicator values (the day's first bars lie
    // near the start of the time axis, which runs down the window turned).
    const gfx::Point onBars { bounds().center().x, 120 };
    press(onBars);
    EXPECT_TRUE(until([&] { return shows("5分钟 - DIFF:", true) && shows("DEA:", true); }))
        << "the MACD values of the held bar";
    lift(onBars);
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

namespace {

// The value shown on a form row or list row after its first text.
std::string secondOf(const std::vector<std::string>& row)
{
    return row.size() > 1 ? row[1] : std::string();
}

} // namespace

namespace {

// From the account list: the saved account's first trade account and its password, to the
// trade menu.
void logInFromTheAccounts(journeys::Journey& j)
{
    j.tap("10****01");
    j.expectTradeScreen(39);
    const std::optional<Seen> password = j.find("交易密码");
    ASSERT_TRUE(password);
    j.tapAt({ 200, password->rect.center().y });
    j.type("111111");
    j.tap("登录");
    j.expectTradeScreen(0);
}

// From home: 委托, then the login.
void logInToTrade(journeys::Journey& j)
{
    j.tap("委托");
    j.expectTradeScreen(11);
    logInFromTheAccounts(j);
}

// From the trade menu: the buy form with 600103 looked up; true once it offers a price.
bool openBuyOf600103(journeys::Journey& j)
{
    j.tap("委托买入");
    j.expectTradeScreen(21);
    j.tapAt({ 200, j.find("股票代码")->rect.center().y });
    j.type("600103");
    j.expectLabel("(东方科技)");
    return j.until([&] { return std::atof(secondOf(j.rowOf("买入价格")).c_str()) > 0; });
}

} // namespace

// Trading: the saved account logged in, a buy (the form offering the price) seen in today's
// orders and deals and in the holding, a resting order cancelled, then the assets.
JOURNEY(Trade)
{
    startHome();
    logInToTrade(*this);
    expectNoAlert();

    tap("持股明细");
    expectTradeScreen(19);
    expectLabel("600103");
    const std::vector<std::string> held = rowOf("600103");
    ASSERT_EQ(held.size(), 3u);
    const int before = std::atoi(held[2].c_str());
    tap("委托交易");

    // A buy of a hundred at the price the form shows on the given row: the offer it fills in
    // checked first.
    auto fillBuy = [&](const std::string& priceRow) {
        EXPECT_TRUE(openBuyOf600103(*this)) << "the offer as the price";
        const std::string price = secondOf(rowOf(priceRow));
        EXPECT_GT(std::atof(price.c_str()), 0) << priceRow;
        tapAt({ 200, find("买入价格")->rect.center().y });
        for (int i = 0; i < 8; ++i)
            key(SDLK_BACKSPACE);
        type(price);
        tapAt({ 200, find("买入数量")->rect.center().y });
        type("100");
        tap("return");
        tap("确定");
        const journeys::SeenAlert confirm = expectAlert("委托价格：" + price);
        EXPECT_EQ(confirm.title, "买入确认信息");
        EXPECT_NE(confirm.message.find("股票代码：600103"), std::string::npos);
        EXPECT_NE(confirm.message.find("委托数量：100"), std::string::npos);
        answerAlert("确定");
        expectAlert("委托请求提交成功");
        answerAlert("返回");
    };

    // At the limit-up price the buy meets the offer whatever the quote did meanwhile.
    step("a buy that fills");
    fillBuy("涨停价格");
    tap("委托交易");
    tap("当日委托");
    expectTradeScreen(16);
    expectLabel("600103");
    tap("委托交易");
    tap("当日成交");
    expectTradeScreen(17);
    expectLabel("600103");
    tap("委托交易");
    tap("持股明细");
    expectTradeScreen(19);
    EXPECT_TRUE(until([&] { return rowOf("600103").size() == 3 && std::atoi(rowOf("600103")[2].c_str()) == before + 100; }))
        << "the holding grows by the hundred bought";
    tap("委托交易");

    step("a resting order and its cancel");
    fillBuy("跌停价格");
    tap("委托交易");
    tap("交易撤单");
    expectTradeScreen(15);
    expectLabel("600103");
    tap("600103");
    const journeys::SeenAlert cancel = expectAlert("股票代码：600103");
    EXPECT_EQ(cancel.title, "撤单确认信息");
    EXPECT_EQ(cancel.buttons, (std::vector<std::string> { "取消", "确定" }));
    answerAlert("确定");
    expectAlert("撤单成功");
    answerAlert("返回");

    tap("委托交易");
    tap("资产查询");
    expectTradeScreen(14);
    expectLabel("人民币");
    expectLabel("资金余额");

    if (fixed("letters in a price", 86)) {
        tap("委托交易");
        ASSERT_TRUE(openBuyOf600103(*this));
        const std::string price = secondOf(rowOf("买入价格"));
        // The price pad types what a phone's would; a price with letters never reaches the broker.
        tapAt({ 200, find("买入价格")->rect.center().y });
        type("ab");
        tapAt({ 200, find("买入数量")->rect.center().y });
        type("100");
        tap("return");
        tap("确定");
        const journeys::SeenAlert refused = expectAlert("买入价格须为数字");
        EXPECT_NE(refused.title, "买入确认信息") << "refused before any confirmation";
        closeAlerts();
        expectNoAlert();
    }
}

// A buy confirmed while the broker is stopped (as a slow broker is): past the reply's time-out the
// notice says that the outcome is unknown and where to look, not that it failed; when the broker
// goes on it fills the order, whose contract number then shows, and today's orders list it once.
JOURNEY(TradeUnknownOutcome)
{
    startHome();
    logInToTrade(*this);
    ASSERT_TRUE(openBuyOf600103(*this));
    tapAt({ 200, find("买入数量")->rect.center().y });
    type("100");
    tap("return");
    tap("确定");
    EXPECT_EQ(expectAlert("是否交易").title, "买入确认信息");

    step("the broker stopped");
    ASSERT_TRUE(sim->signal(SIGSTOP));
    struct Resume {
        testing_support::SimProcess& sim;
        ~Resume() { sim.signal(SIGCONT); }
    } resume { *sim };
    answerAlert("确定");
    expectAlert("委托提交中");
    const journeys::SeenAlert unknown = expectAlert("结果未知", 60);
    EXPECT_NE(unknown.message.find("当日委托"), std::string::npos) << unknown.message;
    EXPECT_EQ(unknown.message.find("数据通信失败"), std::string::npos) << unknown.message;

    step("the broker goes on");
    ASSERT_TRUE(sim->signal(SIGCONT));
    expectAlert("委托请求提交成功", 60);
    EXPECT_EQ(alert()->message.find("结果未知"), std::string::npos);
    answerAlert("返回");
    expectTradeScreen(0);
    tap("当日委托");
    expectTradeScreen(16);
    auto listed = [&] {
        int n = 0;
        for (const Seen& s : seen())
            n += s.text == "600103";
        return n;
    };
    EXPECT_TRUE(until([&] { return listed() == 1; })) << "the order once, never resent";
}

// The broker restarts while the user trades: an order filled in before the restart and confirmed
// after it, then a list paged after another restart. While the broker is down the program says
// that it cannot connect; once it is back, each time the notice that the session ended stands
// over the screen with nothing of the ended session left under it (no waiting alert, no rows),
// the order's own notice (not placed) over it, the screens go home, and trading takes a new login.
JOURNEY(TradeBrokerRestart)
{
    const std::string ended = "交易会话已结束，请重新登录委托。";
    // Both connections, the market's and the trade's, give up on the stopped broker and each says
    // so in its own alert, with the one text: both are seen before the broker comes back.
    auto restart = [&] {
        stopBroker();
        expectAlert("无法连接到服务器", 60);
        auto saying = [] {
            int n = 0;
            for (ui::AlertView* shown : ui::AlertView::shownAlerts())
                n += shown->message().find("无法连接到服务器") != std::string::npos;
            return n;
        };
        EXPECT_TRUE(until([&] { return saying() == 2; }, 60)) << "the market and the trade connection each say so";
        startBroker();
        closeAlerts();
        expectNoAlert();
    };
    startHome();
    logInToTrade(*this);

    step("the broker restarted during an order");
    ASSERT_TRUE(openBuyOf600103(*this));
    restart();
    tapAt({ 200, find("买入数量")->rect.center().y });
    type("100");
    tap("return");
    tap("确定");
    EXPECT_EQ(expectAlert("是否交易").title, "买入确认信息");
    answerAlert("确定");
    // The session's end, with the order's own fate over it: not placed; it stays until read.
    const journeys::SeenAlert notPlaced = expectAlert("委托未提交", 60);
    EXPECT_NE(notPlaced.message.find("交易会话已结束"), std::string::npos) << notPlaced.message;
    EXPECT_FALSE(shows("委托提交中", true)) << "the waiting alert went with the session";
    expectScreen(0);
    answerAlert("返回");
    EXPECT_TRUE(until([&] { return !alert(); }));
    expectNoAlert();

    step("no trade menu without a session");
    tap("委托");
    expectTradeScreen(11);
    logInFromTheAccounts(*this);
    expectNoAlert();

    step("the broker restarted under an open list");
    tap("持股明细");
    expectTradeScreen(19);
    expectLabel("持股明细 1 / 2");
    // The codes of the first page's holdings, six digits each.
    auto codesShown = [&] {
        std::set<std::string> codes;
        for (const Seen& s : seen())
            if (s.text.size() == 6 && std::all_of(s.text.begin(), s.text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                codes.insert(s.text);
        return codes;
    };
    EXPECT_TRUE(until([&] { return codesShown().size() >= 5; })) << "the first page's rows";
    const std::set<std::string> before = codesShown();
    restart();
    // The next page asked for under the ended session.
    drag({ 160, 380 }, { 160, 160 }, 0.3, 10);
    expectAlert(ended, 60);
    // The notice shows in the same pass as the rows go: both are seen before its two seconds end.
    EXPECT_EQ(tradeScreen(), 19) << "the notice stands over the list";
    for (const std::string& code : codesShown())
        EXPECT_FALSE(before.count(code)) << code << ": a row of the ended session";
    expectScreen(0);
    EXPECT_TRUE(until([&] { return !alert(); }));
    expectNoAlert();

    step("trading again");
    logInToTrade(*this);
    tap("持股明细");
    expectTradeScreen(19);
    expectLabel("持股明细 1 / 2");
    EXPECT_TRUE(until([&] { return codesShown() == before; })) << "the new session's first page";
    expectNoAlert();
}

// Trading left idle past the server's idle close: the next query is answered at once and no
// alert comes. Slow (over a hundred seconds): ./run journeys runs it.
JOURNEY(DISABLED_TradeIdle)
{
    startHome();
    logInToTrade(*this);
    step("idle past the close");
    wait(100);
    if (fixed("trade session outlives the idle close", 82)) {
        expectNoAlert();
        tap("资产查询");
        expectTradeScreen(14);
        expectLabel("人民币");
        expectNoAlert();
    }
}

namespace {

// An amount as the lists show it: "50.00万" or "20000.00".
double amountOf(const std::string& text)
{
    const double value = std::atof(text.c_str());
    return text.find("万") != std::string::npos ? value * 10000 : value;
}

} // namespace

// Funds and bank: a fund purchase with the renminbi cash shown, a transfer from the bank into
// the securities account, and the transfer in the transfer query.
JOURNEY(FundsAndBank)
{
    startHome();
    logInToTrade(*this);

    tap("资产查询");
    expectTradeScreen(14);
    expectLabel("人民币");
    const std::vector<std::string> yuan = rowOf("人民币");
    ASSERT_EQ(yuan.size(), 3u);
    const double cash = amountOf(yuan[2]);
    EXPECT_GT(cash, 0);
    tap("委托交易");

    step("a fund purchase");
    drag({ 160, 400 }, { 160, 100 }, 0.4, 10);
    tap("开放基金");
    expectTradeScreen(1);
    tap("基金申购");
    expectTradeScreen(26);
    tapAt({ 200, find("基金代码")->rect.center().y });
    type("110011");
    expectLabel("易达中小盘混合");
    EXPECT_TRUE(until([&] { return amountOf(secondOf(rowOf("可用资金"))) > 0; })) << "the cash to buy with";
    if (fixed("fund cash in renminbi", 85)) {
        EXPECT_NEAR(amountOf(secondOf(rowOf("可用资金"))), cash, 100) << "the renminbi line of the assets";
    }
    tapAt({ 200, find("申购金额")->rect.center().y });
    type("1000");
    tap("return");
    tap("申购");
    const journeys::SeenAlert confirm = expectAlert("易达中小盘混合");
    EXPECT_EQ(confirm.title, "开放式基金申购确认信息");
    answerAlert("确定");
    expectAlert("委托请求提交成功");
    answerAlert("返回");

    step("bank to securities");
    tap("开放基金");
    expectTradeScreen(1);
    tap("委托交易");
    expectTradeScreen(0);
    drag({ 160, 400 }, { 160, 100 }, 0.4, 10);
    tap("银证转账");
    expectTradeScreen(3);
    tap("银行转证券");
    expectTradeScreen(36);
    expectLabel("青禾银行(人民币)");
    tapAt({ 200, find("转账金额")->rect.center().y });
    type("500");
    tapAt({ 200, find("银行密码")->rect.center().y });
    type("888888");
    tap("return");
    tap("转账");
    const journeys::SeenAlert transfer = expectAlert("转账方向：银行转证券");
    EXPECT_NE(transfer.message.find("青禾银行(人民币)"), std::string::npos);
    answerAlert("确定");
    const journeys::SeenAlert done = expectAlert("转账成功，流水号");
    const std::string serial = done.message.substr(done.message.find("流水号") + std::string("流水号").size());
    EXPECT_FALSE(serial.empty());
    answerAlert("返回");

    step("the transfer query");
    tap("银证转账");
    expectTradeScreen(3);
    tap("转账查询");
    expectLabel("转账查询");
    tap("查询");
    expectLabel(serial);
    EXPECT_EQ(rowOf(serial), (std::vector<std::string> { serial, "人民币", "银行转证券" }));
    expectNoAlert();
}

// The subscriber: the stock pools' introduction, the account segment reached by its link, the
// vip login, then the pools with their tabs and pools switched.
JOURNEY(Subscriber)
{
    startHome();
    tap("查询");
    expectScreen(8);
    tapKeys("51");
    tap("确定");
    expectScreen(44);
    expectLabel("收费功能");
    expectLabel("穹跃股池");
    if (!fixed("subscriber login reached by a link", 85))
        return;

    // The link's words as the introduction page shows them.
    const std::string link = "帐户管理";
    tap(link);
    // The account segment lists what can be done with an account; the login is its 重新登录.
    expectLabel("1.帐户信息");
    tap("3.重新登录");
    expectLabel("用户名");
    tapAt({ 200, find("用户名")->rect.center().y });
    type("vip");
    tapAt({ 200, find("密码")->rect.center().y });
    type("vip888");
    tap("return");
    tap("登录");
    expectScreen(0);
    expectNoAlert();

    tap("查询");
    expectScreen(8);
    tapKeys("51");
    tap("确定");
    expectScreen(42);
    expectLabel("进入价");
    // The pools open with their risk notice, read and closed first.
    const journeys::SeenAlert notice = expectAlert("入池个股仅供参考");
    EXPECT_EQ(notice.title, "股票池说明");
    answerAlert("确定");
    if (fixed("stock pools shown", 85)) {
        EXPECT_FALSE(title().empty());
        std::set<std::string> before;
        for (const Seen& s : seen())
            before.insert(s.text);
        tap("穹跃2");
        EXPECT_TRUE(until([&] {
            for (const Seen& s : seen())
                if (s.text.size() == 6 && std::isdigit(static_cast<unsigned char>(s.text[0])) && !before.count(s.text))
                    return true;
            return false;
        })) << "another tab shows other members";
        // Another pool of the tab from the pool bar: its name becomes the title.
        const std::string pool = title();
        tap("预增");
        EXPECT_TRUE(until([&] { return title() != pool && shows("进入价"); })) << "the pool " << pool << " left";
        expectNoAlert();
    }
}
