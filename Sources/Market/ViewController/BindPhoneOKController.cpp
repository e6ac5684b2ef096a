#include "Market/ViewController/BindPhoneOKController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/AccountPage.h"
#include "Market/ViewController/AccountPhones.h"
#include "UI/Label.h"

#include <cstring>

namespace {
constexpr const char* kTitle = "绑定手机号码";
}

BindPhoneOKController::BindPhoneOKController() = default;
BindPhoneOKController::~BindPhoneOKController()
{
    if (centerTV) {
        centerTV->setDataSource(nullptr);
        centerTV->setDelegate(nullptr);
    }
}

void BindPhoneOKController::loadSelfView()
{
    const std::string service = AccountPhones::serviceNumber();
    centerTV = &AccountPage::build(*this, *this, *this, { 138, 141, 27, service }, [this](int tag) { btnAction(tag); });

    // As tall as its 40-point row, ending at its cell's edge.
    auto numberRow = std::make_unique<ui::View>(gfx::Rect { 10, 0, AccountPage::rowViewWidth(), 40 });
    auto label = std::make_unique<ui::Label>(gfx::Rect { 0, 10, AccountPage::rowViewWidth(), 30 });
    label->setText("手机号码");
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setBackgroundColor(gfx::Color::clear());
    labelPhone = numberRow->addSubview(std::move(label));
    m_rows.add({ 0, 0 }, ui::ViewPtr(numberRow.release()));

    AccountPage::addHintRow(m_rows, 1, "提示: 亲爱的用户, 您的手机号码与用户名已\n        经成功绑定!", 45, 45);

    setTitle(kTitle);
    titleC->setTitleText(kTitle);
}

void BindPhoneOKController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    const DataEngine& engine = DataEngine::Instance();
    if (labelPhone)
        labelPhone->setText("已绑定手机号      "
                            + std::string(engine.reg_mobilephone, strnlen(engine.reg_mobilephone, sizeof engine.reg_mobilephone)));
}

void BindPhoneOKController::btnAction(int tag)
{
    if (tag == 1)
        AccountPage::openWatchList(true);
}

int BindPhoneOKController::numberOfRowsInSection(ui::TableView&, int section)
{
    return section == 0 ? 2 : 1;
}

std::string BindPhoneOKController::titleForHeaderInSection(ui::TableView&, int section)
{
    return section == 0 ? " 手机号码已绑定" : "";
}

double BindPhoneOKController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    return path.section == 0 && path.row == 1 ? 70 : 40;
}

ui::TableViewCellPtr BindPhoneOKController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = m_rows.cell(table, path);
    if (path.section == 1) {
        cell->textLabel()->setText("重新绑定手机号码");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    } else {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

void BindPhoneOKController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (path.section == 1 && path.row == 0) {
        ScreenNavigator& registry = ScreenNavigator::current();
        registry.popView(false);
        registry.switchCurView(screens::kBind);
    }
    table.deselectRowAtIndexPath(path, true);
}
