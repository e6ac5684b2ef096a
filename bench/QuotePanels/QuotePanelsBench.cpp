/*
 * Times the drawing of quote panels and pages from data placed straight into the shared
 * DataEngine. The hold functions fill the engine, then each benchmark builds its views on a
 * headless window and loops. Framed panels call drawRect directly and leave the window out of the
 * timing; the page and trade-list benchmarks go through the window's display and render steps. The
 * engine is one instance for all benchmarks, so each one sets its own data before it builds its
 * views.
 */
#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Market/View/DelegateQueueView.h"
#include "Market/View/L2BuySellView.h"
#include "Market/View/PriceVolumeListView.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"
#include "tests/Support/SampleStock.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

DataEngine& engine()
{
    return DataEngine::Instance();
}

// A stock with its quote, a full book and a page of 14 trade ticks.
void holdStock()
{
    testing_support::holdSampleStock();
    DataEngine& e = engine();
    auto book = std::make_unique<BuySellData>();
    book->lastclose = 1000;
    book->count = 10;
    book->buysellitem.resize(10);
    for (int i = 0; i < 10; ++i) {
        // Prices run from 1055 down to 965 in steps of 10, six above the last close of 1000 and
        // four below. The count of 10 set above has to agree with the size of the list.
        book->buysellitem[size_t(i)].price = 1055 - 10 * i;
        book->buysellitem[size_t(i)].vol = 100 + 3571 * i;
    }
    e.buyselldata = std::move(book);
    e.securitymindatalist = std::make_unique<SecurityMinData>();
    e.pricevolumeList.resize(14);
    for (int i = 0; i < 14; ++i) {
        SecurityMinDataItem& t = e.pricevolumeList[size_t(i)];
        t.dtime = 1401 + i;
        // The top bit is a flag apart from the price, set for odd i. The value is put together
        // unsigned because 0x80000000 doesn't fit an int32_t: i = 1 gives 1041 with the bit set,
        // stored as -2147482607.
        t.price = int32_t(uint32_t(1040 + i % 3) | (i % 2 ? 0x80000000u : 0));
        t.volume = 10 + 97 * i;
    }
    // Kept apart from the vector, so it must change together with the resize above.
    e.pricevolumelistcount = 14;
}

// A futures contract with a five-level book on each side.
void holdContract()
{
    DataEngine& e = engine();
    auto s = std::make_unique<SecurityStatic>();
    s->code = "SQAU1306";
    s->type = 7;
    s->median = 1;
    s->lastclose = 35000;
    s->totalequity = 34900;
    s->stopprice = 38500;
    s->stopfall = 31500;
    s->yposition = 900;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<SecurityDynamic>();
    d->newprice = 35100;
    d->highprice = 35200;
    d->lowprice = 34800;
    d->volume = 5000;
    d->sell = 2000;
    d->curvol = 12;
    d->avgprice = 35010;
    d->settlement = 35050;
    d->position = 1000;
    d->incstock = 40;
    d->ratio = 150;
    d->num = 10;
    d->buysellitems.resize(10);
    // Prices go from 35150 down to 35060 with volumes 3 to 12; the sixth entry equals the new
    // price of 35100.
    for (int i = 0; i < 10; ++i)
        d->buysellitems[size_t(i)] = { 35150 - 10 * i, 3 + i };
    e.securitydynamiclist = std::move(d);
}

// A panel's own drawing pass, without the window around it.
template <class Panel>
struct Framed : Panel {
    using Panel::Panel;
    // Makes the context current for as long as drawRect runs. The base class depends on the
    // template parameter, so its members are found only through this->.
    void frame(gfx::Context& context)
    {
        gfx::Context::CurrentScope scope(context);
        this->drawRect(this->bounds());
    }
};

} // namespace

