/*
 * Drives the six fund forms on the headless host and checks their layout, code lookup, refused
 * input, reply routing and order dialogue. Some steps type into a form and wait for the back
 * office to answer; others set a tag in TradeDataEngine and inject a reply, so that the form
 * chosen by that tag has to act. The engine is one shared instance, so its tags, column
 * dictionaries and holder accounts carry over from case to case and are set, dropped or restored
 * around them. Where an answer is awaited, replies.functions is cleared before the action that
 * asks for it. Request counts are compared with a figure taken beforehand, because the sent
 * requests add up over the cases.
 */
#include "tests/FundForms/FundFormsFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "UI/Label.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Installs a column dictionary for one reply function, standing in for whatever the login brought.
// Titles and tags run in parallel: the title at an index names the column whose value is read
// under the tag at the same index.
void giveDictionary(int reply, std::vector<std::string> titles, std::vector<std::string> tags)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const auto& replies = TradeDataEngine::kDictionaryReplies;
    // The dictionaries are stored by the reply's position in kDictionaryReplies, not by its
    // number. A reply missing from that list gives the position one past its end, which at()
    // checks against the size of columnDictionaries.
    const size_t i = size_t(std::find(replies.begin(), replies.end(), reply) - replies.begin());
    engine.columnDictionaries.at(i) = { std::move(titles), std::move(tags) };
}

// Works without a login: the holder accounts go straight into the engine and no fund is looked up,
// so the forms are seen as they first appear.
TEST_F(FundForms, FormsLayTheirRowsOutAndRender)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Parallel lists again: account i belongs to exchange i, here A08600101 to "3" and 010860010
    // to "2". Their length also gives the two picker rows expected of the listed forms further
    // down.
    engine.GDYD1019 = { kShanghai, kShenzhen };
    engine.GDYD1021 = { "3", "2" };
    // The positions follow from 45-point rows. Six rows put the submit button at 6 × 45 = 270,
    // seven at 315 and five at 225. The row with the chooser has a field of 200 instead of 240
    // points, which ends at 80 + 200 = 280, where the 40-point button begins; on the redemption
    // that is row 2, hence chooserY 90.
    struct Case {
        int screen;
        const char* title;
        std::vector<const char*> captions;
        std::vector<double> widths;
        const char* button;
        double buttonY;
        double chooserY; // -1: none
        const char* png;
    } cases[] = {
        { wtscreens::kFundEntrustRG, "基金认购", { "基金代码", "购买金额", "可用资金", "基金名称", "前 净 值", "基金状态" }, { 240, 240, 240, 240, 240, 240 }, "认购", 270, -1, nullptr },
        { wtscreens::kFundEntrustSG, "基金申购", { "基金代码", "申购金额", "可用资金", "基金名称", "前 净 值", "基金状态" }, { 240, 240, 240, 240, 240, 240 }, "申购", 270, -1, nullptr },
        { wtscreens::kFundAtone, "基金赎回", { "基金代码", "赎回份额", "巨额赎回", "可赎份额", "基金名称", "前 净 值", "基金状态" }, { 240, 240, 200, 240, 240, 240, 240 }, "赎回", 315, 90, "fund-redeem" },
        { wtscreens::kIFundEntrustRG, "场内认购", { "股东账号", "基金代码", "认购金额", "可用资金", "基金名称" }, { 200, 240, 240, 240, 240 }, "认购", 225, 0, "listed-fund-subscribe" },
        { wtscreens::kIFundEntrustSG, "场内申购", { "股东账号", "基金代码", "申购金额", "可用资金", "基金名称" }, { 200, 240, 240, 240, 240 }, "申购", 225, 0, nullptr },
        { wtscreens::kIFundAtone, "场内赎回", { "股东账号", "基金代码", "赎回份额", "可赎份额", "基金名称" }, { 200, 240, 240, 240, 240 }, "赎回", 225, 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FundForm* f = open(c.screen);
        ASSERT_NE(nullptr, f);
        // The last entry of the stack is the screen's own number on top of its menu, for example
        // "M0 T0 T1 T26" for kFundEntrustSG.
        ASSERT_EQ(menuStack(c.screen) + " T" + std::to_string(c.screen), stack());
        EXPECT_EQ(c.title, f->title());
        expectLayout(f, c.captions, c.widths, c.button, c.buttonY, c.chooserY);
        // Only the code and the amount take typing.
        for (size_t row = 0; row < c.captions.size(); ++row) {
            // The listed forms begin with the holder account, which is picked and not typed, so
            // their code moves to row 1 and their amount to row 2. The other three have the code
            // in row 0 and the amount in row 1.
            const bool typed = f->field(row) == f->codeField() || row == size_t(FundForms::listed(c.screen) ? 2 : 1);
            EXPECT_EQ(typed, f->field(row)->isEnabled()) << row;
        }
        if (c.screen == wtscreens::kFundAtone) {
            EXPECT_EQ("取消", f->field(2)->text());
        }
        if (FundForms::listed(c.screen)) {
            // Before any lookup the form shows the first account of the engine's list, whichever
            // exchange it belongs to.
            EXPECT_EQ(kShanghai, f->field(0)->text());
        }
        // Forms without a picture also skip the picker check. The ones with a picture all have a
        // chooser, so tapping 选择 below can rely on it.
        if (!c.png)
            continue;
        ASSERT_TRUE(host.renderPNG(renderPath((std::string(c.png) + "@2x.png").c_str()), 2));
        ASSERT_TRUE(tapRow("选择"));
        ui::PickerView* picker = sheetPicker();
        ASSERT_NE(nullptr, picker);
        // Two rows in both kinds of picker: 取消 and 延期 on the redemption, the two holder accounts
        // on the listed subscription. The wheel starts on the row that the field already shows.
        EXPECT_EQ(2, picker->numberOfRowsInComponent(0));
        EXPECT_EQ(0, picker->selectedRowInComponent(0));
        ASSERT_TRUE(host.renderPNG(renderPath((std::string(c.png) + "-picker@2x.png").c_str()), 2));
        // The sheet has to be gone before the next case walks through the menus to another form.
        ASSERT_TRUE(host.pressActionSheetButton("确定"));
        settle();
    }
}

