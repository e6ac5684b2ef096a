/*
 * Runs a login form: it builds the rows, sends the typed name and password to the data engine, and
 * turns the answer into a notice or a return to the root view. loadSelfView makes the controls
 * ahead of the table's cells, and fillForm loads saved values at each appearance. login puts up a
 * waiting alert with a timer, then sends the request. The answer and the time-out both end in
 * alertLoginClose, and the alert's dismissal decides whether the screen is left. Results and
 * credentials are shared through the DataEngine singleton, while weak references tell the alerts
 * apart in the delegate calls.
 */
#include "Market/ViewController/SubscriberLoginC.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/PropertyList.h"
#include "Foundation/Secret.h"
#include "Foundation/Text.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/AccountPhones.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Market/ViewController/SettingsStrip.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/Switch.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstring>

namespace {

// registration() builds the page's address from the account host, this path and the source number,
// in that order, so the path needs its slash at both ends.
constexpr const char* kRegisterPath = "/market/register/from/";
constexpr const char* kRegisterSource = "213";
constexpr const char* kIntroduction = "       澄衡穹跃专业手机版, 专门为在移动状态中不能及时了解行情的证券用户开发, "
                                      "用户只要手机开通GPRS功能即可方便的查询自己所关注得股票行情.";
// The engine's credential buffers hold 63 bytes and the terminating zero.
constexpr size_t kCredentialBytes = sizeof DataEngine::reg_username - 1;

// Height added to the waiting alert for its spinner, whose centre is set 35 points above the
// alert's bottom edge, inside this room.
constexpr double kSpinnerRoom = 44;

// Section numbers count from 0 as the table gives them; the keys of tableViewDic are one higher,
// so section 0 finds its titles under key 1.
constexpr int kFormSection = 0;
constexpr int kSwitchSection = 1;
constexpr int kRegisterSection = 2;

// The null delegate keeps this notice out of the screen's alert callbacks, so pressing its button
// clears no credentials.
void showLoginNotice(const std::string& message)
{
    ui::AlertView::show(std::make_unique<ui::AlertView>("提示", message, nullptr, "确定"));
}

// Zeroes both buffers over their full size, so nothing of a longer earlier entry is left behind
// the terminator. The first byte becomes zero too, which responseNewMobileLogin reads as no
// credentials held.
void clearCredentials(DataEngine& engine)
{
    std::memset(engine.reg_username, 0, sizeof engine.reg_username);
    std::memset(engine.reg_userpws, 0, sizeof engine.reg_userpws);
}

// The field has no border and a clear background because its grey placeholder is a separate label
// lying behind it. Correction and capitals are off so that an entry is not altered while it is
// typed.
std::unique_ptr<ui::TextField> credentialField(const gfx::Rect& frame, bool secure)
{
    auto field = std::make_unique<ui::TextField>(frame);
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    field->setBorderStyle(ui::TextBorderStyle::None);
    field->setTextColor(gfx::Color::white(0.33));
    field->setFont(gfx::Font("Helvetica", 16));
    field->setBackgroundColor(gfx::Color::clear());
    field->setSecureTextEntry(secure);
    return field;
}

// Takes the same font as credentialField, and the caller gives both the same frame, so the hint
// stands where the typed text will appear.
std::unique_ptr<ui::Label> placeholder(const gfx::Rect& frame, const char* text)
{
    auto label = std::make_unique<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(gfx::Color::gray());
    label->setFont(gfx::Font("Helvetica", 16));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

std::unique_ptr<ui::Button> formButton(const gfx::Rect& frame, const char* title)
{
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, frame);
    button->setTitle(title);
    button->setTitleColor(gfx::Color::black());
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(15));
    return button;
}

} // namespace

// loginInfo is indexed by the engine's login_result, so the order of its 11 texts, 0 to 10, must
// not change. The lone space among the titles of key 2 keeps a third row in that section for the
// two buttons.
SubscriberLoginC::SubscriberLoginC()
    : loginInfo { "登录成功", "手机号码不存在", "密码或者id错误", "用户没有此权限", "帐户异常", "其它错误原因",
                  "用户名或密码错误", "用户登录成功但手机号码不存在", "帐户已经过期", "帐户已经过期,但手机号码已通过认证",
                  "登录成功,但用户没有购买权限,请购买我们的产品" }
    , tableViewDic { { 1, { "用户名", "密码" } }, { 2, { "自动登录", "记住用户名与密码", " " } }, { 3, { "注册" } } }
{
}

