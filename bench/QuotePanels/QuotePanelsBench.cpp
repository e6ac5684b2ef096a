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
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"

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
    DataEngine& e = engine();
    auto s = std::make_unique<SecurityStatic>();
    s->code = "SH600100";
    s->type = 1;
    s->median = 2;
    s->unit = 100;
    s->lastclose = 1000;
    s->yposition = 1000000;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<Stkdynamic>();
    d->newprice = 1050;
    d->vol = 20000;
    d->amount = 2100;
    d->high = 1080;
    d->low = 990;
    d->lastclose = 1000;
    d->gb = 1;
    d->lb = 15000;
    d->innervol = 8000;
    d->xs = 120;
    e.stk_dynamic = std::move(d);
    auto book = std::make_unique<BuySellData>();
    book->lastclose = 1000;
    book->count = 10;
    book->buysellitem.resize(10);
    for (int i = 0; i < 10; ++i) {
        book->buysellitem[size_t(i)].price = 1055 - 10 * i;
        book->buysellitem[size_t(i)].vol = 100 + 3571 * i;
    }
    e.buyselldata = std::move(book);
    e.securitymindatalist = std::make_unique<SecurityMinData>();
    e.pricevolumeList.resize(14);
    for (int i = 0; i < 14; ++i) {
        SecurityMinDataItem& t = e.pricevolumeList[size_t(i)];
        t.dtime = 1401 + i;
        t.price = int32_t(uint32_t(1040 + i % 3) | (i % 2 ? 0x80000000u : 0));
        t.volume = 10 + 97 * i;
    }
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
    for (int i = 0; i < 10; ++i)
        d->buysellitems[size_t(i)] = { 35150 - 10 * i, 3 + i };
    e.securitydynamiclist = std::move(d);
}

// A panel's own drawing pass, without the window around it.
template <class Panel>
struct Framed : Panel {
    using Panel::Panel;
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
