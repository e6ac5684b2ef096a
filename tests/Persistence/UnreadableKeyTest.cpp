#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/DataEngine.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/WriteFaults/WriteFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// The install's key of the saved communication passwords cannot be read: the passwords it
// sealed stay sealed as they were through the next saves, and open again once it is mended.

namespace {

using fnd::plist::Value;

struct KeyDamage {
    const char* name;
    std::function<void(const std::string& key, const std::string& elsewhere)> damage;
    bool keptAside;  // the damaged key moved aside when a new key is wanted
    bool denied { false };  // not ours to read (root reads every file: the read is refused for it)
};

void putBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::remove(path);
    ASSERT_TRUE(fnd::writeData(path, bytes));
}

const KeyDamage kKeyDamages[] = {
    { "mode 000", [](const std::string& key, const std::string&) { ::chmod(key.c_str(), 0); }, false, true },
    { "empty", [](const std::string& key, const std::string&) { putBytes(key, ""); }, true },
    { "cut", [](const std::string& key, const std::string&) { putBytes(key, std::string(20, 'k')); }, true },
    { "random", [](const std::string& key, const std::string&) { putBytes(key, std::string(32, '\x5a')); }, false },
    { "a folder",
      [](const std::string& key, const std::string&) {
          std::filesystem::remove(key);
          std::filesystem::create_directory(key);
      },
      true },
    { "a FIFO",
      [](const std::string& key, const std::string&) {
          std::filesystem::remove(key);
          ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
      },
      true },
    { "a dangling link",
      [](const std::string& key, const std::string& elsewhere) {
          std::filesystem::remove(key);
          ASSERT_EQ(::symlink(elsewhere.c_str(), key.c_str()), 0);
      },
      true },
};

class SealedKeyFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::log::setSystemEnabled(false);
        base::RunLoop::main().setClock(clock);
        fnd::Paths::setDocumentsFolder(constructionDir.path());
        engine = std::make_unique<DataEngine>();
        fnd::Paths::setDocumentsFolder(dir.path());
        engine->tradeUserData = &trade;
    }
    void TearDown() override
    {
        engine.reset();
        ::chmod(key().c_str(), 0600);
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        fnd::Paths::setDocumentsFolder("");
    }

    std::string key() const { return dir.file("mobileaccount.key"); }
    std::string accounts() const { return dir.file(engine->QSSX + "mobileaccount.qel"); }
    std::string storedPassword(size_t index) const
    {
        return fnd::plist::readFile(accounts()).at(index * 3 + 1).toString();
    }
    std::vector<std::string> asideCopies() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("mobileaccount.key.unreadable-"))
                found.push_back(entry.path().string());
        return found;
    }

    testing_support::TempDir constructionDir;
    testing_support::TempDir dir;
    testing_support::TempDir outside;
    base::ManualClock clock;
    TradeUserData trade;
    std::unique_ptr<DataEngine> engine;
};

class SealedKeptSealed : public SealedKeyFolder, public ::testing::WithParamInterface<KeyDamage> {};

} // namespace