// The fields outlive this object's delegate part while the base takes the view down, unless
// the view went first.
SubscriberLoginC::~SubscriberLoginC()
{
    // Read through the weak reference, not userNameT: the raw pointer would dangle if the view had
    // gone first, while the weak one gives null and the step is skipped.
    if (ui::TextField* field = m_nameField.get())
        field->setDelegate(nullptr);
    if (ui::TextField* field = m_passwordField.get())
        field->setDelegate(nullptr);
    if (ui::TableView* table = m_table.get()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

// Builds the view tree once and keeps raw pointers into it. The tree or m_rows owns the controls,
// so the pointers hold no longer than those do.
void SubscriberLoginC::loadSelfView()
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double W = A.width(), H = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H });
    content->setBackgroundColor(gfx::Color::rgb(0xc5ccd4));

    auto table = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, W, ui::Screen::bounds().height() }, ui::TableViewStyle::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    centerTV = content->addSubview(std::move(table));
    m_table = centerTV;

    // The rows' own views, kept until their cells are made; a grouped cell is 10 points in from
    // each side, so a row is as wide as the window less those.
    const double rowWidth = W - 20;
    // With a window 320 wide the row is 300 and the field 180; starting at 100, it ends at 280 and
    // leaves 20 points free on the right.
    const double fieldWidth = W - 140;
    for (int row = 0; row < 2; ++row) {
        auto holder = std::make_unique<ui::View>(gfx::Rect { 0, 0, rowWidth, 35 });
        const gfx::Rect frame { 100, 2, fieldWidth, 30 };
        // The label goes in before the field, so it lies underneath and shows through the field's
        // clear background.
        ui::Label* label = holder->addSubview(placeholder(frame, row == 0 ? "请输入用户名" : "请输入密码"));
        ui::TextField* field = holder->addSubview(credentialField(frame, row == 1));
        field->setDelegate(this);
        (row == 0 ? userNameT : pwT) = field;
        (row == 0 ? m_nameField : m_passwordField) = field;
        (row == 0 ? lNameBG : lPWBG) = label;
        // The key must be the section and row that the table will ask for, since
        // cellForRowAtIndexPath looks the view up by that path. Ownership of the holder passes to
        // m_rows here.
        m_rows.add({ kFormSection, row }, ui::ViewPtr(holder.release()));
    }
    for (int row = 0; row < 2; ++row) {
        auto holder = std::make_unique<ui::View>(gfx::Rect { 0, 0, rowWidth, 35 });
        auto toggle = std::make_unique<ui::Switch>(gfx::Rect { 200, 5, 120, 30 });
        // A starting state that fillForm replaces with the engine's settings. It is set before the
        // target is attached, so it cannot cause a save.
        toggle->setOn(row == 1);
        // Saved at the flip, as every other change: a choice seen taken survives a kill.
        toggle->addTarget(this, [this](ui::Control&) { saveSwitches(); }, ui::ControlEventValueChanged);
        (row == 0 ? autoLogin : saveUserData) = holder->addSubview(std::move(toggle));
        m_rows.add({ kSwitchSection, row }, ui::ViewPtr(holder.release()));
    }
    // As tall as the 45 points heightForRowAtIndexPath gives this one row; the other holders are
    // 35, like their rows.
    auto buttons = std::make_unique<ui::View>(gfx::Rect { 0, 0, rowWidth, 45 });
    loginBtn = buttons->addSubview(formButton({ 55, 7, 70, 28 }, "登录"));
    loginBtn->addTarget(this, [this](ui::Control&) { login(); }, ui::ControlEventTouchUpInside);
    backBtn = buttons->addSubview(formButton({ 200, 7, 70, 28 }, "取消"));
    backBtn->addTarget(this, [this](ui::Control&) { back(); }, ui::ControlEventTouchUpInside);
    m_rows.add({ kSwitchSection, 2 }, ui::ViewPtr(buttons.release()));

    // The dotted rules either side of the logo end at the window's edges.
    for (const gfx::Rect& frame : { gfx::Rect { 0, 285, 145, 2 }, gfx::Rect { 173, 285, W - 173, 3 } }) {
        // The rules, logo, introduction and hotline are subviews of the table rather than of the
        // content view, so they scroll along with the form.
        auto line = std::make_unique<ui::ImageView>(gfx::Image::named("pointLine.png").stretchable(0, 2));
        line->setFrame(frame);
        centerTV->addSubview(std::move(line));
    }
    auto logo = std::make_unique<ui::ImageView>(gfx::Image::named("logo.png"));
    logo->setFrame({ 150, 275, 22, 22 });
    centerTV->addSubview(std::move(logo));
    auto intro = std::make_unique<ui::Label>(gfx::Rect { 5, 270, W - 5, H - 353 });
    intro->setFont(gfx::Font::systemFont(13));
    intro->setNumberOfLines(4);
    intro->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    intro->setBackgroundColor(gfx::Color::clear());
    intro->setText(kIntroduction);
    centerTV->addSubview(std::move(intro));

    auto tel = ui::Button::create(ui::ButtonType::Custom, { 65, H - 108, 25, 25 });
    tel->setImage(gfx::Image::named("Tel.png"));
    tel->addTarget(this, [this](ui::Control&) { TelAction(); }, ui::ControlEventTouchUpInside);
    telBtn = centerTV->addSubview(std::move(tel));
    // Lined up with the phone button: at H = 460 the button spans 352 to 377 and the label 349 to
    // 379, so their middles differ by half a point.
    auto help = std::make_unique<ui::Label>(gfx::Rect { 95, H - 111, W - 95, 30 });
    help->setFont(gfx::Font::systemFont(13));
    help->setBackgroundColor(gfx::Color::clear());
    help->setText("客服电话: " + AccountPhones::hotline());
    centerTV->addSubview(std::move(help));

    // Added to the content view after the table, so it lies above the table and stays in place
    // when the form scrolls.
    closeBtn.add(*content, 4, H - 265, [this] { closeAction(); });
    SettingsStrip::addToolbar(*content, *this);
    setView(std::move(content));

    setTitle("登录");
    titleC->setTitleText("澄衡登录");
    showNavRightBtn();
}

