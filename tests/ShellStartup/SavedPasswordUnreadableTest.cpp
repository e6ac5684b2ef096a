#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/AccountCipher.h"
#include "UI/AlertView.h"
#include "tests/Support/ShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A saved communication password sealed under a key this install no longer has: the first
// screen tells the user once, and the file keeps the sealed value.

namespace {

constexpr const char* kUnreadableText = "保存的通信密码无法读取，请重新登录。";

int unreadableAlertsShown()
{
    const auto alerts = ui::AlertView::shownAlerts();
    return int(std::count_if(alerts.begin(), alerts.end(), [](ui::AlertView* alert) {
        return alert->title() == "系统提示" && alert->message() == kUnreadableText && alert->buttonTitleAtIndex(0) == "确定";
    }));
}

class SavedPasswordUnreadable : public ShellTest {
protected:
    // The account file as an earlier run wrote it, under another key than the one now there.
    std::string writeAccountUnderAnotherKey()
    {
        AccountCipher::Key earlier {};
        earlier.fill(0x11);
        AccountCipher::Key now {};
        now.fill(0x22);
        const std::string sealed = AccountCipher::seal("123456", earlier);
        fnd::plist::Value::Array items { fnd::plist::Value("13800138000"), fnd::plist::Value(sealed),
                                         fnd::plist::Value("云岫证券") };
        EXPECT_TRUE(fnd::plist::writeFile(documents.file(engine.QSSX + "mobileaccount.qel"), fnd::plist::Value(items)));
        EXPECT_TRUE(fnd::writeData(documents.file("mobileaccount.key"),
                                   std::string_view(reinterpret_cast<const char*>(now.data()), now.size())));
        return sealed;
    }
};

} // namespace

TEST_F(SavedPasswordUnreadable, TheFirstScreenTellsTheUserOnce)
{
    const std::string sealed = writeAccountUnderAnotherKey();
    engine.loadUserData();
    ASSERT_EQ(engine.unreadableSavedPasswords(), 1);

    startUp();
    host.step(1);
    host.finishAnimations();
    EXPECT_EQ(unreadableAlertsShown(), 1);
    app->changeView();
    EXPECT_EQ(unreadableAlertsShown(), 1) << "told once";
    EXPECT_EQ(fnd::plist::readFile(documents.file(engine.QSSX + "mobileaccount.qel")).at(1).toString(), sealed);
}

TEST_F(SavedPasswordUnreadable, NothingIsSaidWhenThePasswordOpens)
{
    startUpWithSavedAccount();
    EXPECT_EQ(unreadableAlertsShown(), 0);
}
