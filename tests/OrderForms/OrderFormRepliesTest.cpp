#include "Market/CustomClasses/TradeScreens.h"
#include "tests/OrderForms/OrderFormFixture.h"

#include "Trade/View/EntrustSellJump.h"

#include <functional>

namespace {

// Each form acts only on the replies under its own request type tags, views built or not shown.
TEST_F(OrderForms, RepliesReachOnlyTheFormThatAskedForThem)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    for (int screen : { wtscreens::kEntrustBuy, wtscreens::kEntrustSell, wtscreens::kEntrustSellJump })
        ASSERT_NE(nullptr, open(screen));
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    // Without shareholder accounts a lookup asks for nothing more.
    engine.GDYD1019.clear();
    engine.GDYD1021.clear();
    dropDictionaries();
    struct Case {
        const char* name;
        std::function<void()> send;
        int shownField;           // the field that shows the reply's value, -1 for an alert
        std::vector<int> acting;  // the screens that act on it
    } cases[] = {
        { "lookup 3", [&] { engine.SearchHQType = 3; lookupReply("3", "7.77", "7.00"); }, 2, { wtscreens::kEntrustBuy } },
        { "lookup 4", [&] { engine.SearchHQType = 4; lookupReply("3", "7.77", "7.00"); }, 2, { wtscreens::kEntrustSell } },
        { "lookup 5", [&] { engine.SearchHQType = 5; lookupReply("3", "7.77", "7.00"); }, 2, { wtscreens::kEntrustSellJump } },
        { "lookup 6", [&] { engine.SearchHQType = 6; lookupReply("3", "7.77", "7.00"); }, 2, {} },
        { "holdings 0", [&] { engine.TYPE11146 = 0; reply(11147, "1289=1|21000=1|21002=0|1061=7.77|21003=|21001=|"); }, 5, { wtscreens::kEntrustSell } },
        { "holdings 1", [&] { engine.TYPE11146 = 1; reply(11147, "1289=1|21000=1|21002=0|1061=7.77|21003=|21001=|"); }, 5, { wtscreens::kEntrustSellJump } },
        { "holdings 2", [&] { engine.TYPE11146 = 2; reply(11147, "1289=1|21000=1|21002=0|1061=7.77|21003=|21001=|"); }, 5, {} },
        { "buyable of anyone", [&] { engine.TYPE11110 = 6; reply(11111, "21000=1|21002=0|1061=7.77|21003=|21001=|"); }, 5, { wtscreens::kEntrustBuy } },
        { "refused lookup 3", [&] { engine.SearchHQType = 3; reply(11102, "21008=-1|21009=拒绝|"); }, -1, {} },
        { "refused lookup 4", [&] { engine.SearchHQType = 4; reply(11102, "21008=-1|21009=拒绝|"); }, -1, {} },
        { "refused lookup 5", [&] { engine.SearchHQType = 5; reply(11102, "21008=-1|21009=拒绝|"); }, -1, { wtscreens::kEntrustSellJump } },
        { "refused holdings 0", [&] { engine.TYPE11146 = 0; reply(11146, "21008=-1|21009=拒绝|"); }, -1, { wtscreens::kEntrustSell } },
        { "refused holdings 1", [&] { engine.TYPE11146 = 1; reply(11146, "21008=-1|21009=拒绝|"); }, -1, { wtscreens::kEntrustSellJump } },
        { "refused holdings 2", [&] { engine.TYPE11146 = 2; reply(11146, "21008=-1|21009=拒绝|"); }, -1, {} },
        { "refused buyable", [&] { engine.TYPE11110 = 0; reply(11110, "21008=-1|21009=拒绝|"); }, -1, {} },
        { "refused order 0", [&] { engine.TYPE11116 = 0; reply(11116, "21008=-1|21009=拒绝|"); }, -1, { wtscreens::kEntrustBuy } },
        { "refused order 1", [&] { engine.TYPE11116 = 1; reply(11116, "21008=-1|21009=拒绝|"); }, -1, { wtscreens::kEntrustSell } },
        { "refused order 2", [&] { engine.TYPE11116 = 2; reply(11116, "21008=-1|21009=拒绝|"); }, -1, { wtscreens::kEntrustSellJump } },
        { "refused order 3", [&] { engine.TYPE11116 = 3; reply(11116, "21008=-1|21009=拒绝|"); }, -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shownField >= 0)
            for (int screen : { wtscreens::kEntrustBuy, wtscreens::kEntrustSell, wtscreens::kEntrustSellJump })
                form(screen)->field(c.shownField)->setText("-");
        c.send();
        if (c.shownField < 0) {
            EXPECT_EQ(c.acting.size(), host.alerts().size());
            for (const auto& alert : host.alerts())
                EXPECT_EQ("拒绝", alert.message);
            closeAlerts();
            continue;
        }
        for (int screen : { wtscreens::kEntrustBuy, wtscreens::kEntrustSell, wtscreens::kEntrustSellJump }) {
            const bool acts = std::find(c.acting.begin(), c.acting.end(), screen) != c.acting.end();
            EXPECT_EQ(acts ? "7.77" : "-", form(screen)->field(c.shownField)->text()) << screen;
        }
        EXPECT_TRUE(host.alerts().empty());
    }
}

