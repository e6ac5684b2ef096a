/*
 * Shows a list of code and name rows that a subclass supplies through rowCount, codeAt and nameAt,
 * and hands taps back through openRow. loadSelfView builds the root view and the table and
 * registers this object as data source and delegate, so a reload pulls the rows from here. When
 * new rows are ready, showAnswer brings the screen up, reloads and scrolls to the top. The rows
 * are not stored here, so the range checks ask rowCount again.
 */
#include "Market/ViewController/SearchResultController.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "UI/BarButtonItem.h"
#include "UI/Label.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "Util/Util.h"

namespace {

constexpr const char* kResultCell = "customerLabelCell";
constexpr int kRowFont = 19;

} // namespace

// The title pointer is kept and read again in loadSelfView, so it must outlive the controller, as
// a string literal does.
SearchResultController::SearchResultController(const char* title, gfx::Color tableBackground)
    : m_title(title)
    , m_tableBackground(tableBackground)
{
    setTitle(title);
}

SearchResultController::~SearchResultController()
{
    // The table may have gone with the window already.
    if (ui::TableView* table = m_tableRef.get()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void SearchResultController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto root = makeView(ui::Screen::bounds());
    root->setBackgroundColor(gfx::Color::whiteColor());
    // Taken before the move: root is empty once setView owns the view.
    m_view = root.get();
    setView(std::move(root));

    auto table = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, frame.width(), frame.height() - 44 }, ui::TableViewStyle::Plain);
    table->setSeparatorColor(gfx::Color::white(0.2));
    table->setBackgroundColor(m_tableBackground);
    table->setDataSource(this);
    table->setDelegate(this);
    m_table = m_view->addSubview(std::move(table));
    m_tableRef = m_table;

    titleC->setTitleText(m_title);
    navigationItem().setLeftBarButtonItem(
        std::make_unique<ui::BarButtonItem>("返回", ui::BarButtonItemStyle::Bordered, [this](ui::BarButtonItem&) { cancelSearch(); }));
}

void SearchResultController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (rowCount() > 0)
        loadTableView();
}

void SearchResultController::loadTableView()
{
    if (m_table)
        m_table->reloadData();
}

void SearchResultController::showAnswer(int screenId)
{
    // The switch goes first because m_table is null until loadSelfView has run, and the two steps
    // below do nothing without it.
    ScreenNavigator::current().switchCurView(screenId);
    loadTableView();
    // Another search's rows start at the first one; the list shown again keeps the place.
    if (m_table)
        m_table->setContentOffset({ 0, 0 });
}

int SearchResultController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(rowCount());
}

void SearchResultController::layoutRow(customerLabelCell& cell, const std::string& code, const std::string& name)
{
    cell.setBackgroundColor(gfx::Color::clear());
    const gfx::Font font = gfx::Font::boldSystemFont(kRowFont);
    for (auto* label : { cell.leftLabel(), cell.rightLabel() }) {
        label->setFont(font);
        label->setTextColor(gfx::Color::whiteColor());
        label->setTextAlignment(gfx::TextAlignment::Left);
    }
    cell.setLeftLabelText(code);
    cell.setRightLabelText(name);
    const gfx::Rect r = cell.frame();
    const double h = Util::GetSysFontHeight2(kRowFont);
    // Centres the text line and drops the fraction: a row 44 high with h 23 gives 10.5, so y is
    // 10.
    const double y = double(int((r.height() - h) / 2));
    // In a cell 320 wide at x 0 the code spans 10 to 122 and the name 142 to 302, a gap of 20.
    cell.setLeftLabelFrame({ r.x() + 10, y, r.width() * 0.35, h });
    cell.setRightLabelFrame({ r.x() + 30 + r.width() * 0.35, y, r.width() * 0.5, h });
}

ui::TableViewCellPtr SearchResultController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(kResultCell);
    if (!reused)
        reused = std::make_unique<customerLabelCell>(gfx::Rect { 0, 0, table.bounds().width(), table.rowHeight() }, kResultCell);
    // The cast holds because cells under kResultCell are created as customerLabelCell just above.
    auto& cell = static_cast<customerLabelCell&>(*reused);
    if (size_t(path.row) < rowCount())
        layoutRow(cell, codeAt(size_t(path.row)), nameAt(size_t(path.row)));
    return reused;
}

void SearchResultController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (size_t(path.row) < rowCount())
        openRow(size_t(path.row));
    table.deselectRowAtIndexPath(path, true);
}

void SearchResultController::cancelSearch()
{
    ScreenNavigator& registry = ScreenNavigator::current();
    // The first pop is not animated, so the user sees one transition. No member is read after it,
    // since that pop could release this controller.
    registry.popView(false);
    registry.popView(true);
}