// The redemption's large-redemption choice: the sheet's button writes it, every appearance
// puts 取消 back.
TEST_F(FundForms, LargeRedemptionChoiceIsWrittenByTheSheetAndResetOnReturn)
{
    // The same pointer is read again after the form has been popped and shown once more. What is
    // tested is therefore the reset on reappearing, not the initial state of a newly made form.
    FundForm* f = open(wtscreens::kFundAtone);
    choose(1);
    EXPECT_EQ("延期", f->field(2)->text());
    // selectrow holds the confirmed choice and has to go back together with the field text. If
    // just one of them were reset, the form would show one choice and hold another.
    EXPECT_EQ(1, f->picker().selectrow);
    app.NavController()->popViewControllerAnimated(false);
    settle();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundAtone);
    settle();
    EXPECT_EQ("取消", f->field(2)->text());
    EXPECT_EQ(0, f->picker().selectrow);
    ASSERT_TRUE(tapRow("选择"));
    // The wheel must start at row 0 too; otherwise confirming the sheet without touching it would
    // bring 延期 back.
    EXPECT_EQ(0, sheetPicker()->selectedRowInComponent(0));
    ASSERT_TRUE(host.pressActionSheetButton("确定"));
}

// The sixth character of the code looks the fund up; a longer paste is cut to six and looked up
// once; fewer characters empty what a lookup filled.
TEST_F(FundForms, CodeEntryLooksUpOnTheSixthCharacter)
{
    logIn();
    const std::string fund = heldFund();
    // heldFund() gives an empty string when there is no holding. The cases below need exactly six
    // characters: the paste adds two more to be cut off, and the shortened entry keeps five.
    ASSERT_EQ(6u, fund.size());
    // Each lookup sets off a second request from its answer. Open-ended forms look up with 11916
    // and the code in 1090, listed ones with 11102 and the code in 1036. The subscriptions then
    // ask for cash with 11104, while the redemptions ask for the holding, 11906 or 11146; the
    // latter also names the holder account in 1019. nameField and amountField are the rows these
    // two answers fill.
    struct Case {
        int screen;
        const char* lookup;
        std::string lookupFields;
        const char* next;          // the request the lookup's answer sends
        std::string nextFields;
        size_t nameField, amountField;
    } cases[] = {
        { wtscreens::kFundEntrustRG, "11916", "|1090=" + fund + "|1206=0|1277=1|", "11104", "|1028=|1234=1|", 3, 2 },
        { wtscreens::kFundEntrustSG, "11916", "|1090=" + fund + "|1206=0|1277=1|", "11104", "|1028=|1234=1|", 3, 2 },
        { wtscreens::kFundAtone, "11916", "|1090=" + fund + "|1206=0|1277=1|", "11906", "|1090=" + fund + "|1206=0|1277=1|", 4, 3 },
        { wtscreens::kIFundEntrustRG, "11102", "|1003=0|1036=" + fund + "|", "11104", "|1028=|1234=1|", 4, 3 },
        { wtscreens::kIFundEntrustSG, "11102", "|1003=0|1036=" + fund + "|", "11104", "|1028=|1234=1|", 4, 3 },
        { wtscreens::kIFundAtone, "11102", "|1003=0|1036=" + fund + "|", "11146", "|1019=A08600101|1036=" + fund + "|1206=0|1277=1|", 4, 3 },
    };
    for (const Case& c : cases) {
        for (bool paste : { false, true }) {
            SCOPED_TRACE(std::to_string(c.screen) + (paste ? " paste" : " typed"));
            FundForm* f = open(c.screen);
            // Taken after the form is open and before the code goes in, so that requests of
            // earlier cases do not count and the checks below can ask for exactly one more.
            const size_t lookups = sentCount(c.lookup), nexts = sentCount(c.next);
            replies.functions.clear();
            if (paste) {
                host.tap(f->codeField());
                settle();
                // Eight characters arrive at once. The form has to keep the first six and still
                // send a single lookup.
                host.paste(fund + "99");
                settle();
            } else {
                type(f->codeField(), fund);
            }
            EXPECT_EQ(fund, f->codeField()->text());
            // In the paste case nobody presses Return, so the form itself must have ended the
            // editing once the code was complete.
            EXPECT_FALSE(f->codeField()->isEditing());
            // Waiting for the second request covers the first as well, since it is sent by the
            // lookup's answer. The wait takes the number of the request; the replies injected
            // elsewhere in these tests carry that number plus one, such as 11105 for 11104.
            ASSERT_TRUE(runUntilReplied(std::atoi(c.next)));
            EXPECT_EQ(lookups + 1, sentCount(c.lookup));
            // substr(1, 4) takes the first tag out of the expected text, "1090" from "|1090=...",
            // and fieldsFrom() drops what the session puts in front of it. The comparison then
            // covers everything to the end of the request, so an additional field would fail it.
            EXPECT_EQ(c.lookupFields, fieldsFrom(lastSent(c.lookup), c.lookupFields.substr(1, 4)));
            EXPECT_EQ(nexts + 1, sentCount(c.next));
            EXPECT_EQ(c.nextFields, fieldsFrom(lastSent(c.next), c.nextFields.substr(1, 4)));
            EXPECT_FALSE(f->field(c.nameField)->text().empty());
            EXPECT_FALSE(f->field(c.amountField)->text().empty());
            // Typing the amount asks for nothing; taking a character off the code empties the rest.
            type(f->field(FundForms::listed(c.screen) ? 2 : 1), "100");
            EXPECT_FALSE(f->field(c.nameField)->text().empty());
            host.tap(f->codeField());
            settle();
            // Both ways end with five characters. On the listed forms the tap is followed by a new
            // entry of five, on the others one Backspace shortens the six that are there.
            if (FundForms::listed(c.screen)) {
                host.typeText(fund.substr(0, 5));
            } else {
                host.pressKey(ui::Key::Backspace);
            }
            settle();
            // A name or an amount left standing here would belong to a code that is no longer in
            // the field.
            EXPECT_EQ("", f->field(c.nameField)->text());
            EXPECT_EQ("", f->field(c.amountField)->text());
            // The target is one more than the expected count, which gives a surplus lookup a
            // moment to show up before the number is compared.
            EXPECT_EQ(lookups + 1, sentCountSettled(c.lookup, lookups + 2, 0.1));
            host.pressKey(ui::Key::Return);
            settle();
        }
    }
}

