#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/PlantListView.h"
#include "Market/ViewController/PlantListViewController.h"
#include "UI/ScrollView.h"
#include "tests/RankScreens/RankScreenFixture.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/ScreenIds.h"

#include <algorithm>

// The sector and product screens as the user reaches them, over the stand-in socket.
class SectorScreenTest : public RankScreenTest {
protected:
    static constexpr int kSector = 301;
    static constexpr int kMemberMask = 129;
    // The overview page the sector was tapped on, asked again with the members.
    inline static const ListAsk kOverviewAsk { 105, 17, 1, 0, 0, 20 };

    PlantListViewController& sectorScreen()
    {
        return *dynamic_cast<PlantListViewController*>(registry().view_array[screens::kSectorList]);
    }
    PlantListView& members() { return *sectorScreen().memberList(); }

    // The sector overview list (105) with "银行" (list 301) in its second row, tapped: screen 15
    // opens and asks for the first 19 members.
    void openSectorFromOverview()
    {
        open(screens::kSectorMenu, 105);
        engine().requestStockList(105, 17, 1, 0, 0, 20);
        feedOverview(1000);
        StubNet::reset();
        tapListRow(*ranking().list(), 1);
    }
    // The overview page's answer, "银行" (list 301) in its second row at price.
    void feedOverview(int price)
    {
        std::vector<WireRow> rows = wireRows(3);
        rows[1].code = "BK0301";
        rows[1].name = "银行";
        rows[1].type = 0;
        rows[1].pid = kSector;
        rows[1].price = price;
        feedList(105, 17, 3, rows);
    }
    // The members answer of a sector of total stocks from position pos.
    void feedMembers(int total, int pos, int row = kSector)
    {
        std::vector<WireRow> rows = wireRows(std::clamp(total - pos, 0, 19), pos);
        feedList(row, kMemberMask, total, rows);
    }
    // The sector opened and the page at pos shown; nothing sent is left in the log.
    void showMembers(int total, int pos)
    {
        openSectorFromOverview();
        if (pos != 0)
            members().requestListData(kSector, 1, 0, pos, 19);
        feedMembers(total, pos);
        StubNet::reset();
    }

    void tapListRow(ScrollTableListViewBase& list, int n)
    {
        const double y = ScrollTableListViewBase::kTitleRowHeight + (n + 0.5) * list.getRowHeight();
        host.tap(list.convertPointTo({ 30, y }, nullptr));
        settle();
    }
    // A header title as the user taps it: scrolled into sight first.
    void tapHeader(ScrollTableListViewBase& list, const std::string& title)
    {
        for (ui::Button* button : list.m_btnArray) {
            const std::string shown = button->title();
            if (shown.rfind(title, 0) != 0 || (shown.size() != title.size() && shown.size() != title.size() + 3))
                continue;
            list.m_TitleViewR->setContentOffset({ button->frame().x(), 0 });
            host.step();
            tap(button);
            return;
        }
        ADD_FAILURE() << "no header " << title;
    }

    // The data types of every packet sent, one list per packet.
    static std::vector<std::vector<int>> packetTypes() { return RequestLog::typesByBuffer(); }
    std::vector<int> stackIds() { return testing_support::screenIds(host.navigationStack()); }
    void render(const std::string& name)
    {
        const std::string png = testing::TempDir() + name;
        ASSERT_TRUE(host.renderPNG(png, 2));
        std::printf("rendered %s\n", png.c_str());
    }
};
