#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/HistoryListView.h"
#include "Market/View/SelfSelListView.h"
#include "Market/ViewController/HistoryController.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "tests/RankScreens/RankScreenFixture.h"

#include <cstdio>
#include <string>
#include <vector>

// The codes one request for list 106 or 107 carried, over all its packets.
struct CodesAsked {
    int list { 0 };
    int first { -1 };  // position of the first code asked for, -1 none
    int count { 0 };
    bool operator==(const CodesAsked&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CodesAsked& a)
{
    return out << "{list " << a.list << ", first " << a.first << ", count " << a.count << "}";
}

// The watch list and history screens on the headless shell; the codes are "SZ000001" onwards.
class WatchListTest : public RankScreenTest {
protected:
    static std::string codeAt(int i)
    {
        char code[16];
        std::snprintf(code, sizeof code, "SZ%06d", i + 1);
        return code;
    }
    static std::vector<std::string> codes(int n)
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(codeAt(i));
        return out;
    }

    SelfSelListViewController& watch() { return *dynamic_cast<SelfSelListViewController*>(registry().view_array[screens::kWatchList]); }
    HistoryController& history() { return *dynamic_cast<HistoryController*>(registry().view_array[screens::kHistory]); }

    // The answer to the by-code request sent last: rows for the codes from first on.
    void feedCodes(int row, int first, int count)
    {
        std::vector<WireRow> rows = wireRows(count, first);
        feedList(row, 509, count, rows);
    }

    // The watch list's answer to its request sent last, its rows in one packet whether the request
    // went in one or in several.
    void feedWindow(int first, int count)
    {
        const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine().__ctag & 0x3F) : uint8_t(StubNet::sent.back()[0] & 0x3F);
        const Bytes packet = answer(tag, 2955, listPayload(107, 509, count, wireRows(count, first)));
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    // Every by-code list request since the last reset, one per request (its packets joined).
    static std::vector<CodesAsked> codesAsked()
    {
        std::vector<CodesAsked> out;
        for (const SentRequest& r : RequestLog::read()) {
            if (r.type != 2955 || r.payload.size() < 6)
                continue;
            const int list = r.payload[0] | (r.payload[1] << 8);
            if (list != 106 && list != 107)
                continue;
            size_t at = 6;
            int first = -1, count = 0;
            while (at + 2 <= r.payload.size()) {
                const size_t n = size_t(r.payload[at] | (r.payload[at + 1] << 8));
                const std::string code(r.payload.begin() + long(at + 2), r.payload.begin() + long(at + 2 + n));
                if (first < 0)
                    first = std::stoi(code.substr(2)) - 1;
                ++count;
                at += 2 + n;
            }
            // A second packet of the same request (tag kind 3) continues the first.
            if (r.kind == 3 && !out.empty())
                out.back().count += count;
            else
                out.push_back({ list, first, count });
        }
        return out;
    }
};
