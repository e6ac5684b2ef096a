/*
 * Builds the settings screen from constant row lists and turns each tap into a screen change, a
 * web page, a request or an alert. Taps from the three tables arrive in one handler, which tells
 * tables apart by address and rows by position, so the lists and its branches must change
 * together. Clearing data, logging in again and upgrading wait for an alert; each alert is held in
 * a weak member, and one delegate method finds out which of them was answered. Account and trade
 * data live in DataEngine, where they are cleared in memory before the files are written.
 */
#include "Market/ViewController/SystemSettingsController.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Foundation/Text.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TradeNavigator.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Foundation/UrlEscape.h"
#include "Market/CustomClasses/SystemSetTableViewC.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/SettingsStrip.h"
#include "Market/ViewController/BrowserSettings.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Screen.h"
#include "UI/SegmentedControl.h"
#include "UI/TableView.h"
#include "UI/Toolbar.h"
#include "Util/ColorConstant.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstring>

namespace {


struct Row {
    const char* title;
    const char* detail;
};

// Only the position of a row counts in onClicked, not the number in its title. Inserting or moving
// a row means changing the row tests and kScreens there as well.
constexpr Row kFunctionRows[] = {
    { "1.委托数据清除", "清除委托相关信息" },
    { "2.自选同步", "将本地自选股票信息同步至服务器" },
    { "3.刷新频率", "设置行情、K线等页面的数据刷新时间" },
    { "4.默认开机页设置", "默认开机页" },
    { "5.资讯设置", "显示传统资讯信息或新版资讯信息" },
    { "6.实时解盘弹出设置", "是否允许自动弹出" },
    { "7.自动锁屏设置", "是否关闭自动锁屏" },
    { "8.功能简介", "软件操作使用帮助" },
    { "9.软件升级", "自动查询版本号,帮助您在线升级" },
};
// Titled 12 and 13, but appended straight after the nine function rows, so their indexes are 9 and
// 10, where kScreens has their targets.
constexpr Row kPoolRows[] = {
    { "12.穹跃短信预警设置", "设置穹跃股票池短信预警接收" },
    { "13.穹跃股池弹出设置", "设置穹跃股票池弹出信息" },
};
constexpr Row kAccountRows[] = {
    { "1.帐户信息", "显示您的用户名、积分、绑定的手机号等信息" },
    { "2.充值", "为手机版本的收费功能充值" },
    { "3.重新登录", "可以更换帐号进行登录" },
    { "4.重新注册", "注册新的ID" },
    { "5.绑定手机号", "绑定手机号,方便找回密码与积累积分" },
    { "6.修改密码", "更改您的密码" },
};
constexpr Row kHelpRows[] = {
    { "1.功能简介", "软件操作使用帮助" },
    { "2.软件升级", "自动查询版本号,帮助您在线升级" },
    { "3.风险提示", "股事有风险,投资需谨慎" },
    { "4.关于", "版本号信息" },
};

// One part of a version text; the parts past the end count as 0.
int comparePart(const std::string& a, const std::string& b)
{
    // An empty part does not count as a number and takes the byte comparison below, where it
    // stands for "0".
    const bool numbers = !a.empty() && !b.empty() && std::all_of(a.begin(), a.end(), ::isdigit)
        && std::all_of(b.begin(), b.end(), ::isdigit);
    if (numbers) {
        // Leading zeros go first so that length can decide: "010" against "9" becomes "10" against
        // "9", and the longer one is greater. A part of zeros only becomes empty, which makes "0"
        // and "00" equal. Working on text means a long part cannot overflow an integer.
        const std::string x = a.substr(std::min(a.find_first_not_of('0'), a.size()));
        const std::string y = b.substr(std::min(b.find_first_not_of('0'), b.size()));
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        return x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
    }
    // Reached when at least one side is no plain number. Bytes decide from the left, so "10" is
    // smaller than "9b" because '1' comes before '9'.
    const int c = std::string(a.empty() ? "0" : a).compare(b.empty() ? "0" : b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Yields at least one part: an empty version gives one empty part, and a trailing dot adds an
// empty part at the end.
std::vector<std::string> parts(const std::string& version)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        out.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return out;
        start = dot + 1;
    }
}

// The trade files as they now lie on disk: no saved account left, the risk prompt not accepted.
bool tradeFilesCleared(const DataEngine& engine)
{
    // Reads the files back instead of relying on the values in memory, so it must run after
    // saveUserData. Content that is not an array fails the check, just like an account that is
    // still listed.
    const fnd::plist::Value accounts = fnd::plist::readFile(SavedFiles::path(SavedFileId::MobileAccounts, engine.QSSX));
    const fnd::plist::Value risk = fnd::plist::readFile(SavedFiles::path(SavedFileId::RiskTip, engine.QSSX));
    return accounts.array() && accounts.size() == 0 && risk.array() && risk.at(0).toString() == "NO";
}

} // namespace

