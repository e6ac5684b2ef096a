/*
 * Plays the server for the product screens and reads back what they ask. The feed helpers build a
 * payload and pass it to deliver, which wraps it as an answer to the latest request and steps the
 * host once. openCategory walks the menus to a category, feeding the tree before it taps a row,
 * and showProducts goes on to a filled page and clears the recorded traffic. After that
 * productAsks returns just the list requests a test has caused itself.
 */
#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/View/ProductListView.h"
#include "Market/ViewController/ProductListViewController.h"
#include "Market/ViewController/ProductMarketController.h"
#include "UI/Label.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"
#include "tests/SectorScreens/SectorScreenFixture.h"

// One category node as the server sends it.
struct CategoryNode {
    std::string name;
    // The order is kind, nodeType, classId, unlike Node in CategoryWalkTest.cpp, so a row copied
    // from there compiles with its numbers in the wrong fields. With nodeType 1, classId is the
    // number of nodes below.
    int kind, nodeType, classId;
};

// One product list request as it went on the wire.
struct ProductAsk {
    int classId, sort, direct, pos, num;
    bool operator==(const ProductAsk&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProductAsk& a)
{
    return out << "{class " << a.classId << ", sort " << a.sort << ", direct " << a.direct << ", pos " << a.pos
               << ", num " << a.num << "}";
}

// The eleven-entry tree: a top node with one sub-node, then "商品市场" with "金属" (four
// classes), "能源" (one class) and the leaf "农产品".
inline const std::vector<CategoryNode> kCategoryTree {
    { "股指/期货", 1, 1, 1 }, { "中金所", 1, 0, 10 }, { "商品市场", 0, 1, 3 },
    { "金属", 2, 1, 4 },      { "黄金", 5, 0, 41 },  { "白银", 5, 0, 42 },   { "铜", 5, 0, 43 }, { "铝", 5, 0, 44 },
    { "能源", 3, 1, 1 },      { "原油", 6, 0, 51 },  { "农产品", 7, 0, 57 },
};

class ProductScreenTest : public SectorScreenTest {
protected:
    ProductMarketController& categoryMenu()
    {
        // The registry must already hold a screen of this type, since the cast result is
        // dereferenced unchecked.
        return *dynamic_cast<ProductMarketController*>(registry().view_array[screens::kProductMarket]);
    }
    ProductListViewController& productScreen()
    {
        return *dynamic_cast<ProductListViewController*>(registry().view_array[screens::kProductList]);
    }
    ProductListView& products() { return *productScreen().productList(); }

    void feedCategories(const std::vector<CategoryNode>& nodes)
    {
        Bytes p;
        put16(p, int(nodes.size()));
        for (const CategoryNode& n : nodes) {
            putString(p, n.name);
            put8(p, 1);
            put8(p, n.kind);
            put8(p, n.nodeType);
            put16(p, n.classId);
        }
        deliver(2937, p);
    }
    // A page of count contracts "合约k" / "SF2612k" from position pos; or the contracts numbered
    // in `order`, in that order (a re-sorted answer).
    void feedProducts(int total, int pos, std::vector<int> order = {})
    {
        // Without an order the page is built from total and pos: 50 and 40 give the ten contracts
        // 40 to 49, starting at SF26160, and a pos beyond total gives none. An order passed
        // explicitly as empty counts as absent.
        if (order.empty())
            for (int i = pos; i < pos + std::clamp(total - pos, 0, 20); ++i)
                order.push_back(i);
        Bytes p;
        put16(p, total);
        put16(p, int(order.size()));
        for (int i : order) {
            putString(p, "SF" + std::to_string(26120 + i));
            putString(p, "合约" + std::to_string(i + 1));
            put8(p, 2);
            put16(p, 10);
            for (int v : { 5000 + i, 4900, 1200 + i, 5100, 4800, 4950, 77, 5010, 4990, 3000 + i, 2900 })
                put32(p, v);
        }
        deliver(2938, p);
    }
    void deliver(int type, const Bytes& payload)
    {
        // The answer carries the tag byte of the last packet sent. After StubNet::reset() there is
        // none, so the low six bits of the engine's counter are used.
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = answer(tag, uint16_t(type), payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    static std::vector<ProductAsk> productAsks()
    {
        std::vector<ProductAsk> out;
        for (const SentRequest& r : RequestLog::read()) {
            if (r.type != 2938 || r.payload.size() < 8)
                continue;
            const Bytes& b = r.payload;
            // Numbers are little-endian, and direct precedes sort on the wire but follows it in
            // ProductAsk. The bytes 41 0 0 1 20 0 20 0 read as class 41, sort 1, direct 0, pos 20,
            // num 20. The int16_t casts let a negative position show up as negative.
            out.push_back({ b[0] | (b[1] << 8), b[3], b[2], int16_t(b[4] | (b[5] << 8)), int16_t(b[6] | (b[7] << 8)) });
        }
        return out;
    }

    // The menu's row titles as shown.
    std::vector<std::string> menuRows(MarketMenuController& menu)
    {
        std::vector<std::string> out;
        ui::TableView& table = *menu.tableView();
        for (int i = 0; i < table.numberOfRowsInSection(0); ++i)
            if (ui::TableViewCell* cell = table.cellForRowAtIndexPath({ 0, i }))
                out.push_back(cell->textLabel()->text());
        return out;
    }
    void tapMenuRow(MarketMenuController& menu, int row)
    {
        ui::TableView& table = *menu.tableView();
        // The row is scrolled into view and the layout settled first, so that the table has a cell
        // for it to tap.
        table.scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::Top, false);
        settle();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({ 0, row });
        // ASSERT_NE returns from this helper alone; the calling test runs on without the tap.
        ASSERT_NE(cell, nullptr);
        tap(cell);
    }

    // The user's way in: "全球市场" → "股指/期货" → the category menu with the tree → category row.
    void openCategory(int row, const std::vector<CategoryNode>& tree = kCategoryTree)
    {
        open(screens::kGlobalMarket);
        tapMenuRow(*dynamic_cast<MarketMenuController*>(registry().view_array[screens::kGlobalMarket]), 1);
        feedCategories(tree);
        tapMenuRow(categoryMenu(), row);
    }
    void showProducts(int row, int total, int pos)
    {
        openCategory(row);
        // Opening a category asks for position 0, so a later page needs its own request before the
        // answer for that position is fed.
        if (pos != 0)
            products().requestListData(engine().pdt_wRow, 1, 0, pos, 20);
        feedProducts(total, pos);
        StubNet::reset();
    }
};
