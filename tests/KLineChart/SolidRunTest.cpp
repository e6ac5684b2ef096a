/*
 * Paints the same shapes twice, once straight into a graphics context and once through a SolidRun,
 * and expects the same pixels from both at two scales. The shapes come from a seeded generator of
 * candles and volume bars, or from a fixed list of awkward cases. One paint routine serves both
 * ways, so they differ only in who sets the drawing state and issues the calls. It keeps the order
 * a run is used in here: begin, then nextItem ahead of each item's shapes, then end. A second test
 * puts a recording on the context and expects one operation per shape, in the order given.
 */
#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/View/SolidRun.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using gfx::Color;
using gfx::Rect;

const Color kRed { 1, 0, 0, 1 };
const Color kCyan { 0, 1, 1, 1 };
const Color kGreen { 0, 0.5, 0, 1 };
const Color kVeil { 0, 0, 1, 0.5 };

enum class Shape { Fill, Stroke, Line };

struct Step {
    Shape shape;
    Rect r;  // a line runs from the top-left to the bottom-right corner
    // Not owned. It points at the constants above, which outlive the items.
    const Color* clr;
};
using Item = std::vector<Step>;

// A candle in a slot as the chart draws one: the body filled or hollow (or a flat line), then
// the two wicks, which may have no length.
Item candle(double x, int pitch, double open, double close, double high, double low, const Color* clr)
{
    Item item;
    // Wider slots leave a gap of one on the left. At x = 2 and pitch 6 the body runs from 3 to 8
    // and the next one starts at 9; at pitch 4 it runs from 2 to 6 and the next starts right at 6.
    const int a = pitch > 4 ? 1 : 0;
    if (open == close) {
        item.push_back({ Shape::Line, { x + a, open, double(pitch - 2 * a), 0 }, clr });
    } else {
        const Rect body { x + a, std::min(open, close), double(pitch - a), std::abs(close - open) };
        // Prices are y coordinates here, growing downwards, so a close below the open on screen is
        // filled and one above it stays hollow.
        if (close > open)
            item.push_back({ Shape::Fill, body, clr });
        item.push_back({ Shape::Stroke, body, clr });
    }
    // An odd pitch puts the wicks on a half coordinate: x = 2 and pitch 5 give 4.5.
    const double centre = x + pitch / 2.0;
    item.push_back({ Shape::Line, { centre, high, 0, std::min(open, close) - high }, clr });
    item.push_back({ Shape::Line, { centre, std::max(open, close), 0, low - std::max(open, close) }, clr });
    return item;
}

// Candles and volume bars at every pitch the chart has, in colours that change from bar to bar.
std::vector<Item> chartItems(unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const Color* colours[] = { &kRed, &kCyan, &kGreen };
    std::vector<Item> items;
    double x = 2;
    // At the widest pitch, 6, forty bars end at 2 + 240 = 242, inside the clip of 250 that
    // expectSamePixels sets.
    for (int i = 0; i < 40; ++i) {
        // Odd seeds keep one pitch throughout: 1, 3, 5, 7 and 9 give 2, 3, 4, 5 and 6, and 11
        // gives 2 again. Even seeds pick a new pitch for each bar.
        const int pitch = seed % 2 ? 2 + int(seed / 2 % 5) : pick(2, 6);
        const double open = pick(5, 35), close = pick(0, 3) == 0 ? open : pick(5, 35);
        items.push_back(candle(x, pitch, open, close, std::min(open, close) - pick(0, 3),
                               std::max(open, close) + pick(0, 3), colours[pick(0, 2)]));
        const double bar = pick(30, 44);  // a volume bar down to 44; 44 has no height
        const Rect body { x + (pitch > 4 ? 1 : 0), bar, double(pitch > 4 ? pitch - 1 : pitch), 44 - bar };
        Item volume;
        if (pick(0, 1))
            volume.push_back({ Shape::Fill, body, colours[pick(0, 2)] });
        // The colour is read before the outline is added, so back() is still the fill and both
        // share its colour.
        volume.push_back({ Shape::Stroke, body, volume.empty() ? colours[pick(0, 2)] : volume.back().clr });
        items.push_back(volume);
        x += pitch;
    }
    return items;
}

// Shapes that break the gathering's rules: a slanted line, a veil, an item reaching past its
// neighbour and an outline without width.
const std::vector<Item> kOddItems = {
    { { Shape::Fill, { 10, 10, 2, 20 }, &kRed }, { Shape::Stroke, { 10, 10, 2, 20 }, &kRed } },
    { { Shape::Stroke, { 12, 14, 2, 9 }, &kCyan }, { Shape::Line, { 13, 2, 4, 12 }, &kCyan } },
    { { Shape::Fill, { 11, 15, 6, 6 }, &kVeil } },
    { { Shape::Stroke, { 15, 12, 0, 7 }, &kRed }, { Shape::Line, { 19.5, 1, 0, 0 }, &kRed } },
    { { Shape::Stroke, { 8, 18, 12, 3 }, &kGreen } },
};

