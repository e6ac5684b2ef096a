#pragma once

#include "Graphics/Geometry.h"

#include <cstddef>
#include <string>

namespace gfx {
class Context;
struct Color;
}

// The layout the row panels share: equal rows of whole points, the label left and the value
// right in one row rectangle, the value in its record's colour, and 1-point "clrBorder"
// separators between groups of rows.
class PanelRows {
public:
    PanelRows() = delete;

    // How a panel's rows are lettered: the font size (0 the default 16 points), whether the
    // labels are bold and the colour key of the labels. Values are always regular.
    struct Look {
        int fontsize;
        bool boldLabel;
        const char* labelColor;
    };

    // One row read from a record through its formatter pair; no label for a null one.
    template <class Record>
    struct Row {
        const char* label;
        const std::string& (Record::*text)();
        const gfx::Color* (Record::*color)() const;
    };

    // The panel height divided by the rows, truncated to whole points.
    static int rowHeight(double height, int rows) { return rows > 0 ? int(height / rows) : 0; }

    static void drawRow(const Look& look, const gfx::Rect& row, const char* label, const char* value,
                        const gfx::Color* valueColor);
    static void drawRow(const Look& look, const gfx::Rect& row, const char* label, const std::string& value,
                        const gfx::Color* valueColor)
    {
        drawRow(look, row, label, value.c_str(), valueColor);
    }

    // Each row of the table in turn, moving row down by its height after each.
    template <class Record, size_t N>
    static void drawRows(const Look& look, Record& record, const Row<Record> (&rows)[N], gfx::Rect& row)
    {
        for (const Row<Record>& r : rows) {
            drawRow(look, row, r.label, (record.*r.text)(), (record.*r.color)());
            row.origin.y += row.height();
        }
    }

    // Across from x0 to x1 at y: dashed 2 on, 3 off, or solid.
    static void drawSeparator(gfx::Context* context, double x0, double x1, double y, bool dashed = true);
    static void drawLabel(const Look& look, const gfx::Rect& row, const char* label);
};
