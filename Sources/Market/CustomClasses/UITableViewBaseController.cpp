/*
 * Feeds a table from two parallel lists, tableitem and detailtext, whose entries share a row
 * index. loadView builds the table, the confirm button and the bar items; the table then calls
 * back for row counts, heights and cells. Taps on a row or its accessory go to the attached
 * operation, if there is one. After the items change, flush makes an existing table read them
 * again.
 */
#include "Market/CustomClasses/UITableViewBaseController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TableOperation.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "Util/Util.h"

#include <cmath>

namespace {
constexpr const char* kSmsAlertList = "短信预警设置";
constexpr const char* kDetailCell = "hasDetailLabelCell";
constexpr const char* kPlainCell = "UITableViewBaseCell";

// Turns the cell style code into an accessory; a code other than 1, 2 or 3 shows none.
ui::TableViewCellAccessoryType accessoryOf(int code)
{
    switch (code) {
    case 1: return ui::TableViewCellAccessoryType::DisclosureIndicator;
    case 2: return ui::TableViewCellAccessoryType::DetailDisclosureButton;
    case 3: return ui::TableViewCellAccessoryType::Checkmark;
    default: return ui::TableViewCellAccessoryType::None;
    }
}
} // namespace

// The title controller is made from m_listTitle because title has been moved from by then.
UITableViewBaseController::UITableViewBaseController(std::string title)
    : ui::TableViewController(ui::TableViewStyle::Plain), cur_rect(ui::Screen::bounds()), m_listTitle(std::move(title)),
      m_titleC(std::make_unique<TitleViewController>(m_listTitle))
{
    // The controller's own title is set too, as titleOf reads it when this list is itself an item
    // of another list.
    setTitle(m_listTitle);
}

// Defined here, where TitleViewController is a complete type, which destroying the unique_ptr
// needs.
UITableViewBaseController::~UITableViewBaseController() = default;

std::optional<std::string> UITableViewBaseController::titleOf(const TableItem& item)
{
    if (const auto* text = std::get_if<std::string>(&item))
        return *text;
    // A null screen pointer has no title, so it ends in nullopt and the cells show an empty text.
    if (const auto* screen = std::get_if<ui::ViewController*>(&item); screen && *screen)
        return (*screen)->title();
    return std::nullopt;
}

std::optional<std::string> UITableViewBaseController::getitemTitle(int n) const
{
    if (n < 0 || size_t(n) >= tableitem.size())
        return std::nullopt;
    return titleOf(tableitem[size_t(n)]);
}

// Searches the visible cells only: an item scrolled out of sight gives null, and of several equal
// texts the first cell found is returned.
ui::TableViewCell* UITableViewBaseController::getCellObj(const std::string& text)
{
    ui::TableView* table = uitable();
    if (!table)
        return nullptr;
    for (ui::TableViewCell* cell : table->visibleCells())
        if (cell->textLabel()->text() == text)
            return cell;
    return nullptr;
}

// Both lists grow by one in each call, even when the detail is empty, so that a row number means
// the same entry in both.
void UITableViewBaseController::addTableItem(TableItem item, std::string detail)
{
    tableitem.push_back(std::move(item));
    detailtext.push_back(std::move(detail));
}

void UITableViewBaseController::removeallitem()
{
    tableitem.clear();
    detailtext.clear();
}

void UITableViewBaseController::flush()
{
    // Without a table there is nothing to reload; the items are read once a table asks for its
    // rows.
    if (ui::TableView* table = uitable())
        table->reloadData();
}

void UITableViewBaseController::setBtnFrame(const gfx::Rect& rect)
{
    // Asking for the view makes loadView run if it hasn't yet; the button doesn't exist before
    // that.
    view();
    if (ui::Button* button = confirmButton())
        button->setFrame(rect);
}

void UITableViewBaseController::setHideBtn(bool hidden)
{
    view();
    if (ui::Button* button = confirmButton())
        button->setHidden(hidden);
}

void UITableViewBaseController::setOffset(gfx::Point offset, bool animated)
{
    if (ui::TableView* table = uitable())
        table->setContentOffset(offset, animated);
}

void UITableViewBaseController::okBtn()
{
    // The button is built for every list, but its tap acts only in the list with this title, so
    // changing the title text here or at the creator cuts the link.
    if (m_listTitle != kSmsAlertList)
        return;
    DataEngine& engine = DataEngine::Instance();
    engine.requestSPoolMessageNote(engine.tmpMsg);
}

void UITableViewBaseController::findStock()
{
    ScreenNavigator::current().switchCurView(screens::kKeypad, 0);
}