SystemSettingsController::SystemSettingsController() = default;
SystemSettingsController::~SystemSettingsController() = default;

bool SystemSettingsController::isNewerVersion(const std::string& newest, const std::string& running)
{
    const std::vector<std::string> a = parts(newest), b = parts(running);
    // The first differing part from the left decides. For "2.10" against "2.9.1" the 2s are equal,
    // then 10 beats 9 and the result is true, without looking at the last part. "2.0" against "2"
    // finds no difference and ends in false.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int c = comparePart(i < a.size() ? a[i] : "0", i < b.size() ? b[i] : "0");
        if (c != 0)
            return c > 0;
    }
    return false;
}

void SystemSettingsController::loadSelfView()
{
    // Only the size is used; the content view starts at 0, 0 whatever the origin of the frame.
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double W = A.width(), H = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H });
    content->setBackgroundColor(gfx::Color::black());
    auto top = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    top->setFrame({ 0, 0, W, 40 });
    content->addSubview(std::move(top));

    // Owned by this member and not by the view tree, since it is not added to the content view.
    m_segmentedControl = std::make_unique<ui::SegmentedControl>(std::vector<std::string> { "功能设置", "帐户管理", "使用帮助" });
    m_segmentedControl->setFrame({ 5, 3, W - 10, 34 });
    m_segmentedControl->setSelectedSegmentIndex(nType);
    m_segmentedControl->addTarget(this, [this](ui::Control& sender) {
        segmentAction(static_cast<ui::SegmentedControl&>(sender).selectedSegmentIndex());
    }, ui::ControlEventValueChanged);

    const char* names[] = { "功能设置", "帐户管理", "使用帮助" };
    // Can be null, in which case the detail text falls back to gray below.
    const gfx::Color* detail = ColorConstant::Instance().getColorWith("clrPriceFill");
    for (int i = 0; i < 3; ++i) {
        auto table = std::make_unique<SystemSetTableViewC>(names[i]);
        table->setUITableViewStyle(0);
        table->setUItableBackgroundColor(gfx::Color::white(0.093));
        table->setUItableSeparatorColor(gfx::Color::white(0.275, 0.3));
        table->setSubjectTitleColor(gfx::Color::whiteColor());
        table->setSubjectTitleFont(gfx::Font::boldSystemFont(19));
        table->setDetailTitleColor(detail ? *detail : gfx::Color::gray());
        table->setDetailTitleFont(gfx::Font::boldSystemFont(13));
        table->setUITableRowHeight(45);
        table->setDetailLabelInformation(true);
        table->setUITableCellAccessoryType(1);
        // The first table starts at the top, the others 41 lower, yet they end almost level: with
        // H = 460 the first spans 0 to 349 and the others 41 to 350.
        table->setUITableViewFrame(i == 0 ? gfx::Rect { 0, 0, W, H - 111 } : gfx::Rect { 0, 41, W, H - 151 });
        // The view moves into the content view, while the table object stays in m_tables to
        // receive rows and to be recognised in onClicked.
        ui::View* shown = content->addSubview(table->takeView());
        // Only the first table starts visible; viewWillAppear then applies nType.
        shown->setHidden(i != 0);
        m_tables[i] = std::move(table);
    }

    SettingsStrip::add(*content, *this, 0, [this](ui::Control& sender) { btnAction(sender); });
    setView(std::move(content));

    setTitle("设置");
    titleC->setTitleText("设置");
    // Needs all three entries of m_tables, so it has to follow the loop that creates them.
    loadTableItems();
    showNavRightBtn();
}

