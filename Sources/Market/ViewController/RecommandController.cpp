/*
 * Builds the screen that recommends a friend by mobile number and follows one request from the tap
 * to its result. loadSelfView lays out a grouped table whose four row views are made up front,
 * then handed to cells as the table asks for them. ok() checks the number, sends it through
 * DataEngine, puts up a waiting alert and starts a timer. Either responseMobilePhone or that timer
 * then ends the wait through answered(), which clears both before telling the result. The keyboard
 * handlers share one floating close button, shown and hidden as the keyboard comes and goes.
 */
#include "Market/ViewController/RecommandController.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/AccountPage.h"
#include "Market/ViewController/AboutPageController.h"
#include "Market/ViewController/SettingsStrip.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Keyboard.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/TableViewCell.h"
#include "UI/TextField.h"
#include "UI/TextView.h"
#include "UI/Toolbar.h"

#include <memory>

namespace {

// Indexed by table row: number field, button, hint, hotline. The same heights are given to the row
// views in loadSelfView, so a change here needs one there too.
constexpr double kRowHeights[] = { 50, 50, 80, 60 };
constexpr double kOtherRowHeight = 35;
constexpr int kWatchTag = 1;
constexpr int kRecommendRefreshTag = 0;
constexpr const char* kHint = "提示:\n推荐好友共享澄衡，可增加您的积分，参与更多澄衡惊喜活动。";

// The alert gets no delegate, so closing it calls nothing back on the screen.
void showNotice(const std::string& message, const char* button = "确定")
{
    ui::AlertView::show(std::make_unique<ui::AlertView>(RecommandController::kTitle, message, nullptr, button));
}

} // namespace

// Each text is a string literal, so the returned pointer stays valid after the screen is gone.
// Negative or unknown codes fall to the general error text.
const char* RecommandController::resultText(int result)
{
    switch (result) {
    case 0: return "\n推荐成功\n您的好友将收到短信通知";
    case 1: return "\n手机号码有误";
    case 2: return "\n您未登录，请登录";
    default: return "\n推荐过程中出现错误";
    }
}

RecommandController::RecommandController() = default;
RecommandController::~RecommandController()
{
    // The field may still hold the keyboard while its delegate goes.
    if (phoneTF) {
        phoneTF->setDelegate(nullptr);
        phoneTF->resignFirstResponder();
    }
}