// One table of inputs the submit refuses: the alert of its check, no confirmation, no order.
TEST_F(FundForms, SubmitRefusesIncompleteInputWithTheFormsTexts)
{
    // Twenty digits, given together with a complete code so that the length of the amount is the
    // one thing left to refuse.
    const std::string tooLong(20, '1');
    // The cases also fix the order of the checks. "51005" with no amount gets the text about
    // missing input, so completeness comes before the code's length; "51005" with an amount on a
    // listed form gets kShortCode, so the length comes before the missing lookup. Seven characters
    // are refused like five. The listed redemption's text says 赎回金额 where the open-ended one says
    // 赎回份额.
    struct Case {
        int screen;
        std::string code, amount;
        const char* alert;
    } cases[] = {
        { wtscreens::kFundEntrustRG, "", "100", "  基金代码和认购金额必须填写。" },
        { wtscreens::kFundEntrustSG, "510050", "", "  基金代码和申购金额必须填写。" },
        { wtscreens::kFundAtone, "51005", "", "  基金代码和赎回份额必须填写。" },
        { wtscreens::kFundEntrustRG, "51005", "100", FundForm::kShortCode },
        { wtscreens::kFundAtone, "5100501", "100", FundForm::kShortCode },
        { wtscreens::kFundEntrustSG, "510050", tooLong, wt::kTooLong },
        { wtscreens::kIFundEntrustRG, "", "100", "  基金代码和认购金额必须填写。" },
        { wtscreens::kIFundEntrustSG, "510050", "", "  基金代码和申购金额必须填写。" },
        { wtscreens::kIFundAtone, "510050", "", "  基金代码和赎回金额必须填写。" },
        { wtscreens::kIFundEntrustSG, "51005", "100", FundForm::kShortCode },
        // Never looked up: no exchange to send it to.
        { wtscreens::kIFundEntrustRG, "510050", "100", FundForm::kNotLookedUp },
        { wtscreens::kIFundAtone, "510050", "100", FundForm::kNotLookedUp },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " " + c.code + " " + c.amount);
        FundForm* f = open(c.screen);
        // Setting the text directly starts no lookup, which is what the two kNotLookedUp cases
        // depend on. It also lets seven characters stand, where typed or pasted input is cut to
        // six.
        f->codeField()->setText(c.code);
        f->field(FundForms::listed(c.screen) ? 2 : 1)->setText(c.amount);
        submit(f);
        EXPECT_EQ(std::vector<std::string> { c.alert }, alertMessages());
        ASSERT_FALSE(host.alerts().empty());
        EXPECT_EQ(wt::kInfoTitle, host.alerts()[0].title);
        closeAlerts();
        // Closing a refusal leaves the customer on the form; no navigation follows from it.
        EXPECT_EQ(menuStack(c.screen) + " T" + std::to_string(c.screen), stack());
    }
    // Counted once after all cases. The short wait here serves the listed orders, 12018, in the
    // next line as well.
    EXPECT_EQ(0u, sentCountSettled("11900", 1, 0.2));
    EXPECT_EQ(0u, sentCount("12018"));
}

