/*
 * Follows a Level-2 login, message 2936, from the request through the answer to user.plist and the
 * next start. loginAs hands the engine a name and password, and the loginAnswer delivered next
 * decides what becomes of them. Result 0 keeps session and credentials, 10 credentials without a
 * session, 6 a session without saving credentials, and 2 neither. The tests with write faults
 * check that a password waits in memory until it can be sealed, and that making the key does not
 * hold up the main thread. The last test looks at how a later request is wrapped behind the
 * session.
 */
#include "AccountFixture.h"

#include "Encryption/Des/Des.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/SavedPassword.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Patience.h"
#include "tests/Support/WriteFaults/WriteFaults.h"

#include <cerrno>
#include <chrono>
#include <filesystem>

#include <cstring>

namespace {

using fnd::plist::Value;

// Packed period: begin and end as year-2000, month, day.
int32_t period(int by, int bm, int bd, int ey, int em, int ed)
{
    // From the lowest bit up: 7 bits of year, 4 of month and 5 of day for the begin, then the same
    // for the end from bit 16. The begin 2026-01-01 gives 26 + 128 + 2048 = 2202. The shifts are
    // unsigned because an end day of 16 or more reaches bit 31, the sign bit of the result.
    return int32_t(uint32_t(by - 2000) | uint32_t(bm) << 7 | uint32_t(bd) << 11 | uint32_t(ey - 2000) << 16
                   | uint32_t(em) << 23 | uint32_t(ed) << 27);
}

// A text for one right, where index is that right's place in powerlist. It is sent as one byte, so
// -1 travels as 0xFF.
struct Prompt {
    int index;
    std::string text;
};

// Builds the answer in wire order: result byte, session, mask of rights, counted periods, counted
// prompts. Without withSession the 8 session bytes are left out altogether, not sent as zero,
// which is the form results 10 and 2 take here. The number of periods is not tied to the bits set
// in the mask, so a test can send spare ones.
Bytes loginAnswer(int result, uint64_t session, uint64_t mask, const std::vector<int32_t>& periods,
                  const std::vector<Prompt>& prompts = {}, bool withSession = true)
{
    Bytes b { uint8_t(result) };
    if (withSession)
        put64(b, session);
    put64(b, mask);
    put16(b, int(periods.size()));
    for (int32_t p : periods)
        put32(b, p);
    put16(b, int(prompts.size()));
    for (const Prompt& p : prompts) {
        put8(b, p.index);
        putString(b, p.text);
    }
    return b;
}

class SubscriberLoginTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // Starting values that differ from what the tests log in with, so a kept entry can be told
        // from a written one. Timer2 has no part in a login and must come through unchanged.
        Value info = Value::makeDictionary();
        info.set("Name", Value("old"));
        info.set("Pwd", Value("oldpwd"));
        info.set("ChargeTag", Value(true));
        info.set("startUpTitle", Value("title"));
        info.set("Timer2", Value(6));
        writeUserInfo(info);
    }
    void loginAs(const char* name, const char* password)
    {
        engine->requestUserL2Login(42, "13912345678", name, password);
    }
};

TEST_F(SubscriberLoginTest, RequestCarriesIdMobileAndCredentials)
{
    loginAs("vip", "secret");
    Bytes expected;
    put32(expected, 42);
    putString(expected, "13912345678");
    putString(expected, "vip");
    putString(expected, "secret");
    EXPECT_EQ(lastPayload(2936), expected);
    EXPECT_STREQ(engine->reg_username, "vip");
    EXPECT_STREQ(engine->reg_userpws, "secret");
}

TEST_F(SubscriberLoginTest, EmptyNameSendsEmptyStringsAndKeepsTheStoredCredentials)
{
    // Filled directly, so that a request with an empty name would be caught overwriting them.
    std::strcpy(engine->reg_username, "kept");
    std::strcpy(engine->reg_userpws, "keptpw");
    loginAs("", "x");
    Bytes expected;
    put32(expected, 42);
    putString(expected, "13912345678");
    putString(expected, "");
    putString(expected, "x");
    EXPECT_EQ(lastPayload(2936), expected);
    EXPECT_STREQ(engine->reg_username, "kept");
    EXPECT_STREQ(engine->reg_userpws, "keptpw");
}

