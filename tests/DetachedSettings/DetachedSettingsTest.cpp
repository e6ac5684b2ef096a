/*
 * Drives the settings screens in a headless host and checks what ends up on screen, in the
 * SystemConfig singleton and in its file. The fixture makes a navigation controller the window's
 * root; store() writes a settings file and reloads the singleton from it, and stored() reads the
 * file back without the singleton. A choice made on a screen reaches the singleton at once, but
 * the file only through saveLoaclSet.
 */
#include "Foundation/PropertyList.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/SystemConfig.h"
#include "Market/ViewController/SystemSetTVController.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/PickerView.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"
#include "UI/Window.h"
#include "tests/Support/DocumentsFolder.h"

#include <gtest/gtest.h>

namespace {

using fnd::plist::Value;

// The detached settings over a documents folder of their own, opened directly (nothing in the
// program reaches them).
class DetachedSettings : public testing::Test {
protected:
    void SetUp() override
    {
        host.setInstantAnimations(true);
        host.launch();
        host.window().setRootViewController(&navigation);
    }
    // navigation is declared after host and so destroyed before it; clearing the root here keeps
    // the window from holding a dead controller.
    void TearDown() override { host.window().setRootViewController(nullptr); }
    // Reloads the singleton after the write, so the two agree when the test goes on. A failed
    // assert leaves only this helper, not the calling test, and skips the reload.
    void store(Value file)
    {
        ASSERT_TRUE(fnd::plist::writeFile(documents.file(SystemConfig::kFileName), file));
        SystemConfig::Instance().loadLocalSet();
    }
    Value stored() const { return fnd::plist::readFile(documents.file(SystemConfig::kFileName)); }
    // Finishes the animations and steps the host once more before returning, so the caller can
    // look at the pushed screen or the moved tick at once.
    void tapRow(ui::TableView* table, int row)
    {
        ui::TableViewCell* cell = table->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(nullptr, cell);
        host.tap(cell);
        host.finishAnimations();
        host.step();
    }

