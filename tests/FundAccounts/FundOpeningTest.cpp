#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundAccounts/FundAccountsFixture.h"

#include "Trade/DataProvider/TradeSession.h"

#include <cstring>
#include <functional>
#include <iterator>

namespace {

// "同意" on the agreement: the list filled by the same companies reply that opened it; a company
// tapped: PARAM11925 written, the profile asked for, and the form opened by its answer, reset
// first and then filled from that same answer.
TEST_F(FundAccounts, AgreementLeadsThroughTheCompaniesToTheFilledForm)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    ASSERT_TRUE(tapAgreementRow());
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ(FundMenu::kAgreementTitle, host.alerts()[0].title);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("同意"));
    ASSERT_TRUE(runUntilReplied(11924));
    settle(0.3);
    ASSERT_EQ("M0 T0 T1 T34", stack());
    EXPECT_TRUE(host.alerts().empty());
    auto* list = dynamic_cast<FundCompanyTable*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kFundCompanyTable));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(FundCompanyTable::kTitle, list->title());
    ASSERT_EQ(13u, list->array.size());
    EXPECT_EQ(engine.Array1089, list->array);
    EXPECT_EQ("易达基金", list->array[0]);
    EXPECT_NE(nullptr, host.findViewWithText("易达基金"));

    replies.functions.clear();
    ASSERT_TRUE(tapListRow(list, "景行基金", list->array));
    char expected[sizeof PARAM11925] = {};
    std::memcpy(expected, "04", 2);
    const std::string name = fnd::utf8ToGB18030("景行基金");
    std::memcpy(expected + 20, name.data(), name.size());
    expected[120] = '3';
    EXPECT_EQ(std::string(expected, sizeof expected), std::string(PARAM11925, sizeof PARAM11925));
    ASSERT_TRUE(runUntilReplied(12052));
    EXPECT_NE(std::string::npos, lastSent("12052").find("|21004=12052|"));
    settle(0.3);
    ASSERT_EQ("M0 T0 T1 T34 T35", stack());
    EXPECT_TRUE(host.alerts().empty());
    auto* form = dynamic_cast<FundOpenForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kFundOpenForm));
    ASSERT_NE(nullptr, form);
    const sim::trade::TradeAccount& me = customer();
    const std::vector<std::string> shown { "景行基金", FundOpenForm::kNewAccount, FundOpenForm::kNotNeeded, me.address,
                                           me.postalCode, me.phone, me.mobile, me.email };
    for (size_t row = 0; row < shown.size(); ++row)
        EXPECT_EQ(shown[row], form->field(row)->text()) << row;
    EXPECT_EQ(FundOpenForm::kTitle, form->title());
    const char* captions[] = { "基金公司", "开户类型", "基金账号", "联系地址", "邮政编码", "电话号码", "手机号码", "电子邮件" };
    for (size_t row = 0; row < std::size(captions); ++row) {
        SCOPED_TRACE(captions[row]);
        EXPECT_EQ((gfx::Rect { 0, 45.0 * double(row), 80, 40 }), host.findViewWithText(captions[row])->frame());
        EXPECT_EQ((gfx::Rect { 80, 45.0 * double(row), row == 1 ? 200.0 : 240.0, 40 }), form->field(row)->frame());
        // Company, type and the account not needed: not for typing, drawn faded.
        EXPECT_EQ(row > 2, form->field(row)->isEnabled());
        EXPECT_DOUBLE_EQ(row > 2 ? 1.0 : FundOpenForm::kDisabledAlpha, form->field(row)->alpha());
    }
    EXPECT_EQ((gfx::Rect { 280, 45, 40, 40 }), form->chooseButton()->frame());
    EXPECT_EQ((gfx::Rect { 0, 360, 320, 45 }), form->submitButton()->frame());
    EXPECT_EQ("开户", form->submitButton()->title());
    ASSERT_TRUE(host.renderPNG(renderPath("fund-open-form@2x.png"), 2));

    // 增加用户 opens the account row; back on the list another company: the same reset, then the fill.
    choose(1);
    EXPECT_EQ("增加用户", form->field(1)->text());
    EXPECT_EQ("", form->field(2)->text());
    EXPECT_TRUE(form->field(2)->isEnabled());
    EXPECT_DOUBLE_EQ(1.0, form->field(2)->alpha());
    type(form->field(2), "F0412345");
    form->field(3)->setText("x");
    app.NavController()->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ("M0 T0 T1 T34", stack());
    form = openForm(list, "易达基金");
    ASSERT_NE(nullptr, form);
    ASSERT_EQ("M0 T0 T1 T34 T35", stack());
    EXPECT_EQ(0, form->accountType());
    EXPECT_EQ(0, form->picker().selectrow);
    const std::vector<std::string> again { "易达基金", FundOpenForm::kNewAccount, FundOpenForm::kNotNeeded, me.address };
    for (size_t row = 0; row < again.size(); ++row)
        EXPECT_EQ(again[row], form->field(row)->text()) << row;
    EXPECT_FALSE(form->field(2)->isEnabled());
    EXPECT_DOUBLE_EQ(FundOpenForm::kDisabledAlpha, form->field(2)->alpha());
}

