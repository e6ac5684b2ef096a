/*
 * Registers a mobile number through two exchanges with the trade engine. Shortly after the view is
 * built the instructions are requested; their reply fills the text lines and enables the send
 * buttons that have a number. The verify button then sends the typed number and remembers it,
 * because the reply's password can be descrambled only with that number. The password is stored
 * with the number, and closing the success alert saves the user's data and opens the market home.
 */
#include "Trade/View/QJVerifed.h"

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/CCVerifed.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/MobileVerifyTexts.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/TextField.h"
#include "Util/Util.h"

namespace {

// The descrambled password is kept in a 20-byte buffer.
constexpr size_t kQJPasswordField = 20;
// Shared by the instruction labels and by the splitting of the text, which has to measure with the
// font that is shown.
constexpr int kInstructionFont = 20;

std::unique_ptr<ui::Label> textLine(const gfx::Rect& frame)
{
    auto label = std::make_unique<ui::Label>(frame);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::black());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

} // namespace

QJVerifed::QJVerifed() = default;

QJVerifed::~QJVerifed()
{
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

// Called on loading and on each appearance, as the selected account may have changed in between;
// without an account the title is empty.
void QJVerifed::setTitleToBroker()
{
    const MobileAccountList* account = wt::selectedMobileAccount();
    setTitle(account ? account->qsname : std::string());
}

void QJVerifed::loadView()
{
    TradeDataEngine::Instance().observer.attachObserver(this);
    setTitleToBroker();
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    m_entry.build(*findView, [this] { verifyTradePhoneNum(); });
    msg = findView->addSubview(textLine({ 0, 100, ui::Screen::kWidth, 40 }));
    msg2 = findView->addSubview(textLine({ 0, 140, ui::Screen::kWidth, 40 }));
    for (ui::Label* line : { msg, msg2 })
        line->setFont(Util::GetSysFont2(kInstructionFont));
    for (int row = 0; row < 3; ++row) {
        // The rows start at 180, 225 and 270; the row number is also the index into the engine's
        // names and numbers.
        const double y = 180 + 45 * row;
        names[size_t(row)] = findView->addSubview(textLine({ 0, y, 180, 40 }));
        auto send = ui::Button::create(ui::ButtonType::RoundedRect, { 200, y, 120, 40 });
        send->setTitle("发送");
        send->setTitleColor(gfx::Color::black());
        send->setTag(row);
        // Stays disabled until the instructions reply brings a name and a number for this row.
        send->setEnabled(false);
        send->addTarget(this, [this, row](ui::Control&) { actionbutton(row); }, ui::ControlEventTouchUpInside);
        buttons[size_t(row)] = findView->addSubview(std::move(send));
    }
    setView(std::move(findView));
    // Scheduled with the building of the view, so a later appearance alone does not ask again.
    m_instructions = base::RunLoop::main().scheduleTimer(kInstructionsDelay, false, [this](base::Timer&) { perform13056(); });
}

void QJVerifed::viewWillAppear(bool animated)
{
    setTitleToBroker();
    ui::TableViewController::viewWillAppear(animated);
}

void QJVerifed::viewWillDisappear(bool animated)
{
    m_entry.endEditing();
    ui::TableViewController::viewWillDisappear(animated);
}

void QJVerifed::viewDidDisappear(bool animated)
{
    ui::TableViewController::viewDidDisappear(animated);
    // Empties the entry field but not QJwtgcmobile, which a reply still on its way needs.
    m_entry.clear();
}

void QJVerifed::perform13056()
{
    TradeDataEngine::Instance().request13056();
}

// Without a valid number nothing is sent. The waiting alert is kept in message so that either
// reply can close it.
void QJVerifed::verifyTradePhoneNum()
{
    const std::optional<std::string> number = m_entry.checkedNumber();
    if (!number)
        return;
    TradeDataEngine::Instance().request13054(number->c_str());
    QJwtgcmobile = *number;
    message = wt::showAlert(wt::kInfoTitle, kApplying, this, "确定");
}

void QJVerifed::actionbutton(int tag)
{
    const auto& numbers = TradeDataEngine::Instance().value13057array;
    // The sign is tested before the cast to an unsigned index. With two numbers known, tag 2 gives
    // an empty address and so the alert instead of a URL.
    const std::string address = tag >= 0 && size_t(tag) < numbers.size() ? wt::smsAddress(numbers[size_t(tag)]) : std::string();
    if (address.empty()) {
        wt::showInfo(kNoSmsNumber);
        return;
    }
    ui::Application::Instance().openURL(address);
}

void QJVerifed::responseC(int function, void*)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    switch (function) {
    case trade_fn::kRegistrationInstructionsReply: {
        const auto [first, second] = wt::splitInstruction(engine.STR13057, Util::GetSysFont2(kInstructionFont));
        msg->setText(first);
        msg2->setText(second);
        // A row needs both its name and its number: with three names and two numbers the third row
        // is blanked and disabled. This also clears what an earlier reply had left.
        for (size_t row = 0; row < names.size(); ++row) {
            const bool known = row < engine.name13057array.size() && row < engine.value13057array.size();
            names[row]->setText(known ? engine.name13057array[row] + " : " + engine.value13057array[row] : std::string());
            buttons[row]->setEnabled(known);
        }
        break;
    }
    case trade_fn::kRegisteredMobileCheckReply: {
        // The digits are those of the number sent: the field may have changed since.
        std::string password = wt::descramble(engine.STR13055, QJwtgcmobile);
        // Must follow the descrambling, which reads STR13055 from the engine.
        engine.clearVerificationSecrets();
        const bool stored = storeRegisteredNumber(QJwtgcmobile, password, kQJPasswordField);
        // Wiped once stored, whether or not that succeeded; unlike a plain memset, this call is
        // not optimised away before the string is destroyed.
        explicit_bzero(password.data(), password.size());
        wt::closeWaiting(message);
        if (!stored) {
            // Storing fails for one of two reasons, told apart here: with an account selected the
            // value did not fit, otherwise there was no account to store it in.
            wt::showInfo(wt::selectedMobileAccount() ? wt::kTooLong : HasMobileLogin::kNoAccount);
            return;
        }
        sokAlert = wt::showAlert(wt::kInfoTitle, kRegistered, this, "确定");
        break;
    }
    // The request's own number marks a refusal: the server's text is shown and nothing is stored.
    case trade_fn::kRegisteredMobileCheck:
        wt::closeWaiting(message);
        wt::showInfo(engine.Str21009);
        break;
    }
}

void QJVerifed::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    // The waiting alert has the same delegate, so its button arrives here too and must neither
    // save nor leave the screen.
    if (!(sokAlert == &alert))
        return;
    DataEngine::Instance().saveUserData();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMarketHome);
}
