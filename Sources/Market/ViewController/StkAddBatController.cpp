/*
 * Edits the watch list one page at a time. DataEngine's selfselstocklist holds all codes and
 * selstockeditlist the rows of the current page; offsetpos is the page's first index in the list
 * and nRowIndex the selected row within the page. Deleting and moving change both vectors at once,
 * then a page request brings fresh rows, which responseSelfStock displays. Adding goes through a
 * lookup first, and m_addLookup tells its answer from others. Leaving the screen corrects the
 * watch list's offset, requests its quotes and saves the user data.
 */
#include "Market/ViewController/StkAddBatController.h"

#include "Core/NotificationCenter.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StkAddBat.h"
#include "Market/ViewController/SearchResultController.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Keyboard.h"
#include "UI/Screen.h"
#include "UI/Window.h"
#include "Util/SecurityCode.h"

#include <algorithm>
#include <any>
#include <cctype>

namespace {

constexpr const char* kAddBatCell = "customerLabelCell";
constexpr const char* kAddBatTitle = "编辑自选";
constexpr double kAddBatBarHeight = 44;
constexpr size_t kFieldLimit = 5;  // characters held before one more may be typed
constexpr int kWatchListPage = 20;  // rows of the watch list screen's page
constexpr int kWatchListWindow = 100;
const gfx::Color kSelectedRow = gfx::Color::rgba(2 / 255.0, 114 / 255.0, 237 / 255.0, 1);

// The values serve as button tags and, less one, as indexes into the image names in loadSelfView,
// so the two orders must agree.
enum Move { kToTop = 1, kUp = 2, kDown = 3, kToBottom = 4 };

std::string upperCode(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
    // char may give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// A reference to the engine's own vector, so a change made through it is seen by everything else
// that uses the list. Indexes found earlier are stale after an insert or erase.
std::vector<StockID>& pageRows()
{
    return DataEngine::Instance().selstockeditlist;
}

std::vector<std::string>& watchList()
{
    return DataEngine::Instance().selfselstocklist;
}

} // namespace

StkAddBatController::StkAddBatController() = default;

StkAddBatController::~StkAddBatController()
{
    // The views may have gone with the window already.
    if (ui::TextField* field = m_field.get())
        field->setDelegate(nullptr);
    // A table that outlives the controller would otherwise call back into a destroyed object.
    if (ui::TableView* table = m_table.get()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

int StkAddBatController::codeCount() const
{
    // Converted to int so that offsets and n - 1 can go below zero in the comparisons that follow.
    return int(watchList().size());
}

void StkAddBatController::loadSelfView()
{
    const gfx::Rect screen = ui::Screen::bounds();
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double w = screen.width();
    auto root = std::make_unique<ui::View>(screen);
    root->setBackgroundColor(gfx::Color::black());
    mView = root.get();
    setView(std::move(root));

    // The page shows under the navigation bar, in the application frame less the bar; it starts
    // app.y() down, so it is that much shorter to end at the window's foot.
    auto table = std::make_unique<StkAddBat>(
        gfx::Rect { app.x(), app.y(), app.width(), app.height() - kAddBatBarHeight - app.y() });
    table->setBackgroundColor(gfx::Color::white(0.1));
    table->setSeparatorColor(gfx::Color::white(0.2));
    // The table stays in editing mode, so rows can be deleted without an edit button;
    // commitEditingStyle receives the result.
    table->setEditing(true);
    headerView = table->setTableHeaderView(std::make_unique<ui::View>(gfx::Rect { 0, 0, w, kAddBatBarHeight }));
    auto footer = std::make_unique<ui::View>(gfx::Rect { 0, 0, w, kAddBatBarHeight });
    for (auto [title, x, next] : { std::tuple { "上一页", w - 140, false }, std::tuple { "下一页", w - 70, true } }) {
        auto button = ui::Button::create(ui::ButtonType::RoundedRect, { x, 10, 55, 25 });
        button->setTitle(title);
        button->setFont(gfx::Font::boldSystemFont(12));
        // next is copied by an init-capture because C++17 does not let a lambda capture a
        // structured binding by name.
        button->addTarget(this, [this, next = next](ui::Control&) { next ? nextBtnAction() : preBtnAction(); },
                          ui::ControlEventTouchUpInside);
        footer->addSubview(std::move(button));
    }
    footerView = table->setTableFooterView(std::move(footer));
    table->setDataSource(this);
    table->setDelegate(this);
    table->selectionChanged = [this] { paintSelection(); };
    sel_tableView = mView->addSubview(std::move(table));
    // The plain pointer is for use while the view lives; the weak one lets the destructor find out
    // whether the table still exists.
    m_table = sel_tableView;

    auto bar = std::make_unique<ui::View>(gfx::Rect { 0, 0, w, kAddBatBarHeight });
    bar->setBackgroundColor(gfx::Color::clear());
    auto shade = std::make_unique<ui::ImageView>(gfx::Image::named("UP-86.png"));
    shade->setFrame(bar->bounds());
    shade->setAlpha(0.7);
    bar->addSubview(std::move(shade));
    const char* images[] = { "toFirst.png", "toUp.png", "toDown.png", "toLast.png" };
    for (int tag = kToTop; tag <= kToBottom; ++tag) {
        // The buttons start at x 5, 42, 79 and 116. The last ends at 143, short of the text field
        // at 150.
        auto button = ui::Button::create(ui::ButtonType::Custom, { 5 + 37.0 * (tag - 1), 10, 27, 27 });
        button->setBackgroundImage(gfx::Image::named(images[tag - 1]));
        button->setTag(tag);
        button->addTarget(this, [this, tag](ui::Control&) { btnAction(tag); }, ui::ControlEventTouchUpInside);
        bar->addSubview(std::move(button));
    }
    auto field = std::make_unique<ui::TextField>(gfx::Rect { 150, 11, w - 195, 25 });
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    field->setClearsOnBeginEditing(true);
    field->setDelegate(this);
    addTF = bar->addSubview(std::move(field));
    m_field = addTF;
    // 14.5 is half the button's size, so its centre lies 25 points from the right edge and 25 from
    // the top. At w 320 the field ends at 275 and the button starts at 280.5.
    auto add = ui::Button::create(ui::ButtonType::ContactAdd, { w - 25 - 14.5, 25 - 14.5, 29, 29 });
    add->addTarget(this, [this](ui::Control&) { addOK(); }, ui::ControlEventTouchUpInside);
    bar->addSubview(std::move(add));
    toolbar = mView->addSubview(std::move(bar));

    refreshFooterViewStatus();
    titleC->setTitleText(kAddBatTitle);
}

void StkAddBatController::showSelfView()
{
    setTitle("批量处理");
    // The title bar shows getTitle with its page numbers, while the controller keeps a different
    // title of its own.
    titleC->setTitleText(getTitle());
}

void StkAddBatController::viewWillDisappear(bool animated)
{
    if (addTF)
        addTF->resignFirstResponder();
    ViewBaseController::viewWillDisappear(animated);
}

void StkAddBatController::removeSelfView()
{
    nRowIndex = 0;
    if (sel_tableView) {
        // setCurPos takes the row plus one, whereas getCurPos is read as a zero-based row
        // elsewhere in this class, so 1 matches nRowIndex 0.
        sel_tableView->setCurPos(1);
        sel_tableView->setContentOffset({ 0, 0 }, false);
    }
    if (addTF)
        addTF->setText("");
    offsetpos = 0;
    // Ends a lookup still under way, so that a late answer no longer adds a code or raises the
    // alert.
    m_addLookup.end();

    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    const int count = registry.getControllerCount();
    // Looks at the last controller the navigator holds. An empty navigator or a screen of another
    // type both give null, and the request is then skipped.
    auto* watch = dynamic_cast<SelfSelListViewController*>(count > 0 ? registry.getUIControllerByIndex(count - 1) : nullptr);
    if (watch && watch->getSelfSelListOffset() != -1) {
        int offset = watch->getSelfSelListOffset();
        const int n = codeCount();
        // Past the shortened list: the start of its last page.
        if (offset >= n) {
            // With 45 codes an offset of 60 becomes 44 / 20 * 20 = 40. Using n - 1 matters for
            // full pages: 40 codes give 20, not 40, which would lie past the end.
            offset = n == 0 ? 0 : (n - 1) / kWatchListPage * kWatchListPage;
            watch->setSelfSelListOffset(offset);
        }
        // An offset below 100 falls inside the first window, so the request starts at 0; an offset
        // of 140 starts the window at 140.
        engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, offset >= kWatchListWindow ? offset : 0,
                                kWatchListWindow);
    }
    engine.saveUserData();
}

// ---- the table

int StkAddBatController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(pageRows().size());
}

ui::TableViewCellPtr StkAddBatController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(kAddBatCell);
    if (!reused)
        reused = std::make_unique<customerLabelCell>(gfx::Rect { 0, 0, table.bounds().width(), table.rowHeight() }, kAddBatCell);
    // The cast holds because this method registers its cells under kAddBatCell and creates
    // customerLabelCell objects for it.
    auto& cell = static_cast<customerLabelCell&>(*reused);
    nRowIndex = std::max(0, sel_tableView->getCurPos());
    if (size_t(path.row) < pageRows().size()) {
        const StockID& row = pageRows()[size_t(path.row)];
        SearchResultController::layoutRow(cell, std::string(SecurityCode::shown(row.code)), row.name);
    }
    // Unselected rows are painted too, as a recycled cell may still have the selection colour.
    cell.contentView()->setBackgroundColor(path.row == nRowIndex ? kSelectedRow : gfx::Color::clear());
    return reused;
}