// The profile's failure shows over the list and opens nothing; a late answer to another tap is
// not taken for it.
TEST_F(FundAccounts, AFailedProfileKeepsTheCompanyList)
{
    logIn();
    FundCompanyTable* list = openCompanies();
    ASSERT_NE(nullptr, list);
    // The tap and the refusal before the back office's own answer can be read.
    list->didSelectRowAtIndexPath(*list->tableView(), { 0, 1 });
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("基金公司", host.alerts()[0].title);
    EXPECT_EQ("  读取中......", host.alerts()[0].message);
    EXPECT_EQ(std::vector<std::string> { "返回" }, host.alerts()[0].buttons);
    reply(12052, "21008=-1|21009=客户资料读取失败|");
    EXPECT_EQ(std::vector<std::string> { "客户资料读取失败" }, alertMessages());
    // The back office's own answer, come after the refusal, opens nothing.
    ASSERT_TRUE(runUntilHeard(12053));
    settle(0.3);
    EXPECT_EQ("M0 T0 T1 T34", stack());
    closeAlerts();
    // The waiting alert closed early by its button: the answer still opens the form.
    replies.functions.clear();
    list->didSelectRowAtIndexPath(*list->tableView(), { 0, 1 });
    ASSERT_TRUE(pressAlertNow("返回"));
    EXPECT_TRUE(host.alerts().empty());
    ASSERT_TRUE(runUntilHeard(12053));
    settle(0.3);
    EXPECT_EQ("M0 T0 T1 T34 T35", stack());
    EXPECT_EQ("富源基金", form(35)->field(0)->text());
}

// The profile opens the form only while its request is awaited: once the engine gave it up at
// its time-out (a lost reply), or once the user left the list, the profile that comes late opens
// nothing.
TEST_F(FundAccounts, ALateProfileOpensNoForm)
{
    enum class End { TimeOut, Left };
    const struct {
        const char* name;
        End end;
        const char* stack; // once the late profile was read
    } cases[] = {
        { "time-out", End::TimeOut, "M0 T0 T1 T34" },
        { "left", End::Left, "M0 T0 T1" },
    };
    logIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FundCompanyTable* list = openCompanies();
        ASSERT_NE(nullptr, list);
        ASSERT_EQ("M0 T0 T1 T34", stack());
        servers.pause();
        replies.functions.clear();
        list->didSelectRowAtIndexPath(*list->tableView(), { 0, 1 });
        ASSERT_EQ(std::vector<std::string> { "  读取中......" }, alertMessages());
        ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
        if (c.end == End::TimeOut) {
            settle(TradeDataEngine::kReplyTimeout + 1);
            EXPECT_TRUE(TradeDataEngine::Instance().awaitedReplies().empty()) << "given up";
        } else {
            closeAlerts();
            app.NavController()->popViewControllerAnimated(false);
            settle();
        }
        servers.resume();
        ASSERT_TRUE(runUntilHeard(12053));
        settle(0.3);
        EXPECT_EQ(c.stack, stack());
        closeAlerts();
    }
}

