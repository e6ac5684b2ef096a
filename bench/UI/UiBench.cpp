/*
 * Times single frames of two scrolling controls on a headless window at 2x: a table moved by its
 * content offset and a picker wheel turned by touch moves. In both, a pass changes the position,
 * lets the window redraw what has become dirty and then composites it into one kept frame. Small
 * data sources supply the texts.
 */
#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Label.h"
#include "UI/PickerView.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"
#include "UI/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace ui;

namespace {

struct Rows : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 500; }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        // A cell is made only when none is waiting for reuse. A reused one still shows its former
        // row, so both texts and the accessory are set every time.
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = std::make_unique<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        char text[32];
        std::snprintf(text, sizeof text, "6000%02d 浦发银行", path.row % 100);
        cell->textLabel()->setText(text);
        // Row 123 shows 600023 and 43.23, from 10 + 123 % 90 and 123 % 100.
        std::snprintf(text, sizeof text, "%d.%02d", 10 + path.row % 90, path.row % 100);
        cell->detailTextLabel()->setText(text);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

} // namespace

// One frame of a list scrolled by 7 points: cells reused, laid out, drawn, composited at 2x.
static void BM_TableScrollFrame(benchmark::State& state)
{
    HeadlessHost host;
    host.window().setScale(2);
    Rows rows;
    auto* table = host.window().addSubview(std::make_unique<TableView>(Rect { 0, 20, 320, 460 }));
    table->setDataSource(&rows);
    host.step();
    gfx::Context frame(host.window().bounds().size, 2);
    double y = 0;
    for (auto _ : state) {
        y += 7;
        // The limit is the content height less the visible height, 22000 - 460 = 21540, for rows
        // 44 points high. Past it the list starts again from the top, so long runs never scroll
        // beyond the last row.
        if (y > 500 * 44 - 460)
            y = 0;
        table->setContentOffset({ 0, y });
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableScrollFrame);

namespace {

// Plays both roles the picker asks for: the counts come from the data source side, the titles from
// the delegate side.
struct Wheel : PickerViewDataSource, PickerViewDelegate {
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return 60; }
    std::string titleForRow(PickerView&, int row, int) override { return "A12345678" + std::to_string(row); }
};

} // namespace

// A finger turning a picker wheel: one move and the redraw it causes.
static void BM_PickerDragFrame(benchmark::State& state)
{
    HeadlessHost host;
    host.window().setScale(2);
    Wheel wheel;
    auto* picker = host.window().addSubview(std::make_unique<PickerView>(Rect { 0, 264, 320, 216 }));
    picker->setDataSource(&wheel);
    picker->setDelegate(&wheel);
    host.step();
    gfx::Context frame(host.window().bounds().size, 2);
    // The middle of the picker, 264 + 216 / 2 = 372. The finger stays down through the loop, so
    // each pass is a move within one drag.
    host.touchDown({ 160, 372 });
    double dy = 0;
    for (auto _ : state) {
        // The finger climbs 3 points a frame up to 603, then jumps back to its start.
        dy = dy > 600 ? 0 : dy + 3;
        host.window().sendTouches(TouchPhase::Moved, { { 0, Point { 160, 372 - dy } } });
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    host.touchUp({ 160, 372 - dy });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PickerDragFrame);
