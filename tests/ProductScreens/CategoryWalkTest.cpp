/*
 * Checks how a flat list of category nodes, held as parallel string arrays, is walked as a tree.
 * treeOf turns short node tables into such arrays, and the tests hand them to commodityMarket,
 * categories and open. A node with nodeType 1 is followed directly by its sub-nodes and its
 * classId is their number; with nodeType 0 the classId is the node's own id. A well-formed tree
 * comes first, then trees whose counts disagree with the arrays.
 */
#include "Market/DataProvider/ProductCategories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using productcategories::Tree;

struct Node {
    std::string name;
    int nodeType, classId, kind;
};

// Index i of the five arrays together describes node i, so a field must be pushed for every node
// or the columns stop lining up.
Tree treeOf(const std::vector<Node>& nodes)
{
    Tree tree;
    for (const Node& n : nodes) {
        tree["Name"].push_back(n.name);
        tree["NodeType"].push_back(std::to_string(n.nodeType));
        tree["ClassID"].push_back(std::to_string(n.classId));
        tree["KindID"].push_back(std::to_string(n.kind));
        tree["DspType"].push_back("1");
    }
    return tree;
}

// Eleven entries: a top node with one sub-node, then the commodity market with three categories,
// the first with four classes, the second with one, the third without.
const std::vector<Node> kTree {
    { "股指/期货", 1, 1, 1 }, { "中金所", 0, 10, 1 }, { "商品市场", 1, 3, 0 },
    { "A", 1, 4, 2 },         { "A1", 0, 41, 5 },    { "A2", 0, 42, 5 },   { "A3", 0, 43, 5 }, { "A4", 0, 44, 5 },
    { "B", 1, 1, 3 },         { "B1", 0, 51, 6 },    { "C", 0, 57, 7 },
};

} // namespace

TEST(CategoryWalk, TheCommodityMarketsDirectSubNodesAreTheRows)
{
    // The top node at index 0 counts one sub-node, so the market stands at 0 + 1 + 1 = 2. Its
    // three categories are at 3, 8 and 10, because the four classes of A and the one of B are
    // stepped over.
    EXPECT_EQ(productcategories::commodityMarket(treeOf(kTree)), 2u);
    EXPECT_EQ(productcategories::categories(treeOf(kTree)), (std::vector<std::string> { "A", "B", "C" }));

    // Without a sub-node under the top node the commodity market follows it at once.
    std::vector<Node> flat = kTree;
    flat[0].classId = 0;
    flat.erase(flat.begin() + 1);
    EXPECT_EQ(productcategories::categories(treeOf(flat)), (std::vector<std::string> { "A", "B", "C" }));
}

TEST(CategoryWalk, OpeningACategoryTakesItsClassesOrItsOwnId)
{
    const Tree tree = treeOf(kTree);
    const auto a = productcategories::open(tree, "A", 3);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->classNames, (std::vector<std::string> { "A1", "A2", "A3", "A4" }));
    EXPECT_EQ(a->classIds, (std::vector<std::string> { "41", "42", "43", "44" }));
    EXPECT_EQ(a->className, "A1");
    EXPECT_EQ(a->kind, 5);
    // For a category with classes this is its raw ClassID, here the class count 4, while kind and
    // classId come from its first class.
    EXPECT_EQ(a->parentClassId, 4);
    EXPECT_EQ(a->classId, 41);

    const auto c = productcategories::open(tree, "C", 3);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->classNames.empty());
    EXPECT_EQ(c->className, "C");
    EXPECT_EQ(c->kind, 7);
    EXPECT_EQ(c->parentClassId, 57);
    EXPECT_EQ(c->classId, 57);

    EXPECT_FALSE(productcategories::open(tree, "A1", 3)) << "a class is not a category";
    EXPECT_FALSE(productcategories::open(tree, "中金所", 3));
    EXPECT_FALSE(productcategories::open(tree, "C", 2)) << "only the rows shown";
}

TEST(CategoryWalk, MalformedTreesNeitherCrashNorOfferUntitledRows)
{
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        std::vector<std::string> rows;
        const char* opened;
        std::vector<std::string> classes;
        int classId;
    };
    // A count larger than the array is cut at the array's end: A claiming five classes with two
    // present yields A1 and A2. With no class to take, the category's own ClassID stands, 0 or 3
    // here.
    const std::vector<Case> cases {
        { "no commodity market", { { "股指/期货", 1, 1, 1 }, { "X", 0, 3, 1 } }, {}, "X", {}, 0 },
        { "its count past the end", { { "商品市场", 1, 9, 0 }, { "A", 1, 1, 1 }, { "A1", 0, 21, 1 }, { "B", 0, 12, 1 } },
          { "A", "B" }, "B", {}, 12 },
        { "classes past the end", { { "商品市场", 1, 1, 0 }, { "A", 1, 5, 1 }, { "A1", 0, 21, 1 }, { "A2", 0, 22, 1 } },
          { "A" }, "A", { "A1", "A2" }, 21 },
        { "sub-classes flagged, count 0", { { "商品市场", 1, 2, 0 }, { "A", 1, 0, 1 }, { "B", 0, 12, 1 } },
          { "A", "B" }, "A", {}, 0 },
        { "first class past the end", { { "商品市场", 1, 1, 0 }, { "A", 1, 3, 1 } }, { "A" }, "A", {}, 3 },
        { "an untitled category", { { "商品市场", 1, 2, 0 }, { "", 0, 0, 1 }, { "B", 0, 12, 1 } }, { "B" }, "B", {}, 12 },
        { "a top node pointing past everything", { { "T", 1, 30000, 0 }, { "商品市场", 1, 1, 0 } }, {}, "T", {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tree tree = treeOf(c.nodes);
        const std::vector<std::string> rows = productcategories::categories(tree);
        EXPECT_EQ(rows, c.rows);
        // One more than the titled rows, so the limit is not what refuses a name: B behind the
        // untitled node is the first row but the second sub-node, and 2 reaches it by either
        // count.
        const auto opening = productcategories::open(tree, c.opened, rows.size() + 1);
        if (c.rows.empty()) {
            EXPECT_FALSE(opening);
            continue;
        }
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->classNames, c.classes);
        EXPECT_EQ(opening->classIds.size(), c.classes.size());
        EXPECT_EQ(opening->classId, c.classId);
    }

    // Arrays of uneven length are read up to the shortest.
    Tree uneven = treeOf(kTree);
    // Nine entries leave indexes 0 to 8. B at 8 is the last node still complete, and C at 10 drops
    // out.
    uneven["KindID"].resize(9);
    EXPECT_EQ(productcategories::categories(uneven), (std::vector<std::string> { "A", "B" }));
    EXPECT_TRUE(productcategories::categories(Tree {}).empty());
}
