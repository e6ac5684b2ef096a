/*
 * Lets the user order, show and hide the columns of one of three stock lists and saves each change
 * at once. Names, display flags and sort values sit in three parallel arrays, filled from the
 * settings dictionary when the screen appears and written back to it by saveDataToFile. The
 * toolbar moves the row in nRowIndex through SetFieldValue, and a tap in the table either picks
 * that row or flips its flag through setDspTypeValue. Set settingType before the screen appears,
 * as it chooses the dictionary keys and the list asked for on leaving.
 */
#include "Market/ViewController/FieldsSettingController.h"

#include "Core/Log.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/ListColumns.h"
#include "Market/View/FieldsSetting.h"
#include "Market/View/customImageCell.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <cmath>

namespace {

using fnd::plist::Value;

constexpr const char* kCell = "FieldsSettingCell";
constexpr double kBarHeight = 44;
constexpr double kRowHeight = 44;
constexpr int kRowsPerGroup = 8;

// The columns shown when the file holds none for the list: the engine's defaults and the code.
bool inEditorDefaults(const ListColumn& column)
{
    return column.byDefault != ListColumn::Default::Off;
}

} // namespace

FieldsSettingController::FieldsSettingController() : filePath(SavedFiles::path(SavedFileId::FieldSettings))
{
    userDic = fnd::plist::readFile(filePath);
    // An unreadable file would lose every later change: start from the defaults and write a
    // fresh file at the next save.
    if (!userDic.dict())
        userDic = DataEngine::defaultFieldSettings();
}

FieldsSettingController::~FieldsSettingController() = default;

// Uses the same filter and order as the fallback in viewWillAppear, so both give the same names.
Value::Array FieldsSettingController::defaultNames()
{
    Value::Array names;
    for (const ListColumn& column : kListColumns)
        if (inEditorDefaults(column))
            names.emplace_back(column.name);
    return names;
}

std::string FieldsSettingController::key(const char* part) const
{
    // Values other than 0 and 1 mean the history list, as in viewWillDisappear. With settingType
    // 1, "Name" becomes "selName".
    const char* list = settingType == 0 ? "rank" : settingType == 1 ? "sel" : "history";
    return std::string(list) + part;
}

void FieldsSettingController::loadSelfView()
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double W = A.width(), H = A.height();
    auto content = std::make_unique<FieldsSetting>(gfx::Rect { 0, 0, W, H }, this);

    auto table = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, W, H - kBarHeight }, ui::TableViewStyle::Plain);
    table->setBackgroundColor(gfx::Color::white(0.1));
    table->setSeparatorColor(gfx::Color::white(0.2));
    table->setDataSource(this);
    table->setDelegate(this);
    // The content view owns the table, the bar and the buttons; the members only point to them and
    // are tested for null wherever they are used later.
    listRowView = content->addSubview(std::move(table));

    auto bar = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, kBarHeight });
    bar->setBackgroundColor(gfx::Color::clear());
    auto backdrop = std::make_unique<ui::ImageView>(gfx::Image::named("UP-86.png"));
    backdrop->setFrame({ 0, 0, W, kBarHeight });
    backdrop->setAlpha(0.7);
    bar->addSubview(std::move(backdrop));
    struct Spec {
        int tag;
        double x;
        const char* image;
    };
    // The first four buttons keep fixed places from the left, while select-all is placed from the
    // right edge and so follows the width.
    for (const Spec& s : { Spec { kToFirst, 15, "toFirst.png" }, Spec { kToUp, 55, "toUp.png" }, Spec { kToDown, 95, "toDown.png" },
                           Spec { kToLast, 135, "toLast.png" }, Spec { kSelectAll, W - 48, "selectAll.png" } }) {
        auto button = ui::Button::create(ui::ButtonType::Custom, { s.x, 10, 28, 28 });
        button->setBackgroundImage(gfx::Image::named(s.image));
        button->setTag(s.tag);
        button->addTarget(this, [this](ui::Control& sender) { btnAction(sender); }, ui::ControlEventTouchUpInside);
        ui::Button* added = bar->addSubview(std::move(button));
        // Kept because its image changes with the flags; the other buttons look the same
        // throughout.
        if (s.tag == kSelectAll)
            selectBtn = added;
    }
    // Over the table and fixed there while it scrolls.
    mtoolbar = content->addSubview(std::move(bar));
    setView(std::move(content));
    setTitle("字段设置");
    titleC->setTitleText("字段设置");
    showNavRightBtn();
}

