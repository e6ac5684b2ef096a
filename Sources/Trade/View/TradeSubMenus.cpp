/*
 * Fixed lists of titles lead from here to the trade screens: a subclass hands WTSubMenu its rows,
 * and a tap either switches to the row's screen through WTViewControllerMgr or, for a kAction row,
 * goes to the subclass's rowAction. The appearance mode given with the rows decides whether the
 * list scrolls back to its top and whether the base controller's steps run. FundMenu also observes
 * the trade engine: opening a fund account leads from the risk agreement to a request for the fund
 * companies, whose reply opens the next screen. StockTransfer and MarketInquiryMenu can end in the
 * transfer order form, passing it a list type.
 */
#include "Trade/View/TradeSubMenus.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/TradeMenu.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/TableView.h"

namespace {

// The rows that act in place of opening a screen, told apart by their info.
constexpr int kExchangeFundsRow = 1;
constexpr int kOpenAccountRow = 2;
// May repeat the numbers above: an info is compared only in the rowAction of the menu that owns
// the row, so 1 is 场内基金 in FundMenu and 成交 here.
constexpr int kDealsRow = 1;
constexpr int kQueryRow = 2;

struct Piece {
    const char* text;
    bool thenBroker;
};

// The risk agreement of fund account opening; the broker's name follows the marked pieces.
constexpr Piece kAgreement[] = {
    { "　　选“同意”，视同您同意签署本协议，选“取消”，放弃签署。\n", false },
    { "　  凡使用您帐号和密码办理的开放式基金帐户业务均视为您本人办理有效行为，由此产生的后果由您本人承担。\n", false },
    { "　  您必须如实填写相关资料。\n", false },
    { "    ", true },
    { "是您申请代理开放式基金交易的机构，负责将您的数据传送至相关基金公司，但最终开户状态由基金公司及其登记机构负责。\n", false },
    { "　  对如下原因造成的后果，", true },
    { "不承担任何责任：1、您未完整、真实、准确地填妥各项申请内容，或未付上所需要的全部资料；2、因不符合证券投资基金契约和招募说明书规定的条件，而使各类申请无效；3、由于基金公司的过失，造成损害结果的发生；其他非", true },
    { "过失造成的后果，如突发性通讯、设备、自然灾害等不可抗力因素。\n", false },
    { "    ", true },
    { "慎重提示您：1、基金以往业绩不代表基金未来业绩，基金管理人不负责基金盈亏，也不保证最低收益，请您详细了解基金契约、招募说明书等法律文件，了解并自愿承担证券投资风险。2、", true },
    { "对您投资基金的业绩不承担任何担保和其他连带责任。\n", false },
    { "　  本协议为", true },
    { "与您签署的证券交易开户文件的一部分，本协议未尽事宜受您签署的系列证券开户文件共同约束。", false },
};

// The selected saved mobile account; none (after an alert) when no saved account is selected.
const MobileAccountList* savedAccountOrAlert()
{
    const MobileAccountList* saved = wt::selectedMobileAccount();
    if (!saved)
        wt::showInfo(HasMobileLogin::kNoAccount);
    // A null tells the caller to stop; the user has already seen why.
    return saved;
}

} // namespace

// The title and the row titles are kept as bare pointers, so they must outlive the menu; the menus
// below pass string literals.
WTSubMenu::WTSubMenu(const char* title, std::vector<Row> rows, Appearance appearance)
    : WTTextListController("Cell")
    , m_title(title)
    , m_rows(std::move(rows))
    , m_appearance(appearance)
{
}

void WTSubMenu::loadView()
{
    buildTable(m_title);
    // Same order as m_rows, because didSelectRowAtIndexPath uses the tapped row number as an index
    // into m_rows.
    for (const Row& row : m_rows)
        array.push_back(row.title);
}

void WTSubMenu::viewWillAppear(bool animated)
{
    if (m_appearance == Appearance::Plain)
        return;
    WTTextListController::viewWillAppear(animated);
    if (m_appearance != Appearance::BackToTop)
        return;
    // KeepPlace has left by now with its scroll position untouched; BackToTop reloads first, then
    // scrolls to the first row.
    reload();
    if (ui::TableView* table = tableView())
        table->scrollToRowAtIndexPath({ 0, 0 }, ui::TableViewScrollPosition::Top, true);
}

