#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// Walks of the product category tree the engine holds: parallel arrays "Name", "ClassID",
// "NodeType", "KindID" (decimal texts), one entry per node in pre-order. The node after a node
// of the same level lies ClassID + 1 entries on when its ClassID is 1 or more, else 1. Every walk
// stops at the end of the shortest array.
namespace productcategories {

using Tree = std::map<std::string, std::vector<std::string>>;

// The top-level node titled "商品市场", absent when there is none.
std::optional<size_t> commodityMarket(const Tree& tree);

// The titles of the commodity market's direct sub-nodes, in the tree's order; untitled nodes
// are left out. Empty without a commodity market.
std::vector<std::string> categories(const Tree& tree);

// What opening a category stores and asks for.
struct Opening {
    std::vector<std::string> classNames;  // its sub-classes, empty without
    std::vector<std::string> classIds;
    int kind { 0 };
    std::string className;  // the class shown first
    int parentClassId { 0 };  // the category's ClassID
    int classId { 0 };        // the id asked for
};

// The category titled title among the first rows sub-nodes of the commodity market. A node
// with sub-classes opens on its first; one whose ClassID is below 1, or whose first sub-class
// lies past the end, opens as a leaf on its own id.
std::optional<Opening> open(const Tree& tree, const std::string& title, size_t rows);

} // namespace productcategories
