#pragma once

#include "Market/CustomClasses/ListViewAnimation.h"
#include "Market/CustomClasses/ScrollTableListViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"
#include "tests/Widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// A small ranking list: a name column and four figure columns, one of them unsortable, filled
// from the engine's quote-list rows.
class TestQuoteList : public ScrollTableListViewBase {
public:
    static constexpr int kFieldMask = 509;

    TestQuoteList(const gfx::Rect& frame, ui::ViewController* owner, bool detail = true)
        : ScrollTableListViewBase(frame, owner)
    {
        isDetailIfotype = detail;
    }

    void buildListHeader() override
    {
        const gfx::Color* text = ColorConstant::Instance().getColorWith("clrText");
        m_Fields.clear();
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
        refreshStockRelInfo(timer);
    }
};

struct TapRecorder : ViewOperation {
    std::vector<std::string> codes;
    void onClicked(ViewBase*, void* userobj) override { codes.push_back(static_cast<ITEM_ROW*>(userobj)->code); }
};

// One list request as the engine put it on the wire.
struct ListAsk {
    int row, field, typeId, direct, pos, num;
    bool operator==(const ListAsk&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ListAsk& a)
{
    return out << "{row " << a.row << ", field " << a.field << ", sort " << a.typeId << ", direct " << a.direct
               << ", pos " << a.pos << ", num " << a.num << "}";
}

// The list on a screen on display, in the headless window, over the real engine whose socket is
// a stand-in; answers are fed as the server would send them.
class QuoteListTest : public WidgetTest {
protected:
    static inline const gfx::Rect kFrame { 0, 64, 320, 367 };

    QuoteListTest()
    {
        DataEngine& e = engine();
        StubNet::reset();
        e.setNetSocketCalls(StubNet::calls());
        e.bInitStatus = false;
        e.clearRequestQueue(true);
        e.isbusy = false;
        e.stocklistlist.clear();
        e.stocklistcount = 0;
        e.planename.clear();
        StubNet::reset();
        screen.isviewupdate = true;
    }

    static DataEngine& engine() { return DataEngine::Instance(); }

    TestQuoteList* makeList(bool detail = true, gfx::Rect frame = kFrame)
    {
        list = show(ScrollTableListViewBase::create<TestQuoteList>(frame, &screen, detail));
        list->attachOperation(&taps);
        return list;
    }

    // The stock rows of an answer: name "股票n", code SZ000n, prices from the row number.
    static Bytes listAnswer(int row, int total, int first, int count)
    {
        Bytes p;
        put16(p, row);
        put16(p, 1);  // volume only
        put16(p, total);
        put16(p, count);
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
            put32(p, 1000 + 50 - i * 5); // rising, then falling further down the list
            put32(p, 1100);
            put32(p, 900);
            put32(p, 5000);
            if (row == 105)
                put16(p, 4000 + i);  // the sector's member list
            put16(p, 100);
            put32(p, 10000 + i);
        }
        return p;
    }

    // The engine takes in the answer to the request it sent last.
    void answer(int row, int total, int first, int count)
    {
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = ::answer(tag, 2955, listAnswer(row, total, first, count));
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    // Asks for the first page and applies the server's answer.
    void showPage(int total, int pos, int count, int row = 0)
    {
        list->requestListData(row, 1, 0, pos, count);
        answer(row, total, pos, std::min(count, std::max(0, total - pos)));
        StubNet::reset();
    }

    // Every list request sent since the last reset.
    static std::vector<ListAsk> asks()
    {
        std::vector<ListAsk> out;
        for (const Bytes& p : StubNet::sent) {
            if (p.size() < 17 || (p[1] | (p[2] << 8)) != 2955)
                continue;
            const uint8_t* b = p.data() + 7;
            out.push_back({ b[0] | (b[1] << 8), b[2] | (b[3] << 8), b[4], b[5], b[6] | (b[7] << 8), b[8] | (b[9] << 8) });
        }
        return out;
    }

    // Where a point of the list's grid (content coordinates) is in the window.
    gfx::Point inGrid(double x, double y) const
    {
        return list->m_LScrollV->convertPointTo({ x, y }, nullptr);
    }

    ViewBaseController screen;
    TapRecorder taps;
    TestQuoteList* list { nullptr };
};
