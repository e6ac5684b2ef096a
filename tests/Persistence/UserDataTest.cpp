/*
 * Checks how DataEngine loads, defaults, converts and saves the user's files: a test puts files in
 * a temporary folder, calls the engine, then compares its fields and the files read back. The
 * fixture builds the engine against one folder and then points the documents path at another, so
 * the later load meets just what the test wrote there. startUp runs the load and the two Init
 * calls in order; saveUserData and the setters go the other way. Timers and save retries follow a
 * manual clock that tests move with runFor. The second fixture adds a log sink whose lines are
 * shared between threads under a mutex.
 */
#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Encryption/Des/Des.h"
#include "Foundation/DeviceId.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "Market/DataProvider/SavedPassword.h"
#include "UI/Application.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

namespace {

using fnd::plist::Value;

Value texts(std::initializer_list<const char*> items)
{
    Value array = Value::makeArray();
    for (const char* item : items)
        array.append(Value(item));
    return array;
}

// Flattens a stored array into a vector, so that a comparison covers length, order and content at
// once and a failure prints both lists.
std::vector<std::string> strings(const Value& array)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < array.size(); ++i)
        out.push_back(array.at(i).toString());
    return out;
}

// Gives the permission bits alone, or 0 when the file cannot be examined. A comparison with 0600
// therefore fails for a missing file too, and needs no separate check that the file exists.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// Tells whether a file was replaced: a save renames a new file into place, which gives the name
// another inode even when the bytes are equal. The zeroed struct makes a missing file read as 0.
ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

// The older stored form of "Pwd": each ciphertext byte up to the first zero as the Latin-1
// character of that value, in UTF-8.
std::string latin1(const uint8_t* bytes, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length && bytes[i] != 0; ++i) {
        uint8_t b = bytes[i];
        if (b < 0x80) {
            text.push_back(static_cast<char>(b));
        } else {
            // A byte of 0x80 or more becomes two UTF-8 bytes: 0xE9 has top bits 3 and low bits
            // 0x29, which gives 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

// The buffer starts zeroed, which pads the last block. Despite its name, blocks is a length in
// bytes, a multiple of 8, and not a number of blocks.
struct Cipher {
    uint8_t bytes[64] {};
    size_t blocks { 0 };
};

// Encrypts in place with the default key. The copy has no bound of its own, so a password must fit
// the 64-byte buffer. The length is rounded up to whole 8-byte blocks: 3 characters give 8, 8 give
// 8, and 9 give (9 + 7) / 8 * 8 = 16.
Cipher encrypt(const std::string& password)
{
    Cipher c;
    std::memcpy(c.bytes, password.data(), password.size());
    des(c.bytes, sizeof c.bytes, defaultDesKey(), static_cast<int>(password.size()));
    c.blocks = (password.size() + 7) / 8 * 8;
    return c;
}

// Keeps the timer pointer passed with each update, for comparing identity and counting. It does
// not own the timers, so a stored pointer should be compared and not followed once its timer may
// be gone.
class UpdateRecorder : public DataEngineOberverInterface {
public:
    void responseUpdate(void* timer) override { ticks.push_back(timer); }
    std::vector<void*> ticks;
};

// Holds everything one test needs: two folders, the manual clock, the trade data and the engine
// that points at that data. The engine is declared last and released first, since it keeps a plain
// pointer to trade.
class UserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::log::setSystemEnabled(false);
        base::RunLoop::main().setClock(clock);
        // Construction loads and creates the settings files: it gets a folder of its own, so
        // that each test starts from the folder it writes.
        fnd::Paths::setDocumentsFolder(constructionDir.path());
        engine = std::make_unique<DataEngine>();
        fnd::Paths::setDocumentsFolder(dir.path());
        // The engine fills and saves this object through the pointer, so a test can look at loaded
        // accounts and trade values directly in trade.
        engine->tradeUserData = &trade;
        // Stands for the running version. A stored verNo equal to it counts as the same version,
        // and another one makes loadUserData put Timer4 back to its default.
        engine->strCurVerNo = "2.1.0";
        // Starts from the opposite of what a first start sets, so that a test that later finds
        // true knows the load did it. The idle timer flag on the next line is cleared for the same
        // reason.
        engine->bAnnouncement = false;
        ui::Application::Instance().setIdleTimerDisabled(false);
    }
    // The run loop, its clock and the documents folder belong to the process and outlast the test,
    // so they are put back here. The engine goes first, while the loop, the clock and trade that
    // it works with are still in place.
    void TearDown() override
    {
        engine.reset();
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        fnd::Paths::setDocumentsFolder("");
    }

    std::string file(const std::string& name) const { return dir.file(name); }
    // The stock lists, accounts and trade files carry the engine's QSSX prefix; user.plist,
    // FieldSettings.plist, ad.ad and mobileaccount.key do not, and go through file() instead. The
    // engine must exist when this is called.
    std::string prefixed(const std::string& name) const { return dir.file(engine->QSSX + name); }
    // Loading comes before the two Init calls, so the load meets the folder as the test left it,
    // before default settings files are written. A test of the column masks alone can call
    // InitFieldSettings by itself.
    void startUp()
    {
        engine->loadUserData();
        engine->InitUserInfo();
        engine->InitFieldSettings();
    }
    Value userInfo() const { return fnd::plist::readFile(file("user.plist")); }
    // The assertion ends this helper and not the calling test: after a failed write the failure is
    // recorded and the test goes on to its next line.
    void writeUserInfo(const Value& info) { ASSERT_TRUE(fnd::plist::writeFile(file("user.plist"), info)); }

    testing_support::TempDir constructionDir;
    testing_support::TempDir dir;
    base::ManualClock clock;
    TradeUserData trade;
    std::unique_ptr<DataEngine> engine;
};

