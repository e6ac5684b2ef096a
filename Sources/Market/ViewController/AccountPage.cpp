#include "Market/ViewController/AccountPage.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/AccountPhones.h"
#include "Market/ViewController/PrebuiltRows.h"
#include "Market/ViewController/SettingsStrip.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/TextView.h"

namespace AccountPage {

namespace {
constexpr double kBarTop = 111;
constexpr double kBarHeight = 27;
}

ui::TableView& build(ViewBaseController& owner, ui::TableViewDataSource& source, ui::TableViewDelegate& delegate,
                     const Layout& layout, std::function<void(int tag)> barAction)
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double w = A.width(), h = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, w, h });
    content->setBackgroundColor(gfx::Color::rgb(0xc5ccd4));

    auto tableView = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, w, ui::Screen::bounds().height() }, ui::TableViewStyle::Grouped);
    tableView->setDataSource(&source);
    tableView->setDelegate(&delegate);
    ui::TableView* table = content->addSubview(std::move(tableView));

    auto tel = ui::Button::create(ui::ButtonType::Custom, { 65, h - layout.telY, 25, 25 });
    tel->setImage(gfx::Image::named("Tel.png"));
    tel->setTag(kTelTag);
    tel->addTarget(&owner, [](ui::Control&) { AccountPhones::dial(AccountPhones::serviceNumber()); }, ui::ControlEventTouchUpInside);
    table->addSubview(std::move(tel));
    auto help = std::make_unique<ui::Label>(gfx::Rect { 95, h - layout.helpY, w - 95, 30 });
    help->setFont(gfx::Font::boldSystemFont(14));
    help->setBackgroundColor(gfx::Color::clear());
    help->setText("客服电话：" + layout.helpNumber);
    table->addSubview(std::move(help));

    auto bar = std::make_unique<ui::View>(gfx::Rect { 0, h - kBarTop, w, kBarHeight });
    bar->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, w, 25 });
    bar->addSubview(std::move(separator));
    const gfx::Rect frames[] = { { 0, 0, 73, layout.barButtonHeight }, { w - 51, 0, 51, layout.barButtonHeight } };
    const char* images[] = { "refresh_H20.png", "zx_H20.png" };
    for (int tag = 0; tag < 2; ++tag) {
        auto button = ui::Button::create(ui::ButtonType::Custom, frames[tag]);
        button->setImage(gfx::Image::named(images[tag]));
        button->setTag(tag);
        button->addTarget(&owner, [barAction](ui::Control& sender) { barAction(sender.tag()); }, ui::ControlEventTouchUpInside);
        bar->addSubview(std::move(button));
    }
    content->addSubview(std::move(bar));
    content->addSubview(std::make_unique<IndexBarView>(gfx::Rect { 75, h - kBarTop, w - 124, kBarHeight }, &owner));
    SettingsStrip::addToolbar(*content, owner);
    owner.setView(std::move(content));
    owner.showNavRightBtn();
    return *table;
}

double rowViewWidth()
{
    return ui::Screen::applicationFrame().width() - 30;
}

ui::TextField* addFieldRow(PrebuiltRows& rows, int row, const char* label, double fieldWidth, ui::TextFieldDelegate& delegate)
{
    auto holder = std::make_unique<ui::View>(gfx::Rect { 10, 0, rowViewWidth(), 50 });
    auto title = std::make_unique<ui::Label>(gfx::Rect { 0, 10, 100, 30 });
    title->setText(label);
    title->setFont(gfx::Font::boldSystemFont(18));
    title->setBackgroundColor(gfx::Color::clear());
    holder->addSubview(std::move(title));
    auto field = std::make_unique<ui::TextField>(gfx::Rect { 80, 10, fieldWidth, 30 });
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setClearsOnBeginEditing(true);
    field->setDelegate(&delegate);
    ui::TextField* raw = holder->addSubview(std::move(field));
    rows.add({ 0, row }, ui::ViewPtr(holder.release()));
    return raw;
}

ui::Button* addButtonRow(PrebuiltRows& rows, int row, const char* title, ViewBaseController& owner, std::function<void()> action)
{
    auto holder = std::make_unique<ui::View>(gfx::Rect { 10, 0, rowViewWidth(), 50 });
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, { 80, 8, 120, 35 });
    button->setTitle(title);
    button->addTarget(&owner, [action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    ui::Button* raw = holder->addSubview(std::move(button));
    rows.add({ 0, row }, ui::ViewPtr(holder.release()));
    return raw;
}

void addHintRow(PrebuiltRows& rows, int row, const char* text, double rowHeight, double textHeight)
{
    auto holder = std::make_unique<ui::View>(gfx::Rect { 0, 15, 300, rowHeight });
    auto hint = std::make_unique<ui::TextView>(gfx::Rect { 0, 0, 300, textHeight });
    hint->setEditable(false);
    hint->setScrollEnabled(false);
    hint->setFont(gfx::Font::boldSystemFont(14));
    hint->setBackgroundColor(gfx::Color::clear());
    hint->setText(text);
    holder->addSubview(std::move(hint));
    rows.add({ 0, row }, ui::ViewPtr(holder.release()));
}

void openWatchList(bool askFirst)
{
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    if (askFirst) {
        SettingsStrip::openWatchList();
        return;
    }
    registry.popToRootView(true);
    registry.switchCurView(screens::kWatchList);
    engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, 0, 100);
}

} // namespace AccountPage
