/*
 * Takes the settings lists from opening through taps to leaving and compares the tick marks, the
 * engine's fields and the user.plist on disk. open() shows a list through the registry and hands
 * back the controller on top, tapRow() taps one of its cells, ticked() reads the marks, and
 * leave() returns to the root, which the idle timer waits for. The SMS list works on a copy that
 * is sent on confirmation; the others save at the tap. The last cases push lists of their own to
 * check marks, titles and grouping.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Screens/ScreenFixture.h"

#include "Foundation/ByteReader.h"
#include "Graphics/Recording.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/SimpleListTableViewC.h"
#include "Market/CustomClasses/TableOperation.h"
#include "Market/CustomClasses/UITabelList.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "Market/View/customImageCell.h"
#include "Market/ViewController/MultipleListTableViewC.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/DocumentsFolder.h"

#include <cstdio>

namespace {

using fnd::plist::Value;

// The settings lists over a documents folder of their own holding a user.plist with one key
// that no list owns.
class ChoiceLists : public ScreenTest {
protected:
    void SetUp() override
    {
        // The file starts without any setting but HomePageID, so another setting found in it later
        // was put there during the case.
        Value info = Value::makeDictionary();
        info.set("Phone", "13800138000");
        info.set("HomePageID", 0);
        fnd::plist::writeFile(userFile(), info);
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().isbusy = false;
    }
    // The engine outlives each test: its settings go back to their defaults.
    void TearDown() override
    {
        DataEngine& e = engine();
        e.nHomePageIndex = 0;
        e.isEnableRealInfo = false;
        e.nF10InfoIndex = 1;
        e.isDisAutoLockScreen = true;
        e.nSuperSPool1 = e.nSuperSPool2 = e.nSuperSPoolNewer = 1;
        e.nMsgSuperSPool = e.tmpMsg = 0;
    }

    static DataEngine& engine() { return DataEngine::Instance(); }
    std::string userFile() const { return documents.file("user.plist"); }
    Value userInfo() const { return fnd::plist::readFile(userFile()); }

    UITableViewBaseController& open(int id)
    {
        registry().switchCurView(id);
        settle();
        // The controller is read from the top of the navigation stack, so settle() comes first to
        // let the transition end.
        auto* list = dynamic_cast<UITableViewBaseController*>(navigation().topViewController());
        EXPECT_NE(list, nullptr) << id;
        return *list;
    }
    void leave()
    {
        registry().popToRootView();
        settle();
    }
    void tapRow(UITableViewBaseController& list, int row)
    {
        // A failed ASSERT here ends tapRow() alone; the calling case goes on to its own checks.
        ui::TableViewCell* cell = list.uitable()->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr) << row;
        host.tap(cell);
        settle();
    }
    // The rows carrying a check mark (single choice) or "checkon.png" (multiple choice).
    static std::vector<int> ticked(UITableViewBaseController& list)
    {
        std::vector<int> rows;
        for (int row = 0; row < int(list.items().size()); ++row) {
            ui::TableViewCell* cell = list.uitable()->cellForRowAtIndexPath({ 0, row });
            if (!cell)
                continue;
            // The cell's class tells the two kinds of list apart: a customImageCell shows its
            // state by its image, other cells by their accessory.
            if (auto* check = dynamic_cast<customImageCell*>(cell)) {
                if (check->imageName() == MultipleListTableViewC::kCheckOn)
                    rows.push_back(row);
            } else if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    testing_support::DocumentsFolder documents;
};

TEST_F(ChoiceLists, BuiltWithTheirTitlesAndItems)
{
    struct Case {
        int id;
        const char* title;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        { screens::kPoolAlert, "股票池预警设置", { "穹跃1号提示自动弹出", "穹跃2号提示自动弹出", "新股能量池提示自动弹出" } },
        { screens::kMsgPoolAlert, "短信预警设置", { "穹跃1号短信提示", "穹跃2号短信提示", "新股能量池短信提示" } },
        { screens::kRealInfoSettings, "实时解盘弹出设置", { "开启自动弹出", "关闭自动弹出" } },
        { screens::kHomePageSettings, "默认首页设置", { "首页", "我的自选", "涨跌排行", "大盘指数", "资讯" } },
        { screens::kF10PageSettings, "资讯设置", { "传统资讯", "新版资讯" } },
        { screens::kAutoLockScreen, "自动锁屏设置", { "开启自动锁屏", "关闭自动锁屏" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        UITableViewBaseController& list = open(c.id);
        EXPECT_EQ(list.listTitle(), c.title);
        std::vector<std::string> items;
        for (int i = 0; i < int(list.items().size()); ++i) {
            // getitemTitle() returns an optional, so an entry without a title becomes a question
            // mark and fails the comparison below.
            items.push_back(list.getitemTitle(i).value_or("?"));
            EXPECT_EQ(list.uitable()->cellForRowAtIndexPath({ 0, i })->textLabel()->text(), items.back());
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(list.details(), std::vector<std::string>(c.items.size()));
        if (auto* multiple = dynamic_cast<MultipleListTableViewC*>(&list)) {
            EXPECT_EQ(multiple->getMaxCount(), 3);
        }
        leave();
    }
}

TEST_F(ChoiceLists, PreselectedFromTheEngineOnEachAppearance)
{
    struct Case {
        const char* name;
        int id;
        std::function<void(DataEngine&)> set;
        std::vector<int> ticked;
    };
    // In the SMS list bit n belongs to row n: 6 is binary 110, so rows 1 and 2 are ticked and row
    // 0 is not. The lock flag runs against its rows: row 0 turns auto-lock on, so
    // isDisAutoLockScreen ticks row 0 when false and row 1 when true.
    const Case cases[] = {
        { "comment on", screens::kRealInfoSettings, [](DataEngine& e) { e.isEnableRealInfo = true; }, { 0 } },
        { "comment off", screens::kRealInfoSettings, [](DataEngine& e) { e.isEnableRealInfo = false; }, { 1 } },
        { "home page 3", screens::kHomePageSettings, [](DataEngine& e) { e.nHomePageIndex = 3; }, { 3 } },
        { "classic pages", screens::kF10PageSettings, [](DataEngine& e) { e.nF10InfoIndex = 0; }, { 0 } },
        { "new pages", screens::kF10PageSettings, [](DataEngine& e) { e.nF10InfoIndex = 1; }, { 1 } },
        { "no auto-lock", screens::kAutoLockScreen, [](DataEngine& e) { e.isDisAutoLockScreen = true; }, { 1 } },
        { "auto-lock", screens::kAutoLockScreen, [](DataEngine& e) { e.isDisAutoLockScreen = false; }, { 0 } },
        { "pool pop-ups 1, 0, 1", screens::kPoolAlert,
          [](DataEngine& e) { e.nSuperSPool1 = 1, e.nSuperSPool2 = 0, e.nSuperSPoolNewer = 1; }, { 0, 2 } },
        { "pool pop-ups none", screens::kPoolAlert, [](DataEngine& e) { e.nSuperSPool1 = e.nSuperSPool2 = e.nSuperSPoolNewer = 0; }, {} },
        { "SMS bits 110", screens::kMsgPoolAlert, [](DataEngine& e) { e.nMsgSuperSPool = 6; }, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is written before the list opens, since the ticks are set as it appears. The
        // leave() at the end makes the next pass a new appearance.
        c.set(engine());
        UITableViewBaseController& list = open(c.id);
        EXPECT_EQ(ticked(list), c.ticked);
        leave();
    }
}

// Each choice is on disk at its tap, before the list is left: a kill that follows the tap keeps it.
TEST_F(ChoiceLists, SingleChoiceTapsApplyAndAreOnDiskAtOnce)
{
    struct Case {
        int id;
        int row;
        std::function<Value(DataEngine&)> engineValue;
        const char* key;
        Value stored;
    };
    // From the defaults on, each tap changes its value: the home page goes 0, 1, 4, the comment
    // switch off, on, off, the F10 page 1 to 0 and the lock flag true to false. A tap without
    // effect would therefore be caught.
    const Case cases[] = {
        { screens::kHomePageSettings, 1, [](DataEngine& e) { return Value(e.nHomePageIndex); }, "HomePageID", Value(1) },
        { screens::kHomePageSettings, 4, [](DataEngine& e) { return Value(e.nHomePageIndex); }, "HomePageID", Value(4) },
        { screens::kRealInfoSettings, 0, [](DataEngine& e) { return Value(e.isEnableRealInfo); }, "EnableRealInfo", Value(true) },
        { screens::kRealInfoSettings, 1, [](DataEngine& e) { return Value(e.isEnableRealInfo); }, "EnableRealInfo", Value(false) },
        { screens::kF10PageSettings, 0, [](DataEngine& e) { return Value(e.nF10InfoIndex); }, "F10Settings", Value(0) },
        { screens::kAutoLockScreen, 0, [](DataEngine& e) { return Value(e.isDisAutoLockScreen); }, "DisAutoLockScreen", Value(false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " row " << c.row);
        UITableViewBaseController& list = open(c.id);
        tapRow(list, c.row);
        EXPECT_EQ(ticked(list), std::vector<int> { c.row });
        EXPECT_EQ(c.engineValue(engine()), c.stored) << "applied at the tap";
        EXPECT_EQ(userInfo().get(c.key), c.stored) << "on disk at the tap";
        EXPECT_EQ(userInfo().getString("Phone"), "13800138000") << "the other keys stay";
        leave();
        // Read again after leaving, as nothing on the way out may put an old value back.
        EXPECT_EQ(userInfo().get(c.key), c.stored);
    }
}

TEST_F(ChoiceLists, AutoLockReachesTheIdleTimerOnlyWhenTheListIsLeft)
{
    ui::Application& application = ui::Application::Instance();
    for (bool disable : { true, false }) {
        SCOPED_TRACE(disable);
        // Engine and application both start at the opposite of the coming choice, so that the tap
        // and the leaving each have a change to show.
        engine().isDisAutoLockScreen = !disable;
        application.setIdleTimerDisabled(!disable);
        UITableViewBaseController& list = open(screens::kAutoLockScreen);
        tapRow(list, disable ? 1 : 0);
        EXPECT_EQ(engine().isDisAutoLockScreen, disable);
        EXPECT_EQ(userInfo().get("DisAutoLockScreen"), Value(disable)) << "the choice is saved at once";
        EXPECT_EQ(application.isIdleTimerDisabled(), !disable) << "not yet";
        leave();
        EXPECT_EQ(application.isIdleTimerDisabled(), disable);
    }
}

TEST_F(ChoiceLists, PoolPopUpsAreTakenAndSavedAtEachTap)
{
    engine().nSuperSPool1 = engine().nSuperSPool2 = engine().nSuperSPoolNewer = 1;
    UITableViewBaseController& list = open(screens::kPoolAlert);
    tapRow(list, 1);
    EXPECT_EQ(ticked(list), (std::vector<int> { 0, 2 }));
    auto stored = [this] {
        const Value info = userInfo();
        // The fallback of -1 keeps a missing key apart from a stored 0.
        return std::vector<int64_t> { info.getInt("SuperSPool1", -1), info.getInt("SuperSPool2", -1), info.getInt("SuperSPoolNewer", -1) };
    };
    EXPECT_EQ((std::vector<int> { engine().nSuperSPool1, engine().nSuperSPool2, engine().nSuperSPoolNewer }),
              (std::vector<int> { 1, 0, 1 }));
    EXPECT_EQ(stored(), (std::vector<int64_t> { 1, 0, 1 })) << "on disk before the list is left";
    tapRow(list, 2);
    EXPECT_EQ(stored(), (std::vector<int64_t> { 1, 0, 0 }));
    leave();
    EXPECT_EQ(stored(), (std::vector<int64_t> { 1, 0, 0 }));
    EXPECT_EQ(userInfo().getString("Phone"), "13800138000") << "the other keys stay";
}

// The SMS list works on a copy of the stored bits; only "确定" sends it, and the next visit starts
// again from the stored value.
TEST_F(ChoiceLists, SmsBitsChangeOnlyTheWorkingCopyUntilConfirmed)
{
    auto sentChoices = [] {
        std::vector<int32_t> out;
        // The log may hold other requests sent since SetUp, so it is filtered by type 2953. The
        // choice is the first 32-bit number of the payload.
        for (const auto& r : testing_support::sentRequests(StubNet::sent))
            if (r.type == 2953) {
                fnd::ByteReader in(r.payload.data(), r.payload.size());
                out.push_back(in.i32());
            }
        return out;
    };
    engine().nMsgSuperSPool = 1;
    engine().tmpMsg = 0;
    UITableViewBaseController& list = open(screens::kMsgPoolAlert);
    // Opening the list has copied the stored 1 over the 0 put into tmpMsg above.
    EXPECT_EQ(engine().tmpMsg, 1);
    ui::Button* confirm = list.confirmButton();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isHidden());
    EXPECT_EQ(confirm->frame(), (gfx::Rect { 10, 155, 300, 40 }));

    struct Step {
        int row;
        int tmpMsg;
    };
    // A tap on row n flips bit n, worth 1, 2 or 4. From 1, row 1 gives 3, row 0 takes 1 off for 2,
    // row 2 adds 4 for 6, row 1 takes 2 off for 4, and row 1 again brings back 6.
    for (const Step& s : { Step { 1, 3 }, Step { 0, 2 }, Step { 2, 6 }, Step { 1, 4 }, Step { 1, 6 } }) {
        tapRow(list, s.row);
        EXPECT_EQ(engine().tmpMsg, s.tmpMsg) << "after row " << s.row;
    }
    EXPECT_EQ(engine().nMsgSuperSPool, 1);
    EXPECT_TRUE(sentChoices().empty());
    host.tap(confirm);
    settle();
    EXPECT_EQ(sentChoices(), std::vector<int32_t> { 6 });

    leave();
    // The button is read after its list was left, so it has to outlive the visit.
    EXPECT_TRUE(confirm->isHidden());
    EXPECT_FALSE(userInfo().has("MsgSuperSPool")) << "the server's acceptance stores it";
    // No answer was delivered, so the engine still holds 1, and the next visit replaces the 6 in
    // the working copy with it.
    UITableViewBaseController& again = open(screens::kMsgPoolAlert);
    EXPECT_EQ(engine().tmpMsg, 1);
    EXPECT_EQ(ticked(again), std::vector<int> { 0 });
}

TEST_F(ChoiceLists, ConfirmOnAnyOtherListSendsNothing)
{
    UITableViewBaseController& list = open(screens::kPoolAlert);
    list.okBtn();
    EXPECT_TRUE(testing_support::sentRequests(StubNet::sent).empty());
}

TEST_F(ChoiceLists, ALostUserFileIsWrittenAgainWithTheChoice)
{
    for (const char* state : { "missing", "unreadable" }) {
        SCOPED_TRACE(state);
        std::remove(userFile().c_str());
        if (std::string(state) == "unreadable") {
            std::FILE* broken = std::fopen(userFile().c_str(), "w");
            ASSERT_NE(broken, nullptr);
            // The text breaks off inside a key, so the file exists but doesn't parse as a property
            // list.
            std::fputs("<plist><dict><key>", broken);
            std::fclose(broken);
        }
        // Put back for the second pass, as the tap of the first has left it on.
        engine().isEnableRealInfo = false;
        UITableViewBaseController& list = open(screens::kRealInfoSettings);
        tapRow(list, 0);
        const Value info = userInfo();
        ASSERT_NE(info.dict(), nullptr);
        EXPECT_EQ(info.get("EnableRealInfo"), Value(true));
        // The key went with the lost file. With a fallback of -1 this passes only if the engine's
        // value was written out along with the tapped one.
        EXPECT_EQ(info.getInt("HomePageID", -1), engine().nHomePageIndex) << "and this run's other settings";
        leave();
    }
}

// A model that notes, when it hears a tap, which rows then carry the check mark.
struct MarkAtTap : TableOperation {
    // One entry per tap, in order, holding the rows that were ticked at that moment.
    std::vector<std::vector<int>> seen;
    void onClicked(UITableViewBaseController& list, const ui::IndexPath&) override
    {
        std::vector<int> rows;
        for (int row = 0; row < int(list.items().size()); ++row)
            if (list.uitable()->cellForRowAtIndexPath({ 0, row })->accessoryType() == ui::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        seen.push_back(rows);
    }
};

TEST_F(ChoiceLists, CheckMarkMovesBeforeTheModelHearsAndEqualTitlesGoTogether)
{
    // This list is a local object that the navigation uses while it is shown, so it is popped
    // before it goes out of scope. The grouped lists of the next case follow the same rule.
    SimpleListTableViewC list("选择");
    for (const char* item : { "A", "B", "A", "C" })
        list.addTableItem(std::string(item), std::string());
    MarkAtTap model;
    list.attach(&model);
    navigation().pushViewController(&list, false);
    settle();
    tapRow(list, 1);
    tapRow(list, 2);
    // Ticks go by title: row 2 is the second A, so row 0 is ticked with it. The record already
    // shows the new marks and no longer row 1, which means the list updates itself before it calls
    // onClicked().
    EXPECT_EQ(model.seen, (std::vector<std::vector<int>> { { 1 }, { 0, 2 } }));
    EXPECT_FALSE(list.getitemTitle(-1));
    EXPECT_FALSE(list.getitemTitle(4));
    // The fifth entry makes 4 a valid index, so the missing title now comes from the entry's
    // content and not from the range.
    list.addTableItem(TableItem {}, "none");
    EXPECT_FALSE(list.getitemTitle(4)) << "an entry that is neither a screen nor a text";
    navigation().popViewControllerAnimated(false);
    settle();
}

TEST_F(ChoiceLists, GroupedListSectionsFollowTheGroupsInEitherOrder)
{
    struct Row {
        const char* item;
        const char* detail;
        const char* group;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::string> headers;
        std::vector<std::vector<std::string>> cells;  // left | right
    };
    // Headers come out sorted, whatever order the groups were added in, while rows inside a group
    // keep the order of adding: Level-2 stays ahead of DDE. beta is added first but follows Alpha.
    // A list without rows still has one section, with an empty header.
    const Case cases[] = {
        { "empty", {}, { "" }, { {} } },
        { "in order",
          { { "用户名", "小明", "用户信息" }, { "积分", "20", "用户信息" }, { "Level-2", "有效", "用户权限" } },
          { "用户信息", "用户权限" },
          { { "用户名|小明", "积分|20" }, { "Level-2|有效" } } },
        { "out of order",
          { { "Level-2", "有效", "用户权限" }, { "用户名", "小明", "用户信息" }, { "DDE", "无", "用户权限" },
            { "积分", "20", "用户信息" } },
          { "用户信息", "用户权限" },
          { { "用户名|小明", "积分|20" }, { "Level-2|有效", "DDE|无" } } },
        { "case-insensitive order", { { "x", "1", "beta" }, { "y", "2", "Alpha" } }, { "Alpha", "beta" }, { { "y|2" }, { "x|1" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITabelList list("帐户信息");
        for (const Row& r : c.rows)
            list.addTableItem2(std::string(r.item), r.detail, r.group);
        navigation().pushViewController(&list, false);
        settle();
        ui::TableView& table = *list.uitable();
        // Fatal on a mismatch, because the loop below uses the section number as an index into the
        // expected headers and cells.
        ASSERT_EQ(table.numberOfSections(), int(c.headers.size()));
        for (int s = 0; s < table.numberOfSections(); ++s) {
            EXPECT_EQ(list.titleForHeaderInSection(table, s), c.headers[size_t(s)]);
            std::vector<std::string> cells;
            for (int row = 0; row < table.numberOfRowsInSection(s); ++row) {
                auto* cell = dynamic_cast<customerLabelCell*>(table.cellForRowAtIndexPath({ s, row }));
                ASSERT_NE(cell, nullptr);
                cells.push_back(cell->leftLabel()->text() + "|" + cell->rightLabel()->text());
            }
            EXPECT_EQ(cells, c.cells[size_t(s)]);
        }
        navigation().popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ChoiceLists, RendersTheHomePageListWithTheStoredRowTicked)
{
    engine().nHomePageIndex = 2;
    UITableViewBaseController& list = open(screens::kHomePageSettings);
    // The picture goes to the test's temporary directory at scale 2, and its path is printed for a
    // look by eye. The checks that follow don't read it.
    const std::string png = testing::TempDir() + "home-page-list.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    EXPECT_EQ(ticked(list), std::vector<int> { 2 });
    const gfx::Recording recording = host.record();
    EXPECT_NE(recording.findText("涨跌排行"), nullptr);
    EXPECT_NE(recording.findText("默认首页设置"), nullptr);
    leave();
}

} // namespace
