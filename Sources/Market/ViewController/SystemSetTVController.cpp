/*
 * Builds a settings menu of four rows and the screens that the rows push. The menu creates its
 * screens once and keeps owning them, so the navigation controller is handed bare pointers. Two of
 * the screens share a wheel base class, which builds the view and answers the picker from a list
 * of texts, while the subclass turns the chosen row into a stored setting. A third screen lists
 * three intervals and ticks the stored one. Choices go to SystemConfig at the moment of selection,
 * so no separate saving step follows.
 */
#include "Market/ViewController/SystemSetTVController.h"

#include "Market/CustomClasses/SystemConfig.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"

namespace {

const gfx::Color kSettingsGroupedBackground = gfx::Color::rgb(0xc5ccd4);
const gfx::Color kMarked = gfx::Color::blue();

// "功能简介": an empty page.
class IntroductionController final : public ui::ViewController {
public:
    IntroductionController() { setTitle("功能简介"); }
};

} // namespace

const std::vector<std::string> SystemSetTVController::kRows { "机房选择", "联网选择", "刷新时间", "功能简介" };

SystemSetTVController::SystemSetTVController() : ui::TableViewController(ui::TableViewStyle::Grouped)
{
    setTitle("系统设定");
    // The order must match kRows, because the tapped row indexes both lists: row 2, "刷新时间", opens
    // m_screens[2], the FreshController.
    m_screens.push_back(std::make_unique<ServerController>());
    m_screens.push_back(std::make_unique<ConnController>());
    m_screens.push_back(std::make_unique<FreshController>());
    m_screens.push_back(std::make_unique<IntroductionController>());
}

SystemSetTVController::~SystemSetTVController() = default;

int SystemSetTVController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(kRows.size());
}

ui::TableViewCellPtr SystemSetTVController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    auto cell = std::make_unique<ui::TableViewCell>();
    if (path.row >= 0 && size_t(path.row) < kRows.size())
        cell->textLabel()->setText(kRows[size_t(path.row)]);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void SystemSetTVController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // The pushed screen still belongs to m_screens, so this menu has to outlive its stay on the
    // navigation stack.
    if (path.row >= 0 && size_t(path.row) < m_screens.size() && navigationController())
        navigationController()->pushViewController(m_screens[size_t(path.row)].get(), true);
    // Runs even when nothing was pushed, so the row does not stay highlighted.
    table.deselectRowAtIndexPath(path, true);
}

SettingPickerController::SettingPickerController(const char* title, std::vector<std::string> rows, bool groupedBackground)
    : m_rows(std::move(rows))
    , m_grouped(groupedBackground)
{
    setTitle(title);
}

void SettingPickerController::loadView()
{
    auto root = std::make_unique<ui::View>(ui::Screen::bounds());
    if (m_grouped)
        root->setBackgroundColor(kSettingsGroupedBackground);
    auto picker = std::make_unique<ui::PickerView>();
    picker->setDataSource(this);
    picker->setDelegate(this);
    picker->setShowsSelectionIndicator(true);
    picker->setCenter({ 160, 180 });
    // The root view owns the picker; m_picker only points at it and is null until loadView has
    // run.
    m_picker = root->addSubview(std::move(picker));
    auto ok = ui::Button::create(ui::ButtonType::RoundedRect, { 10, 360, 300, 40 });
    ok->setTitle("确定");
    // Nothing is saved here: didSelectRow has already passed each chosen row to chosen(). Pressing
    // the button with the wheel untouched therefore stores nothing.
    ok->addTarget(this, [this](ui::Control&) {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    }, ui::ControlEventTouchUpInside);
    m_ok = root->addSubview(std::move(ok));
    setView(std::move(root));
}

int SettingPickerController::numberOfComponentsInPickerView(ui::PickerView&)
{
    return 1;
}

int SettingPickerController::numberOfRowsInComponent(ui::PickerView&, int)
{
    return int(m_rows.size());
}

std::string SettingPickerController::titleForRow(ui::PickerView&, int row, int)
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : std::string();
}

void SettingPickerController::didSelectRow(ui::PickerView&, int row, int)
{
    chosen(row);
}

ServerController::ServerController() : SettingPickerController("机房选择", { "移动机房", "电信机房", "联通机房" }, true) {}

void ServerController::viewWillAppear(bool animated)
{
    SettingPickerController::viewWillAppear(animated);
    // Read again on each appearance, so the wheel starts at the stored room. A value outside 0 to
    // 2 leaves the wheel where it stands.
    const int stored = SystemConfig::Instance().getSvrMode();
    if (m_picker && stored >= 0 && stored < 3)
        m_picker->selectRow(stored, 0, false);
}

void ServerController::chosen(int row)
{
    // The row index itself is the saved value, so reordering the texts in the constructor would
    // change the meaning of settings already stored.
    SystemConfig::Instance().setSvrMode(row);
}

ConnController::ConnController()
    : SettingPickerController("联网选择", { "移动互联网(CMNET)", "移动梦网(CMWAP)", "电信链接", "WIFI链接" }, false)
{
}

void ConnController::chosen(int row)
{
    // Rows 0, 1 and 2 all store 0 and only row 3 stores 1, so the stored value tells Wi-Fi from
    // the rest and no more.
    SystemConfig::Instance().setConnMode(row == kWifiRow ? 1 : 0);
}

FreshController::FreshController() : ui::TableViewController(ui::TableViewStyle::Grouped)
{
    setTitle("刷新时间");
}

int FreshController::markedRow()
{
    const int stored = SystemConfig::Instance().getUpdateTime();
    // Any value other than 15 or 30 falls back to row 0; a stored 7, for example, ticks "5秒钟".
    return stored == 15 ? 1 : stored == 30 ? 2 : 0;
}

int FreshController::numberOfRowsInSection(ui::TableView&, int)
{
    // Must agree with the lengths of kTexts and kSeconds, which are indexed by the same row.
    return 3;
}

std::string FreshController::titleForHeaderInSection(ui::TableView&, int)
{
    return "设定数据更新的时间\n(重启后生效)";
}

ui::TableViewCellPtr FreshController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    static const char* const kTexts[] = { "5秒钟", "15秒钟", "30秒钟" };
    auto cell = std::make_unique<ui::TableViewCell>();
    if (path.row < 0 || path.row > 2)
        return cell;
    // The stored interval is read for each cell, so reloading the table is enough to move the
    // tick.
    const bool marked = path.row == markedRow();
    cell->textLabel()->setText(kTexts[path.row]);
    cell->textLabel()->setTextColor(marked ? kMarked : gfx::Color::black());
    cell->setAccessoryType(marked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}

void FreshController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // The range check protects the index into kSeconds; tapping the row that is already ticked
    // writes nothing and skips the reload.
    if (path.row >= 0 && path.row <= 2 && path.row != markedRow()) {
        SystemConfig::Instance().setUpdateTime(kSeconds[path.row]);
        table.reloadData();
    }
    table.deselectRowAtIndexPath(path, true);
}