// ---- the form on each showing, the switches at each flip

void SubscriberLoginC::viewWillAppear(bool animated)
{
    // The form is filled at each appearance, not once at loading, because viewWillDisappear
    // empties the password field.
    ViewBaseController::viewWillAppear(animated);
    fillForm();
}

void SubscriberLoginC::viewWillDisappear(bool animated)
{
    if (userNameT && pwT) {
        userNameT->resignFirstResponder();
        pwT->resignFirstResponder();
        // The password typed or filled in is wiped once the screen is left: a login sent has
        // the engine's copy, and the next appearance fills the form again.
        pwT->setText("");
        showPlaceholder(*pwT, true);
    }
    ViewBaseController::viewWillDisappear(animated);
}

// Sets both switches from the engine and fills the fields from the saved data. With remembering
// off, or with no dictionary in the saved file, both fields are emptied and their placeholders
// come back.
void SubscriberLoginC::fillForm()
{
    if (!userNameT || !pwT)
        return;
    DataEngine& engine = DataEngine::Instance();
    auto empty = [this] {
        for (ui::TextField* field : { userNameT, pwT }) {
            field->setText("");
            showPlaceholder(*field, true);
        }
    };
    if (engine.bSaveUserName) {
        saveUserData->setOn(true);
        const fnd::plist::Value info = DataEngine::Instance().savedFileContent(SavedFiles::path(SavedFileId::UserInfo));
        if (info.dict()) {
            const std::string name = info.getString("Name");
            std::string password = engine.savedSubscriberPassword();
            // A name above 63 bytes is left out, as login() would refuse it. Name and password are
            // checked apart, so one can be filled in without the other.
            if (!name.empty() && name.size() <= kCredentialBytes) {
                userNameT->setText(name);
                showPlaceholder(*userNameT, false);
            }
            if (!password.empty()) {
                pwT->setText(password);
                showPlaceholder(*pwT, false);
            }
            // Wipes the local plain copy once the field has its text; it runs whether or not a
            // password was found.
            fnd::wipe(password);
        } else {
            empty();
        }
    } else {
        empty();
        saveUserData->setOn(false);
    }
    autoLogin->setOn(engine.bAutoLogin);
}

