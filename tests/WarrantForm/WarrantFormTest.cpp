/*
 * Drives the warrant exercise form of a logged-in board customer against the fixture's servers,
 * checking what it shows and the exact fields it sends. A code entered in field 1 sends the
 * lookups 11102 and 11146, after which price, name and available quantity are filled in. The
 * confirm button then shows a refusal or sends order 12020 at once. An order needs a lookup
 * answered in the same login, so tests that send one wait for 11146 first.
 */
#include "tests/ShareTransferForm/BoardCustomerFixture.h"

#include "Trade/View/WTAlerts.h"

#include <functional>

namespace {

using sim::trade::kWarrantCode;

TEST_F(BoardCustomer, WarrantIsExercisedAtOnceAndTheFormStaysAsItIs)
{
    logInBoardCustomer();
    ASSERT_NE(nullptr, openOverMenu(51));
    ASSERT_EQ("M0 T0 T51", stack());
    Warrant* w = warrant();
    EXPECT_EQ("权证行权", w->title());
    EXPECT_EQ(kShanghai, w->field(0)->text());
    const char* labels[] = { "股东账号", "行权代码", "行权价格", "行权数量", "证券名称", "可用数量" };
    for (int row = 0; row < 6; ++row) {
        ui::View* label = host.findViewWithText(labels[row]);
        ASSERT_NE(nullptr, label) << labels[row];
        // Rows are 45 apart and 40 high: row 3 sits at y = 135, and the six rows end at 270, where
        // the confirm button begins.
        EXPECT_EQ((gfx::Rect { 0, 45.0 * row, 80, 40 }), label->frame());
        EXPECT_EQ((gfx::Rect { 80, 45.0 * row, row == 0 ? 200.0 : 240.0, 40 }), w->field(row)->frame());
    }
    EXPECT_EQ((gfx::Rect { 0, 270, 320, 45 }), w->confirmButton()->frame());

    type(w->field(1), kWarrantCode);
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ("1.25", w->field(2)->text());
    EXPECT_EQ(sim::trade::kWarrantName, w->field(4)->text());
    EXPECT_EQ(gfx::Color::red(), w->field(4)->textColor());
    EXPECT_EQ("5000", w->field(5)->text());
    EXPECT_EQ(kShanghai, w->field(0)->text());
    EXPECT_EQ("|1003=0|1036=580990|", fieldsFrom(lastSent("11102"), "1003"));
    EXPECT_EQ("|1019=A08600301|1036=580990|1206=0|1277=1|", fieldsFrom(lastSent("11146"), "1019"));
    EXPECT_TRUE(host.renderPNG(renderPath("warrant@2x.png"), 2));

    type(w->field(3), "1000");
    replies.functions.clear();
    // No confirmation and no waiting alert: the exercise goes out on the touch.
    pressAtOnce(w->confirmButton());
    EXPECT_TRUE(host.alerts().empty());
    ASSERT_TRUE(runUntilReplied(12020));
    EXPECT_EQ("|1021=3|1019=A08600301|1003=1|1036=580990|1041=1.25|1040=1000|", fieldsFrom(lastSent("12020"), "1021"));
    const std::string contract = TradeDataEngine::Instance().QZXQ1042;
    // An empty contract number would let the next check pass on the bare kAccepted text, so it is
    // ruled out first.
    ASSERT_FALSE(contract.empty());
    EXPECT_EQ(std::vector<std::string> { OrderForm::kAccepted + contract }, alertMessages());
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.5);
    EXPECT_EQ("M0 T0 T51", stack());
    EXPECT_EQ("580990", w->field(1)->text());
    EXPECT_EQ("1000", w->field(3)->text());
    EXPECT_EQ((std::vector<std::string> { "order " + contract + " 10086003 SH580990 1 1000 open" }),
              servers.office.audit().orders);

    // More than is left: the server's own text.
    w->field(3)->setText("4001");
    // One 12020 reply is already recorded; clearing it makes the wait below one for this order.
    // The first order took 1000 of the 5000 available, which leaves 4000, so 4001 is one too many.
    replies.functions.clear();
    pressAtOnce(w->confirmButton());
    ASSERT_TRUE(runUntilReplied(12020));
    EXPECT_EQ(std::vector<std::string> { "可行权数量不足" }, alertMessages());
    closeAlerts();
}

