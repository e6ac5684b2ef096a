/*
 * Drives the keypad screen by pressing its keys and compares what follows with tables of expected
 * results: the text on the display, the requests handed to the stubbed network and the stack of
 * screens. Six characters are looked up as they are typed unless they form an access code, and
 * Done acts on whatever text is there. The registry's isneedautoswitch flag, which the lookup
 * cases expect raised, lives on between visits, as do the key set and the engine's page numbers.
 * Tests therefore preset such values before the keys they check, and loops go back to the root
 * screen where a case must start from an empty display.
 */
#include "KeypadFixture.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Support/ScopedEnvironment.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/SoftwareInfomation.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// A key's frame in its set, as the keypad lays it out.
struct Cell {
    // The index that keyWithIndex takes. A digit key's index is its digit, so 5 is the key that
    // types "5"; the other keys have named constants.
    int index;
    // Relative to the keyboard view, whose top is at 134 in the window, so the pixel checks add
    // 134 to y.
    double x, y;
};

// Leaves room for rounding in 8-bit channels: 253/255 (about 0.992) still counts as white, 252/255
// (about 0.988) does not.
bool isWhite(const gfx::Color& c)
{
    return c.r > 0.99 && c.g > 0.99 && c.b > 0.99;
}

} // namespace

TEST_F(KeypadTest, RendersBothKeySetsAtTheirCells)
{
    openKeypad();
    EXPECT_EQ(keypad().displayTF->frame(), (gfx::Rect { 20, 50, 280, 30 }));
    EXPECT_EQ(keypad().displayTF->placeholder(), "请输入查询代码...");
    EXPECT_EQ(keypad().keyboard->frame(), (gfx::Rect { 0, 134, 320, 282 }));  // ends at the window's foot
    const std::string digits = testing::TempDir() + "keypad-digits.png";
    ASSERT_TRUE(host.renderPNG(digits, 2));
    std::printf("rendered %s\n", digits.c_str());

    // Corners of the grid and a key from the middle of each set.
    const std::vector<Cell> digitCells { { kShanghai, 1, 3 }, { 3, 241, 3 }, { 0, 81, 168 }, { kDelete, 241, 168 },
                                         { k300, 1, 223 }, { kDone, 241, 223 }, { 5, 161, 58 } };
    // Columns start 80 apart (1, 81, 161, 241) with keys 78 wide, which leaves 2 points between
    // them. Rows start 55 apart, exactly a key's height, so there is no gap above or below to
    // probe and the loop looks to the left.
    for (const Cell& c : digitCells) {
        SCOPED_TRACE(c.index);
        SearBtn* key = keypad().keyWithIndex(c.index);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->frame(), (gfx::Rect { c.x, c.y, 78, 55 }));
        EXPECT_EQ(key->btnType, 1);
        // For key 5, top is 134 + 58 = 192. Its face is probed at (171, 242), and the gap at (160,
        // 219), between the key on its left, which ends at 159, and its own edge at 161.
        const double top = 134 + c.y;
        EXPECT_FALSE(isWhite(pixel(c.x + 10, top + 50))) << "the key's face";
        EXPECT_TRUE(isWhite(pixel(c.x - 1, top + 27))) << "the gap to its left";
    }
    EXPECT_EQ(keypad().keyWithIndex(kLetters)->btnText, "alpha");
    EXPECT_EQ(keypad().keyWithIndex(kDelete)->btnText, "delete");

    press(kLetters);
    // Stops here if the set did not change, since the cells below hold for the letter set alone.
    ASSERT_FALSE(keypad().showsDigits());
    const std::string letters = testing::TempDir() + "keypad-letters.png";
    ASSERT_TRUE(host.renderPNG(letters, 2));
    std::printf("rendered %s\n", letters.c_str());
    // Letters run five to a row, with columns 64 apart. kA + 22 is at row 4, column 2, so x is 1 +
    // 2 * 64 = 129. The dot takes column 3 of that row, which is why kA + 23 starts the next one.
    const std::vector<Cell> letterCells { { kA, 1, 1 },       { kA + 4, 257, 1 },      { kA + 22, 129, 187 },
                                          { kLetterDot, 193, 187 }, { kA + 23, 1, 233 }, { kLetterDone, 257, 233 },
                                          { kDigits, 193, 233 } };
    for (const Cell& c : letterCells) {
        SCOPED_TRACE(c.index);
        SearBtn* key = keypad().keyWithIndex(c.index);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->frame(), (gfx::Rect { c.x, c.y, 62, 46 }));
        EXPECT_EQ(key->btnType, 2);
        const double top = 134 + c.y;
        EXPECT_FALSE(isWhite(pixel(c.x + 8, top + 41))) << "the key's face";
        EXPECT_TRUE(isWhite(pixel(c.x - 1, top + 23))) << "the gap to its left";
    }
    EXPECT_EQ(keypad().keyWithIndex(kA + 25)->btnText, "Z");
    EXPECT_EQ(keypad().keyWithIndex(kDigits)->btnText, "toNum");
}