// Takes an empty folder through the whole start and checks three things: the values the engine
// holds, the settings file with its defaults, and the column file with its three lists.
TEST_F(UserData, FirstStartInEmptyFolderWritesEveryDefault)
{
    startUp();

    std::vector<std::string> codes { "SH000001", "SZ399001" };
    EXPECT_EQ(engine->selfselstocklist, codes);
    EXPECT_EQ(engine->historystocklist, codes);
    EXPECT_TRUE(engine->bAnnouncement);
    // 509 is 511 - 2: of the nine lowest bits, the one worth 2 is clear and the others are set. It
    // is the mask of a list with no mapped column hidden, and the base from which the mask tests
    // subtract.
    EXPECT_EQ(engine->nRankField, 509);
    EXPECT_EQ(engine->nSelfSelField, 509);
    EXPECT_EQ(engine->nHistoryField, 509);
    EXPECT_FLOAT_EQ(engine->t4, 30.5f);
    EXPECT_EQ(engine->nF10InfoIndex, 1);
    EXPECT_EQ(trade.bRiskTip, "NO");
    EXPECT_FALSE(trade.MineQSArray.has_value());
    EXPECT_TRUE(ui::Application::Instance().isIdleTimerDisabled());

    Value info = userInfo();
    ASSERT_TRUE(info.dict());
    // The checks below name 17 keys; the size also catches a default added or dropped among the
    // remaining eight. A new default key has to raise this count.
    EXPECT_EQ(info.size(), 25u);
    EXPECT_EQ(info.get("Phone"), Value(""));
    EXPECT_EQ(info.get("Pwd"), Value(""));
    EXPECT_EQ(info.get("DeviceID"), Value(""));
    EXPECT_EQ(info.get("userid"), Value(0));
    EXPECT_EQ(info.get("Timer1"), Value(15));
    EXPECT_EQ(info.get("Timer2"), Value(6));
    EXPECT_EQ(info.get("Timer3"), Value(15));
    EXPECT_EQ(info.get("Timer4"), Value(30.5));
    EXPECT_EQ(info.get("SuperSPool1"), Value(1));
    EXPECT_EQ(info.get("MsgSuperSPool"), Value(0));
    EXPECT_EQ(info.get("SaveUserName"), Value(true));
    EXPECT_EQ(info.get("AutoLogin"), Value(true));
    EXPECT_EQ(info.get("ChargeTag"), Value(false));
    EXPECT_EQ(info.get("F10Settings"), Value(0));
    EXPECT_EQ(info.get("F10SettingAlert"), Value(true));
    EXPECT_EQ(info.get("verNo"), Value("2.1.0"));
    EXPECT_EQ(info.get("DisAutoLockScreen"), Value(true));

    Value columns = fnd::plist::readFile(file("FieldSettings.plist"));
    std::vector<std::string> names { "最新", "涨幅", "涨跌", "昨收", "成交量", "成交额", "最高", "最低",
                                     "振幅", "涨速", "换手", "量比", "委比", "市盈", "市净" };
    // Runs parallel to names, so the positions must stay matched: 最新 has 4, 量比 has 20, and the
    // four columns 涨跌, 昨收, 最高 and 最低 have -1. All three lists are expected to hold the same names,
    // flags and numbers.
    std::vector<int64_t> sorts { 4, 1, -1, -1, 2, 3, -1, -1, 22, 25, 21, 20, 26, 23, 24 };
    for (const char* list : { "rank", "sel", "history" }) {
        SCOPED_TRACE(list);
        std::string prefix(list);
        EXPECT_EQ(strings(columns.get(prefix + "Name")), names);
        const Value& shown = columns.get(prefix + "DspType");
        const Value& sort = columns.get(prefix + "Sort");
        ASSERT_EQ(shown.size(), 15u);
        ASSERT_EQ(sort.size(), 15u);
        for (size_t i = 0; i < 15; ++i) {
            EXPECT_EQ(shown.at(i), Value(1));
            EXPECT_EQ(sort.at(i).toInt(), sorts[i]);
        }
    }
    EXPECT_EQ(modeOf(file("user.plist")), 0600u);
    EXPECT_EQ(modeOf(file("FieldSettings.plist")), 0600u);
}

// A settings file that can be read is taken as it is, even when it lacks most keys: the start
// neither fills in defaults nor rewrites it.
TEST_F(UserData, ExistingSettingsFilesAreLeftAlone)
{
    Value info = Value::makeDictionary();
    info.set("HomePageID", Value(3));
    // Must equal the version set in SetUp. With another one the load would reset Timer4 and store
    // the new version, and the comparison of the whole file below would fail.
    info.set("verNo", Value("2.1.0"));
    writeUserInfo(info);
    Value columns = Value::makeDictionary();
    columns.set("rankName", texts({ "量比" }));
    // The single flag belongs to 量比. Its zero takes 8 from the mask, and the lack of both 市盈 and
    // 市净 takes 256, which leaves 245 for the rank list.
    columns.set("rankDspType", Value(Value::Array { Value(0) }));
    ASSERT_TRUE(fnd::plist::writeFile(file("FieldSettings.plist"), columns));

    startUp();

    EXPECT_EQ(userInfo(), info);
    EXPECT_EQ(fnd::plist::readFile(file("FieldSettings.plist")), columns);
    EXPECT_EQ(engine->nHomePageIndex, 3);
    // Neither 市盈 nor 市净 shown, 量比 hidden; the lists without titles keep the default.
    EXPECT_EQ(engine->nRankField, 509 - 8 - 256);
    EXPECT_EQ(engine->nSelfSelField, 509);
    EXPECT_EQ(engine->nHistoryField, 509);
}

// Titles to hide and the mask that must result. 量比 is worth 8 and 委比 64, so hiding both gives 509
// - 72 = 437; 换手 and 涨速 are worth 48 together, which gives 461.
struct MaskCase {
    std::vector<std::string> hidden;
    int16_t mask;
};

// Pins the rule that turns hidden columns into cleared bits. 市盈 and 市净 share the bit worth 256: it
// stays while either is shown and goes when both are hidden, 509 - 256 = 253. Titles such as 最新,
// 涨幅 and 成交额 have no bit here, so hiding them changes nothing.
TEST_F(UserData, MaskFollowsTheHiddenColumns)
{
    const MaskCase cases[] = {
        { {}, 509 },
        { { "量比", "委比" }, 437 },
        { { "市盈" }, 509 },
        { { "市净" }, 509 },
        { { "市盈", "市净" }, 253 },
        { { "换手", "涨速" }, 461 },
        { { "最新", "涨幅", "成交额" }, 509 },
        { { "量比", "换手", "涨速", "委比", "市盈", "市净" }, 509 - 8 - 16 - 32 - 64 - 256 },
    };
    // The fifteen default titles and 现手, which the default column file does not list. No case in
    // the table hides 现手, so its bit stays set throughout the loop.
    const char* titles[] = { "最新", "涨幅", "涨跌", "昨收", "成交量", "成交额", "最高", "最低",
                             "振幅", "涨速", "换手", "量比", "委比", "市盈", "市净", "现手" };
    for (const MaskCase& c : cases) {
        Value names = Value::makeArray();
        Value shown = Value::makeArray();
        for (const char* title : titles) {
            names.append(Value(title));
            bool hidden = std::find(c.hidden.begin(), c.hidden.end(), title) != c.hidden.end();
            shown.append(Value(hidden ? 0 : 1));
        }
        EXPECT_EQ(DataEngine::getFieldPropertyVal(names, shown), c.mask) << ::testing::PrintToString(c.hidden);
    }
    // 现手 hidden clears bit 2; flags may be stored as booleans.
    Value names = texts({ "现手", "市盈" });
    // 509 - 4 = 505: 现手 loses its bit, and 市盈 alone keeps the shared 256. Titles missing from the
    // array, such as 量比, keep their bits, so a missing title is not the same as a hidden one.
    Value shown(Value::Array { Value(false), Value(true) });
    EXPECT_EQ(DataEngine::getFieldPropertyVal(names, shown), 505);
}