// The cases share one login and one form, so lookups are counted from the count before each case.
// Typing sends one on reaching six characters. Eight pasted characters arrive in one step, never
// six long, yet are looked up uncut; twelve raise kTooLong and send nothing.
TEST_F(BoardCustomer, WarrantCodeIsLookedUpWholeAtItsSixthCharacter)
{
    logInBoardCustomer();
    openOverMenu(51);
    Warrant* w = warrant();
    struct Case {
        const char* name;
        std::string code;
        bool pasted;
        int lookups;                 // sent for the code
        std::vector<std::string> shown; // alerts after the entry
    } cases[] = {
        { "five typed", "58099", false, 0, {} },
        { "six typed", "580990", false, 1, {} },
        { "eight pasted, looked up whole", "58099012", true, 1, {} },
        { "twelve pasted, beyond the lookup's buffer", "580990123456", true, 0, { wt::kTooLong } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = sentCount("11102");
        host.tap(w->field(1));
        settle();
        EXPECT_EQ("", w->field(1)->text()); // cleared when editing begins
        if (c.pasted)
            w->field(1)->insertText(c.code);
        else
            host.typeText(c.code);
        settle();
        // The lookup comes (however slowly), then no second one.
        sentCountSettled("11102", before + size_t(c.lookups));
        EXPECT_EQ(before + size_t(c.lookups), sentNow("11102"));
        if (c.lookups) {
            EXPECT_EQ("|1003=0|1036=" + c.code + "|", fieldsFrom(lastSent("11102"), "1003"));
        }
        EXPECT_EQ(c.shown, alertMessages());
        closeAlerts();
        // Ends an edit still open, so that the next case's tap begins a new one and clears the
        // field.
        if (w->field(1)->isEditing())
            host.pressKey(ui::Key::Return);
        settle();
    }
    // The eight-character code was never a whole exercise code.
    w->field(1)->setText("58099012");
    // Blank fields are refused before a code of the wrong length is, so price and quantity are
    // filled to reach the whole-code check.
    w->field(2)->setText("1.25");
    w->field(3)->setText("100");
    pressAtOnce(w->confirmButton());
    EXPECT_EQ(std::vector<std::string> { OrderForm::kShortCode }, alertMessages());
    closeAlerts();
    EXPECT_EQ(0u, sentCount("12020"));
}

// Submit refusals in their order, then the lookup that must belong to this code and login.
TEST_F(BoardCustomer, WarrantRefusesWhatWasNotLookedUpInThisLogin)
{
    logInBoardCustomer();
    openOverMenu(51);
    Warrant* w = warrant();
    // Blanks are refused first, in the order code, price, quantity: the second row's code is also
    // too short, but the missing price is what it reports. The last row is well formed and fails
    // only because no lookup was answered for its code.
    struct Check {
        const char *code, *price, *quantity, *refusal;
    } checks[] = {
        { "", "1.25", "100", "  股票代码必须填写。" },
        { "58099", "", "100", "  股票价格必须填写。" },
        { "580990", "1.25", "", "  股票数量必须填写。" },
        { "58099", "1.25", "100", "  股票代码须为完整 6 位。" },
        { "580990", "1.25", "100", OrderForm::kNotLookedUp },
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.refusal);
        w->field(1)->setText(c.code);
        w->field(2)->setText(c.price);
        w->field(3)->setText(c.quantity);
        pressAtOnce(w->confirmButton());
        EXPECT_EQ(std::vector<std::string> { c.refusal }, alertMessages());
        closeAlerts();
    }

    type(w->field(1), kWarrantCode);
    ASSERT_TRUE(runUntilReplied(11146));
    w->field(3)->setText("100");
    // Another login meanwhile: the lookup was the last one's.
    clearTradeSession();
    logInBoardCustomer();
    // The refusal is kNotLookedUp and not one for a blank field, so the form still holds code,
    // price and quantity; what no longer counts is the lookup made under the earlier login.
    pressAtOnce(w->confirmButton());
    EXPECT_EQ(std::vector<std::string> { OrderForm::kNotLookedUp }, alertMessages());
    closeAlerts();
    EXPECT_EQ(0u, sentNow("12020"));

    // Shown again after the login: nothing of the earlier one is left.
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    openOverMenu(51);
    // w was taken before the pop and is still read here, so this relies on the form object being
    // kept and shown again. Field 0 is left out because the account is filled in anew.
    for (int n = 1; n < 6; ++n)
        EXPECT_EQ("", w->field(n)->text()) << n;
    EXPECT_EQ(kShanghai, w->field(0)->text());
}

// After a good lookup, a quantity that is not whole (or a price that is no plain number of the
// warrant's decimals) is refused with the forms' alert, and nothing is sent.
TEST_F(BoardCustomer, WarrantRefusesAMalformedQuantityOrPriceBeforeSending)
{
    logInBoardCustomer();
    openOverMenu(51);
    Warrant* w = warrant();
    type(w->field(1), kWarrantCode);
    ASSERT_TRUE(runUntilReplied(11146));
    // The price filled in by the lookup has two decimals, the limit that 1.255 goes over by one.
    ASSERT_EQ("1.25", w->field(2)->text());
    struct Case {
        const char *price, *quantity, *refusal;
    } cases[] = {
        { "1.25", "100.5", "  行权数量须为整数。" },
        { "1.25", "1e3", "  行权数量须为整数。" },
        { "1.25", "-100", "  行权数量须为整数。" },
        { "1.25", "100 ", "  行权数量须为整数。" },
        { "1.25", "１００", "  行权数量须为整数。" },
        { "1.25ab", "100", "  行权价格须为数字，小数不超过2位。" },
        { "1.255", "100", "  行权价格须为数字，小数不超过2位。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + "/" + c.quantity);
        w->field(2)->setText(c.price);
        w->field(3)->setText(c.quantity);
        pressAtOnce(w->confirmButton());
        const auto alerts = host.alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("提示信息", alerts[0].title);
        EXPECT_EQ(c.refusal, alerts[0].message);
        closeAlerts();
    }
    EXPECT_EQ(0u, sentNow("12020"));
    // A whole quantity goes out.
    w->field(2)->setText("1.25");
    // No new lookup is made after the refusals, so this also shows that a refused value leaves the
    // earlier lookup usable.
    w->field(3)->setText("100");
    pressAtOnce(w->confirmButton());
    ASSERT_TRUE(runUntilReplied(12020));
    EXPECT_EQ("|1021=3|1019=A08600301|1003=1|1036=580990|1041=1.25|1040=100|", fieldsFrom(lastSent("12020"), "1021"));
    closeAlerts();
}

} // namespace