// Both switches are saved together, whichever was flipped. A failed save is logged and the
// switches stay as the user set them.
void SubscriberLoginC::saveSwitches()
{
    if (!saveUserData || !autoLogin)
        return;
    if (!DataEngine::Instance().saveLoginSwitches(saveUserData->isOn(), autoLogin->isOn()))
        base::log::system("--保存登录页面属性到plist文件失败--");
}

// ---- logging in

void SubscriberLoginC::login()
{
    userNameT->resignFirstResponder();
    pwT->resignFirstResponder();
    const std::string& name = userNameT->text();
    const std::string& password = pwT->text();
    // What the engine's buffers cannot hold is refused like an empty field, never cut.
    if (name.empty() || password.empty() || name.size() > kCredentialBytes || password.size() > kCredentialBytes) {
        showLoginNotice("输入格式不正确");
        return;
    }
    DataEngine& engine = DataEngine::Instance();
    // Reset for each attempt, because a time-out leaves it at 1 and the new login's answer must
    // not be taken for a late one.
    engine.nLoginStatus = 0;
    // The alert and its timer come before the request, so even a prompt answer finds a waiting
    // alert to close.
    setAlertLoginWaiting("", kWaitingText);
    engine.requestUserL2Login(engine.vaild_userid, engine.reg_mobilephone, name.c_str(), password.c_str());
}

void SubscriberLoginC::back()
{
    ScreenNavigator::current().popView(true);
}

// The empty button title leaves the user no way to dismiss the alert, so each wait has to end
// through alertLoginClose, called by the answer or after the time-out.
void SubscriberLoginC::setAlertLoginWaiting(const std::string& title, const std::string& message)
{
    auto alert = std::make_unique<ui::AlertView>(title, message, this, "");
    ui::AlertView* raw = alert.get();
    // Set before show(), because willPresentAlertView compares against it to know which alert gets
    // the spinner.
    loginWaiting = raw;
    ui::AlertView::show(std::move(alert));
    // Drops handles of timers that are no longer valid, so that repeated logins do not make the
    // list grow without end.
    std::erase_if(m_timers, [](const base::TimerHandle& timer) { return !timer.isValid(); });
    base::TimerPtr timer = base::RunLoop::main().scheduleTimer(kWaitSeconds, false, [this](base::Timer& fired) {
        alertLoginTimeOut(fired);
    });
    // Marks the newest timer as the one that counts. Say a login at 0 s is answered at 5 s and
    // another starts at 10 s: the first timer, firing at 30 s, no longer matches and is ignored,
    // and the second runs its full time to 40 s.
    timerOut = timer->identity();
    m_timers.emplace_back(std::move(timer));
}

// Places the spinner in the waiting alert; notices that share this delegate are passed over. The
// extra height and the layout come first, since the spinner's centre is worked out from the bounds
// they produce.
void SubscriberLoginC::willPresentAlertView(ui::AlertView& alert)
{
    if (&alert != loginWaiting.get())
        return;
    alert.setAccessoryHeight(kSpinnerRoom);
    alert.layoutIfNeeded();
    auto spinner = std::make_unique<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    const gfx::Rect b = alert.bounds();
    spinner->setCenter({ b.width() / 2, b.height() - 35 });
    spinner->setHidesWhenStopped(false);
    spinner->startAnimating();
    activityView = alert.addSubview(std::move(spinner));
}