// Gives the three lists the same titles but different flags, so that a mix-up between the rank,
// sel and history keys would show in the masks. InitFieldSettings is called alone, which shows
// that it reads the file and sets the masks itself.
TEST_F(UserData, MasksComeFromTheColumnFile)
{
    Value columns = Value::makeDictionary();
    Value names = texts({ "最新", "量比", "委比", "市盈", "市净" });
    columns.set("rankName", names);
    // Hides 量比 and 委比, for 437. The sel list below hides 市净 but shows 市盈 and stays at 509, while
    // the history list hides both and drops to 253.
    columns.set("rankDspType", Value(Value::Array { Value(1), Value(0), Value(0), Value(1), Value(1) }));
    columns.set("selName", names);
    columns.set("selDspType", Value(Value::Array { Value(1), Value(1), Value(1), Value(1), Value(0) }));
    columns.set("historyName", names);
    columns.set("historyDspType", Value(Value::Array { Value(1), Value(1), Value(1), Value(0), Value(0) }));
    ASSERT_TRUE(fnd::plist::writeFile(file("FieldSettings.plist"), columns));

    engine->InitFieldSettings();

    EXPECT_EQ(engine->nRankField, 437);
    EXPECT_EQ(engine->nSelfSelField, 509);
    EXPECT_EQ(engine->nHistoryField, 253);
}

TEST_F(UserData, ListsLoadInOrderAndHistoryKeepsFifty)
{
    Value history = Value::makeArray();
    // Ten more than the history holds. The cut falls at the end of the file: SZ300000 to SZ300049
    // stay and SZ300050 to SZ300059 are dropped.
    for (int i = 0; i < 60; ++i)
        history.append(Value("SZ" + std::to_string(300000 + i)));
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("Histroyfile.stk"), history));
    // A number among the codes is no code.
    Value watch = texts({ "SZ000002", "SH600000" });
    watch.append(Value(42));
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("selfselfile.stk"), watch));

    engine->loadUserData();

    ASSERT_EQ(engine->historystocklist.size(), 50u);
    EXPECT_EQ(engine->historystocklist.front(), "SZ300000");
    EXPECT_EQ(engine->historystocklist.back(), "SZ300049");
    EXPECT_EQ(engine->selfselstocklist, (std::vector<std::string> { "SZ000002", "SH600000" }));
}

// A valid but empty array and a file that is no property list lead to the same result: a list
// without a usable code falls back to the two defaults, so neither list is empty after a load.
TEST_F(UserData, EmptyOrWronglyTypedListsGiveTheTwoDefaultCodes)
{
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("selfselfile.stk"), Value::makeArray()));
    ASSERT_TRUE(fnd::writeData(prefixed("Histroyfile.stk"), "not a property list"));

    engine->loadUserData();

    std::vector<std::string> codes { "SH000001", "SZ399001" };
    EXPECT_EQ(engine->selfselstocklist, codes);
    EXPECT_EQ(engine->historystocklist, codes);
}

// Accounts are stored flat, three texts each in the order mobile, password, qsname. Seven texts
// make 7 / 3 = 2 whole accounts, and the lone seventh is dropped and not turned into a half-filled
// one. An empty password inside a whole group is valid.
TEST_F(UserData, SevenTextsGiveTwoAccounts)
{
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("mobileaccount.qel"),
                                      texts({ "13800000001", "111111", "云岫证券", "13800000002", "", "其他证券",
                                              "13800000003" })));

    engine->loadUserData();

    ASSERT_EQ(trade.MobileAccountArray.size(), 2u);
    EXPECT_EQ(trade.MobileAccountArray[0].mobile, "13800000001");
    EXPECT_EQ(trade.MobileAccountArray[0].password, "111111");
    EXPECT_EQ(trade.MobileAccountArray[0].qsname, "云岫证券");
    EXPECT_EQ(trade.MobileAccountArray[1].mobile, "13800000002");
    EXPECT_EQ(trade.MobileAccountArray[1].password, "");
    EXPECT_EQ(trade.MobileAccountArray[1].qsname, "其他证券");
}

// A password stored in the clear is converted by the load itself, with no save call: memory gets
// the readable text, while the file is rewritten sealed and the key file is made on the way.
TEST_F(UserData, ClearCommunicationPasswordIsSealedOnFirstRead)
{
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("mobileaccount.qel"),
                                      texts({ "13800000001", "Secret-778899", "云岫证券" })));

    engine->loadUserData();

    EXPECT_EQ(trade.MobileAccountArray.at(0).password, "Secret-778899");
    // Searches the raw bytes of the file, which would show the clear text anywhere in it and not
    // just in the password's place.
    std::string raw = fnd::readData(prefixed("mobileaccount.qel")).value_or("");
    EXPECT_EQ(raw.find("Secret-778899"), std::string::npos);
    Value saved = fnd::plist::readFile(prefixed("mobileaccount.qel"));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.at(0), Value("13800000001"));
    EXPECT_TRUE(AccountCipher::isSealed(saved.at(1).toString()));
    EXPECT_EQ(saved.at(2), Value("云岫证券"));
    EXPECT_EQ(modeOf(file("mobileaccount.key")), 0600u);
    EXPECT_EQ(modeOf(prefixed("mobileaccount.qel")), 0600u);

    // A second engine with its own trade data has nothing in memory from the first, so a correct
    // password here proves that the key and the accounts file on disk are enough to open it.
    TradeUserData again;
    DataEngine next;
    next.tradeUserData = &again;
    next.loadUserData();
    EXPECT_EQ(again.MobileAccountArray.at(0).password, "Secret-778899");
}