void StkAddBatController::paintSelection()
{
    // A negative position means no row is chosen; it is treated as row 0.
    nRowIndex = std::max(0, sel_tableView->getCurPos());
    // Recolours the visible cells without a reload. Rows scrolled in later get their colour in
    // cellForRowAtIndexPath.
    for (ui::TableViewCell* cell : sel_tableView->visibleCells())
        if (auto path = sel_tableView->indexPathForCell(cell))
            cell->contentView()->setBackgroundColor(path->row == nRowIndex ? kSelectedRow : gfx::Color::clear());
}

void StkAddBatController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRowAtIndexPath(path, true);
}

int StkAddBatController::listIndexOfRow(int row) const
{
    if (row < 0 || size_t(row) >= pageRows().size())
        return -1;
    // Searches by code instead of adding offsetpos, since the list may have changed after the page
    // was fetched. The first match counts, and -1 means that the row or its code is gone.
    const auto at = std::find(watchList().begin(), watchList().end(), pageRows()[size_t(row)].code);
    return at == watchList().end() ? -1 : int(at - watchList().begin());
}

void StkAddBatController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path)
{
    if (style != ui::TableViewCellEditingStyle::Delete || size_t(path.row) >= pageRows().size())
        return;
    const int r = path.row;
    // Keeps the same stock selected when a row above it goes: selection 4 and deleted row 2 give
    // 3. Deleting the selected row selects the one before it, and row 0 stays 0.
    if (nRowIndex >= r && nRowIndex > 0) {
        --nRowIndex;
        sel_tableView->setCurPos(nRowIndex + 1);
    }
    // The code the row shows, wherever it stands now (an add may have moved the list on).
    if (const int at = listIndexOfRow(r); at >= 0) {
        watchList().erase(watchList().begin() + at);
        // On disk at once, not only when the editor closes.
        DataEngine::Instance().userDataChanged(DataEngine::kWatchListPart);
    }
    // Erased before the table deletes its row, so that numberOfRowsInSection already reports the
    // shorter page.
    pageRows().erase(pageRows().begin() + r);
    sel_tableView->deleteRowsAtIndexPaths({ path }, ui::TableViewRowAnimation::Fade);
    // Removing the top row steps back one page, so a page it has just emptied is not requested
    // again. On the first page the offset stays 0.
    if (r == 0)
        offsetpos = std::max(0, offsetpos - kPageRows);
    refreshFooterViewStatus();
    // Fetches the page again so that codes from the following page move up into the gap.
    requestPage();
}

