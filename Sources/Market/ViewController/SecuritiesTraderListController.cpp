/*
 * Carries a broker choice from the list to the trade entry in steps driven by engine answers.
 * responseDelegateInfo sorts the answers: broker names go to listAnswer, which rebuilds the rows
 * and the saved accounts, and an address goes to addressAnswer, which sets the server and starts a
 * timer ending in JudgeMethod. A tap and the automatic JudgeJump both pass through chooseBroker,
 * which stores the chosen index and asks for the address. Row 0 is a fixed entry, so row n belongs
 * to account n - 1; the rows, the accounts and the stored index rely on that shared order.
 */
#include "Market/ViewController/SecuritiesTraderListController.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeAccounts.h"
#include "Market/CustomClasses/TradeNavigator.h"
#include "Market/CustomClasses/TradeNotices.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/SettingsStrip.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Screen.h"
#include "UI/Label.h"
#include "UI/TableViewCell.h"
#include "UI/Toolbar.h"

#include <algorithm>

namespace {

constexpr const char* kTradersTitle = "券商列表";
// This and kToolbarTop count up from the bottom edge: in a view 460 high the strip starts at 349
// and the 40-point toolbar at 376, ending at 416.
constexpr double kStripTop = 111;
constexpr double kToolbarTop = 84;
// The place of a title is its button's tag, which tbarAction switches on, so reordering titles
// means reordering the cases.
constexpr const char* kToolbarTitles[] = { "首页", "自选", "委托", "资讯", "设置" };
constexpr const char* kTradersNewsPage = "/wap/html/1/market/index.html";
constexpr const char* kTradersNewNewsPage = "/wap/news/news/gaoduan/index.html";

// Plain ASCII ranges keep the result independent of the locale and of char being signed. The colon
// admits IPv6 literals; slashes, brackets and underscores are refused.
bool hostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
}

} // namespace

SecuritiesTraderListController::SecuritiesTraderListController() = default;
SecuritiesTraderListController::~SecuritiesTraderListController()
{
    if (listRowView) {
        listRowView->setDataSource(nullptr);
        listRowView->setDelegate(nullptr);
    }
}

bool SecuritiesTraderListController::isUsableAddress(std::string_view host, int port)
{
    // The empty test is needed because all_of is true for an empty range. Ports 0 and 65536 both
    // fail.
    return !host.empty() && host.size() <= kMaxHostBytes && std::all_of(host.begin(), host.end(), hostCharacter)
        && port >= 1 && port <= 65535;
}

void SecuritiesTraderListController::loadSelfView()
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double w = A.width(), h = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, w, h });
    content->setBackgroundColor(gfx::Color::rgb(0xc5ccd4));

    auto table = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, w, h - kStripTop }, ui::TableViewStyle::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    listRowView = content->addSubview(std::move(table));

    auto strip = std::make_unique<ui::View>(gfx::Rect { 0, h - kStripTop, w, IndexBarView::kHeight });
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, w, IndexBarView::kHeight });
    strip->addSubview(std::move(separator));
    auto watch = ui::Button::create(ui::ButtonType::Custom, { w - 51, 0, 51, IndexBarView::kHeight });
    watch->setImage(gfx::Image::named("zx_H20.png"));
    watch->setTag(1);
    watch->addTarget(this, [this](ui::Control& sender) { btnAction(sender.tag()); }, ui::ControlEventTouchUpInside);
    strip->addSubview(std::move(watch));
    content->addSubview(std::move(strip));
    // Added to content after the strip, so it lies on top of it. At width 320 it spans 10 to 269,
    // exactly where the 51-point button begins.
    content->addSubview(std::make_unique<IndexBarView>(gfx::Rect { 10, h - kStripTop, w - 61, IndexBarView::kHeight }, this));

    auto bar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, h - kToolbarTop, w, 40 });
    bar->setTintColor(gfx::Color::black());
    // Integer division: a 320-point screen gives 53, so the five items take 265 points and leave
    // the rest for the toolbar's spacing.
    const double width = double(int(ui::Screen::bounds().width()) / 6);
    std::vector<std::unique_ptr<ui::BarButtonItem>> items;
    for (int tag = 0; tag < 5; ++tag) {
        auto item = std::make_unique<ui::BarButtonItem>(kToolbarTitles[tag], ui::BarButtonItemStyle::Plain,
                                                        [this](ui::BarButtonItem& sender) { tbarAction(sender.tag()); });
        item->setTag(tag);
        item->setWidth(width);
        items.push_back(std::move(item));
    }
    bar->setItems(std::move(items), false);
    mtoolbar = content->addSubview(std::move(bar));
    // listRowView and mtoolbar stay valid across this move, because the view tree changes owner
    // but the views stay where they are in memory.
    setView(std::move(content));

    setTitle(kTradersTitle);
    titleC->setTitleText(kTradersTitle);
    showNavRightBtn();
}

