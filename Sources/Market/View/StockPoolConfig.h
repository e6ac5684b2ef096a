#pragma once

#include <string>
#include <vector>

// The stock-pool configuration the start-up answer left in the market engine, read with every
// index checked: groups ("poolNum", one count per tab) whose pools follow one another in the
// per-pool columns ("spoolId", "spoolName", "spoolDesc", "dspType"), addressed by flat index.
namespace StockPoolConfig {

// The attach type of an entry shown with the minute line; any other shows candles.
constexpr int kMinuteChart = 1;

// A configuration has arrived.
bool has();
// The column, none when it is missing or empty.
const std::vector<std::string>* column(const char* key);
// Entry i of a column as a number or text; the fallback (empty) outside the column.
int number(const char* key, int i, int fallback = 0);
std::string text(const char* key, int i);
int poolCount();  // entries of "spoolId"

int groupCount();
int groupSize(int group);  // 0 for a group the configuration lacks
// The flat index of the group's first pool: the counts of the groups before it.
int getFirstChildPoolIndex(int group);
// The first flat index whose pool id equals the id taken as a 16-bit number; -1 for none.
int getSPoolIndexByPoolId(int poolId);
// The group holding the flat index; -1 for none.
int getPoolIndexByPoolId(int flatIndex);
// The short name of the first pool with the id; empty for none.
const std::string& getDescByPoolId(int poolId);

// "spoolName" of the pool the engine shows, alone for a single page, else "%@ %d / %d" with the
// page of pos and the page count; empty when the engine's pool is not configured.
std::string pageTitle(int pos, int total, int perPage);

} // namespace StockPoolConfig