// The sealed texts sit at positions 1 and 4, the second of each group of three. Each is changed by
// one character, one at its end and one near its start, and both must read as empty while their
// accounts stay in the list.
TEST_F(UserData, SavedAccountsHoldNoClearPasswordAndATamperedOneReadsEmpty)
{
    trade.MobileAccountArray.resize(2);
    trade.MobileAccountArray[0].setMobile("13800000001");
    trade.MobileAccountArray[0].setPassword("pass-one-2024");
    trade.MobileAccountArray[0].setQsname("云岫证券");
    trade.MobileAccountArray[1].setMobile("13800000002");
    trade.MobileAccountArray[1].setPassword("pass-one-2024");

    engine->saveUserData();

    std::string raw = fnd::readData(prefixed("mobileaccount.qel")).value_or("");
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("pass-one"), std::string::npos);
    Value saved = fnd::plist::readFile(prefixed("mobileaccount.qel"));
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved.at(5), Value(""));
    // The same password sealed twice does not look the same.
    EXPECT_NE(saved.at(1), saved.at(4));

    Value::Array items = *saved.array();
    std::string tampered = items[1].toString();
    // Picks '1' when the last character is '0' and '0' otherwise, so that the text differs from
    // the sealed one whatever it ended with. The change of character 10 below works the same way
    // with 'a' and 'b'.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    items[1] = Value(tampered);
    std::string flipped = items[4].toString();
    flipped[10] = flipped[10] == 'a' ? 'b' : 'a';
    items[4] = Value(flipped);
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("mobileaccount.qel"), Value(items)));
    // A third entry sealed under the right key survives beside the damaged ones.
    items.emplace_back("13800000003");
    // Dereferences the loaded key directly, which relies on the key file made by the save above.
    // Since this entry opens, the two empty passwords come from their changed texts and not from a
    // lost key.
    items.emplace_back(AccountCipher::seal("good-one", *AccountCipher::loadKey(file("mobileaccount.key"), false)));
    items.emplace_back("");
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("mobileaccount.qel"), Value(items)));

    engine->loadUserData();

    ASSERT_EQ(trade.MobileAccountArray.size(), 3u);
    EXPECT_EQ(trade.MobileAccountArray[0].mobile, "13800000001");
    EXPECT_EQ(trade.MobileAccountArray[0].password, "");
    EXPECT_EQ(trade.MobileAccountArray[1].password, "");
    EXPECT_EQ(trade.MobileAccountArray[2].password, "good-one");
}

// Losing the key costs the password and not the account: the entry still loads, with an empty
// password in place of the sealed text.
TEST_F(UserData, SealedPasswordsWithoutTheirKeyReadEmpty)
{
    trade.MobileAccountArray.resize(1);
    trade.MobileAccountArray[0].setMobile("13800000001");
    trade.MobileAccountArray[0].setPassword("kept-secret");
    engine->saveUserData();
    ASSERT_EQ(std::remove(file("mobileaccount.key").c_str()), 0);

    engine->loadUserData();

    ASSERT_EQ(trade.MobileAccountArray.size(), 1u);
    EXPECT_EQ(trade.MobileAccountArray[0].password, "");
}

TEST_F(UserData, NameAndPasswordLoadOnlyWithAutoLoginAndSaveUserName)
{
    struct Case {
        bool autoLogin, saveName, loaded;
    };
    // The case that loads comes first. The engine is reused, so the two later cases also prove
    // that a name and password left by an earlier load are cleared. The phone number depends on
    // neither switch and must load in all three.
    for (Case c : { Case { true, true, true }, Case { true, false, false }, Case { false, true, false } }) {
        Value info = Value::makeDictionary();
        info.set("Name", Value("zhang"));
        info.set("Pwd", Value(SavedPassword::encode("secret88", defaultDesKey())));
        info.set("AutoLogin", Value(c.autoLogin));
        info.set("SaveUserName", Value(c.saveName));
        info.set("Phone", Value("13912345678"));
        writeUserInfo(info);
        // Fills the start of the name buffer with eight non-zero characters, so that an empty name
        // after the load can come only from the load writing to it.
        std::memset(engine->reg_username, 'x', 8);

        engine->loadUserData();

        EXPECT_STREQ(engine->reg_username, c.loaded ? "zhang" : "");
        EXPECT_STREQ(engine->reg_userpws, c.loaded ? "secret88" : "");
        EXPECT_STREQ(engine->reg_mobilephone, "13912345678");
    }
}

TEST_F(UserData, PasswordInTheOlderFormStillLoadsAndIsWrittenTheSameWay)
{
    // A password whose ciphertext has neither a zero nor a control byte.
    std::string password;
    Cipher c;
    // Tries pw0, pw1 and so on until a ciphertext fits. The candidates are short enough for one
    // 8-byte block, and the chance that eight evenly spread bytes are all 0x20 or more is about
    // one in three, so few tries are needed. The older form cannot carry a zero, and XML text has
    // no room for most control bytes.
    for (int i = 0; password.empty(); ++i) {
        std::string candidate = "pw" + std::to_string(i);
        c = encrypt(candidate);
        if (std::all_of(c.bytes, c.bytes + c.blocks, [](uint8_t b) { return b >= 0x20; }))
            password = candidate;
    }
    std::string legacy = latin1(c.bytes, sizeof c.bytes);
    // Checks the writing side: for such a password the present encoder must give exactly the older
    // text. The load further down checks the reading side.
    EXPECT_EQ(SavedPassword::encode(password, defaultDesKey()), legacy);

    Value info = Value::makeDictionary();
    info.set("Pwd", Value(legacy));
    writeUserInfo(info);
    engine->loadUserData();
    EXPECT_STREQ(engine->reg_userpws, password.c_str());
}

// On a full disk no key can be made to seal the older value: it stays as it was, never a blank
// in its place, and the retry seals it once space is freed, with the key made then.
TEST_F(UserData, AnOlderPasswordThatCannotBeSealedYetIsKeptAsItWas)
{
    const std::string legacy = SavedPassword::encode("secret88", defaultDesKey());
    Value info = Value::makeDictionary();
    info.set("Pwd", Value(legacy));
    writeUserInfo(info);
    {
        // Writes fail until the end of this block. The load inside it can neither make a key nor
        // rewrite the settings, and the file must still hold the older text.
        fnd::WritesFailForTests full(ENOSPC);
        engine->loadUserData();
        EXPECT_EQ(fnd::plist::readFile(file("user.plist")).getString("Pwd"), legacy);
    }
    // The failed conversion does not affect the running engine: the password was decoded from the
    // older text and is usable at once.
    EXPECT_STREQ(engine->reg_userpws, "secret88");
    // Space freed: the settings' retry goes through, the password sealed.
    base::RunLoop::main().runFor(2);
    // The first retry is due 1 s after the failure, so the 2 s just run are enough for it to go
    // through.
    EXPECT_FALSE(engine->hasUnsavedUserData());
    EXPECT_TRUE(AccountCipher::isSealed(fnd::plist::readFile(file("user.plist")).getString("Pwd")));

    // Constructing an engine already loads the settings from the current documents folder, so no
    // loadUserData call is needed. It has to open the sealed value from the files alone.
    DataEngine next;
    EXPECT_STREQ(next.reg_userpws, "secret88");
    EXPECT_TRUE(AccountCipher::isSealed(fnd::plist::readFile(file("user.plist")).getString("Pwd")));
}