// Six forms loaded: a reply goes to the form whose request type tag or order kind the engine
// holds, and to no other.
TEST_F(FundForms, RepliesReachOnlyTheFormThatAskedForThem)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Opening each form once loads it. After the return to the root none of them is on the stack,
    // yet form() still finds them and they still receive replies, which is the situation the
    // routing has to cope with.
    for (int screen : kForms)
        ASSERT_NE(nullptr, open(screen));
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    // Without the login's dictionaries the forms read the fixed tags used in the replies below,
    // such as 1091 for the name and 1078 for the cash.
    dropDictionaries();
    // A refusal carries -1 in 21008 and its text in 21009. It is sent under the request's own
    // number, 11916 for example, while an accepted answer comes as 11917.
    const std::string refusal = "21008=-1|21009=拒绝|";
    // Where each form shows a looked-up name and the cash or shares.
    const std::map<int, std::pair<size_t, size_t>> shown {
        { wtscreens::kFundEntrustRG, { 3, 2 } },  { wtscreens::kFundEntrustSG, { 3, 2 } },  { wtscreens::kFundAtone, { 4, 3 } },
        { wtscreens::kIFundEntrustRG, { 4, 3 } }, { wtscreens::kIFundEntrustSG, { 4, 3 } }, { wtscreens::kIFundAtone, { 4, 3 } },
    };
    // Each tag numbers the forms in its own way, so a value means nothing without its tag: 1 in
    // SFundCodeType is kFundEntrustRG, but 1 in FundEntrustType is kFundEntrustSG. Every send()
    // sets the tag first and then injects the reply, as the form is chosen by the tag's value when
    // the reply comes in. An empty acting list means that no form may react, be it to an unused
    // number such as 7 or to a refusal that is passed over in silence, as those of the holdings
    // are.
    struct Case {
        const char* name;
        std::function<void()> send;
        bool alert;               // an alert instead of a field
        std::vector<int> acting;  // the screens that act on it
    } cases[] = {
        { "fund 1", [&] { engine.SFundCodeType = 1; reply(11917, "1289=1|21000=1|21002=0|1091=7.77|21003=|"); }, false, { wtscreens::kFundEntrustRG } },
        { "fund 2", [&] { engine.SFundCodeType = 2; reply(11917, "1289=1|21000=1|21002=0|1091=7.77|21003=|"); }, false, { wtscreens::kFundEntrustSG } },
        { "fund 0", [&] { engine.SFundCodeType = 0; reply(11917, "1289=1|21000=1|21002=0|1091=7.77|21003=|"); }, false, { wtscreens::kFundAtone } },
        { "fund 7", [&] { engine.SFundCodeType = 7; reply(11917, "1289=1|21000=1|21002=0|1091=7.77|21003=|"); }, false, {} },
        { "cash 1", [&] { engine.TYPE11104 = 1; reply(11105, "21000=1|21002=0|1078=7.77|21003=|"); }, false, { wtscreens::kFundEntrustRG } },
        { "cash 2", [&] { engine.TYPE11104 = 2; reply(11105, "21000=1|21002=0|1078=7.77|21003=|"); }, false, { wtscreens::kFundEntrustSG } },
        { "cash 3", [&] { engine.TYPE11104 = 3; reply(11105, "21000=1|21002=0|1078=7.77|21003=|"); }, false, { wtscreens::kIFundEntrustRG } },
        { "cash 4", [&] { engine.TYPE11104 = 4; reply(11105, "21000=1|21002=0|1078=7.77|21003=|"); }, false, { wtscreens::kIFundEntrustSG } },
        { "cash 0", [&] { engine.TYPE11104 = 0; reply(11105, "21000=1|21002=0|1078=7.77|21003=|"); }, false, {} },
        { "fund holding 1", [&] { engine.TYPE11906 = 1; reply(11907, "1289=1|21000=1|21002=0|1098=7.77|21003=|"); }, false, { wtscreens::kFundAtone } },
        { "fund holding 0", [&] { engine.TYPE11906 = 0; reply(11907, "1289=1|21000=1|21002=0|1098=7.77|21003=|"); }, false, {} },
        { "holding 3", [&] { engine.TYPE11146 = 3; reply(11147, "1289=1|21000=1|21002=0|1061=7.77|21003=|21001=|"); }, false, { wtscreens::kIFundAtone } },
        { "holding 4", [&] { engine.TYPE11146 = 4; reply(11147, "1289=1|21000=1|21002=0|1061=7.77|21003=|21001=|"); }, false, {} },
        // A lookup answer no form asked for under its current code fills nothing.
        { "lookup 0 unasked", [&] { engine.SearchHQType = 0; lookupReply("3"); }, false, {} },
        { "order kind 0", [&] { engine.FundEntrustType = 0; reply(11901, "21000=1|21002=0|1042=H1|21003=|"); }, true, { wtscreens::kFundEntrustRG } },
        { "order kind 1", [&] { engine.FundEntrustType = 1; reply(11901, "21000=1|21002=0|1042=H1|21003=|"); }, true, { wtscreens::kFundEntrustSG } },
        { "order kind 2", [&] { engine.FundEntrustType = 2; reply(11901, "21000=1|21002=0|1042=H1|21003=|"); }, true, { wtscreens::kFundAtone } },
        { "order kind 3", [&] { engine.FundEntrustType = 3; reply(11901, "21000=1|21002=0|1042=H1|21003=|"); }, true, {} },
        { "listed order 0", [&] { engine.TYPE12018 = 0; reply(12019, "21000=1|21002=0|1042=H1|21003=|"); }, true, { wtscreens::kIFundEntrustRG } },
        { "listed order 1", [&] { engine.TYPE12018 = 1; reply(12019, "21000=1|21002=0|1042=H1|21003=|"); }, true, { wtscreens::kIFundEntrustSG } },
        { "listed order 2", [&] { engine.TYPE12018 = 2; reply(12019, "21000=1|21002=0|1042=H1|21003=|"); }, true, { wtscreens::kIFundAtone } },
        { "listed order 3", [&] { engine.TYPE12018 = 3; reply(12019, "21000=1|21002=0|1042=H1|21003=|"); }, true, {} },
        { "refused fund 1", [&] { engine.SFundCodeType = 1; reply(11916, refusal); }, true, { wtscreens::kFundEntrustRG } },
        { "refused fund 0", [&] { engine.SFundCodeType = 0; reply(11916, refusal); }, true, { wtscreens::kFundAtone } },
        { "refused cash 2", [&] { engine.TYPE11104 = 2; reply(11104, refusal); }, true, { wtscreens::kFundEntrustSG } },
        { "refused cash 4", [&] { engine.TYPE11104 = 4; reply(11104, refusal); }, true, { wtscreens::kIFundEntrustSG } },
        { "refused cash 0", [&] { engine.TYPE11104 = 0; reply(11104, refusal); }, true, {} },
        { "refused fund holding", [&] { engine.TYPE11906 = 1; reply(11906, refusal); }, true, {} },
        { "refused holding", [&] { engine.TYPE11146 = 3; reply(11146, refusal); }, true, {} },
        { "refused lookup", [&] { engine.SearchHQType = 0; reply(11102, refusal); }, true, {} },
        { "refused order 1", [&] { engine.FundEntrustType = 1; reply(11900, refusal); }, true, { wtscreens::kFundEntrustSG } },
        { "refused listed order 2", [&] { engine.TYPE12018 = 2; reply(12018, refusal); }, true, { wtscreens::kIFundAtone } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replies.functions.clear();
        for (const auto& [screen, fields] : shown) {
            // The dash marks a field that no reply has touched, and it removes the 7.77 an earlier
            // case may have left.
            form(screen)->field(fields.first)->setText("-");
            form(screen)->field(fields.second)->setText("-");
        }
        c.send();
        if (c.alert) {
            // One alert for each acting form: a second form reacting to the same reply would raise
            // the count, and an empty list demands that no alert appears.
            ASSERT_EQ(c.acting.size(), host.alerts().size());
            if (c.acting.empty())
                continue;
            // An accepted order shows kAccepted followed by the value of 1042, "H1" here. The
            // other alerts of this table show the refusal's text from 21009.
            const bool contract = host.alerts()[0].message == FundForm::kAccepted + std::string("H1");
            EXPECT_TRUE(contract || host.alerts()[0].message == "拒绝") << host.alerts()[0].message;
            // The contract number's button leads to the menu of the form that showed it.
            ASSERT_TRUE(pressAlertButton("返回"));
            settle(0.3);
            // The menu over the bottom of the stack, here the root alone.
            EXPECT_EQ(contract ? (FundForms::listed(c.acting[0]) ? "M0 T2" : "M0 T1") : "M0", stack());
            // Accepted orders have put a menu on the stack. The next case expects to start from
            // the root again.
            app.NavController()->popToRootViewControllerAnimated(false);
            settle();
            continue;
        }
        for (const auto& [screen, fields] : shown) {
            const bool acts = std::find(c.acting.begin(), c.acting.end(), screen) != c.acting.end();
            const std::string name = form(screen)->field(fields.first)->text();
            const std::string amount = form(screen)->field(fields.second)->text();
            // The value may land in either row, in the name for a fund lookup and in the amount
            // for cash or a holding. A form outside the acting list must show it in neither.
            EXPECT_EQ(acts, name == "7.77" || amount == "7.77") << screen;
        }
        // A fund lookup's answer asks the back office for the cash or the holding: its answer first.
        if (c.name == std::string("fund 0")) {
            // The redemption asks for the holding, the two subscriptions for cash. Without these
            // waits the answer could arrive during the next case and overwrite the dash that case
            // has just set.
            ASSERT_TRUE(runUntilReplied(11906));
        } else if (c.name == std::string("fund 1") || c.name == std::string("fund 2")) {
            ASSERT_TRUE(runUntilReplied(11104));
        }
        replies.functions.clear();
    }
}