// The three forms' confirmations, and the order that goes out is what the confirmation showed,
// whatever late replies put into the fields while it was up.
TEST_F(OrderForms, OrderSendsWhatTheConfirmationShowed)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    sim::trade::TradeAccount* customer = servers.office.directory().account("10086001");
    ASSERT_NE(nullptr, customer);
    ASSERT_FALSE(customer->holdings.empty());
    const std::string held = customer->holdings.front().code;
    const std::string heldAccount = held.compare(0, 2, "SH") == 0 ? kShanghaiAccount : kShenzhenAccount;
    const std::string heldExchange = held.compare(0, 2, "SH") == 0 ? "3" : "2";
    const std::string bought = stock("SH");
    struct Case {
        int screen;
        std::string code;
        const char* title;
        std::string account;
        std::string exchange;
        std::string kind;
    } cases[] = {
        { wtscreens::kEntrustBuy, bought, "买入确认信息", kShanghaiAccount, "3", "0" },
        { wtscreens::kEntrustSell, held.substr(2), "卖出确认信息", heldAccount, heldExchange, "1" },
        { wtscreens::kEntrustSellJump, held.substr(2), "信息", heldAccount, heldExchange, "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        OrderForm* f = nullptr;
        if (c.screen == wtscreens::kEntrustSellJump) {
            open(wtscreens::kTradeMenu);
            engine.CGMX1091 = { c.account };
            WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kHoldTable, c.code);
            settle(0.3);
            ASSERT_EQ("M0 T0 T43", stack());
            f = form(wtscreens::kEntrustSellJump);
        } else {
            f = open(c.screen);
            type(f->field(1), c.code);
        }
        ASSERT_TRUE(runUntilReplied(c.screen == wtscreens::kEntrustBuy ? 11110 : 11146));
        const std::string name = f->nameLabel()->text();
        const std::string price = f->field(2)->text();
        ASSERT_FALSE(price.empty());
        EXPECT_EQ(c.account, f->field(0)->text());
        type(f->field(3), "100");
        ASSERT_TRUE(tapRow("确定"));
        auto alerts = host.alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ(c.title, alerts[0].title);
        EXPECT_EQ("股东帐号：" + c.account + "\n股票名称：" + name + "\n股票代码：" + c.code + "\n委托数量：100\n委托价格：" + price +
                      "\n   是否交易？\n",
                  alerts[0].message);
        EXPECT_EQ((std::vector<std::string> { "返回", "确定" }), alerts[0].buttons);

        // Late replies under this form's tags: another exchange and price, another account.
        engine.SearchHQType = f->kind().lookupTag;
        replies.functions.clear();
        lookupReply(c.exchange == "3" ? "2" : "3", "1.23", "1.00", "别的名字");
        // Its quantity request answered first: a confirmed order cancels what is still unsent.
        ASSERT_TRUE(runUntilReplied(c.screen == wtscreens::kEntrustBuy ? 11110 : 11146));
        engine.TYPE11146 = c.screen == wtscreens::kEntrustSellJump ? 1 : 0;
        reply(11147, "1289=1|21000=1|21002=0|1061=5|1019=" + std::string(c.account == kShanghaiAccount ? kShenzhenAccount : kShanghaiAccount) +
                         "|21003=|21001=|");
        ASSERT_EQ("1.23", f->field(2)->text());
        replies.functions.clear();
        host.step();
        pressAtOnce(ui::AlertView::shownAlerts().back()->buttonAtIndex(1), ui::ControlEventTouchUpInside);
        ASSERT_FALSE(host.alerts().empty());
        EXPECT_EQ("  委托提交中，请稍后......", host.alerts().back().message);
        ASSERT_TRUE(runUntilReplied(11116));
        const std::string sent = lastSent("11116");
        EXPECT_EQ(c.kind, valueOf(sent, 1026));
        EXPECT_EQ(c.exchange, valueOf(sent, 1021));
        EXPECT_EQ(c.account, valueOf(sent, 1019));
        EXPECT_EQ(c.exchange == "3" ? "1" : "2", valueOf(sent, 1003));
        EXPECT_EQ(c.code, valueOf(sent, 1036));
        EXPECT_EQ(price, valueOf(sent, 1041));
        EXPECT_EQ("1", valueOf(sent, 1029));
        EXPECT_EQ("100", valueOf(sent, 1040));
        alerts = host.alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("  委托请求提交成功。合同号为：" + engine.GPWT1042, alerts[0].message) << engine.Str21009;
        ASSERT_TRUE(pressAlertButton("返回"));
        settle(0.4);
        EXPECT_EQ("M0 T0", stack());
        replies.functions.clear();
    }
}