TEST_F(UserData, PasswordWhoseCiphertextHoldsAZeroByteRoundTrips)
{
    std::string password;
    Cipher c;
    for (int i = 0; password.empty(); ++i) {
        std::string candidate = "secret" + std::to_string(i);
        c = encrypt(candidate);
        // Searches the ciphertext length and not the whole buffer, so that a zero beyond the
        // ciphertext does not count. One 8-byte block holds a zero about 3 times in 100, so the
        // loop usually needs some dozens of candidates.
        if (std::memchr(c.bytes, 0, c.blocks))
            password = candidate;
    }
    // The older form stops at the zero and loses the password.
    EXPECT_NE(SavedPassword::decode(latin1(c.bytes, c.blocks), defaultDesKey()), password);

    Value info = Value::makeDictionary();
    // Uses the present encoder, whose text has to carry the zero byte that the older form loses.
    info.set("Pwd", Value(SavedPassword::encode(password, defaultDesKey())));
    writeUserInfo(info);
    engine->loadUserData();
    EXPECT_STREQ(engine->reg_userpws, password.c_str());
}

TEST_F(UserData, EveryByteSurvivesTheTextMappingThroughAFile)
{
    // Covers all 256 byte values in four runs of 64: 0 to 63, 64 to 127, 128 to 191 and 192 to
    // 255. Going through a written file matters, because control bytes that survive in memory may
    // not survive as property list text.
    for (int start = 0; start < 256; start += 64) {
        std::string bytes;
        for (int b = start; b < start + 64; ++b)
            bytes.push_back(static_cast<char>(b));
        Value holder = Value::makeDictionary();
        holder.set("Pwd", Value(SavedPassword::bytesToText(bytes)));
        ASSERT_TRUE(fnd::plist::writeFile(file("bytes.plist"), holder));
        std::string back;
        ASSERT_TRUE(SavedPassword::textToBytes(fnd::plist::readFile(file("bytes.plist")).getString("Pwd"), back));
        EXPECT_EQ(back, bytes) << start;
    }
    std::string ignored;
    EXPECT_FALSE(SavedPassword::textToBytes("\xE4\xB8\xAD", ignored));  // not a mapped character
    EXPECT_EQ(SavedPassword::decode("\xE4\xB8\xAD", defaultDesKey()), "");
    // 65 characters are one more than the 64-byte password buffer used above; the decoder answers
    // with an empty password and not with a shortened one.
    EXPECT_EQ(SavedPassword::decode(std::string(65, 'a'), defaultDesKey()), "");
}

TEST_F(UserData, PasswordKeyIsASetting)
{
    // Has to be set before the load, which decodes with the engine's current key. The text below
    // is encoded with the same key and not the default one, so a load that ignored the setting
    // would not give the password back.
    engine->strPwdKey = "OtherKey";
    Value info = Value::makeDictionary();
    info.set("Pwd", Value(SavedPassword::encode("secret88", "OtherKey")));
    writeUserInfo(info);
    engine->loadUserData();
    EXPECT_STREQ(engine->reg_userpws, "secret88");
    EXPECT_EQ(DataEngine::defaultPwdKey(), "KRW_TSlumb");
}

// With an equal version the stored Timer4 wins over the default 30.5, and the file stays as it
// was: loadUserData alone adds no missing keys.
TEST_F(UserData, SameVersionLoadsTimer4)
{
    Value info = Value::makeDictionary();
    info.set("verNo", Value("2.1.0"));
    info.set("Timer4", Value(20));
    writeUserInfo(info);

    engine->loadUserData();

    EXPECT_FLOAT_EQ(engine->t4, 20.0f);
    EXPECT_EQ(userInfo(), info);
}

// A changed version resets Timer4 alone among the timers stored here: 20 becomes 30.5, while
// Timer1 keeps its 30 both in memory and on disk.
TEST_F(UserData, NewVersionResetsTimer4AndStoresTheVersion)
{
    Value info = Value::makeDictionary();
    info.set("verNo", Value("1.9.0"));
    info.set("Timer4", Value(20));
    info.set("Timer1", Value(30));
    writeUserInfo(info);

    engine->loadUserData();

    EXPECT_FLOAT_EQ(engine->t4, 30.5f);
    EXPECT_EQ(engine->t1, 30);
    Value saved = userInfo();
    EXPECT_EQ(saved.get("Timer4"), Value(30.5));
    EXPECT_EQ(saved.get("verNo"), Value("2.1.0"));
    EXPECT_EQ(saved.get("Timer1"), Value(30));
}

// Settings are read by meaning and not by stored type: 0 and 1 serve as flags, true as the number
// 1, and the texts "YES" and "20" as a flag and a number. A value that makes no sense as an
// interval falls back to the default.
TEST_F(UserData, SettingsReadNumbersAsFlagsAndTheReverse)
{
    Value info = Value::makeDictionary();
    info.set("AutoLogin", Value(0));
    info.set("ChargeTag", Value(1));
    info.set("EnableRealInfo", Value("YES"));
    info.set("DisAutoLockScreen", Value(false));
    info.set("HomePageID", Value(true));
    info.set("Timer1", Value("20"));
    info.set("Timer2", Value(0));        // no interval: keeps its default
    info.set("Timer3", Value(-5));
    // Too large for the 16-bit field, so it wraps: 70000 - 65536 = 4464. The check below makes the
    // same cast.
    info.set("UI_CRC", Value(70000));
    info.set("spNewerId", Value(7.0));
    info.set("DeviceID", Value("213abc"));
    writeUserInfo(info);

    engine->loadUserData();

    EXPECT_FALSE(engine->bAutoLogin);
    // SaveUserName is not in the file, and a missing flag reads as true here.
    EXPECT_TRUE(engine->bSaveUserName);
    EXPECT_EQ(engine->bUserStatus, 0);
    EXPECT_TRUE(engine->isEnableRealInfo);
    EXPECT_FALSE(engine->isDisAutoLockScreen);
    EXPECT_FALSE(ui::Application::Instance().isIdleTimerDisabled());
    EXPECT_EQ(engine->nHomePageIndex, 1);
    EXPECT_EQ(engine->t1, 20);
    EXPECT_EQ(engine->t2, 6);
    EXPECT_EQ(engine->t3, 15);
    EXPECT_EQ(engine->nCrcText, static_cast<int16_t>(70000));
    EXPECT_TRUE(engine->isEntureAlert);
    EXPECT_EQ(engine->spNewerStatusId, 7);
    // SetUp cleared this flag; it stays clear because a settings dictionary was found, so this is
    // no first start.
    EXPECT_FALSE(engine->bAnnouncement);
    EXPECT_EQ(engine->nF10InfoIndex, 1);  // absent
}

