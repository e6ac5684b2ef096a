/*
 * Follows the bank forms from the bank list through the filled fields to the request sent and the
 * reply shown. The tests log in the third customer and open a form; several then put a bank list
 * of their own over the served one, to reach modes, currencies and encodings the back office
 * doesn't offer. Recorded replies are cleared before a step whose answer is awaited, so that an
 * earlier answer can't end the wait. Alerts are counted too, which is why they are closed between
 * cases.
 */
#include "tests/BankForms/BankFormsFixture.h"

#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeHelper.h"

#include <mutex>

namespace {

// In the column order bankList() takes: code, name, the modes to securities, to bank and for the
// balance, then the currency. Tests copy the row and overwrite one of columns 2 to 4.
const std::vector<std::string> kYuanBank { "01", "青禾银行", "1", "2", "1", "0" };

// The bank list's modes decide the password rows: enabled, hidden, "无需填写" when not asked,
// and what goes out in 1031 (fund password) and 1189 (bank password).
TEST_F(BankForms, PasswordModesDecideWhichPasswordsAreAskedFor)
{
    logInThird();
    // Mode 0 asks for no password, 1 for the bank's, 2 for the funds password and 3 for both.
    // Without the tag the form falls back on a default of its own: the bank password for a
    // transfer to securities and for the balance, the funds password for a transfer to the bank.
    // For "9" and "x" the expected pair is the one left by the list sent just before.
    struct Case {
        int screen;
        const char* mode; // "-": the row lacks the direction's tag
        bool bank, fund;
    } cases[] = {
        { wtscreens::kTransferB2T, "0", false, false }, { wtscreens::kTransferB2T, "1", true, false }, { wtscreens::kTransferB2T, "2", false, true }, { wtscreens::kTransferB2T, "3", true, true },
        { wtscreens::kTransferB2T, "-", true, false },  { wtscreens::kTransferB2T, "9", false, true },
        { wtscreens::kTransferT2B, "0", false, false }, { wtscreens::kTransferT2B, "3", true, true },  { wtscreens::kTransferT2B, "-", false, true }, { wtscreens::kTransferT2B, "x", true, false },
        { wtscreens::kBankBalance, "2", false, true },  { wtscreens::kBankBalance, "-", true, false }, { wtscreens::kBankBalance, "0", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " mode " + c.mode);
        BankForm* f = openBank(c.screen);
        const size_t column = c.screen == wtscreens::kTransferB2T ? 2 : c.screen == wtscreens::kTransferT2B ? 3 : 4;
        // An unknown mode keeps what the mode before it set.
        if (std::string(c.mode) == "9" || std::string(c.mode) == "x") {
            // The earlier mode is the opposite of the direction's default, so keeping it can be
            // told from falling back. To securities the default is the bank password and "9"
            // follows a "2", which must leave the funds password asked for; to the bank, "x"
            // follows a "1".
            std::vector<std::string> before = kYuanBank;
            before[column] = c.bank ? "1" : "2";
            bankList(f->kind().listTag, { before });
        }
        std::vector<std::string> bank = kYuanBank;
        bank[column] = c.mode;
        bankList(f->kind().listTag, { bank });
        EXPECT_EQ(c.bank, f->bankPasswordNeeded());
        EXPECT_EQ(c.fund, f->fundPasswordNeeded());
        for (auto [field, needed] : { std::pair { f->bankPasswordField(), c.bank }, std::pair { f->fundPasswordField(), c.fund } }) {
            EXPECT_EQ(needed, field->isEnabled());
            EXPECT_TRUE(field->isSecureTextEntry());
            EXPECT_EQ(needed ? "" : BankForm::kNotNeeded, field->placeholder());
            EXPECT_EQ("", field->text());
        }
        // The balance form has no amount row. Its field 2 is the bank password, so an amount
        // written there would end up in a password.
        if (c.screen != wtscreens::kBankBalance)
            f->field(2)->setText("1.00");
        if (c.bank)
            f->bankPasswordField()->setText("888888");
        if (c.fund)
            f->fundPasswordField()->setText("345345");
        replies.functions.clear();
        submit(f);
        // A transfer asks for confirmation before it is sent; the balance request goes out at
        // once, with no alert to press.
        if (c.screen != wtscreens::kBankBalance) {
            ASSERT_EQ(1u, host.alerts().size());
            ASSERT_TRUE(pressAlertNow("确定"));
        }
        const char* function = c.screen == wtscreens::kBankBalance ? "11126" : "11122";
        ASSERT_TRUE(runUntilReplied(std::atoi(function)));
        const std::string sent = lastSent(function);
        // A password that isn't needed must read back as empty from the request.
        EXPECT_EQ(c.fund ? "345345" : "", valueOf(sent, 1031));
        EXPECT_EQ(c.bank ? "888888" : "", valueOf(sent, 1189));
        // The next case expects exactly one alert after its submit, so the reply's alert must be
        // gone by then.
        closeAlerts();
        settle(0.3);
    }
}

// The preselected bank and the code that goes out, from lists the back office could send.
TEST_F(BankForms, BankListsChooseTheFirstRenminbiBankAndSendItsOwnCode)
{
    logInThird();
    // A row without a code is passed over even though it is in yuan and comes first. With no yuan
    // bank the bank field stays empty, while the currency field still reads 人民币.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> banks;
        std::string shown;    // the bank field
        std::string currency; // the currency field
        std::string sent;     // 1186 of 11122, "" for the no-bank alert
    } cases[] = {
        { "renminbi second", { { "03", "东篱银行", "3", "2", "1", "1" }, kYuanBank }, "青禾银行(人民币)", "人民币", "01" },
        { "no renminbi bank", { { "03", "东篱银行", "3", "2", "1", "1" } }, "", "人民币", "" },
        { "no banks", {}, "", "人民币", "" },
        { "a row without a code", { { "-", "无名银行", "1", "2", "1", "0" }, kYuanBank }, "青禾银行(人民币)", "人民币", "01" },
        { "an unknown currency", { { "05", "北辰银行", "1", "2", "1", "7" }, kYuanBank }, "青禾银行(人民币)", "人民币", "01" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankForm* f = openBank(36);
        bankList(0, c.banks);
        EXPECT_EQ(c.shown, f->field(0)->text());
        EXPECT_EQ(c.currency, f->field(1)->text());
        f->field(2)->setText("1.00");
        f->bankPasswordField()->setText("888888");
        replies.functions.clear();
        submit(f);
        // The no-bank alert takes the place of the confirmation, so there is no button to confirm
        // with and no reply to wait for.
        if (c.sent.empty()) {
            EXPECT_EQ(std::vector<std::string> { BankForm::kNoBank }, alertMessages());
            closeAlerts();
            continue;
        }
        ASSERT_TRUE(pressAlertNow("确定"));
        ASSERT_TRUE(runUntilReplied(11122));
        EXPECT_EQ(c.sent, valueOf(lastSent("11122"), 1186));
        closeAlerts();
        settle(0.3);
    }
    // A bank of an unknown currency code shows and sends the code as it is.
    BankForm* f = openBank(36);
    bankList(0, { { "05", "北辰银行", "1", "2", "1", "7" }, kYuanBank });
    // The choice moves relative to the current row: the yuan bank in row 1 was preselected, and -1
    // goes up to row 0.
    choose(-1);
    EXPECT_EQ("北辰银行(7)", f->field(0)->text());
    EXPECT_EQ("7", f->field(1)->text());
    EXPECT_EQ("7", f->currency());
}

// Exact request texts, and the encodings of each direction.
TEST_F(BankForms, RequestsCarryTheirFieldsInTheDirectionsEncoding)
{
    logInThird();
    for (int screen : { wtscreens::kTransferB2T, wtscreens::kTransferT2B }) {
        SCOPED_TRACE(screen);
        BankForm* f = openBank(screen);
        // Mode 3 in each direction makes both passwords go out, and the Chinese characters in the
        // code and the passwords make the encoding visible in the bytes.
        bankList(f->kind().listTag, { { "工行01", "工商银行", "3", "3", "3", "0" } });
        f->field(2)->setText("12.5");
        f->bankPasswordField()->setText("银密");
        f->fundPasswordField()->setText("资密");
        submit(f);
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ(f->kind().title, host.alerts()[0].title);
        EXPECT_EQ(std::string("转账方向：") + f->kind().directionLine + "银行名称：工商银行(人民币)\n币种类型：人民币\n转账金额：12.5\n\n\n   是否确认转账？",
                  host.alerts()[0].message);
        EXPECT_EQ((std::vector<std::string> { "取消", "确定" }), host.alerts()[0].buttons);
        replies.functions.clear();
        ASSERT_TRUE(pressAlertNow("确定"));
        ASSERT_TRUE(runUntilReplied(11122));
        const bool gb = screen == wtscreens::kTransferT2B;
        // Towards the bank, the code and the bank password go out in GB18030, while the funds
        // password stays in UTF-8 both ways. The two characters of the bank password thus take 4
        // bytes towards the bank and 6 towards securities.
        auto wire = [&](const std::string& text) { return gb ? fnd::utf8ToGB18030(text) : text; };
        // The comparison starts at tag 1193, which leaves out whatever the request carries before
        // it. From there the order of the tags counts as well as their values.
        EXPECT_EQ("|1193=" + std::string(gb ? "1" : "0") + "|1186=" + wire("工行01") + "|1031=资密|1189=" + wire("银密") +
                      "|1192=12.5|1028=0|",
                  fieldsFrom(lastSent("11122"), "1193"));
        closeAlerts();
        settle(0.3);
    }
    // The balance request keeps its texts in UTF-8 and starts at 1186, with neither a direction
    // nor an amount.
    BankForm* balance = openBank(58);
    bankList(3, { { "工行01", "工商银行", "3", "3", "3", "0" } });
    balance->bankPasswordField()->setText("银密");
    balance->fundPasswordField()->setText("资密");
    replies.functions.clear();
    submit(balance);
    EXPECT_TRUE(host.alerts().empty());
    ASSERT_TRUE(runUntilReplied(11126));
    EXPECT_EQ("|1186=工行01|1031=资密|1189=银密|1028=0|", fieldsFrom(lastSent("11126"), "1186"));
    closeAlerts();
}

// Replies for another form or another direction, and a balance after leaving, change nothing.
TEST_F(BankForms, RepliesOfOthersChangeNothing)
{
    logInThird();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    BankForm* f = openBank(36);
    const std::string shown = f->field(0)->text();
    ASSERT_FALSE(shown.empty());
    // This form takes its lists under tag 0. Lists under 2 and 1 must leave the shown bank alone,
    // although their row is in yuan and would otherwise be preselected.
    bankList(2, { { "09", "别家银行", "0", "0", "0", "0" } });
    EXPECT_EQ(shown, f->field(0)->text());
    bankList(1, { { "09", "别家银行", "0", "0", "0", "0" } });
    EXPECT_EQ(shown, f->field(0)->text());
    // With the engine's direction at 1, neither a success nor a refusal may raise an alert on this
    // form.
    engine.TransferType = 1;
    reply(11123, "21000=1|21002=0|1208=转账成功|21003=|");
    reply(11122, "21008=-1|21009=拒绝|");
    EXPECT_TRUE(host.alerts().empty());
    // The same success text is now shown, which proves that the direction, not the text, kept it
    // silent before.
    engine.TransferType = 0;
    reply(11123, "21000=1|21002=0|1208=转账成功|21003=|");
    EXPECT_EQ(std::vector<std::string> { "转账成功" }, alertMessages());
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T3", stack());

    openBank(58);
    app.NavController()->popViewControllerAnimated(false);
    settle();
    // The balance form has already been popped, so both its answer and its refusal must pass
    // without an alert.
    reply(11127, "21000=1|21002=0|1194=1000.00|21003=|");
    reply(11126, "21008=-1|21009=拒绝|");
    EXPECT_TRUE(host.alerts().empty());
}

// Passwords leave with the form, and no system log line carries one.
std::mutex gLogMutex;
// The sink captures nothing and needs storage outside the test. The mutex covers lines logged from
// another thread.
std::vector<std::string> gLog;

TEST_F(BankForms, PasswordsAreNeitherKeptNorLogged)
{
    // Installed before the login, so that the lines logged during it are searched too.
    base::log::setSystemSink([](const char* line) {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLog.emplace_back(line);
    });
    logInThird();
    BankForm* f = openBank(36);
    type(f->field(2), "1.00");
    type(f->bankPasswordField(), "888888");
    // Drawn as bullets only.
    EXPECT_EQ(nullptr, host.record().findText("888888", true));
    // Six bullets stand for the six typed digits. Finding them shows that the field was drawn, so
    // the missing digits above are not just the result of an empty recording.
    EXPECT_NE(nullptr, host.record().findText("●●●●●●"));
    submit(f);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertNow("确定"));
    ASSERT_TRUE(runUntilReplied(11122));
    closeAlerts();
    settle(0.3);
    EXPECT_EQ("", f->bankPasswordField()->text());
    EXPECT_EQ("", f->field(2)->text());
    // The sink is taken away before the lines are read, so that later logging adds nothing to
    // them.
    base::log::setSystemSink(nullptr);
    std::lock_guard<std::mutex> lock(gLogMutex);
    for (const std::string& line : gLog)
        EXPECT_EQ(std::string::npos, line.find("888888")) << line;
}