// ---- moving and paging

void StkAddBatController::selectRow(int row)
{
    nRowIndex = row;
    sel_tableView->setCurPos(row + 1);
}

// Moves a code by to - from places in the whole list. Both arguments are rows of the current page,
// but to may lie outside it: -1 is the place just before the page, kPageRows the one just after.
void StkAddBatController::setFieldValue(int from, int to)
{
    std::vector<std::string>& list = watchList();
    const int shown = listIndexOfRow(from);
    // If the row's code cannot be found, its nominal place in the list is used, and the check
    // below rejects one outside the list.
    const int source = shown >= 0 ? shown : offsetpos + from;
    if (source < 0 || source >= int(list.size()))
        return;
    // A copy is needed, since erase would invalidate a reference into the vector.
    const std::string code = list[size_t(source)];
    list.erase(list.begin() + source);
    // The clamp uses the size after the erase, where size() means the end. In A B C D, moving 1 to
    // 3 takes B out, gives 1 + 2 = 3 and inserts it last: A C D B. The pair 0, 0 stands for the
    // top of the whole list, not of the page.
    const int target = from == 0 && to == 0 ? 0 : std::clamp(source + (to - from), 0, int(list.size()));
    list.insert(list.begin() + target, code);
    DataEngine::Instance().userDataChanged(DataEngine::kWatchListPart);

    // The row the code takes on the page where it lands: -1 becomes the last row of the previous
    // page, and kPageRows wraps to row 0 of the next.
    const int d = to < 0 ? kPageRows - 1 : to;
    selectRow(d % kPageRows);
    std::vector<StockID>& rows = pageRows();
    // The page copy is reordered at once so the reload shows the move without waiting for an
    // answer. A target beyond the rows held is left to the next page answer.
    if (d < int(rows.size()) && from < int(rows.size())) {
        StockID moved = rows[size_t(from)];
        rows.erase(rows.begin() + from);
        rows.insert(rows.begin() + d, std::move(moved));
    }
    const double fitted = double(int(sel_tableView->bounds().height() / sel_tableView->rowHeight())) * sel_tableView->rowHeight();
    // The integer division scrolls in steps of eight rows. With 44-point rows in a 396-point table
    // nine rows fit, so rows 0 to 7 scroll to 0 and rows 8 to 15 to 396 - 44 = 352, which is eight
    // rows down.
    sel_tableView->setContentOffset({ 0, double(nRowIndex / 8) * (fitted - kAddBatBarHeight) }, true);
    sel_tableView->reloadData();
}