// Acts if the waiting alert is still on screen and the timer is the newest one; otherwise the
// login was answered or replaced by another.
void SubscriberLoginC::alertLoginTimeOut(base::Timer& timer)
{
    ui::AlertView* alert = loginWaiting.get();
    if (!alert || !alert->isVisible() || timer.identity() != timerOut)
        return;
    // Marks the login as given up before the message changes, so that an answer arriving from now
    // on counts as late.
    DataEngine::Instance().nLoginStatus = 1;
    if (ui::ActivityIndicatorView* spinner = activityView.get()) {
        spinner->stopAnimating();
        (void)spinner->removeFromSuperview();
    }
    alert->setMessage(kTimedOutText);
    // The same alert stays up with the time-out text and closes 2 s later, about 32 s after the
    // login was sent.
    m_timers.emplace_back(base::RunLoop::main().scheduleTimer(kTimeOutShownSeconds, false, [this](base::Timer&) {
        alertLoginClose();
    }));
}

// Does nothing when no waiting alert is visible, so callers need not check first. The dismissal
// leads to didDismissWithButtonIndex, where a successful login leaves the screen.
void SubscriberLoginC::alertLoginClose()
{
    ui::AlertView* alert = loginWaiting.get();
    if (!alert || !alert->isVisible())
        return;
    if (ui::ActivityIndicatorView* spinner = activityView.get(); spinner && spinner->superview())
        (void)spinner->removeFromSuperview();
    alert->dismissWithClickedButtonIndex(0, true);
}

// The argument is unused: the result is read from the engine's userpower. The waiting alert is
// closed first, so a notice does not come up over it.
void SubscriberLoginC::responseNewMobileLogin(void*)
{
    // A silent login's answer is no login made here: the registry tells its refusal, once.
    if (!isviewupdate || DataEngine::Instance().breaks().silentLoginAnswered())
        return;
    alertLoginClose();
    DataEngine& engine = DataEngine::Instance();
    const UserPower* power = engine.userpower.get();
    const int r = power ? power->login_result : -1;
    // A missing userpower gives -1, and that or a code past the table falls back to the general
    // text: 8 gives the expired-account text, 11 the general one.
    const std::string text = r >= 0 && r < int(loginInfo.size()) ? loginInfo[size_t(r)] : "用户登录出错";
    // Result 6 clears the credentials at once and keeps its notice in errAl2, so that notice's
    // button does not clear them again. With either buffer already empty, no notice is shown.
    if (r == 6) {
        if (engine.reg_username[0] && engine.reg_userpws[0]) {
            base::log::system("非购买用户登录");
            clearCredentials(engine);
            errAl2 = ui::AlertView::show(std::make_unique<ui::AlertView>("提示", text, this, "确定"));
        }
        return;
    }
    // No notice for a login that succeeded or for result 1. Leaving the screen after a success is
    // left to the waiting alert's dismissal.
    if ((power && power->islogin) || r == 1)
        return;
    errAl = ui::AlertView::show(std::make_unique<ui::AlertView>("提示", text, this, "确定"));
}

// For the notice kept in errAl, the engine holds the refused credentials until the button is
// pressed. Other alerts with this delegate are ignored.
void SubscriberLoginC::clickedButtonAtIndex(ui::AlertView& alert, int)
{
    if (&alert != errAl.get())
        return;
    DataEngine& engine = DataEngine::Instance();
    clearCredentials(engine);
    base::log::system("After login Error account:%s", engine.reg_username);
}

// The screen is left after the waiting alert has gone, not while it is still closing. Without a
// login, as after a time-out or a refusal, the form stays for another try.
void SubscriberLoginC::didDismissWithButtonIndex(ui::AlertView& alert, int)
{
    if (&alert != loginWaiting.get())
        return;
    const UserPower* power = DataEngine::Instance().userpower.get();
    if (power && power->islogin == 1)
        ScreenNavigator::current().popToRootView();
}

// ---- registration, hotline, keyboard

void SubscriberLoginC::registration()
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // Goes back to a browser screen when popViewEx succeeds and switches to one otherwise; the
    // page is looked up afterwards, when the browser is in place.
    if (!registry.popViewEx(true, screens::kBrowser))
        registry.switchCurView(screens::kBrowser);
    if (auto* page = dynamic_cast<BroPageController*>(registry.screenAt(screens::kBrowser))) {
        page->loadUrl("http://" + BrowserSettings::Instance().accountHost + kRegisterPath + kRegisterSource);
        page->titleC->setTitleText("注册");
    }
}

