#pragma once

#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/TradeQuery.h"

// A trade engine list as a query member reads it: EngineList<&TradeDataEngine::DRCJ11140>.
template <auto List>
struct EngineList {
    static size_t count() { return (TradeDataEngine::Instance().*List).size(); }
    static TradeQueryRecord record(size_t index) { return TradeQueryRecord((TradeDataEngine::Instance().*List)[index]); }
};

// An engine count as a member reads and clears it: EngineCount<&TradeDataEngine::DRCJCOUNT>.
template <auto Count>
struct EngineCount {
    static int total() { return TradeDataEngine::Instance().*Count; }
    static void clear() { TradeDataEngine::Instance().*Count = 0; }
};

// An engine list with the engine's count of its rows on the server:
// engineSource<&TradeDataEngine::DRCJ11140, &TradeDataEngine::DRCJCOUNT>().
template <auto List, auto Count>
constexpr TradeQuery::Source engineSource()
{
    return { EngineList<List>::count, EngineList<List>::record, EngineCount<Count>::total, EngineCount<Count>::clear };
}