void SystemSettingsController::loadTableItems()
{
    auto fill = [this](SystemSetTableViewC& table, auto begin, auto end) {
        for (auto row = begin; row != end; ++row)
            table.addTableItem(std::string(row->title), row->detail);
        table.attach(this);
    };
    fill(*m_tables[0], std::begin(kFunctionRows), std::end(kFunctionRows));
    // Rows 9 and 10 only when the stock-pool configuration came before the screen was built.
    if (!DataEngine::Instance().dicStockPoolList.empty())
        fill(*m_tables[0], std::begin(kPoolRows), std::end(kPoolRows));
    fill(*m_tables[1], std::begin(kAccountRows), std::end(kAccountRows));
    fill(*m_tables[2], std::begin(kHelpRows), std::end(kHelpRows));
    // Flushing waits until each table has all its rows, the optional pool rows included.
    for (auto& table : m_tables)
        table->flush();
}

void SystemSettingsController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // setNType may change the value after the view was built, so the selection and the visible
    // table are brought in line with it on each appearance.
    if (m_segmentedControl)
        m_segmentedControl->setSelectedSegmentIndex(nType);
    showSegment(nType);
}

void SystemSettingsController::segmentAction(int index)
{
    nType = index;
    showSegment(index);
}

void SystemSettingsController::showSegment(int index)
{
    // An index outside 0 to 2 leaves the visible table as it is, rather than hiding all three.
    if (index < 0 || index > 2)
        return;
    for (int i = 0; i < 3; ++i)
        if (m_tables[i] && m_tables[i]->isViewLoaded())
            m_tables[i]->view()->setHidden(i != index);
}

void SystemSettingsController::onClicked(UITableViewBaseController& list, const ui::IndexPath& selidx)
{
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    const BrowserSettings& web = BrowserSettings::Instance();
    const int row = selidx.row;
    // The tables share this callback, so the address of the sender tells which row list the index
    // belongs to.
    if (&list == m_tables[0].get()) {
        // Indexed by row. The -1 entries belong to rows 0, 1, 7 and 8, which have branches of
        // their own; those are tested first, so -1 never reaches switchCurView.
        static constexpr int kScreens[] = { -1, -1, screens::kRefreshRate, screens::kHomePageSettings, screens::kF10PageSettings,
                                            screens::kRealInfoSettings, screens::kAutoLockScreen, -1, -1,
                                            screens::kMsgPoolAlert, screens::kPoolAlert };
        if (row == 0)
            startRemoveData();
        else if (row == 1)
            TradeNavigator::current().switchCurView(wtscreens::kSynchCodes);
        else if (row == 7)
            openPage(engine.QSHelp, "功能简介");
        else if (row == 8)
            checkVersion();
        else if (row > 1 && row < int(std::size(kScreens)))
            registry.switchCurView(kScreens[row]);
    } else if (&list == m_tables[1].get()) {
        switch (row) {
        case 0: registry.switchCurView(screens::kAccountInfo); break;
        case 1:
            // An empty name means there is no account to charge, so the login screen opens
            // instead. The name is percent-encoded because it becomes part of the query.
            if (engine.reg_username[0])
                openPage("http://" + BrowserSettings::setting("QEL_PAYMENT_HOST", web.newsHost) + "/mpayx.jsp?a="
                             + fnd::percentEncodeComponent(engine.reg_username),
                         "充值");
            else
                openLogin();
            break;
        case 2:
            // Asks for confirmation if a name or a password is held; with neither there is nothing
            // to clear and the login screen opens at once.
            if (engine.reg_username[0] || engine.reg_userpws[0])
                relogin();
            else
                openLogin();
            break;
        case 3: openPage("http://" + web.accountHost + "/market/register/from/213", "注册"); break;
        // The same row leads to two screens: kBindOK when a phone number is held, kBind when it is
        // empty.
        case 4: registry.switchCurView(engine.reg_mobilephone[0] ? screens::kBindOK : screens::kBind); break;
        case 5: openPage("http://" + web.accountHost + "/market/changepwd", "修改密码"); break;
        default: break;
        }
    } else if (&list == m_tables[2].get()) {
        switch (row) {
        case 0: openPage(web.newsAddress("/wap/news/ztjk/gnjj.html"), "功能简介"); break;
        case 1: checkVersion(); break;
        case 2: engine.requestUITextInfo(0, 0); break;
        case 3: registry.switchCurView(screens::kAbout); break;
        default: break;
        }
    }
}