void SubscriberLoginC::TelAction()
{
    AccountPhones::dial(AccountPhones::hotline());
}

// Either field may have the keyboard, so both give it up.
void SubscriberLoginC::closeAction()
{
    userNameT->resignFirstResponder();
    pwT->resignFirstResponder();
}

void SubscriberLoginC::showCloseKeyBoard(const base::Notification& notification)
{
    // Keyboard notices are acted on while this screen is the one being updated, so typing on
    // another screen does not bring up the button here.
    if (isviewupdate)
        closeBtn.keyboardShown(notification);
}

void SubscriberLoginC::hideCloseKeyBoard(const base::Notification&)
{
    if (isviewupdate)
        closeBtn.keyboardHiding();
}

// ---- the form's table

int SubscriberLoginC::numberOfSectionsInTableView(ui::TableView&)
{
    return int(tableViewDic.size());
}

int SubscriberLoginC::numberOfRowsInSection(ui::TableView&, int section)
{
    // Looked up with find, because operator[] would add an empty entry for an unknown section and
    // so raise the count numberOfSectionsInTableView returns.
    auto it = tableViewDic.find(section + 1);
    return it == tableViewDic.end() ? 0 : int(it->second.size());
}

double SubscriberLoginC::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    return path.section == kSwitchSection && path.row == 2 ? 45 : 35;
}

ui::TableViewCellPtr SubscriberLoginC::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = m_rows.cell(table, path);
    const std::vector<std::string>& titles = tableViewDic[path.section + 1];
    // Text, selection style and accessory are set on each call, so a cell handed out again keeps
    // nothing that does not fit its row.
    cell->textLabel()->setText(size_t(path.row) < titles.size() ? titles[size_t(path.row)] : std::string());
    cell->textLabel()->setFont(gfx::Font::boldSystemFont(16));
    const bool registering = path.section == kRegisterSection;
    cell->setSelectionStyle(registering ? ui::TableViewCellSelectionStyle::Blue : ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(registering ? ui::TableViewCellAccessoryType::DisclosureIndicator : ui::TableViewCellAccessoryType::None);
    return cell;
}

void SubscriberLoginC::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (path.section == kRegisterSection && path.row == 0)
        registration();
    // Deselects whichever row was tapped, so the registration row is not still highlighted when
    // the user comes back from the page.
    table.deselectRowAtIndexPath(path, true);
}

// ---- the placeholders behind the fields

ui::Label* SubscriberLoginC::placeholderOf(const ui::TextField& field) const
{
    // Fields are told apart by address; one that is neither gives null, which showPlaceholder
    // takes as nothing to do.
    return &field == userNameT ? lNameBG : &field == pwT ? lPWBG : nullptr;
}

void SubscriberLoginC::showPlaceholder(ui::TextField& field, bool shown)
{
    if (ui::Label* label = placeholderOf(field))
        label->setHidden(!shown);
}

bool SubscriberLoginC::textFieldShouldBeginEditing(ui::TextField& field)
{
    showPlaceholder(field, field.text().empty());
    return true;
}

bool SubscriberLoginC::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange, const std::string& replacement)
{
    // Called before the edit, so the result has to be foreseen. Typing into an empty field hides
    // the hint; deleting from one character shows it, as nothing will be left; deleting one of two
    // keeps it hidden.
    showPlaceholder(field, !(fnd::characterCount(field.text()) > 1 || !replacement.empty()));
    return true;
}

bool SubscriberLoginC::textFieldShouldClear(ui::TextField& field)
{
    // The text is still there at this point; returning true lets the clearing go on, so the hint
    // is shown in advance.
    showPlaceholder(field, true);
    return true;
}

bool SubscriberLoginC::textFieldShouldReturn(ui::TextField& field)
{
    // The return key puts the keyboard away and does not send the login; that takes the login
    // button.
    field.resignFirstResponder();
    return true;
}