// One run of key presses on an empty display.
struct TypingCase {
    const char* name;
    // Key indexes, not characters: one key may add several characters, as k600 does.
    std::vector<int> keys;
    std::string shown;
    // The codes looked up during the whole run, in order; empty when nothing may be looked up.
    std::vector<std::string> lookups;
};

// A lookup goes out when the text reaches exactly six characters. A key that would take it past
// six empties the text and is itself lost, so after 1 to 7 the display is empty and 8 starts a new
// code.
TEST_F(KeypadTest, KeysBuildTheCodeAndSixCharactersLookItUp)
{
    // The keys that add several characters are measured by the length they lead to: "1234" and 600
    // make seven and are dropped without a lookup, while 300, 7 and 00 make "300700", exactly six,
    // and are looked up.
    const std::vector<TypingCase> cases {
        { "six digits look up at once", { 6, 0, 0, 0, 0, 0 }, "600000", { "600000" } },
        { "a seventh character empties all", { 1, 2, 3, 4, 5, 6, 7 }, "", { "123456" } },
        { "after overflow a new code starts", { 1, 2, 3, 4, 5, 6, 7, 8 }, "8", { "123456" } },
        { "600 then 000", { k600, k000 }, "600000", { "600000" } },
        { "600 after four digits overflows", { 1, 2, 3, 4, k600 }, "", {} },
        { "00 past six overflows", { 1, 2, 3, 4, 5, kDoubleZero }, "", {} },
        { "300 and 00 make six", { k300, 7, kDoubleZero }, "300700", { "300700" } },
        { "delete drops the last", { 1, 2, kDelete }, "1", {} },
        { "delete on empty", { kDelete }, "", {} },
        { "the dot does nothing", { 1, kDot }, "1", {} },
        { "Shanghai index keeps the text", { 1, 2, kShanghai }, "12", { "SH000001" } },
        { "Shenzhen index", { kShenzhen }, "", { "SZ399001" } },
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        openKeypad();
        // A lookup in the case before has raised the flag, and it would hide a missing one here.
        registry().isneedautoswitch = false;
        for (int key : c.keys)
            press(key);
        EXPECT_EQ(shown(), c.shown);
        // The controller's own text and the display must agree, also after an overflow or a delete
        // on empty text.
        EXPECT_EQ(keypad().s_text, c.shown);
        EXPECT_EQ(lookups(), c.lookups);
        // The flag goes up together with a lookup and stays down for keys that merely edit the
        // text.
        EXPECT_EQ(registry().isneedautoswitch, !c.lookups.empty());
        // This compares the whole traffic, so an extra request of another type fails too. Cases
        // without a lookup are not held to this.
        if (c.lookups.size() == 1) {
            EXPECT_EQ(RequestLog::read(), (std::vector<SentRequest> { { 2939, 0, RequestLog::codePayload(c.lookups[0]) } }))
                << "one request: the code as typed, nothing more";
        }
        // Leaving the keypad makes the next openKeypad a new visit, which starts with an empty
        // display.
        registry().popToRootView();
        settle();
    }
}

