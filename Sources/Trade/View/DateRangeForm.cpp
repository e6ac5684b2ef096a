/*
 * Lets the user set a begin and an end date with two rows that share one picker, then opens a
 * result screen. A tap on a row decides, through isBegin and isEnd, which date the picker edits.
 * changedDate compares the new value with the other date and passes the pair to store, which keeps
 * the raw dates and the display texts in step. iconAction checks the order once more and switches
 * screens. The result screen pulls the dates through rangeOf, so the form must still be found
 * under its screen id at that time.
 */
#include "Trade/View/DateRangeForm.h"

#include "Core/Log.h"
#include "Foundation/Dates.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/WTAlerts.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "Trade/View/WTcustomerLabelCell.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/DatePicker.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/TableView.h"

#include <charconv>

namespace {

constexpr const char* kCell = "Cell";
constexpr double kLabelFontSize = 17;

// Reads the leading digits as one number, so "yyyyMMdd" dates compare in calendar order: 20240131
// is less than 20240201. Empty or non-numeric text leaves 0, which sorts before every real date.
long long dateNumber(const std::string& date)
{
    long long value = 0;
    std::from_chars(date.data(), date.data() + date.size(), value);
    return value;
}

} // namespace

DateRangeForm::Range DateRangeForm::rangeOf(int formScreen)
{
    Range range;
    // The cast yields null both when no controller has that id and when it is another kind of
    // form; the range then stays empty.
    if (auto* form = dynamic_cast<DateRangeForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(formScreen))) {
        // Request fields hold 19 bytes; a date has 8.
        range.begin = form->getStart().substr(0, 19);
        range.end = form->getEnd().substr(0, 19);
    }
    base::log::system("%s", range.begin.c_str());
    base::log::system("%s", range.end.c_str());
    return range;
}

DateRangeForm::DateRangeForm(Member member) : WTTableViewBaseController(ui::TableViewStyle::Grouped), m_member(member) {}

void DateRangeForm::loadView()
{
    setTitle(m_member.title);
    const TradeHelper& helper = TradeHelper::Instance();
    auto table = std::make_unique<ui::TableView>(ui::Screen::bounds(), ui::TableViewStyle::Grouped);
    table->setBackgroundColor(gfx::Color::black());
    table->setDataSource(this);
    table->setDelegate(this);
    table->setScrollEnabled(false);
    array = { "起始日期", "结束日期" };
    // The rows take their right-hand text from flagdatearray, so the dates are stored before the
    // table is handed over at the end.
    store(helper.getBeginDate(), helper.getEndDate());

    // The top edge is 356 - 216 = 140, so the picker ends at 356. The table owns it; pickerView is
    // a weak reference, which is why its users test it for null.
    auto picker = std::make_unique<ui::DatePicker>(gfx::Rect { 0, 356 - 216, 320, 216 });
    picker->setDatePickerMode(ui::DatePickerMode::Date);
    picker->setTimeZone("Asia/Shanghai");
    picker->addTarget(this, [this](ui::Control&) { changedDate(); }, ui::ControlEventValueChanged);
    pickerView = table->addSubview(std::move(picker));

    enterBtn = wt::addFormButton(*table, this, 8 * wt::kFormRowStep, "查看",
                                 [this](ui::Control& sender) { iconAction(sender); }, ui::ControlEventTouchDown);

    setTableView(std::move(table));
    isFirst = true;
}

void DateRangeForm::viewWillAppear(bool animated)
{
    WTTableViewBaseController::viewWillAppear(animated);
    // Row 0 goes with isBegin below: the highlighted row and the date being edited must name the
    // same end of the range.
    nRowIndex = 0;
    if (!isFirst)
        return;
    const TradeHelper& helper = TradeHelper::Instance();
    // Must come before the picker is set up, because the maximum is worked out from strend and the
    // date shown from strbegin.
    store(helper.getBeginDate(), helper.getEndDate());
    // Up to the end of today, taken afresh: a form first built yesterday still reaches today.
    if (ui::DatePicker* picker = pickerView.get())
        if (std::optional<double> today = helper.StringChangeDate(strend))
            picker->setMaximumDate(*today + 86400 - 1);
    showOnPicker(strbegin);
    isBegin = true;
    isEnd = false;
    reload();
}

bool DateRangeForm::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == ui::InterfaceOrientationPortrait || orientation == ui::InterfaceOrientationPortraitUpsideDown;
}