void UITableViewBaseController::loadView()
{
    // Style 1 is a grouped table; any other value gives a plain one.
    auto table = std::make_unique<ui::TableView>(cur_rect, cur_tableStyle == 1 ? ui::TableViewStyle::Grouped
                                                                               : ui::TableViewStyle::Plain);
    // A grouped table keeps its default colours.
    if (cur_tableStyle != 1) {
        table->setBackgroundColor(cur_color);
        table->setSeparatorColor(cur_sepClr);
    }
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRowHeight(cur_rowHeight);
    // The title view goes to the navigation item, while m_titleC stays here as its controller.
    navigationItem().setTitleView(m_titleC->takeView());

    auto button = ui::Button::create(ui::ButtonType::RoundedRect);
    button->setTitle("确定");
    button->addTarget(this, [this](ui::Control&) { okBtn(); }, ui::ControlEventTouchUpInside);
    // The button starts hidden and without a frame of its own; setBtnFrame places it and
    // setHideBtn shows it.
    button->setHidden(true);
    m_okBtn = table->addSubview(std::move(button));

    // The pointer is taken before the move below, which leaves table null.
    m_table = table.get();
    setTableView(std::move(table));
    navigationItem().setRightBarButtonItem(std::make_unique<ui::BarButtonItem>(
        "查询", ui::BarButtonItemStyle::Bordered, [this](ui::BarButtonItem&) { findStock(); }));
    // Comes last because it works on the finished table.
    loadviewed();
}

void UITableViewBaseController::loadviewed()
{
    if (ui::TableView* table = uitable())
        table->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
}

void UITableViewBaseController::viewWillAppear(bool)
{
    // Brings the bar back, without animation, in case the screen before had hidden it; a list
    // shown outside a navigation controller skips this.
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

int UITableViewBaseController::numberOfRowsInSection(ui::TableView&, int)
{
    // The section is ignored: the base treats its items as one flat list.
    return int(tableitem.size());
}

double UITableViewBaseController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return cur_rowHeight;
}

ui::TableViewCellPtr UITableViewBaseController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // The switch holds for the whole table, and the two kinds of cell use separate reuse
    // identifiers, so they don't mix in the reuse queue.
    if (isShowDetailLabel)
        return detailCell(table, path);
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kPlainCell);
    if (!cell)
        cell = ui::TableViewCellPtr(new ui::TableViewCell(ui::TableViewCellStyle::Default, kPlainCell));
    const size_t row = size_t(path.row);
    // A row past the end gets an empty item, and so an empty text, instead of reading outside the
    // list.
    const TableItem& item = row < tableitem.size() ? tableitem[row] : TableItem {};
    cell->textLabel()->setText(titleOf(item).value_or(std::string()));
    const bool screen = std::holds_alternative<ui::ViewController*>(item);
    // Only rows that hold a screen get the accessory of cur_cellStyle. The others are set to None,
    // which also clears what a reused cell showed before.
    cell->setAccessoryType(screen ? accessoryOf(cur_cellStyle) : ui::TableViewCellAccessoryType::None);
    return cell;
}

// Title over detail, both centred together in the row.
ui::TableViewCellPtr UITableViewBaseController::detailCell(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(kDetailCell);
    auto* cell = dynamic_cast<hasDetailLabelCell*>(reused.get());
    if (!cell) {
        reused = ui::TableViewCellPtr(new hasDetailLabelCell(kDetailCell));
        cell = static_cast<hasDetailLabelCell*>(reused.get());
    }
    const gfx::Rect frame = table.rectForRowAtIndexPath(path);
    const double width = frame.width(), height = cur_rowHeight;
    const double h1 = Util::GetSysFontHeight2(20), h2 = Util::GetSysFontHeight2(14);
    // The two line heights are centred as one block: with a row of 60 and lines of 24 and 18, top
    // is 9 and the detail starts at 33.
    const double top = std::trunc((height - h1 - h2) * 0.5);
    const size_t row = size_t(path.row);
    cell->setSubjectLabelFrame({ 10, top, width - 10, h1 });
    cell->setSubjectText(row < tableitem.size() ? titleOf(tableitem[row]).value_or(std::string()) : std::string());
    cell->setSubjectInfoFont(subjectInfoFont);
    cell->setSubjectTextColor(subjectFontClr);
    cell->setDetailLabelFrame({ 20, top + h1, width - 20, h2 });
    // Checked against detailtext's own size, so a missing detail shows as empty.
    cell->setDetailText(row < detailtext.size() ? detailtext[row] : std::string());
    cell->setDetailInfoFont(detailInfoFont);
    cell->setDetailTextColor(detailFontColor);
    // The settings screen marks every row with its accessory (a disclosure indicator).
    cell->setAccessoryType(accessoryOf(cur_cellStyle));
    // A plain table shows its own colour behind the rows.
    if (cur_tableStyle != 1)
        cell->setBackgroundColor(gfx::Color::clear());
    return reused;
}

void UITableViewBaseController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // The operation hears the tap while the row is still selected; the highlight fades afterwards.
    if (operation)
        operation->onClicked(*this, path);
    table.deselectRowAtIndexPath(path, true);
}

void UITableViewBaseController::accessoryButtonTappedForRowWithIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // A tap on the accessory is treated like one on the row: the row is selected for the length of
    // the call and the same onClicked is used, so the operation can't tell the two apart.
    table.selectRowAtIndexPath(path, true);
    if (operation)
        operation->onClicked(*this, path);
    table.deselectRowAtIndexPath(path, true);
}
