/*
 * Takes the code sent to the phone number being bound, has it checked and reports the outcome. The
 * page is a table made with the shared AccountPage helpers: the first section holds the field, the
 * button and a hint, the second a single row that asks for a new code. The number under binding is
 * shared through bindMobileNoTmp in DataEngine, and both requests need it. The answer arrives in
 * responseValidReg, which copies the result and shows an alert; closing that alert decides which
 * screen comes next.
 */
#include "Market/ViewController/VerifyCodeController.h"

#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/AccountPage.h"
#include "Market/ViewController/AccountPhones.h"
#include "UI/Button.h"
#include "UI/Label.h"

#include <array>

namespace {

constexpr const char* kVerifyTitle = "验证手机号码";
// One height per row of the first section: field, button, hint. The order must match the row
// numbers given in loadSelfView.
constexpr double kVerifyRowHeights[] = { 50, 50, 90 };
// Ordered by result code, starting at 1: code n shows entry n - 1.
constexpr std::array<const char*, 5> kRefusals { "验证码错误", "手机号码没有注册", "验证重试次数太多", "手机号码不正确",
                                                 "其它原因的错误" };

// The value of the leading digits, as the server takes the code; leading zeros vanish.
int32_t codeValue(const std::string& text)
{
    // "0123" gives 123, "12a4" stops at the letter and gives 12, and "abc" gives 0. confirm limits
    // the length before calling, which bounds the number of digits added up.
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

VerifyCodeController::VerifyCodeController() = default;
// The fields outlive this object's delegate part while the base takes the view down.
VerifyCodeController::~VerifyCodeController()
{
    if (numTF)
        numTF->setDelegate(nullptr);
    if (centerTV) {
        centerTV->setDataSource(nullptr);
        centerTV->setDelegate(nullptr);
    }
}

void VerifyCodeController::loadSelfView()
{
    centerTV = &AccountPage::build(*this, *this, *this, { 140, 143, 27, AccountPhones::hotline() },
                                   [this](int tag) { btnAction(tag); });

    numTF = AccountPage::addFieldRow(m_rows, 0, "验证码", 190, *this);
    verifyBtn = AccountPage::addButtonRow(m_rows, 1, "验证", *this, [this] { confirm(); });
    AccountPage::addHintRow(m_rows, 2,
                            "提示:  亲爱的用户, 如果长时间未收取到\n        验证码, 请您检查您输入的手机号码\n"
                            "        是否正确, 或请点击\"重新获取验证码\"。",
                            50, 60);

    // Placed on the controller's view, so it comes after the page has been built.
    closeBtn.add(*view(), 0, 0, [this] { closeAction(); });
    setTitle(kVerifyTitle);
    titleC->setTitleText(kVerifyTitle);
}

void VerifyCodeController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // Each appearance starts with an empty field, so a code typed earlier is not sent again by
    // mistake.
    if (numTF)
        numTF->setText("");
}

void VerifyCodeController::viewWillDisappear(bool animated)
{
    if (numTF)
        numTF->resignFirstResponder();
    ViewBaseController::viewWillDisappear(animated);
}

void VerifyCodeController::confirm()
{
    const std::string t = numTF->text();
    // Counts characters, not bytes, so a full-width digit counts as one. Empty or overlong input
    // ends here and no request goes out.
    if (t.empty() || fnd::characterCount(t) > kMaxCodeLength) {
        ui::AlertView::show(std::make_unique<ui::AlertView>("提示", "请输入6位验证码", nullptr, "确定"));
        return;
    }
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    // No number under binding (a refused code request forgot it): the number is asked again.
    if (engine.bindMobileNoTmp.empty()) {
        // This page is popped before the number page opens, and the return keeps a request without
        // a number from being sent.
        registry.popView(false);
        registry.switchCurView(screens::kBind);
        return;
    }
    base::log::debug("mobie number when verify:%s", engine.bindMobileNoTmp.c_str());
    engine.requestValidReg(engine.bindMobileNoTmp.c_str(), codeValue(t));
}

void VerifyCodeController::askNewCode()
{
    DataEngine& engine = DataEngine::Instance();
    // Without a number under binding nothing is sent and the page stays as it is.
    if (!engine.bindMobileNoTmp.empty())
        engine.requestUserReg(engine.bindMobileNoTmp.c_str());
}

void VerifyCodeController::responseValidReg(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    verR = engine.vaild_uservaild;
    // The id is taken over only on success; after a refusal it is 0, so none is left from an
    // earlier attempt.
    uID = verR == 0 ? engine.vaild_userid : 0;
    checkVer();
}

void VerifyCodeController::checkVer()
{
    // Code 0 is success and 1 to 5 are refusals: 3, for example, shows kRefusals[2], "验证重试次数太多".
    // Any other code shows no alert.
    if (verR == 0) {
        regOKA = ui::AlertView::show(std::make_unique<ui::AlertView>("提示", "手机号码已成功绑定", this, "确定"));
    } else if (verR >= 1 && verR <= int(kRefusals.size())) {
        errAl = ui::AlertView::show(std::make_unique<ui::AlertView>("注意", kRefusals[size_t(verR - 1)], this, "确定"));
    }
}

void VerifyCodeController::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Each alert has a single button, so the index is ignored and only the identity of the alert
    // counts.
    if (&alert == regOKA.get()) {
        registry.switchExistView(screens::kSettings);
    } else if (&alert == errAl.get()) {
        // The number bound before, if any, stays bound; only the one under binding goes.
        DataEngine::Instance().bindMobileNoTmp.clear();
        // After a refusal the stack is taken back to its root before the settings open, whereas
        // success goes to the settings screen through switchExistView.
        registry.popToRootView();
        registry.switchCurView(screens::kSettings);
    }
}

void VerifyCodeController::btnAction(int tag)
{
    if (tag == 1)
        AccountPage::openWatchList(false);
}

void VerifyCodeController::closeAction()
{
    numTF->resignFirstResponder();
}

void VerifyCodeController::showCloseKeyBoard(const base::Notification& notification)
{
    // Keyboard notices are ignored while isviewupdate is not set.
    if (isviewupdate)
        closeBtn.keyboardShown(notification);
}

void VerifyCodeController::hideCloseKeyBoard(const base::Notification&)
{
    if (isviewupdate)
        closeBtn.keyboardHiding();
}

bool VerifyCodeController::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

int VerifyCodeController::numberOfRowsInSection(ui::TableView&, int section)
{
    return section == 0 ? 3 : 1;
}

std::string VerifyCodeController::titleForHeaderInSection(ui::TableView&, int section)
{
    return section == 0 ? " 请输入验证码" : "";
}

double VerifyCodeController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    // The bounds keep the row inside the three heights; the row of the second section gets the
    // default of 40.
    if (path.section == 0 && path.row >= 0 && path.row < 3)
        return kVerifyRowHeights[path.row];
    return 40;
}

ui::TableViewCellPtr VerifyCodeController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = m_rows.cell(table, path);
    if (path.section == 1) {
        cell->textLabel()->setText("重新获取验证码");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    } else {
        // Set explicitly for the first section, so a cell that was used before does not keep the
        // blue highlight.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

void VerifyCodeController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // Only the row for a new code reacts here; the verify button in the first section has its own
    // callback.
    if (path.section == 1 && path.row == 0)
        askNewCode();
    table.deselectRowAtIndexPath(path, true);
}
