/*
 * Brings the phone's watch list and the server's copy together in one of three ways. The picker
 * sets the row, the button asks for confirmation, and the confirmed way goes out through send(),
 * which also keeps the codes it sent. The reply is handled by its step: upload just reports,
 * download replaces the local list, and merge combines both lists and then starts an upload of the
 * result. The row, the step and the request type are three different numbers, tied together by
 * kWayTable and the rule that the step is the row plus one.
 */
#include "Trade/View/SynchCodes.h"

#include "Core/Log.h"
#include "Foundation/Secret.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/MobileVerifyTexts.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

#include <algorithm>

namespace {

constexpr size_t kSynchMobileField = 20;
constexpr size_t kSynchPasswordField = 100;

struct Way {
    const char* title;
    int type;
};
// Indexed by picker row. Row 1, for example, is the upload: step 1 + 1 = 2 with type 1. Merge and
// download share type 2 and are told apart by their step alone, so the order here must match Step
// and the texts of explanationOf.
constexpr Way kWayTable[SynchCodes::kWays] = { { "合并", 2 }, { "上传", 1 }, { "下载", 2 } };
enum Step { kMerge = 1, kUpload = 2, kDownload = 3 };

std::string confirmationOf(int step)
{
    const std::string& product = DataEngine::Instance().ProName;
    switch (step) {
    case kMerge: return "该方式将您目前的自选列表与原来在" + product + "保存的自选列表进行合并，确认合并？";
    case kUpload: return "该方式将您目前手机上设置的自选列表进行上传保存，方便您以后下载，确认上传？";
    case kDownload: return "该方式将您以前在" + product + "设置的自选列表下载并替换到您当前手机上，确认下载？";
    }
    return {};
}

// The server's codes in their order, then the local ones it lacks, as many as the list holds.
std::vector<std::string> merged(const std::vector<std::string>& server, const std::vector<std::string>& local)
{
    // Server codes come first and so win the places when the list is full. With 600000, 000001 on
    // the server and 000001, 600036 on the phone, the result is 600000, 000001, 600036.
    std::vector<std::string> out = wt::cappedWatchList(server);
    for (const std::string& code : local) {
        if (out.size() >= wt::kWatchListLimit)
            break;
        if (std::find(server.begin(), server.end(), code) == server.end())
            out.push_back(code);
    }
    return out;
}

} // namespace

SynchCodes::SynchCodes()
{
    for (const Way& way : kWayTable)
        m_ways.mArray.push_back(way.title);
}

SynchCodes::~SynchCodes() = default;

std::string SynchCodes::explanationOf(int row)
{
    const std::string& product = DataEngine::Instance().ProName;
    switch (row) {
    case 0: return "将您目前的自选列表与原来在" + product + "保存的自选列表合并";
    case 1: return "该方式将您目前手机上设置的自选列表进行上传保存";
    case 2: return "将您以前在" + product + "设置的自选列表下载并替换到手机上";
    }
    return {};
}

void SynchCodes::loadView()
{
    setTitle(kTitle);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    tx0 = wt::addFormRow(*findView, 0, "同步类型", 200, &m_filter).field;
    tx0->setText(kWayTable[0].title);
    tx0->setClearsOnBeginEditing(true);
    // The field just displays the chosen way; it changes through the picker sheet.
    tx0->setEnabled(false);
    wt::addChooseButton(*findView, this, 0, [this](ui::Control&) { done(); });
    wt::addFormButton(*findView, this, wt::kFormRowStep, "同步", [this](ui::Control&) { item0pressed(); },
                      ui::ControlEventTouchUpInside);
    auto label = std::make_unique<ui::Label>(gfx::Rect { 0, 90, ui::Screen::kWidth, 40 });
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::black());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText(explanationOf(0));
    ts1 = findView->addSubview(std::move(label));
    setView(std::move(findView));
}

void SynchCodes::done()
{
    wt::showPickerSheet(view(), &m_ways, &m_ways, this, m_ways.selectrow, kWays);
}

// The button index is ignored: the choice is read from m_ways. A row outside the table leaves the
// field as it was and empties the explanation.
void SynchCodes::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    if (m_ways.selectrow >= 0 && m_ways.selectrow < kWays)
        tx0->setText(kWayTable[m_ways.selectrow].title);
    ts1->setFont(gfx::Font::boldSystemFont(16));
    ts1->setText(explanationOf(m_ways.selectrow));
}

void SynchCodes::item0pressed()
{
    message = wt::showAlert("确认信息", confirmationOf(m_ways.selectrow + 1), this, "取消", { "确定" });
}

void SynchCodes::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    // Index 1 is the confirming button, 0 the cancelling one. Comparing with message keeps other
    // alerts from starting a request.
    if (message == &alert && index == 1)
        sendrequest(m_ways.selectrow + 1);
}

void SynchCodes::sendrequest(int step)
{
    if (m_ways.selectrow < 0 || m_ways.selectrow >= kWays)
        return;
    send(step, kWayTable[m_ways.selectrow].type);
}

void SynchCodes::sendrequestUpdate(int step)
{
    send(step, 1);
}

void SynchCodes::send(int step, int type)
{
    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile;
    fnd::SecretText password;
    if (!account || !wt::fieldText(account->mobile, kSynchMobileField, false, mobile)
        || !wt::fieldText(account->password, kSynchPasswordField, false, password) || mobile.empty()) {
        wt::showInfo(HasMobileLogin::kNoAccount);
        return;
    }
    DataEngine& market = DataEngine::Instance();
    // Kept as a snapshot, because the merge reply combines the server's list with the codes as
    // they were sent, whatever has happened to the local list since.
    bcode = wt::watchListCodes(market.selfselstocklist);
    // The log gets the number of codes and the masked mobile number; the password stays out of it.
    base::log::system("--同步自选: 步骤%d 类型%d 代码%zu个 %s--", step, type, bcode.size(), wt::maskedMobile(mobile).c_str());
    market.requestCrmSelfStock(mobile.c_str(), password.text().c_str(), type, bcode, step);
}

void SynchCodes::responseCrmSelfStock(void*)
{
    DataEngine& market = DataEngine::Instance();
    // The step comes from the engine and not from the picker row, which the user may have changed
    // while the request was under way.
    const int step = market.SEND1902COUNT;
    if (step != kMerge && step != kUpload && step != kDownload)
        return;
    if (market.synchResult == 0) {
        wt::showAlert(wt::kInfoTitle, kFailed, nullptr, "确定");
        return;
    }
    // A result of 0 has been reported as a failure above; one that is neither 0 nor 1 ends here
    // without a notice or a change.
    if (market.synchResult != 1)
        return;
    switch (step) {
    case kMerge:
        // The merged list must be stored before the upload starts, since send() reads
        // selfselstocklist again; the other way round the unmerged codes would go out. No notice
        // is shown here: the reply to the upload, step 2, brings it.
        market.selfselstocklist = merged(market.stkarray, bcode);
        market.userDataChanged(DataEngine::kWatchListPart);
        sendrequestUpdate(kUpload);
        break;
    case kUpload:
        wt::showAlert(wt::kInfoTitle, kDone, nullptr, "确定");
        break;
    case kDownload:
        // A download replaces the local list whole; codes that exist on the phone alone are
        // dropped.
        market.selfselstocklist = wt::cappedWatchList(market.stkarray);
        market.saveUserData();
        wt::showAlert(wt::kInfoTitle, kDone, nullptr, "确定");
        break;
    }
}
