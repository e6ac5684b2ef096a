/*
 * Answers lookups over the engine's map of text columns, keeping no copy and parsing numbers on
 * each call. Pools lie flat, one group after another, and the running sum of the group counts
 * converts between group and flat index: with counts 3, 2 and 4, group 1 holds flat indexes 3 and
 * 4.
 */
#include "Market/View/StockPoolConfig.h"

#include "Market/DataProvider/DataEngine.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace StockPoolConfig {

bool has()
{
    return !DataEngine::Instance().dicStockPoolList.empty();
}

const std::vector<std::string>* column(const char* key)
{
    const auto& pools = DataEngine::Instance().dicStockPoolList;
    const auto found = pools.find(key);
    // An empty column counts as missing, so callers need one null test. The pointer leads into the
    // engine's map and must not be kept once that map changes.
    return found == pools.end() || found->second.empty() ? nullptr : &found->second;
}

int number(const char* key, int i, int fallback)
{
    const std::vector<std::string>* values = column(key);
    if (!values || i < 0 || size_t(i) >= values->size())
        return fallback;
    const std::string& t = (*values)[size_t(i)];
    int value = fallback;
    // Text that does not start with a number, or one too large for an int, leaves the fallback in
    // place; "12ab" gives 12.
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

std::string text(const char* key, int i)
{
    const std::vector<std::string>* values = column(key);
    if (!values || i < 0 || size_t(i) >= values->size())
        return {};
    return (*values)[size_t(i)];
}

int poolCount()
{
    const std::vector<std::string>* ids = column("spoolId");
    return ids ? int(ids->size()) : 0;
}

int groupCount()
{
    const std::vector<std::string>* counts = column("poolNum");
    return counts ? int(counts->size()) : 0;
}

int groupSize(int group)
{
    // A negative count becomes 0, so the running sums never fall.
    return std::max(number("poolNum", group, 0), 0);
}

int getFirstChildPoolIndex(int group)
{
    int first = 0;
    for (int g = 0; g < group && g < groupCount(); ++g)
        first += groupSize(g);
    return first;
}

int getSPoolIndexByPoolId(int poolId)
{
    const int n = poolCount();
    for (int p = 0; p < n; ++p)
        if (int16_t(number("spoolId", p)) == int16_t(poolId))
            return p;
    return -1;
}

int getPoolIndexByPoolId(int flatIndex)
{
    if (flatIndex < 0)
        return -1;
    int reach = 0;
    for (int g = 0; g < groupCount(); ++g) {
        reach += groupSize(g);
        // Empty groups are passed over: with counts 3, 0 and 2, flat index 3 belongs to group 2.
        if (reach >= flatIndex + 1)
            return g;
    }
    return -1;
}

const std::string& getDescByPoolId(int poolId)
{
    // Static, so the returned reference stays valid when no pool matches.
    static const std::string kNone;
    const std::vector<std::string>* names = column("spoolDesc");
    const int p = getSPoolIndexByPoolId(poolId);
    return names && p >= 0 && size_t(p) < names->size() ? (*names)[size_t(p)] : kNone;
}

std::string pageTitle(int pos, int total, int perPage)
{
    const int index = DataEngine::Instance().subStockPoolIndex;
    const std::string name = text("spoolName", index);
    if (name.empty())
        return {};
    const int pages = total <= perPage ? 1 : total / perPage + (total % perPage ? 1 : 0);
    const int page = std::max(pos / perPage + 1, 1);
    if (pages <= 1)
        return name;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " %d / %d", page, pages);
    return name + numbers;
}

} // namespace StockPoolConfig
