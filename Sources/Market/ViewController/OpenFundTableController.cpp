/*
 * Builds the view shared by the fund's table screens: a root view holding one table.
 * loadSelfView() fixes the steps and leaves the kind of table to makeTable(), which each subclass
 * implements. The table pointer is therefore null until the view is loaded.
 */
#include "Market/ViewController/OpenFundTableController.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/OpenFundHolderStockView.h"
#include "Market/View/OpenFundSharesView.h"
#include "Market/View/OpenFundStructView.h"
#include "UI/Screen.h"

namespace {

// Navigation bar, tab bar, toolbar, strip and the fund screen's info and dot rows.
constexpr double kTableMargin = 44 + 44 + 40 + 27 + 10 + 2;

} // namespace

OpenFundTableController::OpenFundTableController(const char* title, bool withTitleView)
    : m_title(title)
    , m_withTitleView(withTitleView)
{
    setTitle(title);
}

void OpenFundTableController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    auto root = std::make_unique<ui::View>(ui::Screen::bounds());
    // The margin adds up to 167, so a 460-point frame gives a table 293 high, two less than the
    // fund screen's paged area.
    auto table = makeTable({ 0, 0, app.width(), app.height() - kTableMargin });
    table->attachOperation(this);
    m_table = root->addSubview(std::move(table));
    bView = m_table;
    setView(std::move(root));
    // Skipped for the holder structure, which passes false and so leaves titleC alone.
    if (m_withTitleView)
        titleC->setTitleText(m_title);
    setTitle(m_title);
    showNavRightBtn();
}

void OpenFundStructViewController::loadView()
{
    loadSelfView();
}

std::unique_ptr<OpenFundTableView> OpenFundHolderStockViewController::makeTable(const gfx::Rect& frame)
{
    return ScrollTableListViewBase::create<OpenFundHolderStockView>(frame, this);
}

std::unique_ptr<OpenFundTableView> OpenFundSharesViewController::makeTable(const gfx::Rect& frame)
{
    return ScrollTableListViewBase::create<OpenFundSharesView>(frame, this);
}

std::unique_ptr<OpenFundTableView> OpenFundStructViewController::makeTable(const gfx::Rect& frame)
{
    return ScrollTableListViewBase::create<OpenFundStructView>(frame, this);
}