// The reply's column dictionary decides where each value is read: the first field with the
// column's tag, taken by tag or by title, a later column overwriting an earlier one.
TEST_F(FundForms, DictionaryRepliesAreMatchedByTagOrTitle)
{
    // The login comes first because the fund lookups injected below make the form send a real cash
    // query, and the back office has to answer it.
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    for (int screen : { wtscreens::kFundEntrustRG, wtscreens::kFundAtone, wtscreens::kIFundAtone })
        ASSERT_NE(nullptr, open(screen));
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    // Tags from 9001 on have no fixed meaning for the forms, so a value under them can be placed
    // by its column title alone. In "name by title" the dictionary lists just 9001 as 基金名称: the
    // name becomes 进取, although the reply also has 稳健 under 1091. In "a later column overwrites by
    // title" both columns match the name, 1091 first and 9002 second, and the second one stays.
    struct Case {
        const char* name;
        int screen;
        int reply;
        std::vector<std::string> titles, tags;
        std::function<void()> tag;
        std::string fields;
        size_t field;
        // What is missing has different outcomes. A net value or a cash line that is not there
        // empties the field, a holding reply without records shows "0", and a listed holding
        // record without 1061 leaves the dash. With several cash lines the one with 1028=0 counts:
        // of 20000.00, 30.00 and 498800.00 in three currencies, the last is shown.
        std::string shown;
    } cases[] = {
        { "name by tag", wtscreens::kFundEntrustRG, 11917, { "名称", "净值" }, { "1091", "1094" }, [&] { engine.SFundCodeType = 1; },
          "1289=1|21000=1|21002=0|1090=510050|1091=稳健|1094=1.0210|21003=|", 3, "稳健" },
        { "name by title", wtscreens::kFundEntrustRG, 11917, { "基金名称" }, { "9001" }, [&] { engine.SFundCodeType = 1; },
          "1289=1|21000=1|21002=0|1091=稳健|9001=进取|21003=|", 3, "进取" },
        { "first field of a tag", wtscreens::kFundEntrustRG, 11917, { "基金名称" }, { "1091" }, [&] { engine.SFundCodeType = 1; },
          "1289=1|21000=1|21002=0|1091=稳健|1091=进取|21003=|", 3, "稳健" },
        { "an unknown column takes nothing", wtscreens::kFundEntrustRG, 11917, { "基金名称", "简称" }, { "1091", "9002" }, [&] { engine.SFundCodeType = 1; },
          "1289=1|21000=1|21002=0|1091=稳健|9002=x|21003=|", 3, "稳健" },
        { "a later column overwrites by title", wtscreens::kFundEntrustRG, 11917, { "基金名称", "基金名称" }, { "1091", "9002" },
          [&] { engine.SFundCodeType = 1; }, "1289=1|21000=1|21002=0|1091=稳健|9002=进取|21003=|", 3, "进取" },
        { "status by title", wtscreens::kFundEntrustRG, 11917, { "基金状态" }, { "9003" }, [&] { engine.SFundCodeType = 1; },
          "1289=1|21000=1|21002=0|9003=暂停|21003=|", 5, "暂停" },
        { "net value absent", wtscreens::kFundEntrustRG, 11917, { "基金净值" }, { "1094" }, [&] { engine.SFundCodeType = 1; },
          "1289=1|21000=1|21002=0|1091=稳健|21003=|", 4, "" },
        { "cash by title", wtscreens::kFundEntrustRG, 11105, { "币种", "可用资金" }, { "1028", "9004" }, [&] { engine.TYPE11104 = 1; },
          "21000=1|21002=0|1028=0|9004=800.00|21003=|", 2, "800.00" },
        { "cash of the renminbi line after the dollar line", wtscreens::kFundEntrustRG, 11105, { "币种", "可用资金" }, { "1028", "1078" },
          [&] { engine.TYPE11104 = 1; },
          "21000=3|21002=0|1028=1|1078=20000.00|21003=|21002=1|1028=2|1078=30.00|21003=|21002=2|1028=0|1078=498800.00|21003=|",
          2, "498800.00" },
        { "cash by title, renminbi second", wtscreens::kFundEntrustRG, 11105, { "币种", "可用资金" }, { "1028", "9004" }, [&] { engine.TYPE11104 = 1; },
          "21000=2|21002=0|1028=1|9004=20000.00|21003=|21002=1|1028=0|9004=800.00|21003=|", 2, "800.00" },
        { "no renminbi line: no cash", wtscreens::kFundEntrustRG, 11105, { "币种", "可用资金" }, { "1028", "1078" }, [&] { engine.TYPE11104 = 1; },
          "21000=1|21002=0|1028=1|1078=20000.00|21003=|", 2, "" },
        { "cash record missing", wtscreens::kFundEntrustRG, 11105, { "可用资金" }, { "1078" }, [&] { engine.TYPE11104 = 1; },
          "21000=0|", 2, "" },
        { "redeemable by title", wtscreens::kFundAtone, 11907, { "可赎份额" }, { "9005" }, [&] { engine.TYPE11906 = 1; },
          "1289=1|21000=1|21002=0|1098=1|9005=300.00|21003=|", 3, "300.00" },
        { "no fund holding", wtscreens::kFundAtone, 11907, { "可赎份额" }, { "1098" }, [&] { engine.TYPE11906 = 1; }, "1289=0|21000=0|", 3, "0" },
        { "listed holding", wtscreens::kIFundAtone, 11147, { "可卖数量" }, { "1061" }, [&] { engine.TYPE11146 = 3; },
          "1289=1|21000=1|21002=0|1061=500|21003=|21001=|", 3, "500" },
        { "listed holding without 1061", wtscreens::kIFundAtone, 11147, { "可卖数量" }, { "1061" }, [&] { engine.TYPE11146 = 3; },
          "1289=1|21000=1|21002=0|1060=500|21003=|21001=|", 3, "-" },
        { "listed holding, no record", wtscreens::kIFundAtone, 11147, { "可卖数量" }, { "1061" }, [&] { engine.TYPE11146 = 3; },
          "1289=0|21000=0|21001=|", 3, "0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping first makes sure that the columns of this case are the whole dictionary, with
        // nothing left from the login or from the case before.
        dropDictionaries();
        giveDictionary(c.reply, c.titles, c.tags);
        // The dash tells a field that the reply emptied, expected as "", from one it left alone,
        // expected as "-".
        form(c.screen)->field(c.field)->setText("-");
        c.tag();
        replies.functions.clear();
        reply(c.reply, c.fields);
        EXPECT_EQ(c.shown, form(c.screen)->field(c.field)->text());
        // The cash query that follows a fund lookup answers on its own time.
        if (c.reply == 11917) {
            // The answer has to be in before the next case, which may check the cash field of this
            // same form.
            ASSERT_TRUE(runUntilReplied(11104));
        }
        closeAlerts();
    }
    // A dictionary reply without records shows nothing and asks for no cash.
    dropDictionaries();
    giveDictionary(11917, { "基金名称" }, { "1091" });
    form(wtscreens::kFundEntrustRG)->field(3)->setText("-");
    // The tag addresses the subscription form, so the dash that remains is due to the missing
    // record and not to the reply being meant for another form.
    engine.SFundCodeType = 1;
    const size_t cash = sentCount("11104");
    reply(11917, "1289=0|21000=0|");
    EXPECT_EQ("-", form(wtscreens::kFundEntrustRG)->field(3)->text());
    EXPECT_EQ(cash, sentCountSettled("11104", cash + 1, 0.2));
    dropDictionaries();
}

// The holder account of the fund's exchange: the last account of that exchange wins, the wheel
// stays, the redemption asks for the holding of the chosen account.
TEST_F(FundForms, ListedLookupChoosesTheAccountOfTheFundsExchange)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const std::string fund = heldFund();
    // The row is the last index whose exchange equals the fund's. For exchanges 2, 3, 2 and a fund
    // of exchange 2, indexes 0 and 2 match, so row 2 with C1 is chosen. If none matches, the field
    // keeps A1 and the query goes out with an empty 1019, which differs from "-", where there is
    // no query at all.
    struct Case {
        const char* name;
        std::vector<std::string> accounts, exchanges;
        std::string exchange;
        std::string shown;         // the account field afterwards
        int row;
        std::string asked;         // 1019 of the holding query, "-" for none
    } cases[] = {
        { "the first", { "A1", "B1" }, { "3", "2" }, "3", "A1", 0, "A1" },
        { "a later one", { "A1", "B1", "C1" }, { "2", "3", "2" }, "2", "C1", 2, "C1" },
        { "none", { "A1", "B1" }, { "2", "2" }, "9", "A1", 0, "" },
        { "no accounts", {}, {}, "3", "", 0, "-" },
    };
    // The cases replace the account lists that the login filled; both lists are put back together
    // at the end because they are read by common index.
    const auto savedAccounts = engine.GDYD1019, savedExchanges = engine.GDYD1021;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.GDYD1019 = c.accounts;
        engine.GDYD1021 = c.exchanges;
        FundForm* f = open(wtscreens::kIFundAtone);
        auto* listed = dynamic_cast<ListedFundForm*>(f);
        replies.functions.clear();
        // The code must really be typed: a form ignores a lookup answer that it has not asked for
        // under its current code. The injected answer further down counts because this entry came
        // before it.
        type(f->codeField(), fund);
        // The back office's own answer first.
        ASSERT_TRUE(runUntilReplied(11102));
        if (!c.accounts.empty()) {
            // With no holder account the lookup's answer sends no holding query, so there would be
            // nothing to wait for.
            ASSERT_TRUE(runUntilReplied(11146));
        }
        // Taken once the query from the typed code has been answered, so that one more can come
        // from the injected lookup alone.
        const size_t holdings = sentCount("11146");
        replies.functions.clear();
        engine.SearchHQType = 0;
        // Category "7" differs from the "1" that lookupReply() uses by default, which ties the
        // category checked below to this very reply.
        lookupReply(c.exchange, "7");
        EXPECT_EQ(c.shown, f->field(0)->text());
        EXPECT_EQ(c.row, f->picker().selectrow);
        EXPECT_EQ(0, f->picker().wheelRow);
        if (c.asked == "-") {
            EXPECT_EQ(holdings, sentCountSettled("11146", holdings + 1, 0.2));
            EXPECT_EQ("", listed->exchange());
        } else {
            ASSERT_EQ(holdings + 1, sentCountSettled("11146", holdings + 1));
            EXPECT_EQ("|1019=" + c.asked + "|1036=" + fund + "|1206=0|1277=1|", fieldsFrom(lastSent("11146"), "1019"));
            EXPECT_EQ(c.exchange, listed->exchange());
            EXPECT_EQ("7", listed->category());
            // Lets the holding's answer arrive while this case's accounts are still in the engine.
            ASSERT_TRUE(runUntilReplied(11146));
        }
        closeAlerts();
    }
    engine.GDYD1019 = savedAccounts;
    engine.GDYD1021 = savedExchanges;
}