TEST_F(SubscriberLoginTest, LongCredentialsAreSentWholeAndKeptCut)
{
    // Longer than the engine's own buffers. The payload must carry all 300 bytes, so it cannot be
    // built from the cut copies the engine keeps.
    const std::string name(300, 'n');
    const std::string password(300, 'p');
    loginAs(name.c_str(), password.c_str());
    Bytes expected;
    put32(expected, 42);
    putString(expected, "13912345678");
    putString(expected, name);
    putString(expected, password);
    EXPECT_EQ(lastPayload(2936), expected);
    EXPECT_EQ(std::strlen(engine->reg_username), 63u);
}

TEST_F(SubscriberLoginTest, SuccessKeepsSessionRightsAndStoredCredentials)
{
    loginAs("vip", "secret");
    // Periods belong to the set bits from the lowest up: the first goes to right 7, the second to
    // right 8. Prompts 30 and -1 point outside the 14 entries and are passed over without spoiling
    // the answer.
    deliver(2936, loginAnswer(0, 0x1122334455667788ull, (1u << 7) | (1u << 8),
                              { period(2026, 1, 1, 2027, 12, 31), period(2026, 2, 3, 2026, 12, 31) },
                              { { 7, "深圳" }, { 30, "skipped" }, { -1, "skipped" } }));
    ASSERT_TRUE(engine->userpower);
    const UserPower& p = *engine->userpower;
    EXPECT_EQ(p.login_result, 0);
    EXPECT_EQ(p.login_sessionid, 0x1122334455667788ull);
    EXPECT_EQ(engine->cur_sessionid, 0x1122334455667788ull);
    EXPECT_EQ(p.islogin, 1);
    EXPECT_EQ(engine->bUserStatus, 0);
    ASSERT_EQ(p.powerlist.size(), 14u);
    EXPECT_EQ(p.powerlist[7].endyaer, 2027);
    EXPECT_EQ(p.powerlist[7].endmonth, 12);
    EXPECT_EQ(p.powerlist[7].strprompt, "深圳");
    EXPECT_EQ(p.powerlist[8].beginmonth, 2);
    EXPECT_EQ(p.powerlist[8].beginday, 3);
    // A right whose bit is not set keeps an empty period.
    EXPECT_EQ(p.powerlist[6].endmonth, 0);
    // The packed period is kept as received beside its unpacked form, at the index of its right.
    EXPECT_EQ(engine->power_datavalue[7], period(2026, 1, 1, 2027, 12, 31));
    EXPECT_EQ(engine->power_datavalue[0], 0);

    Value info = userInfo();
    EXPECT_EQ(info.get("Name"), Value("vip"));
    // Sealed with the install's key, not the DES form every install could open.
    EXPECT_TRUE(AccountCipher::isSealed(info.getString("Pwd")));
    EXPECT_EQ(engine->savedSubscriberPassword(), "secret");
    EXPECT_EQ(info.get("ChargeTag"), Value(true));
    // A successful login also blanks the saved start-up title, while the unrelated timer keeps its
    // value.
    EXPECT_EQ(info.get("startUpTitle"), Value(""));
    EXPECT_EQ(info.get("Timer2"), Value(6));
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "l2login" }));

    // The next start reads the password back.
    std::memset(engine->reg_userpws, 0, sizeof engine->reg_userpws);
    engine->loadUserData();
    EXPECT_STREQ(engine->reg_userpws, "secret");
    EXPECT_EQ(engine->bUserStatus, 0);
}

