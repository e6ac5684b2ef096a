// The six settings lists of the registry: built first, preselected from the market engine
// when they appear, applied and stored in user.plist at each tap, as every other change is
// (a choice kept only until the list is left was lost to a kill).
#include "QelViewControllerMgr.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/SimpleListTableViewC.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/MultipleListTableViewC.h"
#include "UI/Application.h"
#include "UI/Screen.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <array>
#include <utility>
#include <vector>

namespace {

using fnd::plist::Value;

// Each title does two jobs: it heads the list and is what datainit compares with listTitle() to
// tell the lists apart. The six must therefore differ, and both places must use the same constant.
constexpr const char* kPoolAlertTitle = "股票池预警设置";
constexpr const char* kSmsAlertTitle = "短信预警设置";
constexpr const char* kRealInfoTitle = "实时解盘弹出设置";
constexpr const char* kHomePageTitle = "默认首页设置";
constexpr const char* kF10PageTitle = "资讯设置";
constexpr const char* kAutoLockTitle = "自动锁屏设置";
// Equal to the number of items in each multiple-choice list, so all of them can be ticked at once.
constexpr int kMaxTicked = 3;

// Up to five items; slots left out are null and are skipped when the list is filled. An item's
// position is its row, and the row is what gets stored or turned into a flag, so reordering items
// changes the meaning of saved choices.
struct ListSpec {
    int screen;
    const char* title;
    bool multiple;
    std::array<const char*, 5> items;
};

// In the order they are built.
constexpr ListSpec kLists[] = {
    { screens::kPoolAlert, kPoolAlertTitle, true, { "穹跃1号提示自动弹出", "穹跃2号提示自动弹出", "新股能量池提示自动弹出" } },
    { screens::kMsgPoolAlert, kSmsAlertTitle, true, { "穹跃1号短信提示", "穹跃2号短信提示", "新股能量池短信提示" } },
    { screens::kRealInfoSettings, kRealInfoTitle, false, { "开启自动弹出", "关闭自动弹出" } },
    { screens::kHomePageSettings, kHomePageTitle, false, { "首页", "我的自选", "涨跌排行", "大盘指数", "资讯" } },
    { screens::kF10PageSettings, kF10PageTitle, false, { "传统资讯", "新版资讯" } },
    { screens::kAutoLockScreen, kAutoLockTitle, false, { "开启自动锁屏", "关闭自动锁屏" } },
};

// The ticked row of a single-choice list is found by the cell showing its item's title.
void tickRow(SimpleListTableViewC& list, int row)
{
    // A row without a title, such as a stored index beyond the list, leaves the ticks untouched.
    if (std::optional<std::string> title = list.getitemTitle(row))
        list.setSelpos(list, list.getCellObj(*title));
}

// Item k of a multiple-choice list to a state.
MultipleListTableViewC::States statesOf(const MultipleListTableViewC& list, std::array<int, 3> values)
{
    // The states are keyed by title, so the titles within a list have to be different.
    MultipleListTableViewC::States states;
    for (int k = 0; k < 3; ++k)
        if (std::optional<std::string> title = list.getitemTitle(k))
            states[*title] = values[size_t(k)] != 0;
    return states;
}

// A choice on disk at its tap, the other keys of the file kept.
void saveChoice(const std::vector<std::pair<const char*, Value>>& choice)
{
    // Reads the saved content, sets the given keys and writes the whole back. On failure the new
    // value still holds in the engine for this run and only a log line tells of it.
    DataEngine& engine = DataEngine::Instance();
    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    // A lost or unreadable file is made again from what qel holds, so the choice stays.
    Value info = engine.savedFileContent(path);
    for (const auto& [key, value] : choice)
        info.set(key, value);
    // An empty path counts as a failed write. The message is the same for all the lists that save
    // here, whatever its text names.
    if (path.empty() || !engine.writeSaved(path, info))
        base::log::system("--保存股票池预警设置到plist文件失败--");
}

} // namespace

// Called first in the constructor. keepScreen takes ownership of each list, while the member
// pointers are plain typed references to the same objects and must not be deleted.
void QelViewControllerMgr::SystemConfigBuilder()
{
    for (const ListSpec& spec : kLists) {
        std::unique_ptr<UITableViewBaseController> list;
        if (spec.multiple) {
            // The member pointer is taken before the list moves into the base-class pointer, after
            // which its own type is gone. Screen 48 is tested and any other multiple-choice list
            // lands in msgSuperSPoolAlert.
            auto multiple = std::make_unique<MultipleListTableViewC>(spec.title);
            multiple->setMaxCount(kMaxTicked);
            (spec.screen == 48 ? superSPoolAlert : msgSuperSPoolAlert) = multiple.get();
            list = std::move(multiple);
        } else {
            auto single = std::make_unique<SimpleListTableViewC>(spec.title);
            // The last branch has no test of its own: a further single-choice list added to kLists
            // without a branch here would overwrite stAutoLockScreen.
            SimpleListTableViewC*& field = spec.screen == 57 ? stRealInfoSettings
                : spec.screen == 55                          ? stHomePageSettings
                : spec.screen == 56                          ? stF10PageSettings
                                                             : stAutoLockScreen;
            field = single.get();
            list = std::move(single);
        }
        for (const char* item : spec.items)
            if (item)
                list->addTableItem(std::string(item), std::string());
        // Makes the registry the list's model, the object whose datainit, onClicked and saveData
        // serve it.
        list->attach(this);
        keepScreen(spec.screen, std::move(list));
    }
}

