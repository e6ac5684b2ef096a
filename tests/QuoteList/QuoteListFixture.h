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
#include "tests/Support/SampleQuoteList.h"
#include "tests/Support/StubNet.h"
#include "tests/Widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

    SampleQuoteList* makeList(bool detail = true, gfx::Rect frame = kFrame)
    {
        list = show(ScrollTableListViewBase::create<SampleQuoteList>(frame, &screen, detail));
        list->attachOperation(&taps);
        return list;
    }

    // The engine takes in the answer to the request it sent last.
    void answer(int row, int total, int first, int count)
    {
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = ::answer(tag, 2955, sampleListAnswer(row, total, first, count));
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
    SampleQuoteList* list { nullptr };
};