void FieldsSettingController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // Emptied first, since the screen can appear again, perhaps for another list, and the loops
    // below only append.
    arrayName.clear();
    arrayType.clear();
    arraySort.clear();
    const Value::Array* names = userDic.get(key("Name")).array();
    if (names && !names->empty()) {
        arrayName = *names;
        const Value::Array* shown = userDic.get(key("DspType")).array();
        const Value::Array* sorts = userDic.get(key("Sort")).array();
        // The three arrays stay of one length: a short one is filled in.
        for (size_t i = 0; i < arrayName.size(); ++i) {
            // A missing display flag counts as shown (1) and a missing sort value becomes -1. With
            // three names and flags {0}, the flags become {0, 1, 1}.
            arrayType.push_back(shown && i < shown->size() ? (*shown)[i] : Value(1));
            arraySort.push_back(sorts && i < sorts->size() ? (*sorts)[i] : Value(-1));
        }
    } else {
        for (const ListColumn& column : kListColumns) {
            if (!inEditorDefaults(column))
                continue;
            arrayName.emplace_back(column.name);
            // The default columns all start as shown, and their sort values come from the column
            // table.
            arrayType.emplace_back(1);
            arraySort.emplace_back(column.sort);
        }
    }
    // The row picked earlier may lie past the end of a shorter list: row 12 of a list of 10 falls
    // back to 0.
    if (nRowIndex >= int(arrayName.size()))
        nRowIndex = 0;
    setSelectAllBtnStatus();
    if (listRowView) {
        listRowView->reloadData();
        listRowView->selectRowAtIndexPath({ 0, nRowIndex }, false);
    }
}

void FieldsSettingController::viewWillDisappear(bool animated)
{
    ViewBaseController::viewWillDisappear(animated);
    DataEngine& engine = DataEngine::Instance();
    // Each list is asked for with its own sort field from the engine, so it comes back in the
    // order the user last chose.
    switch (settingType) {
    case 0: engine.requestStockList(0, uint16_t(engine.nRankField), 1, 0, 0, 20); break;
    case 1: engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, 0, 100); break;
    default: engine.requestStockList(106, uint16_t(engine.nHistoryField), 0, 0, 0, 50); break;
    }
}

void FieldsSettingController::removeSelfView()
{
    // The picked row and the scroll position go back to the top together, so the next visit does
    // not start with the picked row out of sight.
    nRowIndex = 0;
    if (listRowView)
        listRowView->setContentOffset({ 0, 0 }, false);
}

void FieldsSettingController::saveDataToFile()
{
    if (!userDic.dict())
        return;
    // Only the three keys of the current list are replaced. The dictionary holds the other lists
    // too, so saving it whole keeps their settings.
    userDic.set(key("Name"), Value(arrayName));
    userDic.set(key("DspType"), Value(arrayType));
    userDic.set(key("Sort"), Value(arraySort));
    // A failed write is only logged: the change stays in userDic and goes out with the next save
    // that succeeds.
    if (!DataEngine::Instance().saveFieldSettings(userDic))
        base::log::system("--保存字段设置失败--");
}

bool FieldsSettingController::getSelectAllStatus(const Value::Array& flags)
{
    // One hidden column is enough for false. A flag that cannot be read as a number counts as
    // hidden, and an empty list counts as all shown.
    for (const Value& flag : flags)
        if (flag.toInt(0) == 0)
            return false;
    return true;
}

void FieldsSettingController::setSelectAllBtnStatus()
{
    if (!selectBtn || !mtoolbar)
        return;
    // The image names what the next tap will do, not the present state, and must agree with the
    // choice made in btnAction.
    selectBtn->setBackgroundImage(gfx::Image::named(getSelectAllStatus(arrayType) ? "deselectAll.png" : "selectAll.png"));
}

void FieldsSettingController::setDspTypeValue(int position, int value)
{
    // A negative position means every column. One past the end changes no flag.
    if (position < 0) {
        for (Value& flag : arrayType)
            flag = Value(value);
    } else if (size_t(position) < arrayType.size()) {
        arrayType[size_t(position)] = Value(value);
    }
    setSelectAllBtnStatus();
    // On disk at the tap, as every other change; leaving only asks for the list again.
    saveDataToFile();
}

