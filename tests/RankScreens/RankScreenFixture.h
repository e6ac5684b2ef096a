#pragma once

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/StockListExViewController.h"
#include "Market/ViewController/StockListLV2ViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "UI/TabBar.h"
#include "UI/Toolbar.h"
#include "UI/Window.h"
#include "Util/Util.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RankListAnswer.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One list request as it went on the wire.
struct ListAsk {
    int row, field, sort, direct, pos, num;
    bool operator==(const ListAsk&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ListAsk& a)
{
    return out << "{" << a.row << ", " << a.field << ", " << a.sort << ", " << a.direct << ", " << a.pos << ", " << a.num
               << "}";
}

// The program's shell headless on the manual clock with the market socket stood in for: screen 0
// at the root, the three list screens reached as the user reaches them.
class RankScreenTest : public testing::Test {
protected:
    static constexpr double kH = 460;  // the application frame's height
    static constexpr double kTop = 64; // the screens' root views start below the bar

    RankScreenTest() : app(host.window())
    {
        base::log::setSystemEnabled(false);
        host.setInstantAnimations(true);
        DataEngine& e = engine();
        StubNet::reset();
        e.setNetSocketCalls(StubNet::calls());
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
        host.launch(&app);
        app.openFirstScreen();
        e.bInitStatus = false;
        e.isbusy = false;
        e.userpower.reset();
        fnd::plist::writeFile(Util::getFilePath("FieldSettings.plist"), DataEngine::defaultFieldSettings());
        settle();
        StubNet::reset();
    }
    ~RankScreenTest() override { QelViewControllerMgr::releaseInstance(); }

    static DataEngine& engine() { return DataEngine::Instance(); }
    // The subscriber login answered with right n, never ending.
    static void grantRight(int n)
    {
        auto power = std::make_unique<UserPower>();
        power->login_power = uint64_t(1) << n;
        power->powerlist.resize(UserPower::kNamedRights);
        engine().userpower = std::move(power);
    }
    QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    void settle() { host.finishAnimations(); host.step(); }

    StockListViewController& ranking() { return *dynamic_cast<StockListViewController*>(registry().view_array[screens::kRank]); }
    StockListExViewController& stage() { return *dynamic_cast<StockListExViewController*>(registry().view_array[screens::kListEx]); }
    StockListLV2ViewController& dde() { return *dynamic_cast<StockListLV2ViewController*>(registry().view_array[screens::kLevel2List]); }

    void open(int id, std::optional<int> value = std::nullopt)
    {
        registry().switchCurView(id, value);
        settle();
    }

    // The screen id on top (-1 for a controller outside the registry).
    int topId()
    {
        ui::ViewController* top = host.topViewController();
        for (int i = 0; i < QelViewControllerMgr::kScreenCount; ++i)
            if (registry().view_array[size_t(i)] == top)
                return i;
        return -1;
    }

    // The answer to the list request sent last, as the server sends it.
    void feedList(int row, int mask, int total, const std::vector<WireRow>& rows)
    {
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, 2955, listPayload(row, mask, total, rows));
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    // Every list request sent since the last reset. The recently browsed and watch lists carry
    // codes instead of sort, direction, position and count: those read -1.
    static std::vector<ListAsk> asks()
    {
        std::vector<ListAsk> out;
        for (const SentRequest& r : RequestLog::read()) {
            if (r.type != 2955 || r.payload.size() < 4)
                continue;
            const Bytes& b = r.payload;
            const int row = b[0] | (b[1] << 8), field = b[2] | (b[3] << 8);
            if (row == 106 || row == 107)
                out.push_back({ row, field, -1, -1, -1, -1 });
            else if (b.size() >= 10)
                out.push_back({ row, field, b[4], int8_t(b[5]), b[6] | (b[7] << 8), b[8] | (b[9] << 8) });
        }
        return out;
    }
    static std::vector<int> sentTypes()
    {
        std::vector<int> types;
        for (const SentRequest& r : RequestLog::read())
            types.push_back(r.type);
        return types;
    }

    void tap(ui::View* view)
    {
        ASSERT_NE(view, nullptr);
        host.tap(view);
        settle();
    }
    void tapTab(MarketListViewController& screen, int tag)
    {
        for (ui::TabBarItem* item : screen.mToolbar->items())
            if (item->tag() == tag) {
                const gfx::Rect r = screen.mToolbar->frameForItem(item);
                host.tap(screen.mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
                settle();
                return;
            }
        FAIL() << "no tab " << tag;
    }
    ui::Button* stripButton(MarketListViewController& screen, int tag)
    {
        for (ui::View* view : screen.IndexView->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() == tag)
                return button;
        return nullptr;
    }
    void tapBarItem(MarketListViewController& screen, int index)
    {
        ScrollViewToolBar* bar = screen.scrollBar();
        ASSERT_LT(size_t(index), bar->items().size());
        // The strip is scrolled to the item's page first, as a user would swipe to it.
        const double page = bar->getScrollBarFrame().width();
        bar->setScrollBarContentsOffset({ double(int(index * bar->getItemWidthInBar() / page)) * page, 0 }, false);
        host.step();
        tap(bar->items()[size_t(index)]);
    }
    // Slides the grid menu in with the title's menu button, then taps the item.
    void tapGridItem(MarketListViewController& screen, int index)
    {
        screen.menuButtonClick(nullptr);
        settle();
        const std::vector<ui::Button*>& buttons = screen.customMenuV->buttons();
        ASSERT_LT(size_t(index), buttons.size());
        tap(buttons[size_t(index)]);
    }
    // Row n of the list as the user sees it.
    void tapRow(StockListView& list, int n)
    {
        const double y = ScrollTableListViewBase::kTitleRowHeight + (n + 0.5) * list.getRowHeight();
        host.tap(list.convertPointTo({ 30, y }, nullptr));
        settle();
    }

    ui::HeadlessHost host;
    Qel_IphoneAppDelegate app;
};