// The code changed while its first lookup was on the wire: that lookup's reply answers the code
// that was replaced, not the one the field holds. A customer who taps "确定" the moment a quote
// shows is asked about, and orders, the code, name and exchange of one and the same security.
TEST_F(OrderForms, AReplacedCodesLookupReplyIsNotTakenForTheNewCode)
{
    logIn();
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    const std::string first = stock("SH"), second = stock("SZ");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::string secondName;
    for (const auto& security : servers.market.securities())
        if (security.code == "SZ" + second)
            secondName = security.name;
    type(buy->field(3), "100");

    // The customer taps "确定" as soon as a quote shows.
    struct QuickTap : WTDataEngineOberverInterface {
        OrderForm* form { nullptr };
        std::vector<std::string> shown; // code field, then name, at each lookup reply
        void responseC(int function, void*) override
        {
            if (function != 11103)
                return;
            shown.push_back(form->field(1)->text() + " " + form->nameLabel()->text());
            if (shown.size() == 1)
                form->confirmButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
        }
    } quick;
    quick.form = buy;
    TradeDataEngine::Instance().observer.attachObserver(&quick);
    struct Detach {
        WTDataEngineOberverInterface* o;
        ~Detach() { TradeDataEngine::Instance().observer.deatchObserver(o); }
    } detach { &quick };

    // Typed while the program has not yet read any answer: the first lookup reaches the back
    // office before the code is replaced.
    host.tap(buy->field(1));
    settle();
    auto typeNow = [](const std::string& text) {
        for (char c : text)
            ui::Application::Instance().sendText(std::string(1, c));
    };
    typeNow(first);
    ASSERT_TRUE(waitUntil([&] { return lastSent("11102").find("1036=" + first) != std::string::npos; }));
    // A tap on the code field, as the host gives it, with no turn of the run loop.
    const gfx::Point at = buy->field(1)->convertPointTo(buy->field(1)->bounds().center(), nullptr);
    host.window().sendTouches(ui::TouchPhase::Began, { { 0, at } });
    host.window().sendTouches(ui::TouchPhase::Ended, { { 0, at } });
    ASSERT_TRUE(buy->field(1)->isEditing());
    for (int i = 0; i < 6; ++i)
        ui::Application::Instance().sendKey(ui::Key::Backspace);
    typeNow(second);
    ASSERT_EQ(second, buy->field(1)->text());

    ASSERT_TRUE(runUntil([&] { return !quick.shown.empty() && !host.alerts().empty(); }));
    settle(0.3);
    ASSERT_FALSE(quick.shown.empty());
    for (const std::string& shown : quick.shown)
        EXPECT_EQ(second + " " + secondName, shown);
    ASSERT_FALSE(host.alerts().empty());
    EXPECT_NE(std::string::npos, host.alerts().front().message.find("股票名称：" + secondName + "\n股票代码：" + second))
        << host.alerts().front().message;
    replies.functions.clear();
    pressAtOnce(ui::AlertView::shownAlerts().front()->buttonAtIndex(1), ui::ControlEventTouchUpInside);
    ASSERT_TRUE(runUntilReplied(11116));
    const std::string sent = lastSent("11116");
    EXPECT_EQ(second, valueOf(sent, 1036));
    EXPECT_EQ("2", valueOf(sent, 1021));
    EXPECT_EQ(kShenzhenAccount, valueOf(sent, 1019));
}