TEST_F(UserData, WronglyTypedSettingsFileIsAFirstStart)
{
    // A valid property list of the wrong type: it parses, but an array has no settings to offer,
    // so the start treats it like a missing file and writes the default dictionary in its place.
    ASSERT_TRUE(fnd::plist::writeFile(file("user.plist"), texts({ "not", "a", "dictionary" })));
    ASSERT_TRUE(fnd::writeData(file("ad.ad"), "\x01\x02garbage"));

    startUp();

    EXPECT_TRUE(engine->bAnnouncement);
    EXPECT_EQ(engine->imageid, -1);
    EXPECT_TRUE(userInfo().dict());
    EXPECT_EQ(userInfo().get("Timer2"), Value(6));
}

// The advert file is an array with the id first and the image bytes second. Bytes that do not
// decode are still kept as data, and the id stays valid; only the decoded image is null.
TEST_F(UserData, ImageAdvertGivesItsId)
{
    Value ad = Value::makeArray();
    ad.append(Value(12));
    ad.append(Value(Value::Bytes { 1, 2, 3 }));
    ASSERT_TRUE(fnd::plist::writeFile(file("ad.ad"), ad));

    engine->loadUserData();

    EXPECT_EQ(engine->imageid, 12);
    EXPECT_EQ(engine->login_image_data, (std::vector<uint8_t> { 1, 2, 3 }));
    EXPECT_TRUE(engine->login_image.isNull());  // not an image
}

// Saves each kind of list and trade value, checks the stored form of three of them, then loads
// everything into a second engine with its own trade data, so that nothing can come from memory.
TEST_F(UserData, SavedTradeFilesComeBack)
{
    engine->selfselstocklist = { "SH600000", "SZ000001", "SH000001" };
    engine->historystocklist = { "SZ000002" };
    trade.entrustName = "云岫证券";
    trade.MineQSArray = std::vector<std::string> { "云岫证券", "其他证券" };
    trade.bRiskTip = "YES";
    fnd::safeCopy(trade.PROTECTOR.minutes, "30", fnd::Charset::UTF8);
    fnd::safeCopy(trade.PROTECTOR.row, "2", fnd::Charset::UTF8);

    engine->saveUserData();

    EXPECT_EQ(strings(fnd::plist::readFile(prefixed("protectortime.qel"))), (std::vector<std::string> { "30", "2" }));
    EXPECT_EQ(strings(fnd::plist::readFile(prefixed("qsname.qel"))), std::vector<std::string> { "云岫证券" });
    EXPECT_EQ(strings(fnd::plist::readFile(prefixed("ristkTip.qel"))), std::vector<std::string> { "YES" });
    for (const char* name : { "selfselfile.stk", "Histroyfile.stk", "mobileaccount.qel", "qsname.qel", "mineqs.qel",
                              "protectortime.qel", "ristkTip.qel" })
        EXPECT_EQ(modeOf(prefixed(name)), 0600u) << name;

    TradeUserData again;
    DataEngine next;
    next.tradeUserData = &again;
    next.loadUserData();
    EXPECT_EQ(next.selfselstocklist, engine->selfselstocklist);
    EXPECT_EQ(next.historystocklist, engine->historystocklist);
    EXPECT_EQ(again.entrustName, trade.entrustName);
    EXPECT_EQ(again.MineQSArray, trade.MineQSArray);
    EXPECT_EQ(again.bRiskTip, "YES");
    EXPECT_STREQ(again.PROTECTOR.minutes, "30");
    EXPECT_STREQ(again.PROTECTOR.row, "2");
    EXPECT_TRUE(again.MobileAccountArray.empty());
}

// Most unset values are saved as empty arrays, but an unset MineQSArray writes no file at all.
// PROTECTOR is never unset: its own starting values, 15 and 9, are saved. No password means no key
// file either.
TEST_F(UserData, UnsetTradeValuesSaveAsEmptyArrays)
{
    engine->saveUserData();

    EXPECT_EQ(fnd::plist::readFile(prefixed("qsname.qel")), Value::makeArray());
    EXPECT_EQ(fnd::plist::readFile(prefixed("ristkTip.qel")), Value::makeArray());
    EXPECT_EQ(fnd::plist::readFile(prefixed("mobileaccount.qel")), Value::makeArray());
    EXPECT_EQ(strings(fnd::plist::readFile(prefixed("protectortime.qel"))), (std::vector<std::string> { "15", "9" }));
    EXPECT_FALSE(fnd::readData(prefixed("mineqs.qel")).has_value());
    EXPECT_FALSE(fnd::readData(file("mobileaccount.key")).has_value());  // nothing to seal

    engine->loadUserData();
    EXPECT_FALSE(trade.entrustName.has_value());
    EXPECT_EQ(trade.bRiskTip, "NO");
}

TEST_F(UserData, LongTimeOutTextsAreCut)
{
    // Both texts are 24 bytes long and 19 fit beside the terminator. The digits are cut to 19; the
    // second text has 3 bytes a character, so six whole ones fit and the nineteenth byte is left
    // unused.
    ASSERT_TRUE(fnd::plist::writeFile(prefixed("protectortime.qel"),
                                      texts({ "123456789012345678901234", "行行行行行行行行" })));
    engine->loadUserData();
    EXPECT_STREQ(trade.PROTECTOR.minutes, "1234567890123456789");
    EXPECT_STREQ(trade.PROTECTOR.row, "行行行行行行");  // 18 bytes: a character is never split
}

TEST_F(UserData, ChangedIntervalRestartsTheTimerAndIsSaved)
{
    startUp();
    // changeTimertime finds out which interval to change by comparing the timer it is given with
    // the engine's own, so a real timer has to sit in updatetimer2 first. Its callback goes
    // through updatehandleTimer, which passes the tick to the observers.
    engine->updatetimer2 = base::RunLoop::main().scheduleTimer(engine->t2, true, [this](base::Timer& t) {
        engine->updatehandleTimer(t);
    });
    UpdateRecorder recorder;
    engine->observer.attachObserver(&recorder);
    base::Timer* old = engine->updatetimer2.get();

    engine->changeTimertime(old, 10);

    EXPECT_FALSE(old->isValid());
    ASSERT_TRUE(engine->updatetimer2);
    EXPECT_DOUBLE_EQ(engine->updatetimer2->interval(), 10.0);
    EXPECT_EQ(engine->t2, 10);
    EXPECT_EQ(userInfo().get("Timer2"), Value(10));
    // Stops half a second before the new 10 s interval ends, then goes 1 s further to 10.5 s: no
    // tick before, exactly one after. The old interval of 6 s would have fired in the first
    // stretch.
    base::RunLoop::main().runFor(9.5);
    EXPECT_TRUE(recorder.ticks.empty());
    base::RunLoop::main().runFor(1.0);
    ASSERT_EQ(recorder.ticks.size(), 1u);
    EXPECT_EQ(recorder.ticks[0], engine->updatetimer2.get());

    // The interval already stored: the timer restarts, the file is not written.
    ino_t before = inodeOf(file("user.plist"));
    base::Timer* current = engine->updatetimer2.get();
    engine->changeTimertime(current, 10);
    EXPECT_NE(engine->updatetimer2.get(), current);
    // An equal inode means that no save replaced the file: changing to the value already stored
    // restarts the timer without touching the disk.
    EXPECT_EQ(inodeOf(file("user.plist")), before);

    // A timer that is none of the four changes nothing.
    auto other = base::RunLoop::main().scheduleTimer(5, true, [](base::Timer&) {});
    engine->changeTimertime(other.get(), 20);
    EXPECT_EQ(inodeOf(file("user.plist")), before);
    other->invalidate();
    // The recorder is local and ends with this test body, while the engine lives until TearDown,
    // so it has to be detached here or the engine would keep a dangling pointer.
    engine->observer.deatchObserver(&recorder);
}