// Like the two hooks below, follows the choice made in viewWillAppear: a Plain list skips the
// base's appearing and disappearing steps alike, so neither runs without the other.
void WTSubMenu::viewDidAppear(bool animated)
{
    if (m_appearance != Appearance::Plain)
        WTTextListController::viewDidAppear(animated);
}

void WTSubMenu::viewWillDisappear(bool animated)
{
    if (m_appearance != Appearance::Plain)
        WTTextListController::viewWillDisappear(animated);
}

void WTSubMenu::willResignActive(const base::Notification& notification)
{
    if (m_appearance != Appearance::Plain)
        WTTextListController::willResignActive(notification);
}

void WTSubMenu::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    if (path.row < 0 || size_t(path.row) >= m_rows.size())
        return;
    const Row& row = m_rows[size_t(path.row)];
    // kAction is looked for in the screen and kNoInfo in the info. The info -1 of 澜屿系列理财产品 is
    // therefore an ordinary number, handed to its screen, although kAction is -1 too.
    if (row.screen == kAction)
        rowAction(row);
    else if (row.info != kNoInfo)
        WTViewControllerMgr::Instance().switchCurView(row.screen, row.info);
    else
        WTViewControllerMgr::Instance().switchCurView(row.screen);
}

FundMenu::FundMenu()
    : WTSubMenu("开放基金",
                { { "基金信息", wtscreens::kFundMessageTable }, { "基金认购", wtscreens::kFundEntrustRG },
                  { "基金申购", wtscreens::kFundEntrustSG }, { "基金赎回", wtscreens::kFundAtone },
                  { "场内基金", kAction, kExchangeFundsRow }, { "分红方式", wtscreens::kFundDividend },
                  { "基金转换", wtscreens::kFundTransfer }, { "基金撤单", wtscreens::kFundCancelTable },
                  { "委托查询", wtscreens::kFundEntrustForm }, { "历史成交", wtscreens::kFundBargainForm },
                  { "份额明细", wtscreens::kFundHoldingTable }, { "基金开户", kAction, kOpenAccountRow },
                  { "基金账户", wtscreens::kFundOpenTable } },
                Appearance::BackToTop)
{
}

FundMenu::~FundMenu()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void FundMenu::loadView()
{
    WTSubMenu::loadView();
    TradeDataEngine::Instance().observer.attachObserver(this);
}

// Joins the pieces in order and puts the name in after the six marked ones: the piece of four
// spaces, then the broker, then "是您申请代理……". An empty name leaves gaps in the sentences.
std::string FundMenu::agreement(const std::string& broker)
{
    std::string text;
    for (const Piece& piece : kAgreement) {
        text += piece.text;
        if (piece.thenBroker)
            text += broker;
    }
    return text;
}

void FundMenu::rowAction(const Row& row)
{
    if (row.info == kExchangeFundsRow) {
        if (TradeDataEngine::Instance().GDYD1019.empty())
            wt::showInfo(TradeMenu::kNoShareholder);
        else
            WTViewControllerMgr::Instance().switchCurView(wtscreens::kIFundMenu);
        return;
    }
    // Reached by whichever action row is not 场内基金, today only 基金开户; another action row would need
    // its own test above.
    if (const MobileAccountList* saved = savedAccountOrAlert())
        m_agreement = wt::showAlert(kAgreementTitle, agreement(saved->qsname), this, "取消", { "同意" });
}

void FundMenu::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // The reading alert has this menu as its delegate as well, so the alert is compared before the
    // index. Index 1 is 同意; 取消 ends the opening here.
    if (&alert != m_agreement.get() || index != 1)
        return;
    // Put up before the request goes out, so that responseC has an alert to close when the reply
    // comes.
    message = wt::showAlert(kCompaniesTitle, kReading, this, wt::kBack);
    TradeDataEngine::Instance().request11924("", "0", "40", 0);
}