bool SecuritiesTraderListController::brokerStored() const
{
    const std::optional<std::string>& name = DataEngine::Instance().tradeUserData->entrustName;
    // An unset listType also differs from 1, so a stored name counts unless setListType(1) was
    // called.
    return name && !name->empty() && listType != 1;
}

void SecuritiesTraderListController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // This can only hide the table; showList makes it visible again.
    if (listRowView && brokerStored())
        listRowView->setHidden(true);
}

void SecuritiesTraderListController::responseDelegateInfo(void*)
{
    DataEngine& engine = DataEngine::Instance();
    // Only an answer the engine took: a short one, or addresses nobody asked for, move nothing.
    if (!std::exchange(engine.delegateAnswerTaken, false))
        return;
    // The flag above is already cleared, so each answer is handled once, and a value other than 0
    // or 1 does nothing.
    if (engine.securitiysend == 0)
        listAnswer();
    else if (engine.securitiysend == 1)
        addressAnswer();
}

void SecuritiesTraderListController::listAnswer()
{
    DataEngine& engine = DataEngine::Instance();
    const std::vector<std::string>& names = engine.securitiesTrader;
    // A list without brokers would drop every saved account with its password: kept as it was.
    if (names.empty()) {
        base::log::system("--券商列表为空, 忽略--");
        return;
    }
    // Read once, so that reloading, hiding and jumping below follow the same decision.
    const bool stored = brokerStored();
    // Replaces the earlier rows: names A and B give 我的券商, A, B and a listCount of 3.
    setiTdLArray.assign(1, kMine);
    setiTdLArray.insert(setiTdLArray.end(), names.begin(), names.end());
    listCount = int(setiTdLArray.size());
    if (!stored && listRowView)
        listRowView->reloadData();
    // Must come before JudgeJump: the index chosen there points into the rebuilt accounts. Saving
    // follows at once, so the stored data matches the new list.
    rebuildAccounts(names);
    engine.saveUserData();
    if (stored) {
        if (listRowView)
            listRowView->setHidden(true);
        JudgeJump();
    } else {
        showList();
    }
}

// One saved account per listed broker, in list order: the first saved one of that name, or a new
// empty one; accounts of brokers no longer listed go.
void SecuritiesTraderListController::rebuildAccounts(const std::vector<std::string>& names)
{
    // With C and A saved and the names A and B, the result is the saved A and an empty B, while C
    // is dropped. Account i then belongs to setiTdLArray[i + 1].
    std::vector<MobileAccountList>& saved = TradeAccounts::current().MobileAccountArray();
    std::vector<MobileAccountList> rebuilt;
    rebuilt.reserve(names.size());
    for (const std::string& name : names) {
        auto it = std::find_if(saved.begin(), saved.end(), [&](const MobileAccountList& a) { return a.qsname == name; });
        if (it != saved.end()) {
            // Copied rather than moved, so a name listed twice finds the saved account intact both
            // times.
            rebuilt.push_back(*it);
        } else {
            MobileAccountList account;
            account.qsname = name;
            rebuilt.push_back(std::move(account));
        }
    }
    // Replaced only after the loop, since the lookups search the old accounts.
    saved = std::move(rebuilt);
}

void SecuritiesTraderListController::showList()
{
    if (!listRowView)
        return;
    listRowView->setHidden(false);
    // Needed even after a new list, because listAnswer skips its first reload when a broker is
    // stored.
    listRowView->reloadData();
}

void SecuritiesTraderListController::JudgeJump()
{
    const std::optional<std::string>& name = DataEngine::Instance().tradeUserData->entrustName;
    // The search skips the fixed row, and min keeps the start within an empty vector. With 我的券商,
    // A, B and a stored B the offset is 2, so chooseBroker gets 1.
    auto it = name ? std::find(setiTdLArray.begin() + std::min<size_t>(1, setiTdLArray.size()), setiTdLArray.end(), *name)
                   : setiTdLArray.end();
    if (it == setiTdLArray.end()) {
        TradeNotices::current().showInfo(kEnded);
        return;
    }
    chooseBroker(int(it - setiTdLArray.begin()) - 1);
}

