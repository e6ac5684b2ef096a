#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/View/SolidRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gfx::Color;
using gfx::Rect;

const Color kRed { 1, 0, 0, 1 };
const Color kCyan { 0, 1, 1, 1 };
const Color kVeil { 0, 0, 1, 0.5 };

enum class Shape { Fill, Stroke, Line };

struct Step {
    Shape shape;
    Rect r;  // a line runs from the top-left to the bottom-right corner
    const Color* clr;
};

// Candle-like shapes at a pitch of 2: neighbours' outlines share a column, one colour gives way
// to another and back, flat and vertical lines, a translucent one and zero-length wicks.
const std::vector<Step> kSteps = {
    { Shape::Fill, { 10, 10, 2, 20 }, &kRed },    { Shape::Stroke, { 10, 10, 2, 20 }, &kRed },
    { Shape::Line, { 11, 4, 0, 6 }, &kRed },      { Shape::Line, { 11, 30, 0, 0 }, &kRed },
    { Shape::Stroke, { 12, 14, 2, 9 }, &kRed },   { Shape::Line, { 13, 2, 0, 12 }, &kRed },
    { Shape::Stroke, { 14, 12, 2, 7 }, &kCyan },  { Shape::Line, { 14, 25, 2, 0 }, &kCyan },
    { Shape::Fill, { 16, 8, 2, 30 }, &kRed },     { Shape::Stroke, { 16, 8, 2, 30 }, &kRed },
    { Shape::Fill, { 17, 15, 6, 6 }, &kVeil },    { Shape::Stroke, { 18, 9, 2, 3 }, &kCyan },
    { Shape::Line, { 19.5, 1, 0, 40 }, &kCyan },  { Shape::Fill, { 20, 20, 2, 0 }, &kCyan },
};

void paint(gfx::Context& context, SolidRun* run)
{
    context.setAntialias(true);
    context.setLineWidth(2);
    if (run)
        run->begin(&context);
    for (const Step& s : kSteps) {
        const gfx::Point a { s.r.x(), s.r.y() }, b { s.r.maxX(), s.r.maxY() };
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
    if (run)
        run->end();
}

} // namespace

TEST(SolidRun, GatheredShapesLeaveThePixelsOfShapesPaintedOneByOne)
{
    for (double scale : { 1.0, 2.0 }) {
        gfx::Context direct({ 40, 45 }, scale), gathered({ 40, 45 }, scale);
        for (gfx::Context* c : { &direct, &gathered }) {
            c->setFillColor(Color::whiteColor());
            c->fillRect({ 0, 0, 40, 45 });
            c->translate(3, 0.5);
            c->clipToRect({ 0, 0, 30, 40 });
        }
        SolidRun run;
        paint(direct, nullptr);
        paint(gathered, &run);
        for (int y = 0; y < direct.pixelHeight(); ++y)
            for (int x = 0; x < direct.pixelWidth(); ++x)
                ASSERT_EQ(direct.pixel(x, y), gathered.pixel(x, y)) << "scale " << scale << " at " << x << "," << y;
        // The caller's antialiasing and width come back once the run is painted.
        EXPECT_TRUE(gathered.antialias());
        EXPECT_EQ(gathered.lineWidth(), 2);
    }
}

TEST(SolidRun, RecordingContextGetsEveryShapeAsItsOwnOperationInOrder)
{
    gfx::Context context({ 40, 45 }, 2);
    gfx::Recording recording;
    context.setRecording(&recording);
    SolidRun run;
    paint(context, &run);
    ASSERT_EQ(recording.size(), kSteps.size());
    for (size_t i = 0; i < kSteps.size(); ++i) {
        const gfx::DrawOp& op = recording.ops()[i];
        const gfx::DrawOp::Kind kind = kSteps[i].shape == Shape::Fill ? gfx::DrawOp::Kind::FillRect
            : kSteps[i].shape == Shape::Stroke                        ? gfx::DrawOp::Kind::StrokeRect
                                                                      : gfx::DrawOp::Kind::StrokePath;
        EXPECT_EQ(op.kind, kind) << i;
        EXPECT_EQ(op.color, *kSteps[i].clr) << i;
        EXPECT_FALSE(op.antialias) << i;
        EXPECT_EQ(op.lineWidth, 1) << i;
    }
}
