/*
 * Checks the decimal sum and the collection and allocation forms against literal replies. A form
 * test opens a form, which queues the account request 12092, answers it with a 12093 list, and
 * compares the fields with the confirmation's text and with the fields of the request queued after
 * it. The engine's queue is shared by the steps of a test, so it is cleared wherever an older
 * request could be taken for the new one. A refusal arrives under the request's own number and a
 * result under the next one, 12100 and 12101 or 12094 and 12095. The last test checks the layout
 * and writes pictures of both forms.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundsAllocation/FundsScreensFixture.h"

#include "Trade/View/FundsLists.h"

namespace {

// Sums that single precision would get wrong, texts that are not numbers, signs and rounding.
TEST(DecimalSum, AddsTextsExactlyAndWritesThreeDecimals)
{
    // A text counts as far as it reads as a number: "abc" and "" give 0, "12.5元" gives 12.5 and "
    // 3" gives 3, together 15.500. Rounding comes after adding: 0.00049 + 0.00001 = 0.0005 becomes
    // 0.001, whereas rounding each text first would leave 0.000. A half rounds up, and a sum that
    // rounds to zero loses its minus sign.
    const struct {
        std::vector<const char*> texts;
        const char* sum;
    } cases[] = {
        { {}, "0.000" },
        { { "1234567.89" }, "1234567.890" },
        { { "16777216.01", "0.01" }, "16777216.020" },
        { { "0.1", "0.2" }, "0.300" },
        { { "abc", "12.5元", " 3", "" }, "15.500" },
        { { "-2.5", "1" }, "-1.500" },
        { { "0.0005" }, "0.001" },
        { { "0.00049", "0.00001" }, "0.001" },
        { { "-0.0004" }, "0.000" },
        { { "99999999999999999.999", "0.001" }, "100000000000000000.000" },
    };
    for (const auto& c : cases) {
        wt::DecimalSum sum;
        // Texts that are not numbers are accepted too; false is kept for amounts too large to add.
        for (const char* text : c.texts)
            EXPECT_TRUE(sum.add(text)) << text;
        EXPECT_EQ(c.sum, sum.text3());
    }
    // Nineteen digits are refused at once, while the eighteen below are accepted; the refusal
    // leaves the sum usable.
    wt::DecimalSum huge;
    EXPECT_FALSE(huge.add("1234567890123456789"));
    // Hundreds of the largest amounts stop before the sum could overflow.
    int added = 0;
    // The limit of 1000 ends the loop even if add never refuses, and the last check then fails
    // instead of the test hanging.
    while (added < 1000 && huge.add("999999999999999999"))
        ++added;
    EXPECT_GT(added, 90);
    EXPECT_LT(added, 1000);
}

// The collection account, its currency and the amount from the account list, and what 12100
// carries after the confirmation.
TEST_F(FundsScreens, CollectionTakesTheFirstRenminbiAccountAndSumsTheOthersOfItsCurrency)
{
    // The first account whose code is exactly "0" collects, wherever it stands in the list, and
    // its own funds are left out. With A1 100.00, B2 200.50 and the dollar account C3 50, only B2
    // counts: 200.500. "00" and " 0" are other codes, so that case gives 4.000 and not 7.000. With
    // a single account nothing is left to collect, yet 0.000 can still be confirmed.
    const struct {
        const char* name;
        std::vector<Account> list;
        std::vector<std::string> shown; // account, currency, amount
        const char* sent;               // 12100's fields; "" when confirming is refused
    } cases[] = {
        { "renminbi first", { { "A1", "0", "100.00", "甲" }, { "B2", "0", "200.50", "乙" }, { "C3", "1", "50", "丙" } },
          { "甲(A1)", "人民币", "200.500" }, "1406=A1|1028=0|" },
        { "renminbi later", { { "C3", "1", "50", "丙" }, { "A1", "0", "10", "甲" }, { "B2", "0", "5", "乙" } },
          { "甲(A1)", "人民币", "5.000" }, "1406=A1|1028=0|" },
        { "codes that only look like renminbi",
          { { "X1", "00", "1", "子" }, { "Y2", " 0", "2", "丑" }, { "A1", "0", "3", "甲" }, { "B2", "0", "4", "乙" } },
          { "甲(A1)", "人民币", "4.000" }, "1406=A1|1028=0|" },
        { "texts that are not numbers", { { "A1", "0", "1", "甲" }, { "B2", "0", "abc", "乙" }, { "C3", "0", "12.5元", "丙" } },
          { "甲(A1)", "人民币", "12.500" }, "1406=A1|1028=0|" },
        { "amounts a float would round",
          { { "A1", "0", "0", "甲" }, { "B2", "0", "1234567.89", "乙" }, { "C3", "0", "16777216.01", "丙" } },
          { "甲(A1)", "人民币", "18011783.900" }, "1406=A1|1028=0|" },
        { "one account", { { "A1", "0", "99", "甲" } }, { "甲(A1)", "人民币", "0.000" }, "1406=A1|1028=0|" },
        { "no renminbi account", { { "C3", "1", "50", "丙" }, { "D4", "2", "60", "丁" } }, { "", "", "" }, "" },
        { "no accounts", {}, { "", "", "" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = openForm<FundsCollecting>(72);
        ASSERT_NE(nullptr, form);
        // Opening the form is what asks for the accounts; the closing "|" makes the match cover
        // the whole number.
        EXPECT_NE(std::string::npos, pending().find("21004=12092|"));
        reply(12093, accounts(c.list));
        EXPECT_EQ(c.shown, texts(form));
        // The text is that of the first alert, be it the confirmation or the refusal; confirm goes
        // on to press "确定" only when the alert has two buttons.
        const std::string shown = confirm(form);
        if (*c.sent) {
            // Just the heading and the account are compared here; the next test has the whole
            // text.
            EXPECT_EQ(0u, shown.find("资金归集 / 归集帐号：" + c.shown[0])) << shown;
            EXPECT_EQ(c.sent, pendingFields("1406"));
            engine().clearRequestQueue();
        } else {
            // Without a renminbi account there is nothing to collect into, so the form refuses
            // before anything is queued.
            EXPECT_EQ(std::string("提示信息 / ") + FundsCollecting::kNoAccount, shown);
            EXPECT_EQ("", pending());
        }
        closeAlerts();
        // Left at the end of each case, so that the next one opens the form anew and asks for its
        // own list.
        leave();
    }
}

TEST_F(FundsScreens, CollectionConfirmsWhatItShowsAndAnswersEitherWay)
{
    auto* form = openForm<FundsCollecting>(72);
    reply(12093, accounts({ { "A1", "0", "1.00", "甲" }, { "B2", "0", "1234567.89", "乙" } }));
    // The amount appears with the field's three decimals, while the request below carries the
    // account and the currency only.
    EXPECT_EQ("资金归集 / 归集帐号：甲(A1)\n归集币种：人民币\n可转金额：1234567.890\n\n\n   是否确认资金归集？", confirm(form));
    EXPECT_EQ("1406=A1|1028=0|", pendingFields("1406"));
    // A refusal keeps the form as it was; it can be confirmed again.
    reply(12100, "21008=-1|21009=账户已冻结|");
    EXPECT_EQ("提示信息 / 账户已冻结", shownAlert(host));
    closeAlerts();
    // The form is still on top with its values, so the second confirm needs no new account list.
    EXPECT_EQ("M 72", stack());
    EXPECT_EQ("甲(A1)", form->field(0)->text());
    confirm(form);
    // The result's text is in 1208, where the refusal had its own in 21009.
    reply(12101, "21000=1|21002=0|1208=资金归集成功|21003=|21001=|");
    EXPECT_EQ("提示信息 / 资金归集成功", shownAlert(host));
    closeAlerts();
    settle(0.31);
    // The form goes once the result is closed: the stack no longer ends in 72.
    EXPECT_EQ("3", stack().substr(stack().size() - 1));
}

// Both pickers start on the first renminbi account; the out account brings currency and the
// transferable amount; the confirmation's values are what 12094 carries.
TEST_F(FundsScreens, AllocationDefaultsPicksAndSendsWhatItConfirmed)
{
    auto* form = openForm<FundsFlitting>(73);
    ASSERT_NE(nullptr, form);
    EXPECT_NE(std::string::npos, pending().find("21004=12092|"));
    // The dollar account comes first on purpose, so that a default of row 0 would show; both
    // pickers have to stand on A1, the second row.
    reply(12093, accounts({ { "U1", "1", "70.00", "美元户" }, { "A1", "0", "100.00", "甲" }, { "B2", "0", "5.5", "乙" } }));
    EXPECT_EQ((std::vector<std::string> { "人民币", "甲(A1)", "甲(A1)", "100.00", "" }), texts(form));

    // The cases run on one form and build on each other: B2, picked in the second, is still the in
    // account in the third and fourth. From A1, -1 turns the out wheel back to U1, which changes
    // the currency to dollars and the transferable amount to 70.00. The amount is sent as typed,
    // 2.5 without added zeros.
    const struct {
        const char* name;
        int outSteps, inSteps; // wheel turns from where each picker stands
        const char* amount;
        std::vector<std::string> shown;
        const char* sent; // "" when refused
    } cases[] = {
        { "the default both ways", 0, 0, "1.00", { "人民币", "甲(A1)", "甲(A1)", "100.00", "1.00" }, "1405=A1|1406=A1|1192=1.00|1028=0|" },
        { "in to the second", 0, 1, "2.5", { "人民币", "甲(A1)", "乙(B2)", "100.00", "2.5" }, "1405=A1|1406=B2|1192=2.5|1028=0|" },
        { "out from dollars", -1, 0, "abc", { "美元", "美元户(U1)", "乙(B2)", "70.00", "abc" }, "1405=U1|1406=B2|1192=abc|1028=1|" },
        { "no amount", 0, 0, "", { "美元", "美元户(U1)", "乙(B2)", "70.00", "" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outSteps)
            choose(form, 0, c.outSteps);
        if (c.inSteps)
            choose(form, 1, c.inSteps);
        // The amount of the case before is still in the field and has to go first; the last case
        // then leaves it empty.
        form->field(4)->setText({});
        if (*c.amount)
            type(form->field(4), c.amount);
        EXPECT_EQ(c.shown, texts(form));
        // confirm clears the queue only on its way through a two-button alert, so the refused case
        // needs it emptied here for its check.
        engine().clearRequestQueue();
        const std::string shown = confirm(form);
        if (*c.sent) {
            // Built from the fields as shown, so any difference between the form and its
            // confirmation fails.
            EXPECT_EQ("资金调拨 / 币种类别：" + c.shown[0] + "\n转出账户：" + c.shown[1] + "\n转入账户：" + c.shown[2] +
                          "\n可转金额：" + c.shown[3] + "\n转出金额：" + c.shown[4] + "\n\n\n   是否确认资金调拨？",
                      shown);
            EXPECT_EQ(c.sent, pendingFields("1405"));
            engine().clearRequestQueue();
        } else {
            EXPECT_EQ(std::string("提示信息 / ") + FundsFlitting::kNoAmount, shown);
            EXPECT_EQ("", pending());
        }
        closeAlerts();
    }
    // The last case sent nothing; the result belongs to an earlier confirmation, and the form
    // shows it all the same.
    reply(12095, "21000=1|21002=0|1208=资金调拨成功|21003=|21001=|");
    EXPECT_EQ("提示信息 / 资金调拨成功", shownAlert(host));
    closeAlerts();
    settle(0.31);
    EXPECT_EQ("3", stack().substr(stack().size() - 1));
}

// The currency is looked at before the in account: with both empty the user hears of the currency,
// and only once the out account has brought one is the in account asked for. A typed amount does
// not change that.
TEST_F(FundsScreens, AllocationRefusesEmptyFieldsInOrder)
{
    auto* form = openForm<FundsFlitting>(73);
    // Before the list, and with a list without renminbi: nothing is chosen, nothing is sent.
    EXPECT_EQ(std::string("提示信息 / ") + FundsFlitting::kNoCurrency, confirm(form));
    closeAlerts();
    // The list has arrived, but without a renminbi account there is no default, and the user has
    // to pick.
    reply(12093, accounts({ { "U1", "1", "70.00", "美元户" } }));
    EXPECT_EQ((std::vector<std::string> { "", "", "", "", "" }), texts(form));
    type(form->field(4), "1");
    EXPECT_EQ(std::string("提示信息 / ") + FundsFlitting::kNoCurrency, confirm(form));
    closeAlerts();
    // Picking the out account alone leaves the in account to choose.
    choose(form, 0, 0);
    EXPECT_EQ(std::string("提示信息 / ") + FundsFlitting::kNoIn, confirm(form));
    closeAlerts();
    // Zero steps takes the row the wheel stands on, here the only one, so U1 becomes both the out
    // and the in account.
    choose(form, 1, 0);
    engine().clearRequestQueue();
    confirm(form);
    EXPECT_EQ("1405=U1|1406=U1|1192=1|1028=1|", pendingFields("1405"));
    closeAlerts();
    // A refusal keeps the values.
    reply(12094, "21008=-1|21009=可调拨资金不足|");
    EXPECT_EQ("提示信息 / 可调拨资金不足", shownAlert(host));
    closeAlerts();
    // The typed amount survives the refusal, so the user can correct it in place.
    EXPECT_EQ("1", form->field(4)->text());
    EXPECT_EQ("M 73", stack());
}

// The form left while the reply is awaited: the collection's or allocation's outcome still
// reaches the user, once, over the screen shown then: the result, the refusal, or, with no reply
// within 30 s, that the outcome is unknown.
TEST_F(FundsScreens, AnOutcomeIsToldAfterTheFormWasLeft)
{
    // Where reply is null no reply is given and function is not read. The told text comes from the
    // reply, or from the engine for the request's number: one text for a request that was sent and
    // not answered, another for one that never left the queue.
    const struct {
        const char* name;
        int screen;
        int function;
        const char* reply; // nullptr: none comes
        std::string told;
        bool sent { true }; // taken by the stand-in socket, as a connection would
    } cases[] = {
        { "collected", 72, 12101, "21000=1|21002=0|1208=资金归集成功|21003=|21001=|", "资金归集成功" },
        { "collection refused", 72, 12100, "21008=-1|21009=账户已冻结|", "账户已冻结" },
        { "collection unanswered", 72, 0, nullptr, TradeDataEngine::unknownOutcomeText(12100) },
        { "collection never sent", 72, 0, nullptr, TradeDataEngine::notSentText(12100), false },
        { "allocated", 73, 12095, "21000=1|21002=0|1208=资金调拨成功|21003=|21001=|", "资金调拨成功" },
        { "allocation refused", 73, 12094, "21008=-1|21009=可调拨资金不足|", "可调拨资金不足" },
        { "allocation unanswered", 73, 0, nullptr, TradeDataEngine::unknownOutcomeText(12094) },
        { "allocation never sent", 73, 0, nullptr, TradeDataEngine::notSentText(12094), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = openForm<FundForm>(c.screen);
        ASSERT_NE(nullptr, form);
        reply(12093, accounts({ { "A1", "0", "100.00", "甲" }, { "B2", "0", "5.5", "乙" } }));
        // Allocation refuses an empty amount, so without this the request would never be queued;
        // collection has no field to fill.
        if (c.screen == 73)
            type(form->field(4), "1.00");
        confirm(form);
        // The confirmation has closed and no outcome is there yet, so the alert found later can
        // only come from the reply or the timeout.
        ASSERT_EQ(0u, host.alerts().size());
        // Taken from the queue, the request counts as sent; left there, it ends as never sent.
        if (c.sent)
            engine().takeQueueAsSent();
        leave();
        // Kept to show that the outcome moves the user to no other screen.
        const std::string left = stack();
        EXPECT_EQ(std::string::npos, left.find(std::to_string(c.screen))) << left;
        if (c.reply)
            reply(c.function, c.reply);
        else
            settle(TradeDataEngine::kReplyTimeout);
        EXPECT_EQ("提示信息 / " + c.told, shownAlert(host));
        EXPECT_EQ(1u, host.alerts().size());
        EXPECT_EQ(left, stack()) << "shown over the screen the user went to";
        closeAlerts();
        // A second full timeout passes with the alert closed, so a wait still running would speak
        // up again here.
        settle(TradeDataEngine::kReplyTimeout + 1);
        EXPECT_TRUE(host.alerts().empty()) << "told once";
    }
}

// The account list opened over the collection form answers itself; the form refreshes when it
// shows again.
TEST_F(FundsScreens, AccountListOverTheCollectionFormLeavesTheFormAlone)
{
    auto* form = openForm<FundsCollecting>(72);
    reply(12093, accounts({ { "A1", "0", "1", "甲" }, { "B2", "0", "2", "乙" } }));
    host.tap(form->detailButton());
    settle(0.01);
    EXPECT_EQ("M 72 77", stack());
    EXPECT_NE(std::string::npos, pending().find("21004=12092|"));
    // The new list would make Z9 the collecting account; the form below keeps A1 and 2.000, since
    // the screen on top takes the reply.
    reply(12093, accounts({ { "Z9", "0", "9", "新" }, { "B2", "0", "7", "乙" } }));
    EXPECT_EQ((std::vector<std::string> { "甲(A1)", "人民币", "2.000" }), texts(form));
    leave();
    // Coming back empties the fields and asks again, so old amounts are not shown while the reply
    // is awaited.
    EXPECT_EQ((std::vector<std::string> { "", "", "" }), texts(form));
    EXPECT_NE(std::string::npos, pending().find("21004=12092|"));
    reply(12093, accounts({ { "Z9", "0", "9", "新" }, { "B2", "0", "7", "乙" } }));
    EXPECT_EQ((std::vector<std::string> { "新(Z9)", "人民币", "7.000" }), texts(form));
    // The allocation form, not shown, ignores the list too.
    auto* allocation = dynamic_cast<FundsFlitting*>(registry->view_array()[wtscreens::kFundsFlitting]);
    ASSERT_NE(nullptr, allocation);
    // The registry holds this form although the test never opened it, and two account lists have
    // passed by then.
    EXPECT_TRUE(allocation->outPicker().mArray.empty());
}

TEST_F(FundsScreens, FormsRenderTheirRows)
{
    auto* collect = openForm<FundsCollecting>(72);
    reply(12093, accounts({ { "1008600301", "0", "20000.00", "青禾银行" }, { "1008600304", "0", "1234567.89", "青禾银行" } }));
    const char* const captions[] = { "归集帐号", "归集币种", "可转金额" };
    // Rows are 45 apart and 40 high, so the third starts at 90 and the button after it at 3 * 45 =
    // 135. The fields only show values and take no typing.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ((gfx::Rect { 0, 45.0 * row, 80, 40 }), host.findViewWithText(captions[row])->frame());
        EXPECT_EQ((gfx::Rect { 80, 45.0 * row, 240, 40 }), collect->field(size_t(row))->frame());
        EXPECT_FALSE(collect->field(size_t(row))->isEnabled());
    }
    EXPECT_EQ((gfx::Rect { 0, 135, 320, 45 }), collect->submitButton()->frame());
    EXPECT_EQ((gfx::Rect { 0, 185, 320, 45 }), collect->detailButton()->frame());
    // The picture is written for people to look at; the test fails if it cannot be written, but
    // compares no pixels.
    ASSERT_TRUE(host.window().snapshot(2)->writePNG(renderPath("funds-collection@2x.png")));
    leave();

    auto* allocate = openForm<FundsFlitting>(73);
    reply(12093, accounts({ { "1008600309", "1", "3200.50", "东篱银行" }, { "1008600301", "0", "20000.00", "青禾银行" },
                            { "1008600304", "0", "1234567.89", "青禾银行" } }));
    // The two account rows are narrower to make room for their buttons: 80 + 200 = 280, where the
    // button's 40 reach the edge at 320.
    const double widths[] = { 240, 200, 200, 240, 240 };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ((gfx::Rect { 80, 45.0 * row, widths[row], 40 }), allocate->field(size_t(row))->frame());
    EXPECT_TRUE(allocate->field(4)->isEnabled());
    EXPECT_EQ((gfx::Rect { 280, 45, 40, 40 }), allocate->chooseButton(0)->frame());
    EXPECT_EQ((gfx::Rect { 280, 90, 40, 40 }), allocate->chooseButton(1)->frame());
    EXPECT_EQ((gfx::Rect { 0, 225, 320, 45 }), allocate->submitButton()->frame());
    host.tap(allocate->chooseButton(0));
    settle(0.01);
    // The picture below has to show the open picker, so exactly one sheet must be up first.
    ASSERT_EQ(1u, ui::ActionSheet::shownSheets().size());
    ASSERT_TRUE(host.window().snapshot(2)->writePNG(renderPath("funds-allocation-picker@2x.png")));
    ASSERT_TRUE(host.pressActionSheetButton("确定"));
}

} // namespace