// A Level-2 login saved on a full folder where no key was made yet: the password is never
// written blank nor in clear. Where user.plist itself could be written, it keeps the name and
// password it held until the retry; once space is freed the retry seals the password with the key
// made then, and a fresh engine (the program killed right after) logs in with it.
TEST_F(SubscriberLoginTest, ALoginSavedOnAFullFolderIsSealedByTheRetry)
{
    using write_faults::Step;
    struct Case {
        const char* name;
        bool fileFull;  // user.plist cannot be written either
    };
    bool first = true;
    for (const Case c : { Case { "no room for the key", false }, Case { "no room for the key nor the file", true } }) {
        SCOPED_TRACE(c.name);
        // The first case runs on the set-up the framework made. Later ones need a fresh engine and
        // no key: the pass before ended with a key on disk, and with it there no creation would be
        // left to fail.
        if (!first) {
            TearDown();
            std::filesystem::remove(file("mobileaccount.key"));
            SetUp();
        }
        first = false;
        {
            // The faults last as long as this block. They must be gone before the main loop runs
            // below, or the retry would meet the full folder again.
            const write_faults::Scope full;
            write_faults::fail(Step::Create, "mobileaccount.key", ENOSPC);
            if (c.fileFull)
                write_faults::fail(Step::Create, "user.plist", ENOSPC);
            loginAs("vip", "vip888");
            deliver(2936, loginAnswer(0, 5, 0, {}));
            ASSERT_TRUE(engine->hasUnsavedUserData());
            EXPECT_FALSE(std::filesystem::exists(file("mobileaccount.key")));
            const Value held = userInfo();
            // The name stays with its password: a new name beside the old password would be a pair
            // that was never entered.
            EXPECT_EQ(held.get("Name"), Value("old"));
            EXPECT_EQ(held.get("Pwd"), Value("oldpwd"));
            EXPECT_EQ(held.get("startUpTitle"), Value(c.fileFull ? "title" : "")) << "the other settings are written where they can be";
            EXPECT_EQ(engine->savedSubscriberPassword(), "vip888") << "held until it can be sealed";
        }
        // Runs the main loop long enough for the retry of the save to take place.
        base::RunLoop::main().runFor(1.5);
        EXPECT_FALSE(engine->hasUnsavedUserData());
        ASSERT_TRUE(std::filesystem::exists(file("mobileaccount.key")));
        const Value info = userInfo();
        EXPECT_EQ(info.get("Name"), Value("vip"));
        EXPECT_TRUE(AccountCipher::isSealed(info.getString("Pwd"))) << info.getString("Pwd");

        // A second engine reads the files as they are now. It has to find name and password on
        // construction alone, with no help from the first engine's memory.
        DataEngine next;
        next.setNetSocketCalls(CapturedNet::calls());
        next.bInitStatus = false;
        EXPECT_STREQ(next.reg_userpws, "vip888");
        next.requestUserL2Login(42, "13912345678", next.reg_username, next.reg_userpws);
        Bytes expected;
        put32(expected, 42);
        putString(expected, "13912345678");
        putString(expected, "vip");
        putString(expected, "vip888");
        EXPECT_EQ(lastPayload(2936), expected);
    }
}

// The key made at a login is made by the save writer, not on the main thread: on a disk that
// takes 4 s to make it, the answer holds the main thread about the 1 s a change waits at most.
TEST_F(SubscriberLoginTest, TheKeyOfALoginIsMadeOffTheMainThread)
{
    // Without a key on disk the login has to make one, which is the step slowed down here.
    std::filesystem::remove(file("mobileaccount.key"));
    const write_faults::Scope faults;
    write_faults::slow(write_faults::Step::Create, "mobileaccount.key", std::chrono::seconds(4));
    loginAs("vip", "vip888");
    const auto began = std::chrono::steady_clock::now();
    deliver(2936, loginAnswer(0, 5, 0, {}));
    // 2.5 s lies between the 1 s a change may wait and the 4 s the key takes, so making it on this
    // thread would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(2500));
    EXPECT_TRUE(testing_support::waitFor([this] {
        // The main loop is turned on every try, so that work the save leaves to this thread can go
        // on while the test waits.
        base::RunLoop::main().runOnce();
        return AccountCipher::isSealed(userInfo().getString("Pwd")) && !engine->hasUnsavedUserData();
    }, testing_support::kPatienceSeconds));
    EXPECT_EQ(engine->savedSubscriberPassword(), "vip888");
}

