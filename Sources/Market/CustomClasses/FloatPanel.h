#pragma once

#include "Market/CustomClasses/FloatItem.h"
#include "UI/View.h"

#include <memory>
#include <string>
#include <vector>

// The translucent box of title/value rows a chart shows beside its cursor: one line per row,
// title left, value right.
class FloatPanel : public ui::View {
public:
    explicit FloatPanel(const gfx::Rect& frame);

    void addFLoatItem(std::unique_ptr<FloatItem> row) { items.push_back(std::move(row)); }
    // Row n's value and its colour; no redraw. A row that does not exist changes nothing.
    void modifyitem(int n, const std::string& value, const gfx::Color* clr);
    virtual int getRowHeight() const;

    const gfx::Rect& rtclient() const { return m_rtclient; }
    size_t itemCount() const { return items.size(); }
    const FloatItem* itemAt(size_t n) const { return n < items.size() ? items[n].get() : nullptr; }

protected:
    void drawRect(const gfx::Rect& rect) override;
    // The rows of one drawing pass, after the border.
    virtual void drawItems(const gfx::Rect& rect, int rowHeight);

    gfx::Rect m_rtclient;
    int fontsize { 0 };
    std::vector<std::unique_ptr<FloatItem>> items;
};

// The K-line charts' panel: 14-point rows spread over the height less one point.
class FloatPanelEx : public FloatPanel {
public:
    using FloatPanel::FloatPanel;

protected:
    void drawItems(const gfx::Rect& rect, int rowHeight) override;
};

// The fund chart's panel: each row a title line and a value line, both left aligned.
class FloatPanelFund : public FloatPanel {
public:
    using FloatPanel::FloatPanel;
    int getRowHeight() const override;

protected:
    void drawItems(const gfx::Rect& rect, int rowHeight) override;
};