// A null run means painting directly.
void paint(gfx::Context& context, SolidRun* run, const std::vector<Item>& items)
{
    // Both values differ from those the shapes are painted with, so a run that failed to put them
    // back would be noticed.
    context.setAntialias(true);
    context.setLineWidth(2);
    if (run)
        run->begin(&context);
    for (const Item& item : items) {
        if (run)
            run->nextItem();
        for (const Step& s : item) {
            const gfx::Point a { s.r.x(), s.r.y() }, b { s.r.maxX(), s.r.maxY() };
            // Only direct painting sets the state here. With a run, switching antialiasing off,
            // the width of 1 and the colour are left to the run.
            if (!run) {
                context.setAntialias(false);
                context.setLineWidth(1);
                context.setFillColor(*s.clr);
                context.setStrokeColor(*s.clr);
            }
            switch (s.shape) {
            case Shape::Fill:
                run ? run->fillRect(&context, s.r, s.clr) : context.fillRect(s.r);
                break;
            case Shape::Stroke:
                run ? run->strokeRect(&context, s.r, s.clr) : context.strokeRect(s.r);
                break;
            case Shape::Line:
                run ? run->strokeLine(&context, a, b, s.clr) : context.strokeLine(a, b);
                break;
            }
        }
    }
    if (run)
        run->end();
}

void expectSamePixels(const std::vector<Item>& items, const std::string& label, bool allGathered)
{
    for (double scale : { 1.0, 2.0 }) {
        gfx::Context direct({ 260, 50 }, scale), gathered({ 260, 50 }, scale);
        for (gfx::Context* c : { &direct, &gathered }) {
            c->setFillColor(Color::whiteColor());
            c->fillRect({ 0, 0, 260, 50 });
            // Half a unit is half a pixel at scale 1 and a whole one at scale 2, so edges are
            // compared in both positions.
            c->translate(3, 0.5);
            c->clipToRect({ 0, 0, 250, 45 });
        }
        SolidRun run;
        paint(direct, nullptr, items);
        paint(gathered, &run, items);
        // The assertion leaves this function at the first pixel that differs; the caller still
        // goes on to its next seed.
        for (int y = 0; y < direct.pixelHeight(); ++y)
            for (int x = 0; x < direct.pixelWidth(); ++x)
                ASSERT_EQ(direct.pixel(x, y), gathered.pixel(x, y)) << label << " scale " << scale << " at " << x << "," << y;
        // The caller's antialiasing and width come back once gathered shapes are painted.
        if (allGathered) {
            EXPECT_TRUE(gathered.antialias());
            EXPECT_EQ(gathered.lineWidth(), 2);
        }
    }
}

} // namespace

TEST(SolidRun, GatheredShapesLeaveThePixelsOfShapesPaintedOneByOne)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
        expectSamePixels(chartItems(seed), "chart " + std::to_string(seed), true);
    expectSamePixels(kOddItems, "odd shapes", false);
}

TEST(SolidRun, RecordingContextGetsEveryShapeAsItsOwnOperationInOrder)
{
    gfx::Context context({ 40, 45 }, 2);
    gfx::Recording recording;
    context.setRecording(&recording);
    SolidRun run;
    paint(context, &run, kOddItems);
    // The items flattened in painting order, which gives eight steps.
    std::vector<const Step*> steps;
    for (const Item& item : kOddItems)
        for (const Step& s : item)
            steps.push_back(&s);
    // Shapes without width or length count too. The sizes must agree before the loop indexes the
    // operations.
    ASSERT_EQ(recording.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const gfx::DrawOp& op = recording.ops()[i];
        const gfx::DrawOp::Kind kind = steps[i]->shape == Shape::Fill ? gfx::DrawOp::Kind::FillRect
            : steps[i]->shape == Shape::Stroke                        ? gfx::DrawOp::Kind::StrokeRect
                                                                      : gfx::DrawOp::Kind::StrokePath;
        EXPECT_EQ(op.kind, kind) << i;
        EXPECT_EQ(op.color, *steps[i]->clr) << i;
        // paint turned antialiasing on and set a width of 2, so these values can only come from
        // the run.
        EXPECT_FALSE(op.antialias) << i;
        EXPECT_EQ(op.lineWidth, 1) << i;
    }
}