// A password whose ciphertext holds a zero byte is stored and read back whole.
TEST_F(SubscriberLoginTest, PasswordWithZeroByteInItsCiphertextRoundTrips)
{
    std::string found;
    // Tries pw0, pw1 and so on until the encrypted form contains a zero byte, at which code
    // treating it as a C string would stop.
    for (int i = 0; i < 100000 && found.empty(); ++i) {
        std::string candidate = "pw" + std::to_string(i);
        char block[64] {};
        std::memcpy(block, candidate.data(), candidate.size());
        des(block, sizeof block, engine->strPwdKey, int(candidate.size()));
        // Only the encrypted blocks are searched, the length rounded up to a multiple of 8:
        // "pw123" has 5 bytes, and (5 + 7) / 8 * 8 = 8. The rest of the buffer is zero and would
        // match for any candidate.
        if (std::memchr(block, 0, (candidate.size() + 7) / 8 * 8))
            found = candidate;
    }
    ASSERT_FALSE(found.empty());
    loginAs("zero", found.c_str());
    deliver(2936, loginAnswer(0, 5, 0, {}));
    std::memset(engine->reg_userpws, 0, sizeof engine->reg_userpws);
    engine->loadUserData();
    EXPECT_EQ(std::string(engine->reg_userpws), found);
}

TEST_F(SubscriberLoginTest, ResultTenHasNoSessionButKeepsCredentials)
{
    // Plays an earlier session, which an answer with result 10 must clear to 0.
    engine->cur_sessionid = 99;
    loginAs("guest", "pw");
    deliver(2936, loginAnswer(10, 0, 0, {}, {}, false));
    ASSERT_TRUE(engine->userpower);
    EXPECT_EQ(engine->userpower->login_sessionid, 0u);
    EXPECT_EQ(engine->cur_sessionid, 0u);
    EXPECT_EQ(engine->userpower->islogin, 1);
    // Logged in by islogin, yet bUserStatus is 1: in these tests only result 0 sets it to 0.
    EXPECT_EQ(engine->bUserStatus, 1);
    Value info = userInfo();
    EXPECT_EQ(info.get("Name"), Value("guest"));
    EXPECT_EQ(engine->savedSubscriberPassword(), "pw");
    EXPECT_EQ(info.get("ChargeTag"), Value(false));
}

// The silent login of a start that loaded no name (自动登录 off) carries none: the name and
// password the user keeps remembered are not blanked by its answer.
TEST_F(SubscriberLoginTest, ALoginWithoutANameKeepsTheSavedOne)
{
    loginAs("", "");
    deliver(2936, loginAnswer(10, 0, 0, {}, {}, false));
    ASSERT_TRUE(engine->userpower);
    EXPECT_EQ(engine->userpower->islogin, 1);
    const Value info = userInfo();
    EXPECT_EQ(info.get("Name"), Value("old"));
    EXPECT_EQ(info.get("Pwd"), Value("oldpwd"));
    // The answer still reaches the file: the tag turns from true to false while name and password
    // stay.
    EXPECT_EQ(info.get("ChargeTag"), Value(false));
}

TEST_F(SubscriberLoginTest, ResultSixKeepsTheSessionButWritesNoCredentials)
{
    loginAs("vip", "wrong");
    // Result 6 carries a session, which is taken and counts as logged in, but the password sent
    // with it is not saved.
    deliver(2936, loginAnswer(6, 77, 0, {}));
    EXPECT_EQ(engine->cur_sessionid, 77u);
    EXPECT_EQ(engine->userpower->islogin, 1);
    EXPECT_EQ(engine->bUserStatus, 1);
    Value info = userInfo();
    EXPECT_EQ(info.get("Name"), Value("old"));
    EXPECT_EQ(info.get("Pwd"), Value("oldpwd"));
    EXPECT_EQ(info.get("ChargeTag"), Value(false));
}

TEST_F(SubscriberLoginTest, RefusalKeepsTheSessionAndEmptiesTheEngineCredentials)
{
    // An earlier session that the refusal must leave alone.
    engine->cur_sessionid = 1234;
    loginAs("vip", "bad");
    // Result 2: the mask, periods and prompts follow the result byte directly.
    deliver(2936, loginAnswer(2, 0, 1u << 3, { period(2026, 1, 1, 2026, 6, 30) }, {}, false));
    ASSERT_TRUE(engine->userpower);
    EXPECT_EQ(engine->userpower->login_result, 2);
    EXPECT_EQ(engine->userpower->islogin, 0);
    EXPECT_EQ(engine->userpower->powerlist[3].endmonth, 6);
    EXPECT_EQ(engine->cur_sessionid, 1234u);
    EXPECT_EQ(engine->bUserStatus, 1);
    // The refused pair is wiped from memory only; the file keeps the name it had before.
    EXPECT_STREQ(engine->reg_username, "");
    EXPECT_STREQ(engine->reg_userpws, "");
    Value info = userInfo();
    EXPECT_EQ(info.get("Name"), Value("old"));
    EXPECT_EQ(info.get("ChargeTag"), Value(false));
}