void RecommandController::loadSelfView()
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double w = A.width(), h = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, w, h });
    content->setBackgroundColor(gfx::Color::black());

    auto table = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, w, h }, ui::TableViewStyle::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAllowsSelection(false);
    centerTV = content->addSubview(std::move(table));

    // The row pointers are rebuilt from nothing, so loading the view again does not add a second
    // set of rows.
    viewArray.clear();
    const double rowWidth = AccountPage::rowViewWidth();
    // Reserves an empty slot in viewArray for each row and returns the view to the caller. The
    // slots are filled further down, once m_rows owns the views.
    auto row = [this, rowWidth](double height) {
        viewArray.push_back(nullptr);
        return std::make_unique<ui::View>(gfx::Rect { 10, 0, rowWidth, height });
    };
    auto numberRow = row(50);
    auto caption = std::make_unique<ui::Label>(gfx::Rect { 0, 10, 100, 30 });
    caption->setText("手机号码");
    caption->setBackgroundColor(gfx::Color::clear());
    numberRow->addSubview(std::move(caption));
    auto phone = std::make_unique<ui::TextField>(gfx::Rect { 80, 10, 190, 30 });
    phone->setKeyboardType(ui::KeyboardType::NumberPad);
    phone->setClearButtonMode(ui::TextFieldViewMode::Always);
    phone->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    phone->setClearsOnBeginEditing(true);
    phone->setDelegate(this);
    phoneTF = numberRow->addSubview(std::move(phone));
    auto okRow = row(50);
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, { 80, 8, 120, 35 });
    button->setTitle("确定");
    button->addTarget(this, [this](ui::Control&) { ok(); }, ui::ControlEventTouchUpInside);
    m_ok = okRow->addSubview(std::move(button));
    auto hintRow = row(80);
    auto hint = std::make_unique<ui::TextView>(gfx::Rect { 0, 0, rowWidth, 75 });
    hint->setEditable(false);
    hint->setScrollEnabled(false);
    hint->setFont(gfx::Font::boldSystemFont(14));
    hint->setText(kHint);
    hintRow->addSubview(std::move(hint));
    auto hotlineRow = row(60);
    auto hotline = std::make_unique<ui::TextView>(gfx::Rect { 0, 0, rowWidth, 45 });
    hotline->setEditable(false);
    hotline->setFont(gfx::Font::boldSystemFont(14));
    hotline->setTextAlignment(gfx::TextAlignment::Center);
    hotline->setText("\n客服电话：" + AboutPageController::bundledInfo().customerHotline);
    hotlineRow->addSubview(std::move(hotline));
    m_rows.clear();
    // The order here decides the table row and must match kRowHeights. The list holds pointers
    // because the elements of an initializer list are const and the views could not be moved out
    // of it.
    for (auto* made : { &numberRow, &okRow, &hintRow, &hotlineRow })
        m_rows.push_back(std::move(*made));
    // viewArray only points at the views and m_rows owns them for now. The pointers remain usable
    // when cellForRowAtIndexPath moves the ownership into a cell.
    for (size_t i = 0; i < m_rows.size(); ++i)
        viewArray[i] = m_rows[i].get();
    // The table got its data source before the rows existed, and the row count comes from
    // viewArray, so it has to ask again now.
    centerTV->reloadData();

    auto strip = std::make_unique<ui::View>(gfx::Rect { 0, h - 111, w, IndexBarView::kHeight });
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, w, IndexBarView::kHeight });
    strip->addSubview(std::move(separator));
    // Holds the local strip by reference, so both buttons must be added before the strip is moved
    // into the content.
    auto stripButton = [this, &strip](const gfx::Rect& frame, const char* image, int tag) {
        auto b = ui::Button::create(ui::ButtonType::Custom, frame);
        b->setImage(gfx::Image::named(image));
        b->setTag(tag);
        b->addTarget(this, [this](ui::Control& sender) { btnAction(sender); }, ui::ControlEventTouchUpInside);
        strip->addSubview(std::move(b));
    };
    stripButton({ 0, 0, 51, IndexBarView::kHeight }, "zx_H20.png", kWatchTag);
    stripButton({ w - 51, 0, 51, IndexBarView::kHeight }, "refresh_H20.png", kRecommendRefreshTag);
    IndexView = content->addSubview(std::move(strip));
    content->addSubview(std::make_unique<IndexBarView>(gfx::Rect { 75, h - 111, w - 124, IndexBarView::kHeight }, this));
    auto bar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, h - 84, w, 40 });
    bar->setTintColor(gfx::Color::black());
    toolbar2 = content->addSubview(std::move(bar));
    loadToolbar2();

    // Starts hidden at the origin; showCloseKeyBoard gives it its real place when a keyboard
    // appears.
    auto close = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 25, 25 });
    close->setImage(gfx::Image::named("close.png"));
    close->setHidden(true);
    close->addTarget(this, [this](ui::Control&) { closeAction(); }, ui::ControlEventTouchUpInside);
    closeBtn = content->addSubview(std::move(close));

    setView(std::move(content));
    setTitle("推荐好友");
    titleC->setTitleText("推荐好友");
    showNavRightBtn();
}

void RecommandController::viewWillDisappear(bool animated)
{
    ViewBaseController::viewWillDisappear(animated);
    if (phoneTF)
        phoneTF->resignFirstResponder();
}

// A second tap while an answer is awaited returns at once, so one number is not sent twice.
void RecommandController::ok()
{
    if (!phoneTF || isWaiting())
        return;
    phoneTF->resignFirstResponder();
    const std::string number = phoneTF->text();
    const size_t length = fnd::characterCount(number);
    // This test runs before the one for short numbers, so "12#4" is told about its format and not
    // its length. Twelve characters or more also end here, ten get the notice for short numbers,
    // and exactly eleven go on to the request.
    if (number.find_first_of(",#*+") != std::string::npos || length >= 12) {
        showNotice(kBadFormat);
        return;
    }
    if (length < 11) {
        showNotice(kTooShort);
        return;
    }
    DataEngine::Instance().requestMobilePhone({ number }, "");
    m_waiting = ui::AlertView::show(std::make_unique<ui::AlertView>(kTitle, kWaiting, nullptr, std::string()));
    // A one-shot timer. While its handle is valid the screen counts as waiting, even if the alert
    // has already gone.
    m_timeOut = base::RunLoop::main().scheduleTimer(kAnswerTimeOut, false, [this](base::Timer&) { answered(kNoAnswer, false); });
}