void SystemSettingsController::openPage(const std::string& address, const std::string& title)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Tries to go back to the browser screen first and switches to it only if popViewEx returns
    // false. The page is looked up afterwards, because title and address can be set only once the
    // screen is there.
    if (!registry.popViewEx(true, screens::kBrowser))
        registry.switchCurView(screens::kBrowser);
    if (auto* page = dynamic_cast<BroPageController*>(registry.screenAt(screens::kBrowser))) {
        page->titleC->setTitleText(title);
        page->loadUrl(address);
    }
}

void SystemSettingsController::openLogin()
{
    ScreenNavigator& registry = ScreenNavigator::current();
    if (!registry.popViewEx(true, screens::kSubscriberLogin))
        registry.switchCurView(screens::kSubscriberLogin);
}

void SystemSettingsController::checkVersion()
{
    const DataEngine& engine = DataEngine::Instance();
    // Equal versions count as not newer. An empty newverno compares as 0, so against a running
    // "3.1" it leads to the message below.
    if (isNewerVersion(engine.newverno, engine.strCurVerNo)) {
        // Only one upgrade question stays open. The index -1 matches no button that
        // clickedButtonAtIndex acts on, so dismissing the old alert starts no upgrade.
        if (ui::AlertView* previous = alertUpgrade.get())
            previous->dismissWithClickedButtonIndex(-1, false);
        // The address comes from an unauthenticated answer: the user sees it before choosing.
        const std::string text = "  当前版本：" + engine.strCurVerNo + " \n  最新版本：" + engine.newverno
            + " \n  是否升级您当前使用的版本\n  " + engine.downloadaddrs;
        // "升级" is passed as the first button, so index 0 means yes here, whereas the clearing and
        // re-login alerts act on index 1.
        alertUpgrade = ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", text, this, "升级",
                                                                           std::vector<std::string> { "取消" }));
        return;
    }
    // Has no delegate and is not kept in a member, as no action follows its button.
    ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", "您现在使用" + engine.strCurVerNo + "版本已经是最新版本",
                                                        nullptr, "确定"));
}

void SystemSettingsController::upgrade()
{
    if (!DataEngine::Instance().openDownloadAddress())
        ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", "下载地址无效，无法升级", nullptr, "确定"));
}

void SystemSettingsController::startRemoveData()
{
    // Only asks; the clearing starts in clickedButtonAtIndex, where "取消" is index 0 and "确定" index
    // 1.
    message = ui::AlertView::show(std::make_unique<ui::AlertView>(
        "数据清除",
        "　　该项操作将清除本手机上您保存的“手机号码及通信密码”和其它与委托相关的个人信息。删除操作将自动退出程序。\n\n"
        "　  是否清除？",
        this, "取消", std::vector<std::string> { "确定" }));
}