// A failed lookup of a new code leaves no exchange of the fund before: the order is refused.
TEST_F(FundForms, AnOrderNeedsTheLookupOfItsOwnCode)
{
    logIn();
    const std::string fund = heldFund();
    auto* f = dynamic_cast<ListedFundForm*>(open(wtscreens::kIFundEntrustSG));
    type(f->codeField(), fund);
    // The cash query is sent by the lookup's answer, so by the time it is answered the form has
    // taken over the fund's exchange.
    ASSERT_TRUE(runUntilReplied(11104));
    EXPECT_EQ("3", f->exchange());
    // Another code the back office does not know.
    host.tap(f->codeField());
    settle();
    host.typeText("99999");
    settle();
    // Five characters of another code are enough to forget the old exchange. It does not stay
    // until the new lookup has failed.
    EXPECT_EQ("", f->exchange());
    replies.functions.clear();
    host.typeText("9");
    settle();
    ASSERT_TRUE(runUntilReplied(11102));
    EXPECT_EQ("", f->exchange());
    EXPECT_EQ("", f->category());
    // With an amount and six characters in the code the earlier checks pass, which leaves the
    // missing exchange as the one reason for the refusal.
    type(f->field(2), "1000");
    submit(f);
    EXPECT_EQ(std::vector<std::string> { FundForm::kNotLookedUp }, alertMessages());
    closeAlerts();
    // Leaving forgets the lookup too: the next visit starts without an exchange.
    type(f->codeField(), fund);
    ASSERT_TRUE(runUntilReplied(11104));
    EXPECT_EQ("3", f->exchange());
    app.NavController()->popViewControllerAnimated(false);
    settle();
    // The form outlives the pop, so it has to drop the exchange itself together with the code.
    EXPECT_EQ("", f->exchange());
    EXPECT_EQ("", f->codeField()->text());
    EXPECT_EQ(0u, sentCountSettled("12018", 1, 0.2));
}