void FieldsSettingController::SetFieldValue(int from, int to)
{
    const int n = int(arrayName.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    // The arrays are matched by position, so the same move is made in all three; leaving one out
    // would give columns the flags or sort values of others. The item is taken out before it is
    // put in, so to is its final place: moving 0 to 2 in A B C D gives B C A D.
    for (Value::Array* column : { &arrayName, &arrayType, &arraySort }) {
        Value moved = (*column)[size_t(from)];
        column->erase(column->begin() + from);
        column->insert(column->begin() + to, std::move(moved));
    }
    // The selection follows the moved column, so repeated taps on a move button carry the same one
    // further.
    nRowIndex = to;
    saveDataToFile();
    if (listRowView) {
        const int p = to / kRowsPerGroup;
        const double H = listRowView->frame().height(), R = kRowHeight, h = kBarHeight;
        // What is left of the table's height after whole rows. With a height of 416 and rows of
        // 44, nine rows take 396 and 20 remain. For a move to row 10, p is 1 and the offset is 416
        // - (20 + 44) = 352, which puts row 8 right under the toolbar.
        const double r = std::trunc(H - std::floor(H / R) * R);
        listRowView->setContentOffset({ 0, p == 0 ? 0 : p * H - p * (r + h) }, true);
        listRowView->reloadData();
        listRowView->selectRowAtIndexPath({ 0, nRowIndex }, false);
    }
}

void FieldsSettingController::btnAction(ui::View& sender)
{
    // Read once before the switch, as SetFieldValue changes nRowIndex. Each move tests its own end
    // of the list, so a tap that cannot move the row neither scrolls nor saves.
    const int n = int(arrayName.size()), s = nRowIndex;
    switch (sender.tag()) {
    case kToFirst:
        if (s > 0 && s < n)
            SetFieldValue(s, 0);
        break;
    case kToUp:
        if (s > 0 && s < n)
            SetFieldValue(s, s - 1);
        break;
    case kToDown:
        if (s >= 0 && s < n - 1)
            SetFieldValue(s, s + 1);
        break;
    case kToLast:
        if (s >= 0 && s < n - 1)
            SetFieldValue(s, n - 1);
        break;
    case kSelectAll:
        // A mixed list is first turned wholly on; only a list with every column shown is turned
        // off.
        setDspTypeValue(-1, getSelectAllStatus(arrayType) ? 0 : 1);
        if (listRowView) {
            listRowView->reloadData();
            listRowView->selectRowAtIndexPath({ 0, nRowIndex }, false);
        }
        break;
    default:
        break;
    }
}

// An empty header as tall as the toolbar, so that the first row starts below it.
double FieldsSettingController::heightForHeaderInSection(ui::TableView&, int section)
{
    return section == 0 ? kBarHeight : -1;
}

int FieldsSettingController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(arrayName.size());
}

ui::TableViewCellPtr FieldsSettingController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kCell);
    // A reused cell may still carry another row's text and mark, so everything below is set for
    // new and reused cells alike.
    if (!cell)
        cell = ui::TableViewCellPtr(new customImageCell(kCell));
    const size_t row = size_t(path.row);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->textLabel()->setTextColor(gfx::Color::whiteColor());
    cell->textLabel()->setText(row < arrayName.size() ? arrayName[row].toString() : std::string());
    const bool shown = row < arrayType.size() && arrayType[row].toInt(0) != 0;
    // The cast relies on this identifier being used for customImageCell alone; registering another
    // cell type under it would break this line.
    static_cast<customImageCell&>(*cell).setCustomImageCellImage(shown ? "checkon.png" : "checkoff.png");
    return cell;
}

void FieldsSettingController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    auto* cell = dynamic_cast<customImageCell*>(table.cellForRowAtIndexPath(path));
    // The right quarter of a row works its check mark and the rest picks the row. In a table 320
    // points wide, a touch beyond x = 240 flips the flag.
    const double edge = table.frame().width() * 0.75;
    if (cell && cell->getTouchPoint().x > edge) {
        const size_t row = size_t(path.row);
        setDspTypeValue(path.row, row < arrayType.size() && arrayType[row].toInt(0) == 0 ? 1 : 0);
        table.reloadData();
        // Flipping a flag leaves nRowIndex alone, so the highlight returns to the row picked
        // before and the move buttons still act on that one.
        table.selectRowAtIndexPath({ 0, nRowIndex }, false);
        return;
    }
    nRowIndex = path.row;
}
