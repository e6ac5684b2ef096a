/*
 * Drives the dividend form (screen 56), the conversion form (57) and one field of the opening form
 * as a customer would, by taps, typing and pastes, and compares rows, alerts, the screen stack and
 * the request text with exact values. Some tests log in and let the simulated back office answer;
 * others hand a made-up reply straight to the screens. Where a real answer is awaited, the record
 * of replies is cleared before the step that causes it, so an older reply cannot end the wait.
 * Several tests walk a table whose cases build on the state the case before left, so their order
 * matters.
 */
#include "tests/FundAccounts/FundAccountsFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeSession.h"
#include "UI/Keyboard.h"
#include "UI/KeyboardView.h"
#include "UI/Label.h"

#include <cstring>
#include <functional>

namespace {

// The rows, buttons, fading and renders of the dividend and conversion forms as they open.
TEST_F(FundAccounts, FormsLayTheirRowsOutAndRender)
{
    // Captions, widths and editable run in parallel, one entry per form row, and the number of
    // captions bounds the loops below. A row added to one vector must be added to the others, or
    // the index runs past the end.
    struct Case {
        int screen;
        const char* title;
        std::vector<const char*> captions;
        std::vector<double> widths;
        std::vector<bool> editable;
        const char* button;
        double buttonY;
        double chooserY; // -1: none
        const char* png;
    } cases[] = {
        { wtscreens::kFundDividend, "分红方式", { "基金代码", "基金名称", "分红方式" }, { 240, 240, 200 }, { true, true, true }, "确定", 135, 90,
          "fund-dividend" },
        { wtscreens::kFundTransfer, "基金转换", { "转出代码", "基金公司", "转出基金", "转入代码", "转入基金", "可转份额", "转换份额" },
          { 240, 240, 240, 240, 240, 240, 240 }, { true, false, false, true, false, false, true }, "修改", 315, -1,
          "fund-conversion" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FundForm* f = open(c.screen);
        ASSERT_NE(nullptr, f);
        // The stack is written as the screens from the bottom up, so the form just opened comes
        // last, as in "M0 T0 T1 T56" for the dividend form.
        ASSERT_EQ("M0 T0 T1 T" + std::to_string(c.screen), stack());
        EXPECT_EQ(c.title, f->title());
        expectLayout(f, c.captions, c.widths, c.button, c.buttonY, c.chooserY);
        // In the conversion form only rows 0, 3 and 6 (the two codes and the amount) take input;
        // the company, the names and the convertible shares are filled from replies.
        for (size_t row = 0; row < c.captions.size(); ++row)
            EXPECT_EQ(c.editable[row], f->field(row)->isEnabled()) << c.captions[row];
        if (c.screen == wtscreens::kFundDividend) {
            EXPECT_EQ("现金分红", f->field(2)->text());
            // Every field takes input and is drawn as such, the method's too.
            for (size_t row = 0; row < c.captions.size(); ++row)
                EXPECT_DOUBLE_EQ(1.0, f->field(row)->alpha()) << row;
            ASSERT_TRUE(host.renderPNG(renderPath("fund-dividend@2x.png"), 2));
            ASSERT_TRUE(tapRow("选择"));
            ui::PickerView* picker = sheetPicker();
            ASSERT_NE(nullptr, picker);
            // Two methods are on offer, and the one preselected must agree with the text in the
            // field: row 0 is 现金分红, the value the form opened with.
            EXPECT_EQ(2, picker->numberOfRowsInComponent(0));
            EXPECT_EQ(0, picker->selectedRowInComponent(0));
            ASSERT_TRUE(host.renderPNG(renderPath("fund-dividend-picker@2x.png"), 2));
            // The sheet has to be confirmed before the loop goes on to open the next form; row 0
            // is still selected, so the method does not change.
            ASSERT_TRUE(host.pressActionSheetButton("确定"));
            settle();
        } else {
            // What the customer cannot edit is drawn faded.
            for (size_t row = 0; row < c.captions.size(); ++row)
                EXPECT_DOUBLE_EQ(c.editable[row] ? 1.0 : FundTransfer::kDisabledAlpha, f->field(row)->alpha()) << row;
            ASSERT_TRUE(host.renderPNG(renderPath((std::string(c.png) + "@2x.png").c_str()), 2));
        }
    }
}

// The sixth character looks the fund up: the dividend form sends its whole code, the
// conversion its first six; the answer fills the name and, for the out fund, asks for the shares.
TEST_F(FundAccounts, CodesAreLookedUpAsTheirFormsSendThem)
{
    logIn();
    // The pair comes from the directory's codes without their first two characters, which leaves
    // six. When no pair exists both strings are empty, and the two size checks stop the test
    // before they are typed or cut.
    const auto [out, in] = convertiblePair();
    ASSERT_EQ(6u, out.size());
    ASSERT_EQ(6u, in.size());

    FundForm* dividend = open(56);
    // Opening a form may have recorded replies of its own. Forgetting them here ties the wait
    // below to the lookup that the paste sets off.
    replies.functions.clear();
    host.tap(dividend->codeField());
    settle();
    // Eight characters arrive in one go, so the length jumps past six without stopping there; the
    // lookup must still go out, with all eight in field 1090, and editing must end.
    host.paste(out + "99");
    settle();
    ASSERT_TRUE(runUntilReplied(11916));
    EXPECT_EQ(out + "99", dividend->codeField()->text());
    EXPECT_FALSE(dividend->codeField()->isEditing());
    EXPECT_EQ("|1090=" + out + "99|1206=0|1277=1|", fieldsFrom(lastSent("11916"), "1090"));
    // The tag remembers which lookup is under way. The reply does not say who asked, so the forms
    // go by this value to decide whose rows are filled.
    EXPECT_EQ(FundDividend::kLookupTag, TradeDataEngine::Instance().SFundCodeType);
    // Whatever alert the eight-character code brought up is dismissed first, so that it does not
    // stand over the form while the six-character code is typed.
    closeAlerts();
    replies.functions.clear();
    type(dividend->codeField(), out);
    ASSERT_TRUE(runUntilReplied(11916));
    EXPECT_EQ("|1090=" + out + "|1206=0|1277=1|", fieldsFrom(lastSent("11916"), "1090"));
    EXPECT_FALSE(dividend->field(1)->text().empty());
    // One character less: the name goes.
    host.tap(dividend->codeField());
    settle();
    // The tap empties the field as editing begins, so these five characters are the whole text and
    // not an addition to the six already there.
    host.typeText(out.substr(0, 5));
    settle();
    EXPECT_EQ("", dividend->field(1)->text());
    host.pressKey(ui::Key::Return);

    FundForm* conversion = open(57);
    replies.functions.clear();
    host.tap(conversion->codeField());
    settle();
    // Seven characters are pasted, but this form keeps six: the field shows the code without the
    // "7", and both requests carry it that way.
    host.paste(out + "7");
    settle();
    EXPECT_EQ(out, conversion->codeField()->text());
    // Waiting for the share query is enough for both steps, because it is sent only once the
    // lookup's answer has arrived. By then the company, the name and the shares can all be read.
    ASSERT_TRUE(runUntilReplied(11906));
    EXPECT_EQ("|1090=" + out + "|1206=0|1277=1|", fieldsFrom(lastSent("11916"), "1090"));
    EXPECT_EQ("|1090=" + out + "|1206=0|1277=1|", fieldsFrom(lastSent("11906"), "1090"));
    EXPECT_EQ(FundTransfer::kSharesTag, TradeDataEngine::Instance().TYPE11906);
    // Kept to compare with later: the in fund must bring a different name, and cutting its code
    // short must leave this company in place.
    const std::string company = conversion->field(1)->text(), name = conversion->field(2)->text();
    EXPECT_FALSE(company.empty());
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(conversion->field(5)->text().empty());
    replies.functions.clear();
    type(conversion->secondCodeField(), in);
    ASSERT_TRUE(runUntilReplied(11916));
    EXPECT_EQ("|1090=" + in + "|1206=0|1277=1|", fieldsFrom(lastSent("11916"), "1090"));
    EXPECT_EQ(FundTransfer::kInTag, TradeDataEngine::Instance().SFundCodeType);
    EXPECT_FALSE(conversion->field(4)->text().empty());
    EXPECT_NE(name, conversion->field(4)->text());
    // Each code cut short clears only what its own lookup filled; the shares stay.
    const std::string shares = conversion->field(5)->text();
    // The in code is cut first, while the out fund's rows are still filled; the other way round,
    // the check that the company survives would have nothing left to prove.
    host.tap(conversion->secondCodeField());
    settle();
    host.typeText(in.substr(0, 5));
    settle();
    host.pressKey(ui::Key::Return);
    settle();
    EXPECT_EQ("", conversion->field(4)->text());
    EXPECT_EQ(company, conversion->field(1)->text());
    host.tap(conversion->codeField());
    settle();
    host.typeText(out.substr(0, 5));
    settle();
    host.pressKey(ui::Key::Return);
    settle();
    EXPECT_EQ("", conversion->field(1)->text());
    EXPECT_EQ("", conversion->field(2)->text());
    EXPECT_EQ(shares, conversion->field(5)->text());
}

// Replies reach the form by their request type tag: another screen's lookup changes nothing,
// a dictionary reply without records fills nothing and asks for no shares.
TEST_F(FundAccounts, LookupAnswersReachTheirOwnRows)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Both forms are opened once and then left by the return to the root. They live on off the
    // stack, so the pointers stay valid and replies still reach their rows.
    FundForm* dividend = open(56);
    FundForm* conversion = open(57);
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    const std::string fund = "1289=1|21000=1|21002=0|1089=兴和基金|1091=稳健|21003=|";
    // A "-" among the expected texts means the row keeps the marker written before the reply, that
    // is, the reply did not touch it. The dictionary is a flat list: title, tag, title, tag.
    struct Case {
        const char* name;
        std::function<void()> tag;
        int reply;
        std::string fields;
        std::vector<std::string> dictionary; // title, tag pairs
        std::string dividendName, company, outName, inName, shares;
    } cases[] = {
        { "dividend", [&] { engine.SFundCodeType = 4; }, 11917, fund, {}, "稳健", "-", "-", "-", "-" },
        { "out fund", [&] { engine.SFundCodeType = 5; }, 11917, fund, {}, "-", "兴和基金", "稳健", "-", "-" },
        { "in fund", [&] { engine.SFundCodeType = 6; }, 11917, fund, {}, "-", "-", "-", "稳健", "-" },
        { "another screen's lookup", [&] { engine.SFundCodeType = 1; }, 11917, fund, {}, "-", "-", "-", "-", "-" },
        { "company by title", [&] { engine.SFundCodeType = 5; }, 11917,
          "1289=1|21000=1|21002=0|9001=兴和基金|1091=稳健|21003=|", { "基金公司", "9001", "名称", "1091" }, "-",
          "兴和基金", "稳健", "-", "-" },
        { "dictionary without records", [&] { engine.SFundCodeType = 5; }, 11917, "1289=0|21000=0|",
          { "基金名称", "1091" }, "-", "-", "-", "-", "-" },
        { "shares", [&] { engine.TYPE11906 = 2; }, 11907, "1289=1|21000=1|21002=0|1098=300.00|21003=|", {}, "-", "-",
          "-", "-", "300.00" },
        { "no holding", [&] { engine.TYPE11906 = 2; }, 11907, "1289=0|21000=0|", {}, "-", "-", "-", "-", "0" },
        { "the redemption's holding", [&] { engine.TYPE11906 = 1; }, 11907,
          "1289=1|21000=1|21002=0|1098=300.00|21003=|", {}, "-", "-", "-", "-", "-" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Column dictionaries live in the engine and would outlast a case. Without this, the
        // mapping of 基金公司 to 9001 would still apply to the next case, whose reply is meant to be
        // read without it.
        dropDictionaries();
        if (!c.dictionary.empty()) {
            // This local name hides the fixture's record of replies until the block ends; the
            // clearing at the end of the loop means the fixture's again.
            const auto& replies = TradeDataEngine::kDictionaryReplies;
            // A reply number's position in the list is also the index of its dictionary. A number
            // that is not listed gives the list's size.
            const size_t i = size_t(std::find(replies.begin(), replies.end(), c.reply) - replies.begin());
            // Each step takes one title and its tag, and both vectors grow together so that equal
            // indexes belong to the same column. A title left without a tag at the end would be
            // skipped.
            for (size_t k = 0; k + 1 < c.dictionary.size(); k += 2) {
                engine.columnDictionaries.at(i).Headers.push_back(c.dictionary[k]);
                engine.columnDictionaries.at(i).fields.push_back(c.dictionary[k + 1]);
            }
        }
        // The marker goes into the rows a reply can fill: the dividend name, and in the conversion
        // the company, both fund names and the shares. An empty text would not do, since it could
        // not be told from a row that was cleared.
        dividend->field(1)->setText("-");
        for (size_t row : { 1, 2, 4, 5 })
            conversion->field(row)->setText("-");
        // Counted before the reply is handed over, because an out fund's answer sends a share
        // query at once.
        const size_t shareQueries = sentCount("11906");
        // The tag has to be set before the reply, since it is read when the reply arrives.
        c.tag();
        reply(c.reply, c.fields);
        EXPECT_EQ(c.dividendName, dividend->field(1)->text());
        EXPECT_EQ(c.company, conversion->field(1)->text());
        EXPECT_EQ(c.outName, conversion->field(2)->text());
        EXPECT_EQ(c.inName, conversion->field(4)->text());
        // In the table the company is filled only where an out fund is answered, and those are the
        // cases that go on to ask for shares, so one value serves for both.
        const bool asks = c.company != "-";
        // The shares the back office sends for an out fund may already be there.
        if (!asks) {
            EXPECT_EQ(c.shares, conversion->field(5)->text());
        }
        // An expected query gets the full patience. Where none is expected the count can only be
        // watched for a while, here 0.1 seconds, to give a stray one time to show.
        const double wait = asks ? testing_support::kPatienceSeconds : 0.1;
        EXPECT_EQ(shareQueries + (asks ? 1 : 0), sentCountSettled("11906", shareQueries + 1, wait));
        if (asks) {
            // The share answer must be in before the next case writes its markers; arriving later,
            // it would overwrite the "-" in row 5 of a case that expects it untouched.
            ASSERT_TRUE(runUntilReplied(11906));
        }
        replies.functions.clear();
    }
    // The engine is one instance shared by the tests, so the last case's dictionary is removed for
    // those that follow.
    dropDictionaries();
}

// The dividend form's name takes what the customer types, from the keys or the on-screen pad,
// while no code is typed; a code that is not whole empties it again, an emptied code does not.
TEST_F(FundAccounts, ADividendNameTypedWithoutACodeStays)
{
    FundForm* f = open(56);
    ui::TextField* code = f->codeField();
    ui::TextField* name = f->field(1);
    host.tap(name);
    settle();
    host.typeText("12");
    settle();
    ui::KeyboardView* pad = ui::Keyboard::Instance().view();
    ASSERT_NE(nullptr, pad);
    ASSERT_NE(nullptr, pad->keyWithTitle("3"));
    // The pad's key must add to what the hardware keys typed, not replace it: "12" and then "3"
    // make "123".
    host.tap(pad->keyWithTitle("3"));
    settle();
    EXPECT_EQ("123", name->text()) << "typed and from the pad";
    host.pressKey(ui::Key::Return);
    settle();

    host.tap(code);
    settle();
    // Five characters stay one short of a lookup, so the name is emptied by the typing itself and
    // not by an answer.
    host.typeText("11001");
    settle();
    EXPECT_EQ("", name->text()) << "a code being typed empties the name";
    host.pressKey(ui::Key::Return);
    settle();
    host.tap(code);  // cleared as editing begins
    settle();
    EXPECT_EQ("", code->text());
    host.pressKey(ui::Key::Return);
    settle();
    host.tap(name);
    settle();
    host.typeText("45");
    settle();
    EXPECT_EQ("45", name->text());
    host.pressKey(ui::Key::Return);
    settle();

    // The name is filled but the code is empty, and the code is checked first, so the refusal is
    // about the code and leaves the name alone.
    submit(f);
    EXPECT_EQ(std::vector<std::string> { FundDividend::kNoCode }, alertMessages());
    closeAlerts();
    EXPECT_EQ("45", name->text());
}

// One table of inputs both forms refuse, each with its form's text; nothing goes out.
TEST_F(FundAccounts, SubmitChecksInputInOrder)
{
    // Each pair is a row and the text put there. In the conversion, row 0 is the out code, 3 the
    // in code and 6 the amount. A case fills what the earlier checks want, so that the check under
    // test is the first to fail.
    struct Case {
        int screen;
        std::vector<std::pair<size_t, std::string>> fields;
        const char* alert;
    } cases[] = {
        { wtscreens::kFundDividend, {}, FundDividend::kNoCode },
        { wtscreens::kFundDividend, { { 1, "稳健" } }, FundDividend::kNoCode },
        { wtscreens::kFundDividend, { { 0, "110011" } }, FundDividend::kNoName },
        { wtscreens::kFundDividend, { { 0, "110011" }, { 1, "稳健" }, { 2, "2" } }, FundDividend::kNoMethod },
        { wtscreens::kFundDividend, { { 0, "110011" }, { 1, "稳健" }, { 2, "" } }, FundDividend::kNoMethod },
        { wtscreens::kFundTransfer, {}, "  转出基金代码必须填写。" },
        { wtscreens::kFundTransfer, { { 0, "11001" }, { 3, "110022" }, { 6, "100" } }, "  转出基金代码必须为完整的6位。" },
        { wtscreens::kFundTransfer, { { 0, "110011" }, { 6, "100" } }, "  转入基金代码必须填写。" },
        { wtscreens::kFundTransfer, { { 0, "110011" }, { 3, "1100222" }, { 6, "100" } }, "  转入基金代码必须为完整的6位。" },
        { wtscreens::kFundTransfer, { { 0, "110011" }, { 3, "110022" } }, "  转换份额必须填写。" },
        { wtscreens::kFundTransfer, { { 0, "110011" }, { 3, "110022" }, { 6, std::string(20, '1') } }, wt::kTooLong },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        // The cases count on an emptied form. The third sets only the code and expects kNoName,
        // which would fail if the name written by the case before were still there.
        FundForm* f = open(c.screen);
        for (const auto& [row, text] : c.fields)
            f->field(row)->setText(text);
        submit(f);
        EXPECT_EQ(std::vector<std::string> { c.alert }, alertMessages());
        ASSERT_FALSE(host.alerts().empty());
        EXPECT_EQ(wt::kInfoTitle, host.alerts()[0].title);
        closeAlerts();
        EXPECT_EQ("M0 T0 T1 T" + std::to_string(c.screen), stack());
        for (const auto& [row, text] : c.fields)
            EXPECT_EQ(text, f->field(row)->text());
    }
    // Only the first count waits; its 0.2 seconds also give a stray conversion request time to
    // show, so the second count can be read at once.
    EXPECT_EQ(0u, sentCountSettled("11914", 1, 0.2));
    EXPECT_EQ(0u, sentCount("11904"));
}

// What goes on the wire, exactly, on the real engine to the back office: the dividend method as
// its row (each method, a second press, a longer code whole, the method reset on return), the
// conversion's shares twice.
TEST_F(FundAccounts, DividendAndConversionRequestsOnTheWire)
{
    logIn();
    // A fund the customer does not hold: every answer is a refusal and the form stays.
    const std::string fund = "999999";
    FundForm* f = open(56);
    // Each action changes only what differs from the case before, and the rest carries over.
    // choose moves the picker from where it stands: 1 goes from cash to reinvested, -1 goes back.
    // The method may also stand in its field as the row number, "0" or "1".
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string sent;
    } cases[] = {
        { "cash", [&] { f->codeField()->setText(fund); f->field(1)->setText("稳健"); }, "|1090=" + fund + "|1096=0|" },
        { "reinvested", [&] { choose(1); }, "|1090=" + fund + "|1096=1|" },
        { "again, as shown", [] {}, "|1090=" + fund + "|1096=1|" },
        { "cash chosen back", [&] { choose(-1); }, "|1090=" + fund + "|1096=0|" },
        { "a longer code whole", [&] { choose(1); f->codeField()->setText("12345678"); }, "|1090=12345678|1096=1|" },
        { "cash typed as its row", [&] { f->field(2)->setText("0"); }, "|1090=12345678|1096=0|" },
        { "reinvested typed as its row", [&] { f->field(2)->setText("1"); }, "|1090=12345678|1096=1|" },
        { "reset on return",
          [&] {
              // The same form object comes back after the pop, reset to cash with an empty code.
              // Code and name are therefore filled in again, or the submit would be refused before
              // anything is sent.
              app.NavController()->popViewControllerAnimated(false);
              settle();
              WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundDividend);
              settle();
              EXPECT_EQ("现金分红", f->field(2)->text());
              EXPECT_EQ("", f->codeField()->text());
              f->codeField()->setText(fund);
              f->field(1)->setText("稳健");
          },
          "|1090=" + fund + "|1096=0|" },
    };
    // A running total over the cases, not a count per case: the third submit expects exactly 3, so
    // a press that sent twice or not at all shows up.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        replies.functions.clear();
        submit(f);
        // No confirmation and no waiting alert.
        EXPECT_TRUE(host.alerts().empty());
        ++sent;
        ASSERT_EQ(sent, sentCountSettled("11914", sent));
        EXPECT_EQ(c.sent, fieldsFrom(lastSent("11914"), "1090"));
        // The refusal has to arrive and its alert be closed within the same case; otherwise it
        // would turn up in the next one, which expects no alerts right after its submit.
        ASSERT_TRUE(runUntilReplied(11914));
        closeAlerts();
        settle(0.3);
        ASSERT_EQ("M0 T0 T1 T56", stack());
    }

    FundForm* conversion = open(57);
    const struct {
        std::string out, in, shares;
    } conversions[] = { { "110011", "110022", "100" }, { "110011", "110022", "12.5" } };
    for (const auto& c : conversions) {
        conversion->codeField()->setText(c.out);
        conversion->secondCodeField()->setText(c.in);
        conversion->field(6)->setText(c.shares);
        replies.functions.clear();
        submit(conversion);
        EXPECT_TRUE(host.alerts().empty());
        ASSERT_TRUE(runUntilReplied(11904));
        // The one amount typed fills both 1093 and 1092, with its text unchanged: "12.5" gives
        // "|1090=110011|1095=110022|1093=12.5|1092=12.5|".
        EXPECT_EQ("|1090=" + c.out + "|1095=" + c.in + "|1093=" + c.shares + "|1092=" + c.shares + "|",
                  fieldsFrom(lastSent("11904"), "1090"));
        closeAlerts();
    }
}