TEST_F(OrderForms, OrderOfACodeWithoutAnsweredLookupIsRefused)
{
    logIn();
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    // Refused lookup: the buy form shows nothing, and "确定" sends nothing.
    type(buy->field(1), "999999");
    ASSERT_TRUE(runUntilReplied(11102));
    EXPECT_TRUE(host.alerts().empty());
    type(buy->field(2), "10.00");
    type(buy->field(3), "100");
    ASSERT_TRUE(tapRow("确定"));
    EXPECT_EQ(std::vector<std::string> { OrderForm::kNotLookedUp }, alertMessages());
    closeAlerts();

    // A new code whose lookup has not answered yet, after one that had.
    const std::string code = stock("SH");
    // A tap on the code field, as the host gives it, with no turn of the run loop.
    const gfx::Point at = buy->field(1)->convertPointTo(buy->field(1)->bounds().center(), nullptr);
    host.window().sendTouches(ui::TouchPhase::Began, { { 0, at } });
    host.window().sendTouches(ui::TouchPhase::Ended, { { 0, at } });
    ASSERT_TRUE(buy->field(1)->isEditing());
    for (int i = 0; i < 6; ++i)
        host.pressKey(ui::Key::Backspace);
    type(buy->field(1), code);
    ASSERT_TRUE(runUntilReplied(11110));
    ASSERT_EQ(code, buy->field(1)->text());
    host.tap(buy->field(1));
    host.pressKey(ui::Key::Backspace);
    ui::TextField* codeField = buy->field(1);
    codeField->insertText(std::string(1, code.back()));
    ASSERT_FALSE(codeField->isEditing());
    buy->field(2)->setText("10.00");
    buy->field(3)->setText("100");
    pressAtOnce(buy->confirmButton());
    EXPECT_EQ(std::vector<std::string> { OrderForm::kNotLookedUp }, alertMessages());
    closeAlerts();
    settle();
    EXPECT_EQ(0u, sentCountSettled("11116", 1, 0.3));
}

// The Part's checks first, in their order and texts.
TEST_F(OrderForms, SubmitChecksTheFieldsInOrder)
{
    logIn();
    struct Case {
        std::string code, price, quantity;
        std::string buy, sell;  // the refusal on each form
    } cases[] = {
        { "", "10.00", "100", "  股票代码必须填写。", "  股票代码必须填写。" },
        { "6000", "", "100", "  买入价格必须填写。", "  卖出价格必须填写。" },
        { "600000", "10.00", "", "  买入数量必须填写。", "  卖出数量必须填写。" },
        { "6000", "10.00", "100", "  股票代码须为完整 6 位。", "  股票代码须为完整 6 位。" },
    };
    for (int screen : { wtscreens::kEntrustBuy, wtscreens::kEntrustSell }) {
        OrderForm* f = open(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code + "/" + c.price + "/" + c.quantity);
            f->field(1)->setText(c.code);
            f->field(2)->setText(c.price);
            f->field(3)->setText(c.quantity);
            ASSERT_TRUE(tapRow("确定"));
            auto alerts = host.alerts();
            ASSERT_EQ(1u, alerts.size());
            EXPECT_EQ("提示信息", alerts[0].title);
            EXPECT_EQ(screen == wtscreens::kEntrustBuy ? c.buy : c.sell, alerts[0].message);
            closeAlerts();
        }
    }
    EXPECT_EQ(0u, sentCountSettled("11116", 1, 0.3));
}

// A price that is no plain number of the security's decimals, or a quantity that is not whole,
// is refused with the form's alert before anything is sent.
TEST_F(OrderForms, MalformedPriceOrQuantityIsRefusedBeforeSending)
{
    logIn();
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    type(buy->field(1), stock("SH"));
    ASSERT_TRUE(runUntilReplied(11110));
    const std::string quoted = buy->field(2)->text();
    ASSERT_FALSE(quoted.empty());
    struct Case {
        std::string price, quantity, refusal;
    } cases[] = {
        { "11.82ab1", "100", "  买入价格须为数字，小数不超过2位。" },
        { "11.825", "100", "  买入价格须为数字，小数不超过2位。" },
        { "-11.82", "100", "  买入价格须为数字，小数不超过2位。" },
        { "11..8", "100", "  买入价格须为数字，小数不超过2位。" },
        { ".", "100", "  买入价格须为数字，小数不超过2位。" },
        { "11.82", "100.5", "  买入数量须为整数。" },
        { "11.82", "1e3", "  买入数量须为整数。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price + "/" + c.quantity);
        buy->field(2)->setText(c.price);
        buy->field(3)->setText(c.quantity);
        ASSERT_TRUE(tapRow("确定"));
        EXPECT_EQ(std::vector<std::string> { c.refusal }, alertMessages());
        closeAlerts();
    }
    EXPECT_EQ(0u, sentCountSettled("11116", 1, 0.3));
    // Well-formed values reach the confirmation.
    buy->field(2)->setText("11.8");
    buy->field(3)->setText("100");
    ASSERT_TRUE(tapRow("确定"));
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("买入确认信息", host.alerts()[0].title);
    closeAlerts();
}

} // namespace