void FundMenu::responseC(int function, void*)
{
    // TYPE11924 tells whose company list has arrived: 0 matches the request sent after the
    // agreement, and a list read under another type must not switch the screen.
    if (function != trade_fn::kFundCompaniesReply || TradeDataEngine::Instance().TYPE11924 != 0)
        return;
    wt::closeWaiting(message);
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundCompanyTable);
}

IFundMenu::IFundMenu()
    : WTSubMenu("场内基金", { { "场内认购", wtscreens::kIFundEntrustRG }, { "场内申购", wtscreens::kIFundEntrustSG },
                          { "场内赎回", wtscreens::kIFundAtone } }, Appearance::BackToTop)
{
}

TransferMenu::TransferMenu()
    : WTSubMenu("银证转账", { { "银行转证券", wtscreens::kTransferB2T }, { "证券转银行", wtscreens::kTransferT2B },
                          { "转账查询", wtscreens::kTransferBank }, { "银行余额", wtscreens::kBankBalance } },
                Appearance::BackToTop)
{
}

StockTransfer::StockTransfer()
    : WTSubMenu("股份报价转让",
                { { "意向买入", kAction, 1 }, { "意向卖出", kAction, 2 }, { "定价买入", kAction, 3 },
                  { "定价卖出", kAction, 4 }, { "成交确认买入", kAction, 5 }, { "成交确认卖出", kAction, 6 },
                  { "意向行情查询", wtscreens::kMarketInquiry } },
                Appearance::KeepPlace)
{
}

// The infos 1 to 6 follow the order of TransferEntrust::kKinds: 定价买入 passes 3 and finds its kind
// at index 2. Reordering one side means reordering the other.
void StockTransfer::rowAction(const Row& row)
{
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTransferEntrust, std::optional<int>(row.info), std::string(), std::string(),
                                                  std::string());
}

MarketInquiryMenu::MarketInquiryMenu()
    : WTSubMenu("意向行情查询", { { "成交", kAction, kDealsRow }, { "查询", kAction, kQueryRow } }, Appearance::BackToTop)
{
}

// Of the transfer form's list types, 5 is 成交确认买入 and 6 is 成交确认卖出. The kind code "67" gives 5 and
// "65" gives 6; -1 lies outside the form's range of 1 to 6, so it opens with nothing to order.
int MarketInquiryMenu::listType() const
{
    // A type that was set counts even when it is an empty string; only one never set lets the kind
    // code decide.
    if (type || !type2)
        return -1;
    if (*type2 == "64" || *type2 == "67")
        return 5;
    if (*type2 == "65" || *type2 == "66")
        return 6;
    return -1;
}

void MarketInquiryMenu::rowAction(const Row& row)
{
    WTViewControllerMgr& registry = WTViewControllerMgr::Instance();
    // The inquiry gets an empty string for a code that was never set, while the order form
    // receives the optionals as they are.
    if (row.info == kQueryRow)
        registry.switchCurView(wtscreens::kTransferInquiry, securitiesCode.value_or(std::string()));
    else
        registry.switchCurView(wtscreens::kTransferEntrust, std::optional<int>(listType()), securitiesCode, seatCode, promiseCode);
}

QJFundMenu::QJFundMenu()
    : WTSubMenu("澜屿理财", { { "澜屿系列理财产品", wtscreens::kQJLC, -1 }, { "基金行情", wtscreens::kFundMarket } }, Appearance::KeepPlace)
{
}

HistoryMenu::HistoryMenu()
    : WTSubMenu("历史查询",
                { { "历史成交查询", wtscreens::kBargainForm }, { "历史委托查询", wtscreens::kHistoryBargainForm },
                  { "资金流水查询", wtscreens::kCheckingForm }, { "新股配号查询", wtscreens::kLuckyForm } },
                Appearance::Plain)
{
}

Other::Other()
    : WTSubMenu("委托设置", { { "超时保护", wtscreens::kProtectorForm }, { "修改交易密码", wtscreens::kAccountPass },
                          { "切换账号", kAction } }, Appearance::Plain)
{
}

void Other::rowAction(const Row&)
{
    // Checked before the session is cleared: without a saved account the user keeps the current
    // session.
    if (!savedAccountOrAlert())
        return;
    clearTradeSession();
    HasMobileLogin::Instance().SendChangeD();
}
