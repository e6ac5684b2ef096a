/*
 * Takes a mobile number, asks the server to register it and leads on to the verification screen.
 * loadSelfView has AccountPage build the table and puts three prebuilt rows into m_rows. ok()
 * checks the number, leaves it in DataEngine as bindMobileNoTmp and sends the request. The answer
 * comes back through responseUserReg to checkResult, which shows an alert with this screen as its
 * delegate; the move to another screen waits until that alert is closed, in clickedButtonAtIndex.
 */
#include "Market/ViewController/RegistController.h"

#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/AccountPage.h"
#include "Market/ViewController/AccountPhones.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"

namespace {

constexpr const char* kRegistTitle = "绑定手机号码";
// Heights of the field, button and hint rows, in the order of the row numbers used in
// loadSelfView.
constexpr double kRegistRowHeights[] = { 50, 50, 70 };

// Has no delegate, unlike the alerts in checkResult, so closing it leaves the user on this screen
// to correct the number.
void showInputAlert(const char* message)
{
    ui::AlertView::show(std::make_unique<ui::AlertView>("提示", message, nullptr, "好"));
}

} // namespace

RegistController::RegistController() = default;
// The fields outlive this object's delegate part while the base takes the view down.
RegistController::~RegistController()
{
    if (phoneTF)
        phoneTF->setDelegate(nullptr);
    if (centerTV) {
        centerTV->setDataSource(nullptr);
        centerTV->setDelegate(nullptr);
    }
}

void RegistController::loadSelfView()
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double w = A.width(), h = A.height();
    // The page has to be built first: the rows, the label and the close button below rely on the
    // table and on view().
    centerTV = &AccountPage::build(*this, *this, *this, { 138, 143, 25, AccountPhones::hotline() },
                                   [this](int tag) { btnAction(tag); });

    // The row numbers 0 to 2 must agree with kRegistRowHeights and with the count in
    // numberOfRowsInSection.
    phoneTF = AccountPage::addFieldRow(m_rows, 0, "手机号码", 195, *this);
    bindBtn = AccountPage::addButtonRow(m_rows, 1, "绑定", *this, [this] { ok(); });
    AccountPage::addHintRow(m_rows, 2, "提示: 您输入的手机号码将会收到我们的\n         验证码短信", 50, 45);

    auto why = std::make_unique<ui::Label>(gfx::Rect { 10, h - 221, w - 20, 100 });
    // Placed from the foot of the screen: with a height of 460 the label runs from 239 to 339,
    // below the 170 points of the three rows.
    why->setFont(gfx::Font("Helvetica", 15));
    why->setBackgroundColor(gfx::Color::clear());
    why->setNumberOfLines(2);
    why->setLineBreakMode(gfx::LineBreakMode::CharacterWrap);
    why->setText("        绑定手机号码能帮您快速找回密码. 并能积累积分, 享受澄衡更多服务.");
    centerTV->addSubview(std::move(why));

    closeBtn.add(*view(), 0, 0, [this] { closeAction(); });
    setTitle(kRegistTitle);
    titleC->setTitleText(kRegistTitle);
}

void RegistController::viewWillAppear(bool animated)
{
    // The field is emptied each time the screen appears, so a number typed earlier is not offered
    // again.
    if (phoneTF)
        phoneTF->setText("");
    ViewBaseController::viewWillAppear(animated);
}

void RegistController::viewWillDisappear(bool animated)
{
    if (phoneTF)
        phoneTF->resignFirstResponder();
    ViewBaseController::viewWillDisappear(animated);
}

void RegistController::ok()
{
    phoneTF->resignFirstResponder();
    const std::string t = phoneTF->text();
    // Twelve characters or one of these signs give the format message, even when the number is
    // also too short. Ten characters without such a sign reach the next check, and exactly eleven
    // are sent.
    if (t.find_first_of(",#*+") != std::string::npos || fnd::characterCount(t) > kNumberLength) {
        showInputAlert("\n输入格式不正确\n请输入11位数字手机号码");
        return;
    }
    if (fnd::characterCount(t) < kNumberLength) {
        showInputAlert("\n手机号码不足11位");
        return;
    }
    DataEngine& engine = DataEngine::Instance();
    // Stored before the request goes out, so the number is in place whenever the answer arrives.
    // An error answer clears it again once its alert is closed.
    engine.bindMobileNoTmp = t;
    base::log::debug("bind mobile number:%s", t.c_str());
    engine.requestUserReg(t.c_str());
}

void RegistController::responseUserReg(void*)
{
    // Copied at once, because regresult is shared with other requests and may hold another answer
    // later.
    regR = DataEngine::Instance().regresult;
    checkResult();
}

void RegistController::checkResult()
{
    // Passing this as delegate is what brings the closing of the alert to clickedButtonAtIndex.
    // The returned alert is kept in a weak pointer, so that method can tell which one was closed.
    auto show = [this](const char* title, const char* message) {
        return ui::AlertView::show(std::make_unique<ui::AlertView>(title, message, this, "确定"));
    };
    switch (regR) {
    case 0: operSuccAl = show("提示", "操作成功,验证码已发出"); break;
    // Both errors share errAl1 because closing either one has the same effect.
    case 1: errAl1 = show("注意", "手机号码错误"); break;
    case 2: errAl1 = show("注意", "注册过程出现错误"); break;
    default: break;
    }
}

void RegistController::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Alerts are told apart by address. A weak pointer whose alert is gone gives null and matches
    // nothing.
    if (&alert == operSuccAl.get()) {
        // The verification screen takes this screen's place on the stack.
        if (!registry.popViewEx(false, kVerifyScreen)) {
            // Reached when popViewEx returns false. This screen is popped before the next one
            // opens, so it is not left underneath; after the pop only the local registry and a
            // static constant are used.
            registry.popView(false);
            registry.switchCurView(kVerifyScreen);
        }
    } else if (&alert == errAl1.get()) {
        // Only the number under binding is forgotten: a number bound before stays bound.
        DataEngine::Instance().bindMobileNoTmp.clear();
        // Comes last because the screen may leave the stack here, and no member is needed
        // afterwards.
        registry.popView(true);
    }
}

void RegistController::btnAction(int tag)
{
    if (tag == 1)
        AccountPage::openWatchList(true);
}

void RegistController::closeAction()
{
    // Only gives up the keyboard; the button itself is left to hideCloseKeyBoard.
    phoneTF->resignFirstResponder();
}

void RegistController::showCloseKeyBoard(const base::Notification& notification)
{
    // The notification is passed on only while isviewupdate is set, and the same condition guards
    // the hiding below.
    if (isviewupdate)
        closeBtn.keyboardShown(notification);
}

void RegistController::hideCloseKeyBoard(const base::Notification&)
{
    if (isviewupdate)
        closeBtn.keyboardHiding();
}

bool RegistController::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

int RegistController::numberOfRowsInSection(ui::TableView&, int)
{
    return 3;
}

std::string RegistController::titleForHeaderInSection(ui::TableView&, int)
{
    return " 请输入您要绑定的手机号码";
}

double RegistController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    // The bounds check keeps the lookup inside the three heights; any other row gets 44.
    return path.row >= 0 && path.row < 3 ? kRegistRowHeights[path.row] : 44;
}

ui::TableViewCellPtr RegistController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // m_rows supplies the cell with its prebuilt content. Only the selection style is set here, so
    // a tap beside the field or button does not highlight the row.
    ui::TableViewCellPtr cell = m_rows.cell(table, path);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}
