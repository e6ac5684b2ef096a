/*
 * Runs one list view against a stubbed socket. make() shows a view, a request goes out through
 * StubNet, and feed() builds the answer packet and passes it to the engine's procResponse(), so
 * rows take the ordinary path to the view. The static readers then collect results from the
 * packets sent or from the view's fields and rows. The constructor first empties the engine's
 * lists fetched by code and writes the default field settings.
 */
#pragma once

#include "Core/RunLoop.h"
#include "Foundation/PropertyList.h"
#include "Market/View/StockListExView.h"
#include "Market/View/StockListLV2View.h"
#include "Market/View/StockListView.h"
#include "Util/Util.h"
#include "tests/QuoteList/QuoteListFixture.h"
#include "tests/Support/RankListAnswer.h"
#include "tests/Support/RequestLog.h"

#include <cstdio>
#include <string>
#include <vector>

// A list request for codes (the recently browsed and watch lists): its list, count and codes.
struct CodeAsk {
    int row, total;
    std::vector<std::string> codes;
};

class RankListTest : public QuoteListTest {
protected:
    static constexpr int kRankMask = 509;

    RankListTest()
    {
        engine().responsehistorylist.clear();
        engine().responseselfsellist.clear();
        engine().historystocklist.clear();
        engine().selfselstocklist.clear();
        engine().isRequestIndexInfo = false;
        writeSettings(DataEngine::defaultFieldSettings());
    }
    ~RankListTest() override { std::remove(settingsPath().c_str()); }

    static std::string settingsPath() { return Util::getFilePath("FieldSettings.plist"); }
    static void writeSettings(const fnd::plist::Value& settings) { fnd::plist::writeFile(settingsPath(), settings); }

    template <class View>
    View* make(int viewType = 0, bool detail = true)
    {
        auto made = ScrollTableListViewBase::create<View>(kFrame, &screen);
        made->isDetailIfotype = detail;
        made->setViewType(viewType);
        // The detail flag and view type are set before the view is shown. It is moved into show(),
        // so from here on only the returned pointer can be used.
        View* raw = show(std::move(made));
        view = raw;
        return raw;
    }

    // The answer to the request sent last, as the server builds it.
    void feed(int row, int mask, int total, const std::vector<WireRow>& rows)
    {
        // The answer carries the first byte of the packet sent last; a StubNet::reset() in between
        // loses it. With nothing sent, the low six bits of the engine's counter serve instead:
        // 0x45 gives 0x05.
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : StubNet::sent.back()[0];
        const Bytes packet = ::answer(tag, 2955, listPayload(row, mask, total, rows));
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    // Asks for a page of a server list and applies the answer.
    void showList(int row, int total, int pos, int typeId = 1, int direct = 0, int mask = kRankMask)
    {
        view->m_property = mask;
        view->requestListData(row, typeId, direct, pos, 20);
        // The last page is short: total 95 at position 80 feeds 15 rows, and a position past the
        // total feeds none.
        feed(row, mask, total, wireRows(std::min(20, std::max(0, total - pos)), pos));
        StubNet::reset();
    }

    // The frames of every packet sent, by data type.
    static std::vector<std::vector<int>> packetTypes() { return RequestLog::typesByBuffer(); }

    static std::vector<CodeAsk> codeAsks()
    {
        std::vector<CodeAsk> out;
        for (const Bytes& p : StubNet::sent) {
            if (p.size() < 13 || (p[1] | (p[2] << 8)) != 2955)
                continue;
            const uint8_t* b = p.data() + 7;
            const size_t end = 7 + size_t(p[5] | (p[6] << 8));
            CodeAsk& ask = out.emplace_back(CodeAsk { b[0] | (b[1] << 8), b[4] | (b[5] << 8), {} });
            // Each code is a two-byte little-endian length followed by its characters, so an
            // eight-character code at 13 puts the next length at 23.
            for (size_t i = 13; i + 2 <= end && i + 2 <= p.size();) {
                const size_t n = size_t(p[i] | (p[i + 1] << 8));
                ask.codes.emplace_back(reinterpret_cast<const char*>(p.data() + i + 2), n);
                i += 2 + n;
            }
        }
        return out;
    }

    static std::vector<std::string> titles(const StockListView& v)
    {
        std::vector<std::string> out;
        for (const FIELD& f : v.m_Fields)
            out.push_back(f.m_title);
        return out;
    }
    static std::vector<int> sorts(const StockListView& v)
    {
        std::vector<int> out;
        for (const FIELD& f : v.m_Fields)
            out.push_back(f.index);
        return out;
    }
    static std::vector<std::string> cells(const ITEM_ROW& row)
    {
        std::vector<std::string> out;
        for (const ITEM& item : row.m_items)
            out.push_back(item.m_title);
        return out;
    }
    static std::vector<std::string> rowCodes(const StockListView& v)
    {
        std::vector<std::string> out;
        for (const ITEM_ROW& row : v.m_rows)
            out.push_back(row.code);
        return out;
    }

    static double now() { return base::RunLoop::main().now(); }

    // The view made last, not owned here. It is null until make() runs, so showList() needs make()
    // first.
    StockListView* view { nullptr };
};
