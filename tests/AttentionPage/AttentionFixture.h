#pragma once

#include "ScreenFixture.h"

#include "Foundation/ByteReader.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/AttenPlateMinView.h"
#include "Market/View/AttentionStockInfoView.h"
#include "Market/View/StockAttentionHistogramView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "UI/Label.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/StubNet.h"

#include <ostream>
#include <string>
#include <vector>

struct Day {
    int32_t date, attention, price;
};
using Points = std::vector<Day>;

// n points of consecutive June days from `first` on, attention and price rising steadily.
inline Points days(int n, int first = 1, int32_t attention = 100, int32_t price = 1000)
{
    Points out;
    for (int i = 0; i < n; ++i)
        out.push_back({ 20250600 + first + i, attention + 10 * i, price + 5 * i });
    return out;
}

// One attention request as it went out: its data type, code and point count.
struct SeriesRequest {
    int type;
    std::string code;
    int count;
    bool operator==(const SeriesRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeriesRequest& r)
{
    return out << r.type << " " << r.code << " " << r.count;
}

// Screen 49 in the program's shell over the socket stand-in; the two series go in as the
// literal answers of the market server (2962, then 2960) and are parsed and broadcast.
class AttentionTest : public ScreenTest {
protected:
    AttentionTest()
    {
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        e.stk_code = "SH600036";
        e.stk_name = "招商银行";
        e.stk_dynamic.reset();
        e.isRequestIndexInfo = false;
        clearSeries();
        StubNet::reset();
    }
    ~AttentionTest() override
    {
        clearSeries();
        engine().stk_dynamic.reset();
    }

    static DataEngine& engine() { return DataEngine::Instance(); }
    static void clearSeries()
    {
        DataEngine& e = engine();
        e.stockAttentionTrendList.clear();
        e.plantAttentionTrendList.clear();
        e.attentionPlantName.clear();
    }

    StockAttentionViewController& page() { return *dynamic_cast<StockAttentionViewController*>(screen(screens::kAttention)); }

    StockAttentionViewController& open()
    {
        registry().switchCurView(StockAttentionViewController::kScreenId);
        settle();
        StubNet::reset();
        return page();
    }

    void deliver(int type, const Bytes& payload)
    {
        const Bytes packet = answer(uint8_t(engine().__ctag & 0x3F), type, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
    }
    static void putPoints(Bytes& p, const Points& points)
    {
        put16(p, int(points.size()));
        for (const Day& point : points) {
            put32(p, point.date);
            put32(p, point.attention);
            put32(p, point.price);
        }
    }
    void sendPlate(const Points& points, const std::string& name = "银行板块", int bit = 2)
    {
        Bytes p;
        putString(p, "BI000001");
        putString(p, name);
        put8(p, bit);
        putPoints(p, points);
        deliver(2962, p);
    }
    void sendStock(const Points& points, int rank = 17, int bit = 2)
    {
        Bytes p;
        put8(p, bit);
        put16(p, rank);
        putPoints(p, points);
        deliver(2960, p);
    }
    // The sector answer, then the stock's, as the page's group pack brings them.
    void sendBoth(const Points& stock, const Points& plate)
    {
        sendPlate(plate);
        sendStock(stock);
    }

    // The attention requests sent, in order; any other request as its type alone.
    static std::vector<SeriesRequest> requests()
    {
        std::vector<SeriesRequest> out;
        for (const testing_support::SentRequest& r : testing_support::sentRequests(StubNet::sent)) {
            SeriesRequest q { r.type, "", 0 };
            if (r.type == 2960 || r.type == 2962) {
                fnd::ByteReader reader(r.payload.data(), r.payload.size());
                q.code = reader.str();
                q.count = reader.i16();
            }
            out.push_back(q);
        }
        return out;
    }
    static std::vector<SeriesRequest> both(const std::string& code, int count)
    {
        return { { 2962, code, count }, { 2960, code, count } };
    }
    // How many group buffers went out.
    static size_t buffers() { return StubNet::sent.size(); }

    std::vector<const gfx::DrawOp*> drawn(const ui::View* view, gfx::DrawOp::Kind kind)
    {
        host.step();
        m_recording = host.record();
        return testing_support::opsOf(m_recording, view, kind);
    }
    std::vector<std::string> textsOf(const ui::View* view)
    {
        std::vector<std::string> out;
        for (const gfx::DrawOp* op : drawn(view, gfx::DrawOp::Kind::Text))
            out.push_back(op->text);
        return out;
    }
    // The text drawn by the view that reads `text`; null when none.
    const gfx::DrawOp* textOp(const ui::View* view, const std::string& text)
    {
        for (const gfx::DrawOp* op : drawn(view, gfx::DrawOp::Kind::Text))
            if (op->text == text)
                return op;
        return nullptr;
    }
    static gfx::Rect inWindow(const ui::View* view) { return view->convertRectTo(view->bounds(), nullptr); }

    gfx::Recording m_recording;
};