// Both sets write into one text: "SH" from the letters and "6001" from the digits reach six
// characters and are looked up. The set in use belongs to the controller and outlives a visit,
// while the text does not.
TEST_F(KeypadTest, LettersMixWithDigitsAndTheSetStaysAcrossVisits)
{
    openKeypad();
    press(kLetters);
    type("SH");
    press(kDigits);
    type("6001");
    EXPECT_EQ(lookups(), (std::vector<std::string> { "SH6001" }));
    // The letter set has its own delete and dot keys with indexes of their own, so it must be up
    // before they are pressed.
    press(kLetters);
    press(kLetterDelete);
    EXPECT_EQ(shown(), "SH600");
    press(kLetterDot);
    EXPECT_EQ(shown(), "SH600");

    // Back, and in again: the display empties, the letter set is still up.
    tap(host.findViewWithText("返回"));
    // Makes sure the keypad was really left; otherwise the next openKeypad would not be a second
    // visit.
    EXPECT_NE(topId(), kKeypad);
    openKeypad();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(keypad().s_text, "");
    EXPECT_FALSE(keypad().showsDigits());
}

namespace {

// Each request the engine sends, with the screen that was on top when it went.
struct SentOnTop {
    int type;
    int top;
    // Lets EXPECT_EQ compare whole vectors, so the order of the requests counts as well.
    bool operator==(const SentOnTop&) const = default;
};
// googletest picks this up when it reports a mismatch and prints, for example, {2955 over 8}.
std::ostream& operator<<(std::ostream& out, const SentOnTop& s)
{
    return out << "{" << s.type << " over " << s.top << "}";
}

// recordSend is given nothing but the bytes, so it gets its context from, and leaves its result
// in, these two variables. The list grows until a test clears it.
std::vector<SentOnTop> s_sentOnTop;
// Set by KeypadDoneTest for the length of one test. Calling it while it is empty throws
// std::bad_function_call.
std::function<int()> s_topId;

// Splits a buffer into its packs and notes for each the screen on top at that moment. A pack has a
// 7-byte head, with the type in bytes 1 and 2 and the payload's length in bytes 5 and 6, low byte
// first. Bytes 0x8B 0x0B give type 2955, and a payload of 20 bytes puts the next pack 27 bytes on.
int recordSend(const uint8_t* data, int size)
{
    // The raw bytes are kept in the stub's log as well.
    StubNet::sent.emplace_back(data, data + size);
    // Ends when fewer than 7 bytes remain, so a head is not read past the buffer's end.
    for (int at = 0; at + 7 <= size; at += 7 + (data[at + 5] | data[at + 6] << 8))
        s_sentOnTop.push_back({ data[at + 1] | data[at + 2] << 8, s_topId() });
    return 1;
}

// What Done must do with one text: the rights held, the requests sent and from where, and the
// screens left.
struct DoneCase {
    const char* name;
    std::string text;
    // Granted before the keypad opens; without them "51" and "52" lead to a paid page instead.
    std::vector<int> rights;
    // In sending order, without the home screen's notice, which the test counts apart.
    std::vector<SentOnTop> sent;
    // The fields of the list requests, empty where no list is asked for.
    std::vector<ListAsk> asks;
    std::vector<int> stack;  // from the root, after Done
};

constexpr int kList = 2955;

// The 8 in the requests is the keypad, so "{ kList, 8 }" means that the list was asked for before
// the keypad closed. The pool screen sends its own requests once it is up, hence 42. Texts that
// are no function code, the empty one included, go out as an ordinary lookup and leave the keypad
// open.
const std::vector<DoneCase> kDoneCases {
    { "ranking", "60", {}, { { kList, 8 } }, { { 0, 509, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "Shanghai A", "61", {}, { { kList, 8 } }, { { 11, 509, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "small and medium board", "69", {}, { { kList, 8 } }, { { 1, 509, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "stage statistics", "53", {}, { { kList, 8 } }, { { 0, 1025, 5, 0, 0, 20 } }, { screens::kHome, screens::kListEx } },
    { "sector monitor", "54", {}, { { kList, 8 } }, { { 105, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "major indices", "71", {}, { { kList, 8 } }, { { 101, 233, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "global indices", "72", {}, { { kList, 8 } }, { { 102, 17, 0, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "foreign exchange", "75", {}, { { kList, 8 } }, { { 104, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "bonds", "77", {}, { { kList, 8 } }, { { 13, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
    { "DDE with its right", "52", { 12 }, { { kList, 8 } }, { { 0, 2177, 10, 0, 0, 20 } }, { screens::kHome, screens::kLevel2List } },
    { "related information", "59", {}, { { 2600, 8 } }, {}, { screens::kHome, screens::kRelatedInfo } },
    { "products", "73", {}, { { 2937, 8 } }, {}, { screens::kHome, screens::kProductMarket } },
    { "Hong Kong", "74", {}, {}, {}, { screens::kHome, screens::kHKMarket } },
    { "open funds", "76", {}, {}, {}, { screens::kHome, screens::kOpenFund } },
    // Without the pool configuration the pool screen asks for it too.
    { "stock pools with their right", "51", { 11 }, { { 2951, 42 }, { 2954, 42 }, { 2949, 42 } }, {}, { screens::kHome, screens::kStockPool } },
    { "not a function code", "56", {}, { { 2939, 8 } }, {}, { screens::kHome, screens::kKeypad } },
    { "unknown two digits", "70", {}, { { 2939, 8 } }, {}, { screens::kHome, screens::kKeypad } },
    { "short text", "7", {}, { { 2939, 8 } }, {}, { screens::kHome, screens::kKeypad } },
    { "empty text", "", {}, { { 2939, 8 } }, {}, { screens::kHome, screens::kKeypad } },
};

} // namespace

// Runs one test per row of kDoneCases, with the network's send call replaced by recordSend.
class KeypadDoneTest : public KeypadTest, public testing::WithParamInterface<DoneCase> {
protected:
    void SetUp() override
    {
        // Starts from the stub's own set of calls, so everything but sending stays as the stub has
        // it.
        NetSocketCalls calls = StubNet::calls();
        calls.SendNetAsk = recordSend;
        engine().setNetSocketCalls(calls);
        // The "51" row expects the pool screen to ask for its configuration, which needs an engine
        // that has none.
        engine().dicStockPoolList.clear();
        s_topId = [this] { return topId(); };
    }
    // The function holds a pointer to this fixture and must not outlive it.
    void TearDown() override { s_topId = nullptr; }
};

// Besides what is sent, this checks when: a list request recorded over the home screen instead of
// the keypad would mean that the pop came first.
TEST_P(KeypadDoneTest, DoneActsOnTheText)
{
    const DoneCase& c = GetParam();
    for (int right : c.rights)
        grantRight(right);
    openKeypad();
    type(c.text);
    // Whatever was sent while the keypad opened and the text was typed is dropped, so both logs
    // hold the effects of Done alone.
    s_sentOnTop.clear();
    StubNet::reset();
    // Any value but 0 will do: a lookup by Done has to bring it back to 0, which is checked at the
    // end.
    engine().nMinViewPageNumber = 2;
    press(kDone);

    // Leaving the keypad pops to the root: the home screen shows for a moment and asks for its
    // notice, which is not the keypad's own request.
    std::vector<SentOnTop> own;
    int notices = 0;
    for (const SentOnTop& sent : s_sentOnTop) {
        // Both type and screen must match, so a 2945 sent over any other screen stays in the list
        // and fails the comparison.
        if (sent == SentOnTop { 2945, 0 })
            ++notices;
        else
            own.push_back(sent);
    }
    EXPECT_EQ(own, c.sent) << "list requests go before the pop to the root";
    // No notice when the keypad stays open, as nothing was popped; exactly one when Done went
    // through the root.
    EXPECT_EQ(notices, c.stack.back() == kKeypad ? 0 : 1);
    EXPECT_EQ(asks(), c.asks);
    EXPECT_EQ(stackIds(), c.stack);
    if (c.stack.back() == kKeypad) {
        // Holds for the empty text too: it is looked up as an empty code.
        EXPECT_EQ(lookups(), (std::vector<std::string> { c.text }));
        EXPECT_TRUE(registry().isneedautoswitch);
        EXPECT_EQ(engine().nMinViewPageNumber, 0);
    } else {
        EXPECT_FALSE(registry().isneedautoswitch);
    }
}

// Turns a row's name into a test name: "open funds" becomes open_funds. As spaces are the one
// thing replaced, a new row's name must otherwise be letters, digits or underscores, and must
// differ from the others.
INSTANTIATE_TEST_SUITE_P(FunctionCodes, KeypadDoneTest, testing::ValuesIn(kDoneCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// Without their rights, "51" and "52" show a page about the paid function. It opens above the
// keypad, so Back returns there, unlike the other function codes, which go through the root.
TEST_F(KeypadTest, PaidPagesOpenAboveTheKeypadWithoutTheRights)
{
    for (const auto& [text, page] : { std::pair { "51", "/wap/html/1/f/qygc.html" }, std::pair { "52", "/wap/html/1/f/dde.html" } }) {
        SCOPED_TRACE(text);
        // Takes away the browser left by the first pass. With it still on the stack, Done would
        // pop back to it, which is the case tested further down.
        registry().popToRootView();
        settle();
        openKeypad();
        type(text);
        press(kDone);
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, kKeypad, screens::kBrowser })) << "no pop to the root";
        auto& browser = *dynamic_cast<BroPageController*>(registry().view_array[screens::kBrowser]);
        EXPECT_TRUE(browser.url().ends_with(page)) << browser.url();
        EXPECT_EQ(browser.titleC->titleStr(), "收费功能");
        // Neither a lookup nor the home screen's notice was sent, which also shows that the root
        // was never uncovered.
        EXPECT_TRUE(RequestLog::read().empty());
    }

    // With the browser already below the keypad it is popped back to.
    registry().popToRootView();
    settle();
    // The stack is now home and browser, and the keypad goes on top of them. Done must reuse that
    // browser, since a second one cannot join the stack.
    open(screens::kBrowser);
    openKeypad();
    type("52");
    press(kDone);
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBrowser }));

    // The theme monitor is an ordinary page, opened from the root.
    openKeypad();
    type("55");
    press(kDone);
    // The stack looks just as it did after "52", so it is the address and the title that show the
    // page has changed.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBrowser }));
    auto& browser = *dynamic_cast<BroPageController*>(registry().view_array[screens::kBrowser]);
    EXPECT_TRUE(browser.url().ends_with("/wap/news/ztjk/index.html")) << browser.url();
    EXPECT_EQ(browser.titleC->titleStr(), "主题监控");
}

// The first id and the first display type together choose the request: type "1" gives 2950 and
// type "2" gives 2951, each payload opening with the id. If either list is missing or empty, the
// request is 2951 with id 0, so an id of "5" without a type is ignored.
TEST_F(KeypadTest, StockPoolCodeReadsTheFirstPoolOrNone)
{
    struct PoolCase {
        const char* name;
        std::map<std::string, std::vector<std::string>> pools;
        int type;      // the pool screen's request
        Bytes payload;
    };
    const std::vector<PoolCase> cases {
        { "list display", { { "spoolId", { "7", "8" } }, { "dspType", { "1", "0" } } }, 2950, { 7, 0, 0, 0, 20, 0 } },
        { "panel display", { { "spoolId", { "9" } }, { "dspType", { "2" } } }, 2951, { 9, 0, 0, 0, 3, 0, 1, 8 } },
        { "no configuration", {}, 2951, { 0, 0, 0, 0, 3, 0, 1, 8 } },
        { "empty ids count as none", { { "spoolId", {} }, { "dspType", { "1" } } }, 2951, { 0, 0, 0, 0, 3, 0, 1, 8 } },
        { "empty types count as none", { { "spoolId", { "5" } }, { "dspType", {} } }, 2951, { 0, 0, 0, 0, 3, 0, 1, 8 } },
    };
    // Without this right "51" would open the paid page and no pool request would go out.
    grantRight(11);
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine().dicStockPoolList = c.pools;
        // Neither index is 0, so the checks below can tell that Done reset them.
        engine().stockPoolIndex = 2;
        engine().subStockPoolIndex = 3;
        openKeypad();
        type("51");
        press(kDone);
        std::vector<SentRequest> sent = RequestLog::read();
        // The home screen's notice, asked as the pop to the root shows it.
        EXPECT_EQ(std::erase_if(sent, [](const SentRequest& r) { return r.type == 2945; }), 1u);
        // Without pool ids and display types the pool screen asks for the configuration too.
        auto lacks = [&c](const char* key) { return !c.pools.count(key) || c.pools.at(key).empty(); };
        const bool noPool = lacks("spoolId") || lacks("dspType");
        // Must stop the test on a mismatch, because the entries are read by position next.
        ASSERT_EQ(sent.size(), noPool ? 3u : 2u);
        EXPECT_EQ(sent[0].type, c.type);
        EXPECT_EQ(sent[0].payload, c.payload);
        EXPECT_EQ(sent[1].type, 2954);
        if (noPool) {
            EXPECT_EQ(sent[2].type, 2949);
        }
        EXPECT_EQ(engine().stockPoolIndex, 0);
        EXPECT_EQ(engine().subStockPoolIndex, 0);
        EXPECT_EQ(topId(), screens::kStockPool);
    }
}

namespace {

// Letters are typed on the letter set, digits on the digit set, as a user switches between them.
struct AccessCase {
    const char* name;
    std::string typed;
    std::string shown;                 // after the last key
    std::vector<std::string> lookups;  // while typing
    // False means that Done looks up the shown text instead.
    bool opensInformation;             // after Done
};

// The near misses differ in length or in one character. "QZV2745" passes through a full access
// code at its sixth character, which sends nothing, and the seventh then empties the text.
// "QZW274" is an ordinary code and goes out as soon as it is complete.
const std::vector<AccessCase> kAccessCases {
    { "the first access code", "QZV274", "QZV274", {}, true },
    { "the second access code", "WKR385", "WKR385", {}, true },
    { "five characters", "QZV27", "QZV27", {}, false },
    { "seven characters", "QZV2745", "", {}, false },
    { "one letter different", "QZW274", "QZW274", { "QZW274" }, false },
    { "one digit different", "WKR384", "WKR384", { "WKR384" }, false },
};

} // namespace

// An access code is held back while it is typed and opens its page on Done alone.
TEST_F(KeypadTest, AccessCodesOpenTheInformationPageAndNearMissesAreCodes)
{
    // The expected codes are the defaults, so QEL_KEYPAD_ACCESS_CODES must not be set when the
    // keypad's controller is made.
    ASSERT_EQ(keypad().accessCodes, (std::vector<std::string> { "QZV274", "WKR385" })) << "known without a setting";
    for (const AccessCase& c : kAccessCases) {
        SCOPED_TRACE(c.name);
        openKeypad();
        for (char ch : c.typed) {
            const bool letter = ch >= 'A' && ch <= 'Z';
            // Equal values mean that the wrong set is up: a letter while digits show, or a digit
            // while letters show. At "2" after "V" both are false, so kDigits is pressed first.
            // The set left by the previous case is handled in the same way.
            if (letter == keypad().showsDigits())
                press(letter ? kLetters : kDigits);
            type(std::string(1, ch));
        }
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(lookups(), c.lookups);
        EXPECT_TRUE(host.alerts().empty());
        // Drops the lookups made while typing, so those read below come from Done.
        StubNet::reset();
        // Each set has a Done key of its own, and the last character typed decides which set is
        // up.
        press(keypad().showsDigits() ? kDone : kLetterDone);
        if (c.opensInformation) {
            EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSoftwareInfo }));
            auto* page = dynamic_cast<SoftwareInfomation*>(host.topViewController());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->getNType(), 1);
            EXPECT_TRUE(lookups().empty()) << "an access code is never looked up";
        } else {
            EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kKeypad }));
            EXPECT_EQ(lookups(), (std::vector<std::string> { c.shown })) << "Done looks up what is shown";
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(KeypadTest, AccessCodesFollowTheirSetting)
{
    // Set empty: no access codes, a six-character text is an ordinary code.
    keypad().accessCodes = {};
    openKeypad();
    press(kLetters);
    type("QZV");
    press(kDigits);
    type("274");
    // The same text that is held back by default is now looked up at its sixth character.
    EXPECT_EQ(lookups(), (std::vector<std::string> { "QZV274" }));

    // Set on the existing controller: the list is consulted while typing, not fixed when the
    // controller is made.
    keypad().accessCodes = { "ABC123" };
    registry().popToRootView();
    settle();
    openKeypad();
    press(kLetters);
    type("ABC");
    press(kDigits);
    type("123");
    EXPECT_TRUE(lookups().empty()) << "an access code is not looked up";
    EXPECT_EQ(shown(), "ABC123");
    press(kDone);
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kSoftwareInfo }));
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 1u) << "only the home screen's notice on the way through the root";
    EXPECT_EQ(sent[0].type, 2945);
    // Gives this controller back the codes that a new one starts with.
    keypad().accessCodes = KeypadController().accessCodes;
}

TEST_F(KeypadTest, AccessCodesSettingIsACommaListReadUpperCased)
{
    testing_support::ScopedEnvironment env;
    // An unset variable gives the defaults, an empty one gives no codes at all. Empty items
    // between commas are dropped, and length is not checked: "ab1" is kept as AB1.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        { nullptr, { "QZV274", "WKR385" } },
        { "", {} },
        { ",", {} },
        { "abc123", { "ABC123" } },
        { ",ab1,,Cd2,", { "AB1", "CD2" } },
    };
    for (const auto& [setting, codes] : cases) {
        SCOPED_TRACE(setting ? setting : "(unset)");
        env.set("QEL_KEYPAD_ACCESS_CODES", setting);
        // The setting is read as a controller is made, so each value needs a new one.
        EXPECT_EQ(KeypadController().accessCodes, codes);
    }
}

// The "no such code" event reaches the keypad from the engine's observer, whichever screen is on
// top, and may alert only if that is the keypad.
TEST_F(KeypadTest, NotFoundAlertsOnlyWhileTheKeypadIsShown)
{
    openKeypad();
    // Five characters send no lookup of their own, so the event fired next stands alone.
    type("99999");
    engine().observer.fireNoData();
    settle();
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "注意");
    EXPECT_EQ(host.alerts()[0].message, "无此代码!");
    EXPECT_EQ(host.alerts()[0].buttons, std::vector<std::string> { "确定" });
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(keypad().s_text, "");
    // Closes the alert, so that the final check finds only alerts raised after this point.
    ASSERT_TRUE(host.pressAlertButton(0));

    // Covered by another screen, or gone: nothing.
    open(screens::kBrowser);
    engine().observer.fireNoData();
    registry().popToRootView();
    settle();
    engine().observer.fireNoData();
    settle();
    EXPECT_TRUE(host.alerts().empty());
}

// Opened with parameter 1, the keypad sends the same lookups but leaves isneedautoswitch down, so
// the answer does not switch screens.
TEST_F(KeypadTest, SecurityModeLooksUpButOpensNothing)
{
    open(kKeypad, 1);
    StubNet::reset();
    registry().isneedautoswitch = false;
    type("600000");
    EXPECT_EQ(lookups(), (std::vector<std::string> { "600000" }));
    EXPECT_FALSE(registry().isneedautoswitch) << "the registry opens nothing for this lookup";

    registry().popToRootView();
    settle();
    open(kKeypad, 1);
    StubNet::reset();
    // Both page numbers start off 0, so it shows which one Done resets: here the futures one,
    // while nMinViewPageNumber, reset in the ordinary mode, keeps its 2.
    engine().nFuturesMinViewPageNumber = 3;
    engine().nMinViewPageNumber = 2;
    type("12");
    press(kDone);
    EXPECT_EQ(lookups(), (std::vector<std::string> { "12" }));
    EXPECT_EQ(engine().nFuturesMinViewPageNumber, 0);
    EXPECT_EQ(engine().nMinViewPageNumber, 2);
    EXPECT_FALSE(registry().isneedautoswitch);

    // The index keys set the flag in both modes.
    press(kShanghai);
    // The flag was still down after Done, so it is this key that raised it.
    EXPECT_TRUE(registry().isneedautoswitch);
}