    testing_support::DocumentsFolder documents;
    ui::HeadlessHost host;
    ui::NavigationController navigation;
};

TEST_F(DetachedSettings, KeysRoundTripThroughTheOneFile)
{
    SystemConfig& config = SystemConfig::Instance();
    // No file: nothing is read and nothing is kept.
    config.loadLocalSet();
    // With no file loaded the setter has no effect: 15 goes in and 0 comes out.
    config.setUpdateTime(15);
    EXPECT_EQ(0, config.getUpdateTime());
    EXPECT_FALSE(config.saveLoaclSet());
    EXPECT_TRUE(stored().isNone());

    Value file = Value::makeDictionary();
    // An entry outside the three settings; saving must keep it rather than write a fresh
    // dictionary.
    file.set("other", "kept");
    store(file);
    config.setUpdateTime(30);
    config.setConnMode(1);
    config.setSvrMode(2);
    ASSERT_TRUE(config.saveLoaclSet());
    const Value written = stored();
    EXPECT_EQ(30, written.getInt(SystemConfig::kUpdateIntervalKey));
    EXPECT_EQ(1, written.getInt(SystemConfig::kConnectModeKey));
    EXPECT_EQ(2, written.getInt(SystemConfig::kServerModeKey));
    EXPECT_EQ("kept", written.getString("other"));
    // Changed in memory but not saved, so the reload must bring back 30 from the file.
    config.setUpdateTime(5);
    config.loadLocalSet();
    EXPECT_EQ(30, config.getUpdateTime());
    EXPECT_EQ(1, config.getConnMode());
    EXPECT_EQ(2, config.getSvrMode());
}

TEST_F(DetachedSettings, FreshControllerTicksTheStoredInterval)
{
    // The rows stand for 5, 15 and 30 seconds in that order. A missing key and a value that
    // matches no row, such as 7, both tick row 0.
    const struct {
        Value interval; // none: the key is missing
        int marked;
    } cases[] = { { Value(), 0 }, { Value(5), 0 }, { Value(15), 1 }, { Value(30), 2 }, { Value(7), 0 } };
    for (const auto& c : cases) {
        Value file = Value::makeDictionary();
        if (!c.interval.isNone())
            file.set(SystemConfig::kUpdateIntervalKey, c.interval);
        store(file);
        FreshController fresh;
        navigation.setViewControllers({ &fresh }, false);
        host.step();
        ui::TableView* table = fresh.tableView();
        for (int row = 0; row < 3; ++row) {
            ui::TableViewCell* cell = table->cellForRowAtIndexPath({ 0, row });
            ASSERT_NE(nullptr, cell);
            const bool marked = row == c.marked;
            EXPECT_EQ(marked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None,
                      cell->accessoryType());
            EXPECT_EQ(marked ? gfx::Color::blue() : gfx::Color::black(), cell->textLabel()->textColor());
        }
        // fresh is destroyed at the end of this pass, so the navigation controller has to drop it
        // first.
        navigation.setViewControllers({}, false);
    }
    // A tap on another row moves the tick and stores its seconds.
    store(Value::makeDictionary());
    // The stored dictionary is empty, so the tick starts on row 0; the tap must put it on row 2
    // and clear row 0.
    FreshController fresh;
    navigation.setViewControllers({ &fresh }, false);
    host.step();
    tapRow(fresh.tableView(), 2);
    EXPECT_EQ(30, SystemConfig::Instance().getUpdateTime());
    EXPECT_EQ(ui::TableViewCellAccessoryType::Checkmark, fresh.tableView()->cellForRowAtIndexPath({ 0, 2 })->accessoryType());
    EXPECT_EQ(ui::TableViewCellAccessoryType::None, fresh.tableView()->cellForRowAtIndexPath({ 0, 0 })->accessoryType());
    navigation.setViewControllers({}, false);
}

TEST_F(DetachedSettings, SystemSettingsOpensItsScreensAndPickersStoreTheirChoice)
{
    Value file = Value::makeDictionary();
    file.set(SystemConfig::kServerModeKey, 1);
    store(file);
    SystemSetTVController settings;
    navigation.setViewControllers({ &settings }, false);
    host.step();
    EXPECT_EQ("系统设定", settings.title());
    ui::TableView* table = settings.tableView();
    ASSERT_EQ(4, table->numberOfRowsInSection(0));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(SystemSetTVController::kRows[size_t(row)], table->cellForRowAtIndexPath({ 0, row })->textLabel()->text());

    tapRow(table, 0);
    auto* server = dynamic_cast<ServerController*>(navigation.topViewController());
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(1, server->picker()->selectedRowInComponent(0));
    EXPECT_EQ((gfx::Rect { 10, 360, 300, 40 }), server->okButton()->frame());
    EXPECT_EQ((gfx::Point { 160, 180 }), server->picker()->center());
    // One wheel step moves the picker from row 1 to row 2, and the choice is in SystemConfig
    // before OK is tapped.
    host.scrollWheel(server->picker()->convertPointTo(server->picker()->bounds().center(), nullptr), 1);
    EXPECT_EQ(2, SystemConfig::Instance().getSvrMode());
    host.tap(server->okButton());
    host.finishAnimations();
    EXPECT_EQ(&settings, navigation.topViewController());

    tapRow(table, 1);
    auto* conn = dynamic_cast<ConnController*>(navigation.topViewController());
    ASSERT_NE(nullptr, conn);
    // Three steps forward stop at mode 1, and the overshoot isn't remembered, since one step back
    // already gives 0.
    for (auto [steps, mode] : { std::pair { 3, 1 }, std::pair { -1, 0 } }) {
        host.scrollWheel(conn->picker()->convertPointTo(conn->picker()->bounds().center(), nullptr), steps);
        EXPECT_EQ(mode, SystemConfig::Instance().getConnMode());
    }
    host.tap(conn->okButton());
    host.finishAnimations();
    tapRow(table, 2);
    EXPECT_NE(nullptr, dynamic_cast<FreshController*>(navigation.topViewController()));
    // Choices stay in memory; the file changes only when saved.
    EXPECT_FALSE(stored().has(SystemConfig::kConnectModeKey));
    navigation.setViewControllers({}, false);
}

} // namespace