void SecuritiesTraderListController::chooseBroker(int index)
{
    // The index counts brokers without the fixed row. The upper bound keeps the int16_t cast below
    // exact.
    if (index < 0 || index > INT16_MAX)
        return;
    // Stored before the request because JudgeMethod reads it back once the answer has arrived.
    TradeAccounts::current().setEntrustIndex(index);
    DataEngine::Instance().requestDelegateAddress(int16_t(index));
}

void SecuritiesTraderListController::addressAnswer()
{
    DataEngine& engine = DataEngine::Instance();
    // An answer without entries leaves wtserverAddrlist as it is and still starts the timer.
    // Otherwise the first entry alone is used.
    if (!engine.delegateInfo.empty()) {
        const DelegateInfoList& first = engine.delegateInfo.front();
        // Returning here also skips the timer, so a refused address changes neither the server nor
        // the screen.
        if (!isUsableAddress(first.Addr, first.port)) {
            base::log::system("--委托地址不可用, 忽略--");
            return;
        }
        base::log::debug("\n%s:%d\n", first.Addr.c_str(), int(first.port));
        engine.wtserverAddrlist = { ServerInfo { first.Addr, int(first.port) } };
    }
    // The callback captures just this. Index and rows are read when it fires, so a choice made
    // during the delay counts.
    m_jump = base::RunLoop::main().scheduleTimer(kJumpDelay, false, [this](base::Timer&) { JudgeMethod(); });
}

void SecuritiesTraderListController::JudgeMethod()
{
    TradeAccounts& accounts = TradeAccounts::current();
    const int index = accounts.entrustIndex();
    // An index that names no listed broker and saved account: the user picks again.
    if (index < 0 || size_t(index) >= accounts.MobileAccountArray().size() || size_t(index) + 1 >= setiTdLArray.size()) {
        showList();
        return;
    }
    TradeNavigator::current().openBrokerEntry(setiTdLArray[size_t(index) + 1]);
}

// ---- the list

int SecuritiesTraderListController::numberOfRowsInSection(ui::TableView&, int)
{
    // listCount is a public field apart from the vector; the smaller of the two keeps the table
    // from asking for rows that do not exist.
    return std::min(listCount, int(setiTdLArray.size()));
}

ui::TableViewCellPtr SecuritiesTraderListController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = ui::TableViewCellPtr(new ui::TableViewCell(ui::TableViewCellStyle::Default, "Cell"));
    if (size_t(path.row) < setiTdLArray.size())
        cell->textLabel()->setText(setiTdLArray[size_t(path.row)]);
    cell->textLabel()->setTextAlignment(gfx::TextAlignment::Center);
    return cell;
}

void SecuritiesTraderListController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRowAtIndexPath(path, true);
    // Row 0 opens the user's own broker list; row 3 is broker index 2.
    if (path.row == 0)
        TradeNavigator::current().switchCurView(wtscreens::kMineQSList);
    else
        chooseBroker(path.row - 1);
}

// ---- toolbar and strip

void SecuritiesTraderListController::tbarAction(int tag)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    if (registry.needAutoSwitch())
        return;
    DataEngine& engine = DataEngine::Instance();
    switch (tag) {
    case 0:
        engine.nMainScreenPageNumber = 1;
        registry.popToRootView();
        break;
    case 1:
        ScreenNavigator::current().toolbarAction(tag);
        break;
    case 2:
        // An existing trade session skips the broker list and goes straight to the trade menu.
        if (TradeNavigator::current().hasTradeSession()) {
            TradeNavigator::current().switchCurView(wtscreens::kTradeMenu);
            break;
        }
        engine.requestDelegageInfo(0, 0);
        // The screen is opened anew only when popViewEx returns false.
        if (!registry.popViewEx(true, kScreenId))
            registry.switchCurView(kScreenId, 0);
        break;
    case 3:
        ScreenNavigator::current().openNewsPage(engine.nF10InfoIndex == 1 ? kTradersNewNewsPage : kTradersNewsPage, "资讯", true);
        break;
    case 4:
        registry.switchCurView(screens::kSettings, screens::kFunctionSettings);
        break;
    default:
        break;
    }
}

void SecuritiesTraderListController::btnAction(int tag)
{
    // Tag 1 is the one loadSelfView gives the strip's button.
    if (tag == 1)
        SettingsStrip::openWatchList();
}