// The three stock panels at their width beside the chart, drawn one after the other at 2×.
static void BM_StockPanelsRedraw(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    holdStock();
    // x plus width is 320, the right edge of the screen. All three panels share this area, and the
    // context is only as large as one panel, so they draw over one another.
    const gfx::Rect area { 195, 36, 125, 301 };
    auto* grid = host.window().addSubview(std::make_unique<Framed<BaseInfoView>>(area, nullptr));
    auto* book = host.window().addSubview(std::make_unique<Framed<BuySellView>>(area, nullptr));
    auto* ticks = host.window().addSubview(std::make_unique<Framed<BuySellDetailView>>(area, nullptr));
    gfx::Context context(area.size, 2);
    for (auto _ : state) {
        grid->frame(context);
        book->frame(context);
        ticks->frame(context);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StockPanelsRedraw)->Unit(benchmark::kMillisecond);

// The futures grid beside the futures chart, first page, at 2×.
static void BM_FuturesGridRedraw(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    holdContract();
    const gfx::Rect area { 221, 36, 99, 301 };
    auto* grid = host.window().addSubview(std::make_unique<Framed<SecurityBaseInfoView>>(area, nullptr));
    gfx::Context context(area.size, 2);
    for (auto _ : state)
        grid->frame(context);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FuturesGridRedraw)->Unit(benchmark::kMillisecond);

namespace {

// The open stock's twenty-level ladder and two queues of 33 orders each.
void holdLevel2()
{
    holdStock();
    DataEngine& e = engine();
    auto ladder = std::make_unique<L2EXbuySellInfo>();
    ladder->L2Exbuyselllist.resize(L2EXbuySellInfo::kSlots);
    for (int i = 0; i < L2EXbuySellInfo::kSlots; ++i) {
        // Prices fall by 5 per slot from 1060, so the queue prices set below, 1015 and 1010, are
        // those at i = 9 and i = 10.
        ladder->L2Exbuyselllist[size_t(i)].price = 1060 - 5 * i;
        ladder->L2Exbuyselllist[size_t(i)].vol = 300 + 977 * i;
    }
    e.l2exbuysellinfo = std::move(ladder);
    e.wttype1_sell = 2;
    e.wttype2_sell = 1;
    e.wttype1_buy = 0;
    e.wtprice_sell = 1015;
    e.wtprice_buy = 1010;
    e.wtbuysells_sell = e.wtbuysells_buy = 40;
    // The length of 40 is repeated in the wtbuysells and count fields, so all of them have to
    // change together.
    e.wtarray_sell.assign(40, 1500);
    e.wtarray_buy.assign(40, 70);
    e.wtarray_sellcount = e.wtarray_buycount = 40;
}

} // namespace

// One frame of the Level-2 page at 320 × 480 @2×: the ten-level book beside both order queues.
static void BM_Level2PageFrame(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    host.window().setScale(2);
    holdLevel2();
    L2BuySellViewController page;
    host.window().setRootViewController(&page);
    // One step before the loop keeps the page's first appearance out of the timing.
    host.step();
    gfx::Context frame(host.window().bounds().size, 2);
    for (auto _ : state) {
        // Marking both views gives displayIfNeeded something to redraw in each iteration; render
        // then composites the window into the frame. Rendering first would composite the previous
        // drawing.
        page.buysellView->setNeedsDisplay();
        page.queueView->setNeedsDisplay();
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Level2PageFrame)->Unit(benchmark::kMillisecond);

// The futures trade list: 21 trades turned into its 20 rows, the grid reloaded and drawn at 2×.
static void BM_FuturesTradeListFillAndDraw(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    host.window().setScale(2);
    holdContract();
    DataEngine& e = engine();
    e.securitymindatalist = std::make_unique<SecurityMinData>();
    e.pricevolumeList.resize(21);
    for (int i = 0; i < 21; ++i) {
        SecurityMinDataItem& t = e.pricevolumeList[size_t(i)];
        t.dtime = 140100 + 7 * i;
        // Packed as in holdStock, but with the flag on two trades of three: i = 0, 3, 6 and so on
        // stay plain.
        t.price = int32_t(uint32_t(35100 + i % 4) | (i % 3 ? 0x80000000u : 0));
        t.volume = 3 + i;
        // The position moves both ways between neighbouring trades: i = 4 gives 1008, i = 5 gives
        // 990 and i = 6 gives 994.
        t.position = 1000 + (i % 5 - 2) * i;
    }
    e.pricevolumelistcount = 21;
    ViewBaseController screen;
    auto* list = host.window().addSubview(
        ScrollTableListViewBase::create<PriceVolumeListView>(gfx::Rect { 0, 64, 320, 303 }, &screen));
    host.step();
    gfx::Context frame(host.window().bounds().size, 2);
    for (auto _ : state) {
        // Calls the answer handler directly with a null argument; the trades it lists are those
        // put into the engine above, so each iteration repeats the same fill.
        list->responseSecurityMin(nullptr);
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    benchmark::DoNotOptimize(list->m_rows.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FuturesTradeListFillAndDraw)->Unit(benchmark::kMillisecond);

// The Level-2 page's own drawing passes, the ten-level book and both queues, at 2×.
static void BM_Level2BookAndQueuesRedraw(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    holdLevel2();
    // The queues take x from 0 to 200 and the book from 200 to 320; with y at 1 and a height of
    // 272, both fit the 320 x 273 context.
    auto* book = host.window().addSubview(std::make_unique<Framed<L2BuySellView>>(gfx::Rect { 200, 1, 120, 272 }, nullptr));
    auto* queues = host.window().addSubview(std::make_unique<Framed<DelegateQueueView>>(gfx::Rect { 0, 1, 200, 272 }, nullptr));
    gfx::Context context({ 320, 273 }, 2);
    for (auto _ : state) {
        book->frame(context);
        queues->frame(context);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Level2BookAndQueuesRedraw)->Unit(benchmark::kMillisecond);