// Finds the list by its title, where onClicked and saveData compare addresses. A title that
// matches none of the six leaves the list as it is.
void QelViewControllerMgr::datainit(UITableViewBaseController& list)
{
    DataEngine& engine = DataEngine::Instance();
    const std::string& title = list.listTitle();
    if (title == kPoolAlertTitle && superSPoolAlert) {
        superSPoolAlert->setSelState(list, statesOf(*superSPoolAlert, { engine.nSuperSPool1, engine.nSuperSPool2, engine.nSuperSPoolNewer }));
    } else if (title == kSmsAlertTitle && msgSuperSPoolAlert) {
        const gfx::Rect frame = ui::Screen::applicationFrame();
        // Ten points are left free on each side: a frame 320 wide gives a button 300 wide starting
        // at x 10. saveData hides the button again.
        list.setBtnFrame({ 10, frame.y() + 135, frame.width() - 20, 40 });
        list.setHideBtn(false);
        // tmpMsg is a working copy that the taps change; nMsgSuperSPool itself is not written by
        // them.
        engine.tmpMsg = engine.nMsgSuperSPool;
        // One bit per row, row 0 lowest: 5 is binary 101 and ticks the first and third rows.
        const int bits = engine.nMsgSuperSPool;
        msgSuperSPoolAlert->setSelState(list, statesOf(*msgSuperSPoolAlert, { bits & 1, (bits >> 1) & 1, (bits >> 2) & 1 }));
    } else if (title == kRealInfoTitle && stRealInfoSettings) {
        tickRow(*stRealInfoSettings, engine.isEnableRealInfo ? 0 : 1);
    } else if (title == kHomePageTitle && stHomePageSettings) {
        tickRow(*stHomePageSettings, engine.nHomePageIndex);
    } else if (title == kF10PageTitle && stF10PageSettings) {
        tickRow(*stF10PageSettings, engine.nF10InfoIndex);
    } else if (title == kAutoLockTitle && stAutoLockScreen) {
        // The engine's flag says that auto-lock is disabled, so true selects row 1, the "off" row,
        // the reverse of the real-time list above.
        tickRow(*stAutoLockScreen, engine.isDisAutoLockScreen ? 1 : 0);
    }
}

// Each branch updates the engine first and then saves from it, so memory and file get the same
// value.
void QelViewControllerMgr::onClicked(UITableViewBaseController& list, const ui::IndexPath& selidx)
{
    DataEngine& engine = DataEngine::Instance();
    const int row = selidx.row;
    if (&list == superSPoolAlert) {
        // Fields, keys and list items are matched by position and must be kept in the same order.
        // All three are read again from the ticks, whichever row was tapped, and an item without a
        // title counts as 0.
        int* const fields[] = { &engine.nSuperSPool1, &engine.nSuperSPool2, &engine.nSuperSPoolNewer };
        const char* const keys[] = { "SuperSPool1", "SuperSPool2", "SuperSPoolNewer" };
        std::vector<std::pair<const char*, Value>> choice;
        for (int i = 0; i < 3; ++i) {
            const std::optional<std::string> title = list.getitemTitle(i);
            *fields[i] = title && superSPoolAlert->stateOf(*title) ? 1 : 0;
            choice.emplace_back(keys[i], Value(*fields[i]));
        }
        saveChoice(choice);
    } else if (&list == msgSuperSPoolAlert) {
        // Replaces the tapped row's bit and keeps the other two. With tmpMsg 5, ticking row 1
        // gives (5 & 5) | 2 = 7; unticking row 0 from there gives (7 & 6) | 0 = 6. The range test
        // protects the kKeep lookup. This branch does not call saveChoice.
        const std::optional<std::string> title = list.getitemTitle(row);
        const int v = title && msgSuperSPoolAlert->stateOf(*title) ? 1 : 0;
        static constexpr int kKeep[] = { 6, 5, 3 };  // every bit but the row's
        if (row >= 0 && row < 3)
            engine.tmpMsg = (engine.tmpMsg & kKeep[row]) | ((v & 1) << row);
    } else if (&list == stRealInfoSettings) {
        // Rows other than 0 and 1 change nothing and are not saved.
        if (row == 0 || row == 1) {
            engine.isEnableRealInfo = row == 0;
            saveChoice({ { "EnableRealInfo", Value(engine.isEnableRealInfo) } });
        }
    } else if (&list == stHomePageSettings) {
        // The row is stored as it is, the same number datainit later hands to tickRow.
        engine.nHomePageIndex = row;
        saveChoice({ { "HomePageID", Value(engine.nHomePageIndex) } });
    } else if (&list == stF10PageSettings) {
        engine.nF10InfoIndex = row;
        saveChoice({ { "F10Settings", Value(engine.nF10InfoIndex) } });
    } else if (&list == stAutoLockScreen) {
        // Row 0 keeps auto-lock on, so any other row sets the disabling flag. The tap stores the
        // choice; the idle timer follows in saveData when the list is left.
        engine.isDisAutoLockScreen = row != 0;
        saveChoice({ { "DisAutoLockScreen", Value(engine.isDisAutoLockScreen) } });
    }
}

void QelViewControllerMgr::saveData(UITableViewBaseController& list)
{
    // The choices are on disk since their taps; leaving only puts the list's extras away.
    if (&list == msgSuperSPoolAlert)
        list.setHideBtn(true);
    else if (&list == stAutoLockScreen)
        ui::Application::Instance().setIdleTimerDisabled(DataEngine::Instance().isDisAutoLockScreen);
}
