/*
 * Shows one sector's member rows and keeps their request in step with the parameters held in
 * DataEngine. Opening and answering both take the title from the list view. Returning to the
 * foreground and the refresh button ask again with the engine's pk_ values, so sort and position
 * survive a refresh. A tapped row goes on to openSecurity, and leaving the screen empties both
 * titles and the list.
 */
#include "Market/ViewController/PlantListViewController.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/View/PlantListView.h"
#include "UI/TabBar.h"

namespace {

// The navigation item shows the sector's name alone, without the page counter.
std::string nameOnly(const std::string& title)
{
    // Without a space, find gives npos and substr keeps the whole title; "ABC 1/3" gives "ABC".
    return title.substr(0, title.find(' '));
}

} // namespace

void PlantListViewController::loadSelfView()
{
    setTitle("板块监测");
    const Layout layout = Layout::current();
    ui::View* root = makeRoot();
    m_list = addList<PlantListView>(root, kListWithoutBar);
    addStrip(root);
    addStripButton("refresh_H20.png", kRefreshButton, layout.refreshButton(), false);
    addStripButton("zx_H20.png", kWatchButton, { 0, 0, 51, 27 }, false);
    addTicker(root);
    addToolbar2(root);
    loadToolbar();
    showNavRightBtn();
}

void PlantListViewController::viewWillAppear(bool animated)
{
    MarketListViewController::viewWillAppear(animated);
    if (!m_list)
        return;
    // An empty title leaves the titles and the request parameters as they were.
    if (const std::string title = m_list->getTitle(); !title.empty()) {
        setTitle(title);
        titleC->setTitleText(title);
        m_list->setRequestParameters();
    }
}

std::vector<ui::View*> PlantListViewController::getShowViews()
{
    if (!m_list)
        return {};
    return { m_list };
}

void PlantListViewController::removeSelfView()
{
    // Emptying the list along with the titles keeps one sector's rows from showing under the next
    // sector's name.
    clearbtn();
    titleC->setTitleText("");
    setTitle("");
    if (m_list) {
        m_list->clearViewData();
        m_list->reset();
    }
}

void PlantListViewController::responsePlaneList(void*)
{
    if (!m_list)
        return;
    if (const std::string title = m_list->getTitle(); !title.empty()) {
        setTitle(nameOnly(title));
        titleC->setTitleText(title);
    }
}

// Repeats the last member request from the engine's row, sort, direction and position. It uses
// m_list unchecked, so callers test it first.
void PlantListViewController::refreshMembers()
{
    const DataEngine& engine = DataEngine::Instance();
    m_list->refresh(engine.pk_wRow, engine.pk_wTypeid, engine.pk_bDirect, engine.pk_wPos, m_list->pageSize());
}

void PlantListViewController::didBecomeActive(const base::Notification&)
{
    // A screen that is neither updating nor held by the navigator sends no request.
    if (!m_list || (!isviewupdate && !ScreenNavigator::current().isExistView(kScreenId)))
        return;
    saveCurDistance();
    refreshMembers();
}

// ---- taps

void PlantListViewController::tabBarAction(int tag)
{
    marketTabAction(tag, { kTabSector, kTabStage });
}

void PlantListViewController::btnAction(int tag)
{
    const DataEngine& engine = DataEngine::Instance();
    if (tag == kWatchButton) {
        openWatchList();
    } else if (tag == kRefreshButton && m_list) {
        if (!engine.planklist.empty()) {
            refreshMembers();
        } else {
            // Without rows: the sector asked for last, if any was (the list row of a sector
            // is what reaches this list; any other would answer another screen's list).
            const int row = listType.value_or(engine.pk_wRow);
            // The bound is exclusive: a row equal to kSectorMembersFrom sends nothing, though the
            // distance below is still saved.
            if (row > marketcmd::kSectorMembersFrom)
                m_list->refresh(row, 1, 0, 0, m_list->pageSize());
        }
        saveCurDistance();
    }
}

void PlantListViewController::onClicked(ViewBase*, void* userdata)
{
    const auto* row = static_cast<const ITEM_ROW*>(userdata);
    if (!row)
        return;
    // The sector's own row (type 0) and type 8 open the index chart.
    openSecurity(*row, { 2, false, false, true });
}