void StkAddBatController::btnAction(int tag)
{
    // Taken before any move, because setFieldValue changes nRowIndex and the page tests below need
    // the row the code started from.
    const int n = codeCount(), b = offsetpos, c = nRowIndex;
    const bool canRise = 0 < b + c && b + c < n;
    const bool canSink = 0 <= b + c && b + c < n - 1;
    switch (tag) {
    case kToTop:
        if (!canRise)
            return;
        // From a lower row this reaches the top of the page. Pressed again on row 0 it passes 0,
        // 0, which setFieldValue takes as the top of the whole list.
        setFieldValue(c, 0);
        if (c == 0)
            pageUp();
        break;
    case kUp:
        if (!canRise)
            return;
        // On the top row this passes -1, so the code leaves for the previous page and pageUp
        // follows it.
        setFieldValue(c, c - 1);
        if (c == 0)
            pageUp();
        break;
    case kDown:
        if (!canSink)
            return;
        // On the last row of a page this passes kPageRows, and pageDown then follows the code to
        // the next page.
        setFieldValue(c, c + 1);
        if (c == kPageRows - 1)
            pageDown();
        break;
    case kToBottom:
        if (!canSink)
            return;
        if (c < kPageRows - 1) {
            // Goes to the page's last row. With 50 rows a page, 120 codes and b 100, the page is
            // short and its last row is 120 % 50 - 1 = 19.
            setFieldValue(c, b + kPageRows <= n ? kPageRows - 1 : n % kPageRows - 1);
        } else if (b + kPageRows < n) {
            // From the page's last row the code goes to the end of the list. With 50 rows a page,
            // 120 codes and b 0, row 49 is sent to 119, the end of the 119 codes left after the
            // erase.
            setFieldValue(c, n - 1 - b);
            pageDown();
        }
        break;
    default:
        break;
    }
}

void StkAddBatController::pageUp()
{
    // Stops at the first page, unlike preBtnAction, which wraps around.
    offsetpos = std::max(0, offsetpos - kPageRows);
    if (codeCount() == 0)
        return;
    selectRow(nRowIndex % kPageRows);
    requestPage();
}

void StkAddBatController::pageDown()
{
    offsetpos += kPageRows;
    // Past the end the step is undone, so the last page stays in place.
    if (offsetpos >= codeCount())
        offsetpos -= kPageRows;
    if (codeCount() == 0)
        return;
    selectRow(nRowIndex % kPageRows);
    requestPage();
}

void StkAddBatController::preBtnAction()
{
    const int n = codeCount();
    offsetpos -= kPageRows;
    if (offsetpos < 0) {
        // Going back from the first page wraps to the end: 120 codes at 50 a page give 120 - 20 =
        // 100.
        offsetpos = n - n % kPageRows;
        if (offsetpos == n)
            offsetpos = 0;
    }
    if (n > 0)
        requestPage();
}

void StkAddBatController::nextBtnAction()
{
    const int n = codeCount();
    offsetpos += kPageRows;
    if (offsetpos >= n)
        offsetpos = 0;
    if (n > 0)
        requestPage();
}

void StkAddBatController::requestPage()
{
    // The cast to 16 bits needs a non-negative offset; every path that changes offsetpos restores
    // this before calling here.
    DataEngine::Instance().requestSelfStockList(uint16_t(offsetpos), kPageRows);
}

void StkAddBatController::refreshFooterViewStatus()
{
    // The paging buttons are useless while all codes fit on one page, so the footer is hidden
    // then.
    if (footerView)
        footerView->setHidden(codeCount() <= kPageRows);
}