// Sets the dates and both arrays together; changing one alone would let the rows, the query and
// rangeOf disagree. changedDate passes strbegin or strend itself as an argument, so each must be
// assigned from its own parameter before anything else overwrites it.
void DateRangeForm::store(const std::string& begin, const std::string& end)
{
    const TradeHelper& helper = TradeHelper::Instance();
    strbegin = begin;
    strend = end;
    datearray = { begin, end };
    flagdatearray = { helper.flagDate(begin), helper.flagDate(end) };
}

void DateRangeForm::showOnPicker(const std::string& date)
{
    ui::DatePicker* picker = pickerView.get();
    if (!picker)
        return;
    // A date that cannot be parsed leaves the picker where it was.
    if (std::optional<double> day = TradeHelper::Instance().StringChangeDate(date))
        picker->setDate(*day);
}

void DateRangeForm::reload()
{
    if (ui::TableView* table = isViewLoaded() ? tableView() : nullptr)
        table->reloadData();
}

int DateRangeForm::numberOfRowsInSection(ui::TableView&, int)
{
    return int(array.size());
}

double DateRangeForm::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return kRowHeight;
}

ui::TableViewCellPtr DateRangeForm::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(kCell);
    auto* cell = dynamic_cast<WTcustomerLabelCell*>(reused.get());
    if (!cell) {
        reused = std::make_unique<WTcustomerLabelCell>(gfx::Rect { 0, 0, table.bounds().width(), kRowHeight }, kCell);
        cell = static_cast<WTcustomerLabelCell*>(reused.get());
    }
    const gfx::Font font = gfx::Font::boldSystemFont(kLabelFontSize);
    cell->setLeftLabelFont(font);
    cell->setRightLabelFont(font);
    // The width of the first cell built is kept and used for the label widths of later cells too.
    if (cellwidth <= 0)
        cellwidth = cell->frame().width();
    const double labelHeight = font.xHeight() + font.capHeight();
    // Centres the label in the row and cuts to a whole number: a label 21 high gives (60 - 21) / 2
    // = 19.5, so 19.
    const double y = double(int((kRowHeight - labelHeight) / 2));
    const size_t row = size_t(path.row);
    cell->setLeftLabelFrame({ 20, y, 0.4 * cellwidth, labelHeight });
    cell->setLeftLabelText(row < array.size() ? array[row] : std::string());
    cell->setRightLabelFrame({ 160, y, 0.4 * cellwidth, labelHeight });
    cell->setRightLabelText(row < flagdatearray.size() ? flagdatearray[row] : std::string());
    // changedDate reloads the table after each accepted date, so the chosen row is selected again
    // here while its cell is rebuilt.
    if (path.row == nRowIndex)
        table.selectRowAtIndexPath(path, true);
    return reused;
}

void DateRangeForm::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path)
{
    nRowIndex = path.row;
    if (path.row == 0) {
        showOnPicker(strbegin);
        isBegin = true;
        isEnd = false;
    } else if (path.row == 1) {
        showOnPicker(strend);
        isBegin = false;
        isEnd = true;
    }
}

void DateRangeForm::changedDate()
{
    ui::DatePicker* picker = pickerView.get();
    if (!picker)
        return;
    const std::string date = fnd::Dates::format(picker->date(), "yyyyMMdd");
    if (isBegin) {
        // With an end of 20240301, picking 20240310 gives -9 and is refused: nothing is stored and
        // the picker returns to the old begin date. The same day gives 0 and is accepted, a range
        // of one day.
        if (dateNumber(strend) - dateNumber(date) < 0) {
            showOnPicker(strbegin);
            wt::showAlert("", kRefusedOnPicker, nullptr, "OK");
            return;
        }
        store(date, strend);
    } else if (isEnd) {
        if (dateNumber(date) - dateNumber(strbegin) < 0) {
            showOnPicker(strend);
            wt::showAlert("", kRefusedOnPicker, nullptr, "OK");
            return;
        }
        store(strbegin, date);
    }
    reload();
}

void DateRangeForm::iconAction(ui::Control& sender)
{
    if (sender.tag() != 0)
        return;
    isBegin = false;
    isEnd = false;
    // The query takes the pair last kept by store, not the picker's current position. A missing
    // element becomes an empty string, which dateNumber counts as 0.
    strbegin = datearray.size() > 0 ? datearray[0] : std::string();
    strend = datearray.size() > 1 ? datearray[1] : std::string();
    if (dateNumber(strbegin) - dateNumber(strend) > 0) {
        wt::showInfo(kRefusedOnQuery);
        return;
    }
    WTViewControllerMgr::Instance().switchCurView(m_member.target);
}