// Choosing another holder account after the lookup asks for that account's holding again.
TEST_F(FundForms, ListedRedemptionAsksForTheHoldingOfANewlyChosenAccount)
{
    logIn();
    const std::string fund = heldFund();
    FundForm* f = open(wtscreens::kIFundAtone);
    type(f->codeField(), fund);
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ(kShanghai, f->field(0)->text());
    EXPECT_EQ("|1019=A08600101|1036=" + fund + "|1206=0|1277=1|", fieldsFrom(lastSent("11146"), "1019"));
    // The query sent by the lookup is already included. The account change adds one, and
    // confirming the same account again must add none.
    const size_t holdings = sentCount("11146");
    EXPECT_FALSE(f->field(3)->text().empty());
    replies.functions.clear();
    ASSERT_TRUE(tapRow("选择"));
    ui::PickerView* picker = sheetPicker();
    ASSERT_NE(nullptr, picker);
    // The wheel is turned at the picker's centre, converted from the picker's own coordinates; one
    // step leads from the first account to the second.
    host.scrollWheel(picker->convertPointTo(picker->bounds().center(), nullptr), 1);
    // What the sheet's button does, seen before the answer can come.
    ASSERT_TRUE(pressSheetNow("确定"));
    EXPECT_EQ(kShenzhen, f->field(0)->text());
    // The old figure goes at once, before the new answer. Otherwise the first account's shares
    // would stand beside the second account's number.
    EXPECT_EQ("", f->field(3)->text());
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ(holdings + 1, sentCount("11146"));
    EXPECT_EQ("|1019=010860010|1036=" + fund + "|1206=0|1277=1|", fieldsFrom(lastSent("11146"), "1019"));
    EXPECT_FALSE(f->field(3)->text().empty());
    // The same account again asks for nothing.
    choose(0);
    // The sheet was confirmed with the wheel unmoved, so the count stays where the account change
    // left it.
    EXPECT_EQ(holdings + 1, sentCountSettled("11146", holdings + 2, 0.2));
}