// A transfer the bank refused leaves its password in no freed block once the form is left. Made at
// run time and longer than a text keeps inside itself, so that its copies live on the heap.
TEST_F(BankForms, ARefusedTransferFreesNoCopyOfItsPassword)
{
    logInThird();
    BankForm* f = openBank(36);
    std::string wrong;
    // Steps of 3 modulo 10 run through all ten digits before repeating, which gives
    // 1470369258147036925, a text unlikely to turn up in memory by chance.
    for (int i = 0; i < 19; ++i)
        wrong += char('0' + (1 + i * 3) % 10);
    type(f->field(2), "1.00");
    f->bankPasswordField()->setText(wrong);
    replies.functions.clear();
    // Past its first byte: emptying a text writes its terminator there and leaves the rest.
    const std::string_view secret = std::string_view(wrong).substr(1);
    // The watched text is a view into the local string, which must stay alive and unchanged
    // through both measured stretches. This one runs from the submit until no request is
    // outstanding.
    int freed = freedWhile(secret, [&] {
        submit(f);
        EXPECT_TRUE(pressAlertButton("确定"));
        EXPECT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
    });
    ASSERT_TRUE(runUntilReplied(11122));
    // The wait for the recorded reply lies between the two stretches, so what it frees isn't
    // counted. This stretch covers the refusal's alert and leaving the form.
    freed += freedWhile(secret, [&] {
        EXPECT_EQ(std::vector<std::string> { "密码错误" }, alertMessages());
        closeAlerts();
        app.NavController()->popViewControllerAnimated(false);
        settle();
    });
    EXPECT_EQ(0, freed);
    // The form is read after it was popped, so it has to outlive its place on the navigation
    // stack.
    EXPECT_EQ("", f->bankPasswordField()->text());
}