void SystemSettingsController::clearwtData()
{
    DataEngine& engine = DataEngine::Instance();
    TradeUserData& trade = *engine.tradeUserData;
    // The whole structure is reset first; the two texts written next would be lost if this came
    // after them.
    trade.PROTECTOR = TradeProtector {};
    fnd::safeCopy(trade.PROTECTOR.minutes, "15", fnd::Charset::GB18030);
    fnd::safeCopy(trade.PROTECTOR.row, "9", fnd::Charset::UTF8);
    trade.MobileAccountArray.clear();
    trade.MineQSArray = std::vector<std::string> {};
    trade.entrustName = std::string();
    // Saves the emptied lists. The risk flag is not touched here: clickedButtonAtIndex resets it
    // afterwards and saves again.
    engine.saveUserData();
}

void SystemSettingsController::relogin()
{
    if (ui::AlertView* previous = usrLoginAl.get())
        previous->dismissWithClickedButtonIndex(-1, false);
    usrLoginAl = ui::AlertView::show(std::make_unique<ui::AlertView>("提示", "将清除原有账户信息\n确定要重新登录吗？", this, "放弃",
                                                                     std::vector<std::string> { "确定" }));
}

void SystemSettingsController::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    DataEngine& engine = DataEngine::Instance();
    // Each weak member is compared by address. One whose alert is gone yields null and cannot
    // match the alert passed in.
    if (&alert == alertUpgrade.get()) {
        if (index == 0)
            upgrade();
    } else if (&alert == message.get()) {
        if (index != 1)
            return;
        clearwtData();
        // Set after clearwtData has already saved, hence the second save below. tradeFilesCleared
        // looks for this very text in the risk file.
        engine.tradeUserData->bRiskTip = "NO";
        engine.saveUserData();
        message = nullptr;
        // Ending with the accounts still on disk would look like success: say so and stay.
        if (!tradeFilesCleared(engine)) {
            ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", "数据清除失败，委托信息未能从本机删除。", nullptr, "确定"));
            return;
        }
        // Reached only when the files on disk were found cleared; this is the exit that the
        // question announced.
        ScreenNavigator::current().applicationWillTerminate();
    } else if (&alert == usrLoginAl.get()) {
        if (index != 1)
            return;
        // The login data in memory goes first, so the request further down carries an empty name
        // and password. The phone number is kept and is sent along.
        engine.vaild_userid = 0;
        std::memset(engine.reg_username, 0, sizeof engine.reg_username);
        std::memset(engine.reg_userpws, 0, sizeof engine.reg_userpws);
        engine.forgetHeldLogin();
        const std::string path = SavedFiles::path(SavedFileId::UserInfo);
        fnd::plist::Value info = DataEngine::Instance().savedFileContent(path);
        bool saved = false;
        // Changes four keys in the content just read, so the other entries of the file survive. If
        // the content is no dictionary, nothing is written and saved stays false.
        if (info.dict()) {
            info.set("Name", fnd::plist::Value(""));
            info.set("Pwd", fnd::plist::Value(""));
            info.set("userid", fnd::plist::Value(0));
            info.set("ChargeTag", fnd::plist::Value(false));
            saved = DataEngine::Instance().writeSaved(path, info);
        }
        if (!saved)
            base::log::system("--保存手机号码到plist文件失败--");
        // The old session is dropped before the request goes out, not after it.
        engine.cur_sessionid = 0;
        engine.nLoginStatus = 2;
        engine.requestUserL2Login(0, engine.reg_mobilephone, engine.reg_username, engine.reg_userpws);
        ScreenNavigator::current().switchCurView(screens::kSubscriberLogin);
    }
}

void SystemSettingsController::btnAction(ui::View& sender)
{
    // Of the strip's buttons only the one with tag 0 does something here; the others are ignored.
    if (sender.tag() != 0)
        return;
    SettingsStrip::openWatchList();
}

void SystemSettingsController::responseNameSelfSel(int32_t operation)
{
    // Only operation 2 starts the sync, and only while isviewupdate is set; other operations pass
    // without effect.
    if (isviewupdate && operation == 2)
        DataEngine::Instance().syncSelfStock();
}