// The answer's alert leads to the fund menu; a failure keeps the form as it was.
TEST_F(FundAccounts, AnswersLeadBackAndFailuresKeepTheForm)
{
    logIn();
    // Success comes under the odd number with its text in 1208, failure under the request's own
    // number with -1 in 21008 and its text in 21009. Only success sets back.
    struct Case {
        int screen;
        int reply;
        std::string fields;
        std::string shown;
        bool back;
    } cases[] = {
        { wtscreens::kFundDividend, 11915, "21000=1|21002=0|1208=分红方式已设为现金分红|21003=|", "分红方式已设为现金分红", true },
        { wtscreens::kFundDividend, 11914, "21008=-1|21009=您未持有该基金|", "您未持有该基金", false },
        { wtscreens::kFundTransfer, 11905, "21000=1|21002=0|1208=转换申请已受理|21003=|", "转换申请已受理", true },
        { wtscreens::kFundTransfer, 11904, "21008=-1|21009=只能在同一基金公司的基金之间转换|", "只能在同一基金公司的基金之间转换", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        FundForm* f = open(c.screen);
        // A visible value in the form, so that the end of the case can tell a form that was
        // emptied from one that was kept.
        f->codeField()->setText("110011");
        reply(c.reply, c.fields);
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ(wt::kInfoTitle, host.alerts()[0].title);
        EXPECT_EQ(c.shown, host.alerts()[0].message);
        EXPECT_EQ(std::vector<std::string> { "返回" }, host.alerts()[0].buttons);
        // Both outcomes show the same title and the same single button, so it is the reply and not
        // the button that decides whether the form is left.
        ASSERT_TRUE(pressAlertButton("返回"));
        settle(0.3);
        EXPECT_EQ(c.back ? "M0 T0 T1" : "M0 T0 T1 T" + std::to_string(c.screen), stack());
        // Leaving empties the form.
        EXPECT_EQ(c.back ? "" : "110011", f->codeField()->text());
    }
}

// The two filters: the forms' fields take letters, digits and the point; the opening form's
// letters and digits alone. Typing goes character by character.
TEST_F(FundAccounts, InputFiltersTakeOnlyTheirCharacters)
{
    logIn();
    // The two results differ only for the point: "1.5" stays "1.5" in the conversion's amount but
    // becomes "15" in the opening form. Refused characters are dropped one by one, so "a-b_c d"
    // still yields "abcd".
    struct Case {
        const char* typed;
        const char* withPoint;
        const char* alphanumeric;
    } cases[] = {
        { "abcXYZ", "abcXYZ", "abcXYZ" }, { "0123", "0123", "0123" }, { "1.5", "1.5", "15" },
        { "a@b", "ab", "ab" },            { "中文", "", "" },        { "a-b_c d", "abcd", "abcd" },
    };
    // The field is emptied first so that nothing is left from the case before. The text is read
    // while editing is still on, and Return then ends the editing before the next tap.
    const auto typeInto = [&](ui::TextField* field, const char* typed) {
        field->setText({});
        host.tap(field);
        settle();
        host.typeText(typed);
        settle();
        const std::string shown = field->text();
        host.pressKey(ui::Key::Return);
        settle();
        return shown;
    };
    FundForm* conversion = open(57);
    for (const Case& c : cases)
        EXPECT_EQ(c.withPoint, typeInto(conversion->field(6), c.typed)) << c.typed;
    // openForm accepts a null list and returns null for it, so the one check below covers both the
    // way to the company list and the form itself.
    FundForm* opening = openForm(openCompanies(), "易达基金");
    ASSERT_NE(nullptr, opening);
    for (const Case& c : cases)
        EXPECT_EQ(c.alphanumeric, typeInto(opening->field(4), c.typed)) << c.typed;
}

} // namespace