// 11918 exactly as sent: the twelve fields in order, 1031 empty, 1293 "0", 1114 only for
// 增加用户, the profile's texts (Chinese, "-", "@", ".") unchanged, empty rows empty.
TEST_F(FundAccounts, OpeningRequestOnTheWire)
{
    logIn();
    FundForm* f = openForm(openCompanies(), "景行基金");
    ASSERT_NE(nullptr, f);
    const sim::trade::TradeAccount& me = customer();
    const auto gb = [](const std::string& text) { return fnd::utf8ToGB18030(text); };
    const auto sent = [&](const std::string& address, const std::string& post, const std::string& phone,
                          const std::string& mobile, const std::string& email, const std::string& account) {
        return "|1115=04|1031=|1182=" + gb(address) + "|1185=" + post + "|1290=" + phone + "|2002=" + mobile +
               "|1025=" + email + "|1293=0|1114=" + account + "|1018=" + me.customer + "|1184=" + gb(me.idKind) +
               "|1183=" + gb(me.idNumber) + "|";
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string fields;
    } cases[] = {
        { "new account as prefilled", [] {}, sent(me.address, me.postalCode, me.phone, me.mobile, me.email, "") },
        { "added to an account",
          [&] {
              choose(1);
              type(f->field(2), "F0412345");
          },
          sent(me.address, me.postalCode, me.phone, me.mobile, me.email, "F0412345") },
        { "a new account again", [&] { choose(-1); }, sent(me.address, me.postalCode, me.phone, me.mobile, me.email, "") },
        { "empty rows",
          [&] {
              for (size_t row = 3; row < 8; ++row)
                  f->field(row)->setText({});
          },
          sent("", "", "", "", "", "") },
    };
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        replies.functions.clear();
        submit(f);
        // No check, no confirmation, no waiting alert.
        EXPECT_TRUE(host.alerts().empty());
        ASSERT_TRUE(runUntilReplied(11918));
        ASSERT_EQ(++count, sentCount("11918"));
        std::string expected = c.fields;
        std::replace(expected.begin(), expected.end(), '\x01', '|');
        EXPECT_EQ(expected, fieldsFrom(lastSent("11918"), "1115"));
        // The back office refuses a second account at a company: the form stays with its values.
        EXPECT_EQ(std::vector<std::string> { "您已开立该基金公司的基金账户" }, alertMessages());
        closeAlerts();
        settle(0.3);
        EXPECT_EQ("M0 T0 T1 T34 T35", stack());
    }
}

// A request that cannot fit: the address beyond its limit is refused by the form, a text beyond
// the engine's command buffer by the engine, whose failure the form shows; nothing goes out.
TEST_F(FundAccounts, AnOverlongOpeningIsRefusedWithAnAlert)
{
    logIn();
    FundForm* f = openForm(openCompanies(), "景行基金");
    ASSERT_NE(nullptr, f);
    struct Case {
        const char* name;
        size_t row;
        std::string text;
        std::string alert;
    } cases[] = {
        { "address at its limit", 3, std::string(FundOpenForm::kAddressBytes - 1, 'a'), "您已开立该基金公司的基金账户" },
        { "address past its limit", 3, std::string(FundOpenForm::kAddressBytes, 'a'), wt::kTooLong },
        { "e-mail past the command text", 7, std::string(1000, 'e'), "输入内容过长，请求未发送" },
    };
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->field(3)->setText("a");
        f->field(7)->setText("e");
        f->field(c.row)->setText(c.text);
        replies.functions.clear();
        submit(f);
        if (c.alert != wt::kTooLong) {
            ASSERT_TRUE(runUntilReplied(11918));
        }
        EXPECT_EQ(std::vector<std::string> { c.alert }, alertMessages());
        closeAlerts();
        count += c.alert == "您已开立该基金公司的基金账户";
        EXPECT_EQ(count, sentCountSettled("11918", count + 1, 0.2));
        EXPECT_EQ(c.text, f->field(c.row)->text());
    }
}

// The contract number of an accepted opening; the form keeps its values.
TEST_F(FundAccounts, AnAcceptedOpeningShowsItsContract)
{
    logIn();
    FundForm* f = openForm(openCompanies(), "汇通基金");
    ASSERT_NE(nullptr, f);
    const std::string address = f->field(3)->text();
    replies.functions.clear();
    submit(f);
    ASSERT_TRUE(runUntilReplied(11918));
    ASSERT_EQ(1u, host.alerts().size());
    const std::string accepted = FundOpenForm::kAccepted;
    ASSERT_EQ(0u, host.alerts()[0].message.find(accepted)) << host.alerts()[0].message;
    EXPECT_GT(host.alerts()[0].message.size(), accepted.size());
    EXPECT_EQ(std::vector<std::string> { "返回" }, host.alerts()[0].buttons);
    closeAlerts();
    settle(0.3);
    EXPECT_EQ("M0 T0 T1 T34 T35", stack());
    EXPECT_EQ(address, f->field(3)->text());
    EXPECT_EQ("汇通基金", f->field(0)->text());
}

} // namespace
