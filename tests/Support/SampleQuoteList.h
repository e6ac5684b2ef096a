/*
 * Turns the engine's quote records into table rows and builds a raw list answer for the same kind
 * of data. A request leaves through requestStockList, either with the arguments given to
 * requestListData or, from refresh, with the values held in the list's members. When the answer is
 * in, responseList hands the engine's list_ fields to applyListAnswer, and FillRows copies
 * stocklistlist into m_rows. Header and rows are matched by index alone, so a column added or
 * moved in one must change in the other.
 */
#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"
#include "Market/DataProvider/DataEngine.h"
#include "Util/ColorConstant.h"
#include "tests/Support/MarketWire.h"

#include <cstdio>
#include <vector>

// A small ranking list: a name column and four figure columns, one of them unsortable, filled
// from the engine's quote-list rows.
class SampleQuoteList : public ScrollTableListViewBase {
public:
    // Sent with both the first request and the refresh, so a refresh asks for the same fields.
    static constexpr int kFieldMask = 509;

    SampleQuoteList(const gfx::Rect& frame, ui::ViewController* owner, bool detail = true)
        : ScrollTableListViewBase(frame, owner)
    {
        isDetailIfotype = detail;
    }

    void buildListHeader() override
    {
        const gfx::Color* text = ColorConstant::Instance().getColorWith("clrText");
        m_Fields.clear();
        // The last number in each entry is 4, 1 or 2 for the sortable figure columns; the previous
        // close carries -1, as the name does.
        m_Fields.push_back({ getTitleName(), ColorConstant::Instance().getColorWith("clrWhiteText"), 80, -1, -1 });
        m_Fields.push_back({ "最新", text, 64, -1, 4 });
        m_Fields.push_back({ "涨幅%", text, 64, -1, 1 });
        m_Fields.push_back({ "成交量", text, 64, -1, 2 });
        m_Fields.push_back({ "昨收", text, 64, -1, -1 });
    }

    void FillRows() override
    {
        m_rows.clear();
        std::vector<StockList>& records = DataEngine::Instance().stocklistlist;
        for (size_t i = 0; i < records.size(); ++i) {
            StockList& s = records[i];
            // The row takes its cell count from m_Fields, so the header must be built first: cells
            // 0 to 4 below need all five fields.
            ITEM_ROW& row = m_rows.emplace_back(int(m_Fields.size()));
            row.code = s.code;
            row.pid = s.pid;
            row.stk_type = s.nType;
            row.rowId = int(i);
            row.bInfoMine = s.bulletinNum > 0;
            row.m_items[0] = { s.getStockNameString(), s.getStockNameColor() };
            row.m_items[1] = { s.getNewPriceString(), s.getNewPriceColor() };
            row.m_items[2] = { s.getZFString(), s.getZFColor() };
            row.m_items[3] = { s.getVolString(), s.getVolColor() };
            row.m_items[4] = { s.getLastClosePriceString(), s.getLastClosePriceColor() };
        }
    }

    void requestListData(int row, int typeId, int direct, int pos, int num) override
    {
        // This override stores none of the arguments itself; refresh later reads the m_ members
        // instead.
        ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
        DataEngine::Instance().requestStockList(uint16_t(row), kFieldMask, uint16_t(typeId), uint8_t(direct), pos,
                                                uint16_t(num));
    }

    void refresh() override
    {
        DataEngine::Instance().requestStockList(uint16_t(m_row), kFieldMask, uint16_t(m_typeid), uint8_t(m_direct),
                                                m_pos, uint16_t(m_num));
    }

    void responseList(void*) override
    {
        const DataEngine& e = DataEngine::Instance();
        applyListAnswer(e.list_wRow, e.list_wField, e.list_wTypeid, e.list_bDirect, e.list_wPos, e.list_wNum,
                        e.stocklistcount);
    }

    void responseUpdate(void* timer) override
    {
        if (isListRefreshDue(timer))
            refresh();
        // Runs for every timer passed in, whether or not the list refresh was due.
        refreshStockRelInfo(timer);
    }
};

// The stock rows of an answer: name "股票n", code SZ000n, prices from the row number.
inline Bytes sampleListAnswer(int row, int total, int first, int count)
{
    Bytes p;
    put16(p, row);
    put16(p, 1);  // volume only
    put16(p, total);
    put16(p, count);
    // Numbering is one ahead of the index: first 20 and count 2 give SZ000021 and SZ000022.
    for (int i = first; i < first + count; ++i) {
        char code[16], name[32];
        std::snprintf(code, sizeof code, "SZ%06d", i + 1);
        std::snprintf(name, sizeof name, "股票%d", i + 1);
        putString(p, code);
        putString(p, name);
        put8(p, 2);
        put8(p, 1);
        put32(p, 1000);              // previous close 10.00
        put32(p, 1000);
        // Row 0 gives 1050, row 10 gives 1000, equal to the previous close, and row 11 gives 995,
        // the first below it.
        put32(p, 1000 + 50 - i * 5); // rising, then falling further down the list
        put32(p, 1100);
        put32(p, 900);
        put32(p, 5000);
        // These two extra bytes lengthen every record, so a reader has to know the row value to
        // find the next one.
        if (row == 105)
            put16(p, 4000 + i);  // the sector's member list
        put16(p, 100);
        put32(p, 10000 + i);
    }
    return p;
}