TEST_F(UserData, StoredDeviceIdIsKept)
{
    Value info = Value::makeDictionary();
    // 20 characters with a letter at the end, unlike the 19 digits and characters of a newly made
    // id. A stored id is returned without a check of its length or form, and the file is left as
    // it is.
    info.set("DeviceID", Value("2131234567890123456A"));
    writeUserInfo(info);
    EXPECT_EQ(engine->setDeviceID(), "2131234567890123456A");
    EXPECT_EQ(userInfo(), info);
}

TEST_F(UserData, EmptyDeviceIdIsMadeAndSaved)
{
    startUp();
    std::string id = engine->setDeviceID();
    // 19 is the fixed "213", then 11 characters of the device's own id, then 5 digits; the tail
    // therefore starts at position 14.
    ASSERT_EQ(id.size(), 19u);
    EXPECT_EQ(id.substr(0, 3), "213");
    EXPECT_EQ(id.substr(3, 11), fnd::DeviceId::value().substr(0, 11));
    EXPECT_EQ(userInfo().getString("DeviceID"), id);
    // The second call must return the stored id. Were a new one made, the random tail would most
    // likely differ.
    EXPECT_EQ(engine->setDeviceID(), id);

    // The trailing digits come from one generator: five ids made in the same second do not
    // all repeat one digit.
    bool mixed = false;
    for (int i = 0; i < 5; ++i) {
        // Emptying the stored id is what makes the next call build a new one.
        ASSERT_TRUE(engine->setUserInfoValue("DeviceID", Value("")));
        std::string tail = engine->setDeviceID().substr(14);
        ASSERT_EQ(tail.size(), 5u);
        EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
        // A single tail of five even random digits repeats one digit about once in 10,000 times,
        // so one mixed tail among the five is enough, and a chance repeat does not fail the test.
        mixed = mixed || tail.find_first_not_of(tail[0]) != std::string::npos;
    }
    EXPECT_TRUE(mixed);
}


// Damaged and closed saved files at start: nothing crashes, nothing the user saved is written
// over unread, and the log says what happened.
// The save writer's lanes log too, each on its own thread.
std::mutex loggedMutex;

// Takes no lock itself: callers hold loggedMutex for as long as they use the returned reference.
std::vector<std::string>& loggedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The log sink is a plain function pointer and cannot carry a fixture, which is why the lines are
// kept in shared state and have to be cleared between tests.
void keepLoggedLine(const char* line)
{
    std::lock_guard lock(loggedMutex);
    loggedLines().emplace_back(line);
}

void clearLoggedLines()
{
    std::lock_guard lock(loggedMutex);
    loggedLines().clear();
}

// Adds log capture to the base fixture. The sink goes in after the base SetUp and comes out before
// the base TearDown, so lines from building and releasing the engine are not collected.
class DamagedUserData : public UserData {
protected:
    void SetUp() override
    {
        UserData::SetUp();
        clearLoggedLines();
        base::log::setSystemSink(&keepLoggedLine);
    }
    void TearDown() override
    {
        base::log::setSystemSink(nullptr);
        clearLoggedLines();
        UserData::TearDown();
    }

    bool logged(const std::string& part) const
    {
        // Searches under the lock, since a writer thread may append a line meanwhile and move the
        // vector's storage.
        std::lock_guard lock(loggedMutex);
        return std::any_of(loggedLines().begin(), loggedLines().end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // The copies set aside for a file name.
    std::vector<std::string> keptAside(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string n = entry.path().filename().string();
            if (n.starts_with(name + ".unreadable-"))
                found.push_back(entry.path().string());
        }
        return found;
    }
};

std::string codesXml(int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" "
                      "\"x\">\n<plist version=\"1.0\">\n<array>\n";
    for (int i = 0; i < count; ++i)
        xml += "\t<string>SH" + std::to_string(600000 + i) + "</string>\n";
    return xml + "</array>\n</plist>\n";
}

// Well-formed XML whose only fault is its depth. At 200,000 levels it is about 3 MB, deep enough
// to exhaust the stack of a reader that calls itself for each level.
std::string nestedArrays(int depth)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "\n</plist>\n";
}

// A fixed starting state gives the same bytes on each run, so a failure can be repeated. The
// unsigned arithmetic wraps by design, and the top byte is taken because the low bits of such a
// generator repeat after short periods.
std::string randomBytes(size_t size)
{
    std::string bytes;
    uint32_t state = 20261213;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(char(state >> 24));
    }
    return bytes;
}

// One damaged file: the exact bytes put in place, which the copy set aside must match, and the
// codes the engine must hold afterwards.
struct DamagedList {
    const char* name;
    std::string bytes;
    std::vector<std::string> codes;  // what the start keeps
};