// Positions are checked by number. The images are only written out, with no comparison against a
// stored picture.
TEST_F(BankForms, FormsRenderTheirRows)
{
    logInThird();
    struct Case {
        int screen;
        const char* mode;
        const char* png;
        std::vector<const char*> captions;
    } cases[] = {
        { wtscreens::kTransferB2T, "3", "bank-to-securities@2x.png", { "银行名称", "币种类型", "转账金额", "银行密码", "资金密码" } },
        { wtscreens::kTransferT2B, "0", "securities-to-bank@2x.png", { "银行名称", "币种类型", "转账金额", "银行密码", "资金密码" } },
        { wtscreens::kBankBalance, "1", "bank-balance@2x.png", { "银行名称", "币种类型", "银行密码", "资金密码" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        BankForm* f = openBank(c.screen);
        std::vector<std::string> bank = kYuanBank;
        // The form's kind counts the mode columns from 0, and they begin at column 2 of the row: a
        // modeList of 2 means column 4.
        bank[size_t(2 + f->kind().modeList)] = c.mode;
        bankList(f->kind().listTag, { bank });
        // Rows are 45 apart and 40 high, with captions 80 wide. The first two fields are 200 wide
        // and end at 280, which leaves 40 for a choose button; the others run to the edge at 320.
        for (size_t row = 0; row < c.captions.size(); ++row) {
            EXPECT_EQ((gfx::Rect { 0, 45.0 * double(row), 80, 40 }), host.findViewWithText(c.captions[row])->frame());
            EXPECT_EQ((gfx::Rect { 80, 45.0 * double(row), row < 2 ? 200.0 : 240.0, 40 }), f->field(row)->frame());
        }
        // The button follows the last row: at 225 under the five rows of a transfer, at 180 under
        // the four of the balance.
        EXPECT_EQ((gfx::Rect { 0, 45.0 * double(c.captions.size()), 320, 45 }), f->submitButton()->frame());
        EXPECT_EQ((gfx::Rect { 280, 45, 40, 40 }), f->chooseButton(1)->frame());
        if (f->bankPasswordField()->isEnabled())
            type(f->bankPasswordField(), "123456");
        ASSERT_TRUE(host.renderPNG(renderPath(c.png), 2));
    }
}

// Bank to securities, the balance, and the transfer in the query list.
TEST_F(BankForms, TransferThenBalanceThenTheQueryAgainstTheBackOffice)
{
    logInThird();
    // The query's dates come from this helper, so its clock must be set before the query is
    // opened.
    clockAtTradingDayNoon();
    TradeHelper& helper = TradeHelper::Instance();
    BankForm* transfer = openBank(36);
    EXPECT_EQ("青禾银行(人民币)", transfer->field(0)->text());
    // The dollar bank is row 0 of the served list, so the preselected yuan bank is row 1.
    EXPECT_EQ(1, transfer->bankRow());
    type(transfer->field(2), "100.00");
    type(transfer->bankPasswordField(), "888888");
    submit(transfer);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(11122));
    // This bank asks only for its own password here, yet the funds password's tag is still sent,
    // with nothing after the equals sign.
    EXPECT_EQ("|1193=0|1186=01|1031=|1189=888888|1192=100.00|1028=0|", fieldsFrom(lastSent("11122"), "1193"));
    ASSERT_EQ(1u, host.alerts().size());
    const std::string done = host.alerts()[0].message;
    EXPECT_EQ(0u, done.find("转账成功，流水号")) << done;
    // What follows the fixed words is the serial number, kept to find this very transfer in the
    // query's results.
    const std::string serial = done.substr(std::string("转账成功，流水号").size());
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T3", stack());

    BankForm* balance = openBank(58);
    type(balance->bankPasswordField(), "888888");
    replies.functions.clear();
    submit(balance);
    ASSERT_TRUE(runUntilReplied(11126));
    ASSERT_EQ(1u, host.alerts().size());
    // The 100.00 just transferred has already been taken from 20000.00, so this step depends on
    // the transfer before it.
    EXPECT_EQ("余额为：19900.00", host.alerts()[0].message);
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T3", stack());

    openOverMenu(3);
    replies.functions.clear();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTransferBank);
    settle();
    ASSERT_TRUE(runUntilReplied(11130));
    auto* query = dynamic_cast<TransferBank*>(host.topViewController());
    ASSERT_NE(nullptr, query);
    // Unlike the forms, the query starts on the first bank whatever its currency, so the yuan bank
    // has to be chosen one row down.
    EXPECT_EQ("东篱银行(美  元)", query->field(0)->text());
    EXPECT_EQ("全部", query->field(1)->text());
    choose(1);
    EXPECT_EQ("青禾银行(人民币)", query->field(0)->text());
    replies.functions.clear();
    ASSERT_TRUE(tapRow("查询"));
    EXPECT_EQ("M0 T0 T3 T45 T20", stack());
    ASSERT_TRUE(runUntilReplied(11124));
    // Both dates are read from the helper, so the expected text follows the back office's trading
    // day.
    EXPECT_EQ("|1186=01|1022=" + helper.getBeginDate() + "|1023=" + helper.getEndDate() + "|1206=0|1277=10|1028=9|",
              fieldsFrom(lastSent("11124"), "1186"));
    auto* results = dynamic_cast<TransferTableController*>(host.topViewController());
    ASSERT_NE(nullptr, results);
    // The serial number is looked for in what is drawn, which shows that the transfer came back
    // from the back office and reached the list.
    EXPECT_NE(nullptr, host.record().findText(serial)) << serial;
}

} // namespace