TEST_P(SealedKeptSealed, ThroughSavesUntilTheKeyIsMended)
{
    const KeyDamage& c = GetParam();
    trade.MobileAccountArray.resize(1);
    trade.MobileAccountArray[0].setMobile("13800138000");
    trade.MobileAccountArray[0].setPassword("comm-123456");
    trade.MobileAccountArray[0].setQsname("云岫证券");
    engine->saveUserData();
    const std::optional<std::string> goodKey = fnd::readData(key());
    ASSERT_TRUE(goodKey);
    const std::string sealed = storedPassword(0);
    ASSERT_TRUE(AccountCipher::isSealed(sealed));

    ASSERT_NO_FATAL_FAILURE(c.damage(key(), outside.file("gone.key")));
    auto denied = c.denied ? std::make_unique<fnd::DeniedForTests>(key()) : nullptr;
    engine->loadUserData();
    ASSERT_EQ(trade.MobileAccountArray.size(), 1u);
    EXPECT_EQ(trade.MobileAccountArray[0].password, "");
    EXPECT_EQ(engine->unreadableSavedPasswords(), 1);

    // Saved at the end of a run, and again once the user saved a second account with a password
    // (which wants a key): the first stays sealed as it was. A key that can be neither read nor
    // made again seals nothing: the file is not written (never a blank password in its place)
    // and the save is tried again.
    engine->saveUserData();
    EXPECT_EQ(storedPassword(0), sealed);
    trade.MobileAccountArray.resize(2);
    trade.MobileAccountArray[1].setMobile("13900139000");
    trade.MobileAccountArray[1].setPassword("comm-654321");
    engine->saveUserData();
    EXPECT_EQ(storedPassword(0), sealed);
    EXPECT_EQ(trade.MobileAccountArray[0].mobile, "13800138000");
    EXPECT_EQ(asideCopies().size(), c.keptAside ? 1u : 0u);
    const size_t savedTexts = fnd::plist::readFile(accounts()).size();
    EXPECT_EQ(savedTexts, c.denied ? 3u : 6u);
    if (!c.denied) {
        EXPECT_TRUE(AccountCipher::isSealed(storedPassword(1)));
    }

    // Mended: the key as it was; where no key could be had, the retry seals the second password
    // with it (elsewhere a new key sealed it, which the old key does not open).
    denied.reset();
    std::filesystem::remove_all(key());
    ASSERT_TRUE(fnd::writeData(key(), *goodKey));
    base::RunLoop::main().runFor(61);
    engine->loadUserData();
    ASSERT_EQ(trade.MobileAccountArray.size(), 2u);
    EXPECT_EQ(trade.MobileAccountArray[0].password, "comm-123456");
    if (c.denied) {
        EXPECT_EQ(trade.MobileAccountArray[1].password, "comm-654321");
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, SealedKeptSealed, ::testing::ValuesIn(kKeyDamages), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST_F(SealedKeyFolder, ANewPasswordForTheAccountReplacesTheSealedOne)
{
    trade.MobileAccountArray.resize(1);
    trade.MobileAccountArray[0].setMobile("13800138000");
    trade.MobileAccountArray[0].setPassword("comm-123456");
    engine->saveUserData();
    const std::string sealed = storedPassword(0);
    ASSERT_TRUE(fnd::writeData(key(), std::string(7, 'x')));
    engine->loadUserData();
    ASSERT_EQ(engine->unreadableSavedPasswords(), 1);

    trade.MobileAccountArray[0].setPassword("typed-again");
    engine->saveUserData();
    EXPECT_NE(storedPassword(0), sealed);
    engine->loadUserData();
    EXPECT_EQ(trade.MobileAccountArray[0].password, "typed-again");
    EXPECT_EQ(engine->unreadableSavedPasswords(), 0);
}

// A first account saved on a full folder: neither the key nor the file can be written. Once space
// is freed the retry seals the password with a key made then, never a blank in its place, and
// the next start (the program killed right after the retry) opens it.
TEST_F(SealedKeyFolder, AFirstAccountSavedOnAFullFolderIsSealedByTheRetry)
{
    using write_faults::Step;
    const std::string accountsName = std::filesystem::path(accounts()).filename().string();
    {
        const write_faults::Scope full;
        write_faults::fail(Step::Create, "mobileaccount.key", ENOSPC);
        write_faults::fail(Step::Create, accountsName, ENOSPC);
        write_faults::fail(Step::Write, accountsName, ENOSPC);
        trade.MobileAccountArray.resize(1);
        trade.MobileAccountArray[0].setMobile("13800138000");
        trade.MobileAccountArray[0].setPassword("comm-123456");
        trade.MobileAccountArray[0].setQsname("云岫证券");
        engine->userDataChanged(DataEngine::kTradeFilesPart);
        EXPECT_FALSE(std::filesystem::exists(key()));
        EXPECT_FALSE(std::filesystem::exists(accounts()));
        ASSERT_TRUE(engine->hasUnsavedUserData());
    }
    base::RunLoop::main().runFor(1.5);
    EXPECT_FALSE(engine->hasUnsavedUserData());
    ASSERT_TRUE(std::filesystem::exists(key()));
    const std::string stored = storedPassword(0);
    EXPECT_TRUE(AccountCipher::isSealed(stored)) << stored;

    TradeUserData nextTrade;
    DataEngine next;
    next.tradeUserData = &nextTrade;
    next.loadUserData();
    ASSERT_EQ(nextTrade.MobileAccountArray.size(), 1u);
    EXPECT_EQ(nextTrade.MobileAccountArray[0].mobile, "13800138000");
    EXPECT_EQ(nextTrade.MobileAccountArray[0].password, "comm-123456");
}