TEST_F(DamagedUserData, DamagedWatchListIsKeptAsideAndWhatCanBeReadStays)
{
    const std::vector<std::string> defaults { "SH000001", "SZ399001" };
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back("SH" + std::to_string(600000 + i));
    const std::string forty = codesXml(40);
    // Cut in the middle of the 21st code.
    const std::string cut = forty.substr(0, forty.find("SH600020") + 4);
    // The cut text ends in "SH60", so the twenty whole codes before it are kept. The oversize list
    // is valid XML of 4000 lines of 27 bytes, about 108 KB, yet none of it is used. A file of no
    // bytes and a dictionary count as damaged too, and are set aside.
    const DamagedList cases[] = {
        { "nested 200,000 deep", nestedArrays(200000), defaults },
        { "random bytes", randomBytes(3000), defaults },
        { "binary list of garbage", "bplist00" + randomBytes(200), defaults },
        { "cut XML", cut, twenty },
        { "oversize", codesXml(4000), defaults },
        { "empty", "", defaults },
        { "a dictionary", Value(Value::Dictionary { { "SH600000", Value(1) } }).toXml(), defaults },
    };
    for (const DamagedList& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = prefixed("selfselfile.stk");
        ASSERT_TRUE(fnd::writeData(path, c.bytes));
        clearLoggedLines();

        startUp();

        EXPECT_EQ(engine->selfselstocklist, c.codes);
        const std::vector<std::string> aside = keptAside(engine->QSSX + "selfselfile.stk");
        ASSERT_EQ(aside.size(), 1u);
        // The copy has to be byte for byte what was there, so that nothing the user had is lost
        // even though the engine could not read it.
        EXPECT_EQ(fnd::readData(aside[0]), c.bytes);
        EXPECT_EQ(modeOf(aside[0]), 0600u);
        EXPECT_TRUE(logged("is damaged: kept as " + aside[0]));
        // The next save writes what was kept; the copy aside stays.
        engine->saveUserData();
        EXPECT_EQ(strings(fnd::plist::readFile(path)), c.codes);
        // The same folder serves the next case, which expects exactly one copy aside; without the
        // removal it would find two.
        ASSERT_TRUE(std::filesystem::remove(aside[0]));
    }
}

TEST_F(DamagedUserData, ClosedFilesAreLeftAsTheyAreAndNeverSavedOver)
{
    // Tests run as root, who reads any file: the closed file is stood in for by the files
    // layer's test seam, and by a folder in a file's place.
    const std::string watch = prefixed("selfselfile.stk");
    const std::string accounts = prefixed("mobileaccount.qel");
    ASSERT_TRUE(fnd::plist::writeFile(watch, texts({ "SZ000002", "SH600000" })));
    ASSERT_TRUE(fnd::plist::writeFile(file("user.plist"), Value(Value::Dictionary { { "HomePageID", Value(2) } })));
    // A folder where the accounts file belongs cannot be read as a file, and it must neither be
    // removed nor replaced by the save.
    std::filesystem::create_directory(accounts);
    const std::string watchBytes = *fnd::readData(watch);
    const std::string infoBytes = *fnd::readData(file("user.plist"));
    const ino_t watchInode = inodeOf(watch);
    {
        // Both refusals last to the end of this block, covering the load and the save. The files
        // are compared after it, when they can be read again.
        fnd::DeniedForTests closedWatch(watch);
        fnd::DeniedForTests closedInfo(file("user.plist"));
        startUp();
        // Makes the list in memory differ from the file, so that a save that did go through would
        // change the bytes compared below.
        engine->selfselstocklist.push_back("SH600519");
        engine->tradeUserData->MobileAccountArray.resize(1);
        engine->saveUserData();

        EXPECT_EQ(engine->selfselstocklist, (std::vector<std::string> { "SH000001", "SZ399001", "SH600519" }));
        EXPECT_TRUE(engine->bAnnouncement) << "settings at their defaults";
        EXPECT_EQ(engine->nHomePageIndex, 0);
        EXPECT_TRUE(logged("saved file " + watch + " cannot be read"));
        EXPECT_TRUE(logged("saved file " + file("user.plist") + " cannot be read"));
        EXPECT_TRUE(logged("saved file " + accounts + " cannot be read"));
    }
    EXPECT_EQ(fnd::readData(watch), watchBytes);
    EXPECT_EQ(inodeOf(watch), watchInode);
    EXPECT_EQ(fnd::readData(file("user.plist")), infoBytes);
    EXPECT_TRUE(std::filesystem::is_directory(accounts));
    // A closed file is not a damaged one: it is left in its own place, and no copy is set aside.
    EXPECT_TRUE(keptAside(engine->QSSX + "selfselfile.stk").empty());
    EXPECT_TRUE(keptAside("user.plist").empty());
}

// Damages three files in different ways: too deep, random, and cut off before the closing tags.
// Each must leave one copy aside, and the two settings files must hold a readable dictionary again
// after the same start.
TEST_F(DamagedUserData, DamagedSettingsAreKeptAsideBeforeTheDefaultsAreWritten)
{
    const std::string nested = nestedArrays(200000);
    ASSERT_TRUE(fnd::writeData(file("user.plist"), nested));
    ASSERT_TRUE(fnd::writeData(file("FieldSettings.plist"), randomBytes(500)));
    ASSERT_TRUE(fnd::writeData(prefixed("mobileaccount.qel"), "<plist><array><string>13800000000</string>"));

    startUp();

    EXPECT_TRUE(userInfo().dict()) << "the defaults are written";
    EXPECT_TRUE(fnd::plist::readFile(file("FieldSettings.plist")).dict());
    const std::vector<std::string> info = keptAside("user.plist");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(fnd::readData(info[0]), nested);
    EXPECT_EQ(keptAside("FieldSettings.plist").size(), 1u);
    EXPECT_EQ(keptAside(engine->QSSX + "mobileaccount.qel").size(), 1u);
    EXPECT_TRUE(logged("saved file " + file("user.plist") + " is damaged: kept as"));
}

// Only the program's own temporaries go: files the user named after a saved file stay, and so do
// names of the older NAME.XXXXXX form, which cannot be told from them.
TEST_F(DamagedUserData, TemporaryFilesOfCutSavesGoAtTheNextStart)
{
    // The pattern is ".qel-tmp-", the name of a saved file, a hyphen and six characters. The names
    // cover prefixed and unprefixed files.
    const std::vector<std::string> leftovers { ".qel-tmp-user.plist-x1Y2z3", ".qel-tmp-" + engine->QSSX + "selfselfile.stk-Ab3dE9",
                                               ".qel-tmp-" + engine->QSSX + "mobileaccount.qel-000000",
                                               ".qel-tmp-ad.ad-QQQQQQ" };
    for (const std::string& name : leftovers)
        ASSERT_TRUE(fnd::writeData(file(name), "a save cut short"));
    // Near misses of that pattern: saved names with something added, and one temporary-looking
    // name for letter.txt, which is not a saved file. The pattern alone is not enough for removal;
    // the name inside it has to be one the program saves.
    const std::vector<std::string> users { "user.plist.backup", engine->QSSX + "Histroyfile.stk.mynote",
                                           "user.plist.abc123", engine->QSSX + "selfselfile.stk.Ab3dE9",
                                           ".qel-tmp-letter.txt-Ab3dE9", "letter.txt.Ab3dE9" };
    for (const std::string& name : users)
        ASSERT_TRUE(fnd::writeData(file(name), "the user's"));

    startUp();

    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
    for (const std::string& name : users)
        EXPECT_EQ(fnd::readData(file(name)), "the user's") << name;
    // The logged count equals the number of leftovers, so it also shows that nothing else was
    // removed and counted.
    EXPECT_TRUE(logged("removed 4 temporary files of saves cut short"));
}

} // namespace