// Only a button pressed on the waiting alert leads back; a reply closing it does not.
TEST_F(FundForms, OnlyAButtonOfTheWaitingAlertNavigates)
{
    logIn();
    FundForm* f = open(wtscreens::kFundEntrustSG);
    // A fund the back office does not know: every order is refused.
    f->codeField()->setText("999999");
    // Both fields are set without typing, so there has been no lookup and the name and the cash
    // are blank in the confirmation below. Unlike the listed forms, this one lets such an order
    // through to the confirmation.
    f->field(1)->setText("100");
    submit(f);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("开放式基金申购确认信息", host.alerts()[0].title);
    EXPECT_EQ("基金名称：\n申购金额：100\n可用资金：\n   是否交易？\n", host.alerts()[0].message);
    EXPECT_EQ((std::vector<std::string> { "返回", "确定" }), host.alerts()[0].buttons);
    ASSERT_TRUE(pressAlertButton("返回"));
    EXPECT_TRUE(host.alerts().empty());
    // 返回 on the confirmation drops the order: nothing is sent, and the form can be submitted again
    // right away.
    EXPECT_EQ(0u, sentCountSettled("11900", 1, 0.2));
    submit(f);
    replies.functions.clear();
    // The waiting alert, seen before the answer can come.
    ASSERT_TRUE(pressAlertNow("确定"));
    EXPECT_EQ(std::vector<std::string> { FundForm::kSubmitting }, alertMessages());
    // The refusal closes the waiting alert from code: the form stays with its fields.
    ASSERT_TRUE(runUntilReplied(11900));
    // The request carries the code in 1090 and the amount in 1093, as they stood in the fields.
    EXPECT_EQ("|1088=1|1090=999999|1093=100|1092=|1097=|", fieldsFrom(lastSent("11900"), "1088"));
    // Exactly one alert: the waiting one has been replaced by the refusal and does not lie beneath
    // it.
    EXPECT_EQ(std::vector<std::string> { "基金代码不存在" }, alertMessages());
    closeAlerts();
    settle(0.3);
    // The pause before this gives a return to the menu time to happen. The form's number at the
    // end shows that neither the closing from code nor the button on the refusal has led away.
    EXPECT_EQ("M0 T0 T1 T26", stack());
    EXPECT_EQ("999999", f->codeField()->text());
    EXPECT_EQ("100", f->field(1)->text());
    // The waiting alert's own button leads back at once; the order's answer still shows.
    submit(f);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertNow("确定"));
    // Both buttons are pressed without running the loop in between, so the customer leaves before
    // the back office can answer.
    ASSERT_TRUE(pressAlertNow("返回"));
    settle(0.3);
    ASSERT_TRUE(runUntilReplied(11900));
    EXPECT_EQ("M0 T0 T1", stack());
    EXPECT_EQ("", f->codeField()->text());
    // The form is off the stack and its fields are empty, but the order had been sent, so its
    // result still has to be told.
    EXPECT_EQ(std::vector<std::string> { "基金代码不存在" }, alertMessages());
    closeAlerts();
    settle(0.3);
    // Closing this late alert must not navigate a second time; the menu stays on top.
    EXPECT_EQ("M0 T0 T1", stack());
}

} // namespace

// Without a dictionary: the renminbi line wherever the reply puts it; a reply whose lines name no
// currency is read as before.
TEST_F(FundForms, FixedCashRepliesShowTheRenminbiLine)
{
    logIn();
    ASSERT_NE(nullptr, open(wtscreens::kFundEntrustSG));
    // The login brought dictionaries. Without them the form falls back on its fixed tags, 1028 for
    // the currency and 1078 for the cash.
    dropDictionaries();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // A line with 1028=0 is shown wherever it stands. If the lines name other currencies, the
    // field is emptied and no foreign amount is shown as cash; if 1028 is absent altogether, the
    // amount is taken as it comes, 7.77 in the last case.
    const struct {
        const char* name;
        const char* fields;
        const char* shown;
    } cases[] = {
        { "renminbi first", "21000=2|21002=0|1028=0|1078=800.00|21003=|21002=1|1028=1|1078=20000.00|21003=|", "800.00" },
        { "renminbi last", "21000=2|21002=0|1028=1|1078=20000.00|21003=|21002=1|1028=0|1078=800.00|21003=|", "800.00" },
        { "no renminbi", "21000=1|21002=0|1028=2|1078=30.00|21003=|", "" },
        { "no currency named", "21000=1|21002=0|1078=7.77|21003=|", "7.77" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form(wtscreens::kFundEntrustSG)->field(2)->setText("-");
        // The value 2 addresses the reply to kFundEntrustSG, the one form this test opens. It has
        // to be set before the reply goes in.
        engine.TYPE11104 = 2;
        reply(11105, c.fields);
        EXPECT_EQ(c.shown, form(wtscreens::kFundEntrustSG)->field(2)->text());
    }
    dropDictionaries();
}