std::string StkAddBatController::getTitle() const
{
    const int n = codeCount();
    if (n >= 1 && n <= kPageRows)
        return kAddBatTitle;
    // Rounded up: 120 codes at 50 a page make 3 pages, and offset 50 is shown as "2 / 3".
    const int pages = n / kPageRows + (n % kPageRows ? 1 : 0);
    return std::string(kAddBatTitle) + " " + std::to_string(offsetpos / kPageRows + 1) + " / " + std::to_string(pages);
}

// ---- adding a code

bool StkAddBatController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    // The method writes the edited text itself, in capitals, and returns false so that the field
    // does not apply the edit again.
    std::string text = upperCode(field.text());
    if (range.length == 1 && replacement.empty()) {
        if (!text.empty())
            text.pop_back();
    } else if (text.size() <= kFieldLimit) {
        // The limit is checked before the text is appended: "12345" accepts a sixth character,
        // "123456" accepts none.
        text += upperCode(replacement);
    }
    field.setText(text);
    return false;
}

bool StkAddBatController::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void StkAddBatController::addOK()
{
    if (!addTF || addTF->text().empty())
        return;
    // Marked as waiting before the request goes out, so that even an immediate answer is
    // recognised.
    m_addLookup.begin();
    DataEngine::Instance().requestSecuritySData(addTF->text().c_str());
}

void StkAddBatController::responseSecurityStatic(void*)
{
    DataEngine& engine = DataEngine::Instance();
    // Only the lookup this screen sent: the keypad's, answered for this list by the registry,
    // must not add the code a second time.
    if (!isviewupdate || !m_addLookup.waiting() || !engine.securitystaticlist)
        return;
    // Ended first, so that another static answer arriving later does not add a code.
    m_addLookup.end();
    // The code is taken from the answer, not from the typed text, so the list stores it in the
    // engine's form.
    const std::string code = engine.securitystaticlist->getCodeString();
    engine.addSelfSelStock(code.c_str());
    addTF->setText("");
    requestPage();
}

void StkAddBatController::responseSelfSelOperation(int32_t result)
{
    // Checks that the screen exists rather than isviewupdate, so the page is also refreshed while
    // another screen is in front.
    if (!ScreenNavigator::current().isExistView(kScreenId))
        return;
    if (result == 0)
        requestPage();
    refreshFooterViewStatus();
}

void StkAddBatController::responseSelfStock(void*)
{
    // An answer without rows leaves the title and the table as they are.
    if (pageRows().empty() || !sel_tableView)
        return;
    refreshFooterViewStatus();
    titleC->setTitleText(getTitle());
    sel_tableView->reloadData();
}

void StkAddBatController::responseNoData()
{
    // Only a code typed here goes unanswered this way; an empty page answer is no news.
    if (!isviewupdate || !m_addLookup.waiting())
        return;
    // Cleared before the alert appears, so one failed lookup produces one message.
    m_addLookup.end();
    ui::AlertView::show(std::make_unique<ui::AlertView>("注意", "无此股票!", nullptr, "确定"));
    addTF->setText("");
}

// ---- the keyboard's close button

void StkAddBatController::showCloseKeyBoard(const base::Notification& notification)
{
    // The pointer form of any_cast returns null when the notification carries another type,
    // instead of throwing.
    const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.userInfo);
    ui::Window* window = view() ? view()->window() : nullptr;
    if (!isviewupdate || !info || !window)
        return;
    // The button belongs to the window, not to this screen's view, so it can be raised above other
    // content. The weak pointer makes it be created once and again if it has been destroyed.
    if (!closeBtn) {
        auto button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 25, 25 });
        button->setImage(gfx::Image::named("close.png"));
        button->setHidden(true);
        button->addTarget(this, [this](ui::Control&) { closeAction(); }, ui::ControlEventTouchUpInside);
        closeBtn = window->addSubview(std::move(button));
    }
    ui::Button* button = closeBtn.get();
    // A new button starts hidden and so passes this test; one already on show keeps its place when
    // the notification repeats.
    if (!button->isHidden())
        return;
    const gfx::Rect keys = info->frameEnd;
    // For a keyboard at y 264 with a height of 216 the button's top is 480 - 44 = 436, inside the
    // keyboard's lower left corner.
    button->setFrame({ keys.x() + 4, keys.maxY() - 44, 25, 25 });
    window->bringSubviewToFront(button);
    button->setHidden(false);
}

void StkAddBatController::hideCloseKeyBoard(const base::Notification&)
{
    if (ui::Button* button = closeBtn.get())
        button->setHidden(true);
}

void StkAddBatController::closeAction()
{
    // Hidden here directly, without relying on the keyboard's notification to do it.
    if (ui::Button* button = closeBtn.get())
        button->setHidden(true);
    if (addTF)
        addTF->resignFirstResponder();
}
