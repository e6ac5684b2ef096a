/*
 * Finds the commodity market in a tree stored as parallel text arrays, lists its category titles
 * and works out what opening one of them needs. The public functions wrap the tree in Nodes, which
 * resolves the four columns and the usable length, and then move over it by index, jumping from
 * node to node with next(). Nodes keeps pointers into the tree, so the tree must stay alive and
 * unchanged during a walk.
 */
#include "Market/DataProvider/ProductCategories.h"

#include <algorithm>
#include <charconv>

namespace productcategories {

namespace {

constexpr const char* kCommodityMarket = "商品市场";

// The arrays a walk reads, cut to the shortest so that no index runs past one of them.
struct Nodes {
    const std::vector<std::string>* names { nullptr };
    const std::vector<std::string>* classIds { nullptr };
    const std::vector<std::string>* nodeTypes { nullptr };
    const std::vector<std::string>* kinds { nullptr };
    size_t count { 0 };

    explicit Nodes(const Tree& tree)
    {
        // Static because the pointers set below outlive the constructor. A missing column points
        // here and has size 0, which makes count 0 and turns each walk into a no-op.
        static const std::vector<std::string> none;
        auto column = [&tree](const char* key) {
            const auto found = tree.find(key);
            return found == tree.end() ? &none : &found->second;
        };
        names = column("Name");
        classIds = column("ClassID");
        nodeTypes = column("NodeType");
        kinds = column("KindID");
        count = std::min({ names->size(), classIds->size(), nodeTypes->size(), kinds->size() });
    }

    static int number(const std::string& text)
    {
        // from_chars leaves value untouched when it fails, so an empty, non-numeric or
        // out-of-range text counts as 0. Trailing characters are ignored: "12a" gives 12.
        int value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    const std::string& name(size_t i) const { return (*names)[i]; }
    int classId(size_t i) const { return number((*classIds)[i]); }
    int nodeType(size_t i) const { return number((*nodeTypes)[i]); }
    int kind(size_t i) const { return number((*kinds)[i]); }
    // The next node of the same level.
    size_t next(size_t i) const
    {
        const int c = classId(i);
        // ClassID 3 at index 5 leads to index 9, past the three entries below the node. The test
        // keeps a negative ClassID from becoming a huge size_t, and the + 1 makes each step move
        // forward, so walks end.
        return i + (c >= 1 ? size_t(c) : 0) + 1;
    }
};

std::optional<size_t> findCommodityMarket(const Nodes& nodes)
{
    for (size_t i = 0; i < nodes.count; i = nodes.next(i))
        if (nodes.name(i) == kCommodityMarket)
            return i;
    return std::nullopt;
}

// Calls visit(index) for each direct sub-node of the commodity market, at most rows of them.
template <class Visit>
void forEachCategory(const Nodes& nodes, size_t rows, Visit visit)
{
    const std::optional<size_t> market = findCommodityMarket(nodes);
    if (!market)
        return;
    // A ClassID of 0 or less means that no node is visited.
    const int count = nodes.classId(*market);
    size_t h = *market + 1;
    for (int k = 0; k < count && size_t(k) < rows && h < nodes.count; ++k, h = nodes.next(h))
        if (!visit(h))
            return;
}

} // namespace

std::optional<size_t> commodityMarket(const Tree& tree)
{
    return findCommodityMarket(Nodes(tree));
}

std::vector<std::string> categories(const Tree& tree)
{
    const Nodes nodes(tree);
    std::vector<std::string> titles;
    // Passing nodes.count as rows adds no limit of its own, since h is held below that count
    // anyway.
    forEachCategory(nodes, nodes.count, [&](size_t h) {
        if (!nodes.name(h).empty())
            titles.push_back(nodes.name(h));
        return true;
    });
    return titles;
}

std::optional<Opening> open(const Tree& tree, const std::string& title, size_t rows)
{
    const Nodes nodes(tree);
    std::optional<size_t> found;
    forEachCategory(nodes, rows, [&](size_t h) {
        if (nodes.name(h) != title)
            return true;
        found = h;
        // Returning false ends the walk, so the first of several equal titles wins.
        return false;
    });
    // An empty title could match an untitled node, which categories() does not list, so it opens
    // nothing.
    if (!found || title.empty())
        return std::nullopt;
    size_t h = *found;
    Opening opening;
    const int l = nodes.classId(h);
    // Taken before h moves on to the first sub-class, so it stays the category's own ClassID.
    opening.parentClassId = l;
    if (nodes.nodeType(h) != 0 && l >= 1 && h + 1 < nodes.count) {
        // With h 4, ClassID 3 and 20 nodes, last is 7 and entries 5, 6 and 7 are copied. The min
        // stops the copy at the last usable entry when the arrays end early.
        const size_t last = std::min(h + size_t(l), nodes.count - 1);
        for (size_t i = h + 1; i <= last; ++i) {
            opening.classNames.push_back(nodes.name(i));
            opening.classIds.push_back((*nodes.classIds)[i]);
        }
        // From here on h is the first sub-class, so kind, className and classId describe that
        // node. For a leaf h is still the category itself.
        ++h;
    }
    opening.kind = nodes.kind(h);
    opening.className = nodes.name(h);
    opening.classId = nodes.classId(h);
    return opening;
}

} // namespace productcategories