// Orders go out only on an account the user would choose: the buy and sell forms refuse a
// security of an exchange the login holds no account of, naming the exchange, and a holdings row
// whose account is not the login's leaves the account empty and refuses the sale. Nothing is sent.
TEST_F(OrderForms, NoOrderGoesOutOnAnAccountOfAnotherExchangeOrAForeignHolding)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const auto accounts = engine.GDYD1019;
    const auto exchanges = engine.GDYD1021;
    // Sent so far, read back after a request that is answered: the connection keeps the order.
    auto ordersSent = [&] {
        replies.functions.clear();
        engine.request11104("", "1", 0);
        EXPECT_TRUE(runUntilReplied(11105));
        return sentCount("11116");
    };
    const size_t before = ordersSent();

    // The login holds only its Shenzhen account; a Shanghai stock on the buy and the sell forms.
    engine.GDYD1019 = { kShenzhenAccount };
    engine.GDYD1021 = { "2" };
    for (int screen : { wtscreens::kEntrustBuy, wtscreens::kEntrustSell }) {
        SCOPED_TRACE(screen);
        OrderForm* f = open(screen);
        replies.functions.clear();
        type(f->field(1), stock("SH"));
        ASSERT_TRUE(runUntilReplied(11103));
        ASSERT_FALSE(f->field(2)->text().empty()) << "the price the lookup gave";
        type(f->field(3), "100");
        ASSERT_TRUE(tapRow("确定"));
        EXPECT_EQ(std::vector<std::string> { "  当前登录的账户没有上海A股股东账号，不能委托。" }, alertMessages());
        closeAlerts();
    }
    engine.GDYD1019 = accounts;
    engine.GDYD1021 = exchanges;

    // Both accounts held, the Shenzhen one chosen for a Shanghai stock.
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    replies.functions.clear();
    type(buy->field(1), stock("SH"));
    ASSERT_TRUE(runUntilReplied(11110));
    ASSERT_EQ(kShanghaiAccount, buy->field(0)->text());
    buy->field(0)->setText(kShenzhenAccount);
    type(buy->field(3), "100");
    ASSERT_TRUE(tapRow("确定"));
    EXPECT_EQ(std::vector<std::string> { "  所选股东账号不是上海A股账号，请重新选择。" }, alertMessages());
    closeAlerts();

    // A holdings row under an account the login does not hold.
    sim::trade::TradeAccount* customer = servers.office.directory().account("10086001");
    ASSERT_NE(nullptr, customer);
    ASSERT_FALSE(customer->holdings.empty());
    const std::string held = customer->holdings.front().code.substr(2);
    open(wtscreens::kTradeMenu);
    engine.CGMX1091 = { "Z99999999" };
    replies.functions.clear();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kHoldTable, held);
    settle(0.3);
    ASSERT_EQ("M0 T0 T43", stack());
    OrderForm* sale = form(wtscreens::kEntrustSellJump);
    ASSERT_TRUE(runUntilReplied(11103));
    EXPECT_EQ("", sale->field(0)->text()) << "no other account of the exchange";
    type(sale->field(3), "100");
    ASSERT_TRUE(tapRow("确定"));
    EXPECT_EQ(std::vector<std::string> { EntrustSellJump::kForeignHolding }, alertMessages());
    closeAlerts();
    // Choosing an account by hand does not move the holding to it.
    sale->field(0)->setText(kShanghaiAccount);
    ASSERT_TRUE(tapRow("确定"));
    EXPECT_EQ(std::vector<std::string> { EntrustSellJump::kForeignHolding }, alertMessages());
    closeAlerts();

    EXPECT_EQ(before, ordersSent()) << "no order sent";
}
