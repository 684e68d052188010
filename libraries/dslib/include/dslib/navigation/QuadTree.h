// The broad-phase index of the navigation mesh: wall edges filed into a quadtree over the ground
// plane (x and z; every cell spans y = 0 only), so collision checks ask for the edges near a box
// instead of testing every edge.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"

#include <cstdint>
#include <set>
#include <vector>

namespace dslib {

struct NavMeshEdge;

class QuadTree {
public:
    struct QuadTreeNode {
        QuadTreeNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
        basic_uBox<int> bounds;
        basic_uVector<int> centre;
        // Edges with an endpoint filed in this cell (once per endpoint until the cell is split).
        std::vector<NavMeshEdge*> edges;
        // Edges that cross this cell with neither endpoint inside it.
        std::vector<NavMeshEdge*> crossingEdges;
    };

    QuadTree() = default;
    ~QuadTree();
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    // Replaces any tree with one over the edges; their endpoint indices index `vertices`.
    void buildTree(const std::vector<basic_uVector<int>>& vertices, const std::vector<NavMeshEdge*>& edges);
    // The tree's own result set, refilled with the edges of every leaf whose cell overlaps the box; it
    // keeps its contents until the next query.
    const std::set<NavMeshEdge*>* query(const basic_uBox<int>& box);
    // The root's bounds, or an all-zero box before the first build.
    basic_uBox<int> getTreeBounds() const;
    // Whether the segment may touch the box: separating-axis tests on x, z and the segment's own
    // direction (none on its normal, so a segment passing near a corner may count as touching).
    static bool intersectBoxSegment(const basic_uBox<int>& box, const basic_uVector<int>& a,
                                    const basic_uVector<int>& b);

    // Debug hooks with no output.
    void printTree() const;
    void printTreeHelper(const QuadTreeNode* node, uint32_t depth, uint32_t quadrant) const;

    const QuadTreeNode* getRoot() const { return root; }

private:
    void splitNode(const std::vector<basic_uVector<int>>& vertices, QuadTreeNode* node, unsigned depth);
    static void deleteNode(QuadTreeNode* node);
    static void queryHelper(const basic_uBox<int>& box, std::set<NavMeshEdge*>* set, const QuadTreeNode* node);
    static void addNodeToResults(const QuadTreeNode* node, std::set<NavMeshEdge*>* set);

    QuadTreeNode* root = nullptr;
    std::set<NavMeshEdge*> results;
};

}  // namespace dslib