// Only the answer to a recommendation this screen is waiting for is told.
void RecommandController::responseMobilePhone(void*)
{
    // An answer that comes after the timeout finds the handle invalidated by answered() and is
    // dropped, so the user is not told two results for one request.
    if (!m_timeOut.isValid())
        return;
    // regresult is shared with other requests, such as the one that binds a number, so it is read
    // here as the answer arrives.
    const int result = DataEngine::Instance().regresult;
    answered(resultText(result), result == 0);
}

// The single end of a wait, for an answer and for the timeout alike. Stopping the timer first
// keeps it from reporting a failure after an answer.
void RecommandController::answered(const char* text, bool success)
{
    m_timeOut.invalidate();
    // The weak pointer is null if the alert no longer exists, and an alert already off the screen
    // is not dismissed again.
    if (ui::AlertView* waiting = m_waiting.get(); waiting && waiting->isVisible())
        waiting->dismissWithClickedButtonIndex(0, false);
    // isWaiting() also looks at this pointer, so it is cleared even if the alert object lives on;
    // otherwise ok() would keep refusing new numbers.
    m_waiting = nullptr;
    // The screen is left before the notice goes up. From here on no member is read, and the text
    // passed in is a literal.
    if (success)
        ScreenNavigator::current().popToRootView();
    showNotice(text);
}

void RecommandController::btnAction(ui::Control& sender)
{
    if (sender.tag() == kWatchTag)
        SettingsStrip::openWatchList();
}

void RecommandController::showCloseKeyBoard(const base::Notification& notification)
{
    // The pointer form of any_cast gives null when the notification carries something else, where
    // the reference form would throw.
    const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.userInfo);
    if (!info || !isviewupdate || !closeBtn || !closeBtn->isHidden())
        return;
    // The vertical place comes from the keyboard's height alone: a height of 216 puts the button
    // at 172. A button already showing is not moved, because the check above returns first.
    closeBtn->setFrame({ info->bounds.x() + 4, info->bounds.height() - 44, 25, 25 });
    closeBtn->superview()->bringSubviewToFront(closeBtn);
    closeBtn->setHidden(false);
}

void RecommandController::hideCloseKeyBoard(const base::Notification&)
{
    if (isviewupdate && closeBtn && !closeBtn->isHidden())
        closeBtn->setHidden(true);
}

bool RecommandController::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void RecommandController::closeAction()
{
    // Hidden at once without waiting for the keyboard; hideCloseKeyBoard then finds it hidden and
    // does nothing.
    closeBtn->setHidden(true);
    phoneTF->resignFirstResponder();
}

int RecommandController::numberOfRowsInSection(ui::TableView&, int)
{
    // Counts viewArray, which keeps one entry for each row however many views have moved from
    // m_rows into cells.
    return int(viewArray.size());
}

ui::TableViewCellPtr RecommandController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    auto cell = std::make_unique<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A row outside the list gets an empty cell, which keeps the lookups below in range.
    if (path.row < 0 || size_t(path.row) >= viewArray.size())
        return cell;
    // Each row's view is built once and moves into the cell that shows it.
    const size_t row = size_t(path.row);
    // On the first request the view has no superview and is taken from m_rows, leaving that slot
    // null. On later requests it is taken out of the cell that holds it. Either way the pointer in
    // viewArray must refer to a view that is still alive.
    ui::ViewPtr content = viewArray[row]->superview() ? viewArray[row]->removeFromSuperview() : std::move(m_rows[row]);
    if (content)
        cell->contentView()->addSubview(std::move(content));
    return cell;
}

std::string RecommandController::titleForHeaderInSection(ui::TableView&, int)
{
    return " 请输入您要推荐的好友的手机号码";
}

double RecommandController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    // Rows 0 to 3 use the table, so row 2 is 80 points high; any other row gets 35.
    return path.row >= 0 && path.row < 4 ? kRowHeights[path.row] : kOtherRowHeight;
}