TEST_F(SubscriberLoginTest, RightsBeyondTheNamedOnesExtendTheList)
{
    // Bit 20 lies beyond the usual 14 entries, so the list has to grow to 21 for index 20 to
    // exist.
    deliver(2936, loginAnswer(0, 1, uint64_t(1) << 20, { period(2026, 1, 1, 2026, 12, 31) }));
    ASSERT_EQ(engine->userpower->powerlist.size(), 21u);
    EXPECT_EQ(engine->userpower->powerlist[20].endmonth, 12);
    // More periods than set bits: the spare ones are passed over and the prompts still read.
    deliver(2936, loginAnswer(0, 1, 1u << 2, { period(2026, 1, 1, 2026, 3, 3), 5, 6 }, { { 2, "港股" } }));
    // Three periods for one set bit make the list 64 entries long, as many as the mask has bits.
    // The prompt comes after the periods on the wire, so finding its text shows that the spare
    // ones were stepped over.
    ASSERT_EQ(engine->userpower->powerlist.size(), 64u);
    EXPECT_EQ(engine->userpower->powerlist[2].strprompt, "港股");
}

TEST_F(SubscriberLoginTest, ShortAnswersChangeNothing)
{
    deliver(2936, loginAnswer(0, 1, 1u << 3, { period(2026, 1, 1, 2026, 12, 31) }));
    ASSERT_TRUE(engine->userpower);
    // Compared by address after each cut: a short answer must leave the same object, not an equal
    // new one.
    const UserPower* held = engine->userpower.get();
    // Its session is 2 while the held one is 1, so an answer taken in part would show in
    // cur_sessionid.
    const Bytes whole = loginAnswer(0, 2, (1u << 3) | (1u << 4), { 1, 2 }, { { 3, "text" } });
    // Cuts after every byte except the last, so the end falls within and between all fields. The
    // empty answer is not among the cuts.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        deliver(2936, Bytes(whole.begin(), whole.begin() + long(cut)));
        EXPECT_EQ(engine->userpower.get(), held);
        EXPECT_EQ(engine->cur_sessionid, 1u);
    }
}

TEST_F(SubscriberLoginTest, LateAnswerAfterTheScreenGaveUpIsDropped)
{
    // With this set to 1 even a successful answer leaves no rights, no session and no broadcast.
    engine->nLoginStatus = 1;
    deliver(2936, loginAnswer(0, 9, 0, {}));
    EXPECT_FALSE(engine->userpower);
    EXPECT_EQ(engine->cur_sessionid, 0u);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(SubscriberLoginTest, LaterRequestsTravelBehindTheSession)
{
    // All eight bytes of the session differ, so its byte order can be read off the packet.
    deliver(2936, loginAnswer(0, 0x0102030405060708ull, 0, {}));
    // Drops what was sent before, so that the index request is the first packet.
    CapturedNet::sent.clear();
    engine->requestIndex();
    ASSERT_EQ(CapturedNet::sent.size(), 1u);
    const Bytes& packet = CapturedNet::sent[0];
    // The outer message takes 15 bytes, a 7-byte header and the 8-byte session, and the index
    // request inside it 7 more, since it has no payload. The session fills bytes 7 to 14 with its
    // low byte first. The inner header starts at 15, which puts its message number at 16, just as
    // the outer one is at 1.
    ASSERT_GE(packet.size(), 15u + 7u);
    EXPECT_EQ(packet[1] | (packet[2] << 8), 2925);
    EXPECT_EQ(packet[7], 0x08);
    EXPECT_EQ(packet[14], 0x01);
    EXPECT_EQ(packet[16] | (packet[17] << 8), 2207);
}

} // namespace
