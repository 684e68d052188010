/*
 * Builds a quadtree over the ground-plane projection of navigation-mesh edges and answers box
 * queries with the edges that may touch the box. buildTree sizes the root to hold every endpoint
 * and the origin, then splitNode pushes edges down. Each endpoint files its edge in the first
 * quadrant that contains it, and quadrants the edge only passes through list it as a crossing
 * edge. After a split the parent keeps no edges, so only leaves hold lists, and every leaf holds
 * at least one edge. query reuses one member set, so each call overwrites the set that an earlier
 * call returned.
 */
#include "dslib/navigation/QuadTree.h"

#include "NavFixed.h"
#include "dslib/navigation/NavMeshFace.h"

#include <algorithm>
#include <climits>
#include <map>

namespace dslib {

using namespace nav;

namespace {

// Returned by getTreeBounds when no tree has been built.
const basic_uBox<int> NO_BOUNDS;

// Splitting stops where halving no longer separates endpoints (two endpoints at one ground position,
// or cells one raw unit wide); this depth is a further guard for the stack.
constexpr unsigned kMaxDepth = 64;

// Padding by kOne can push a 64-bit bound past the 32-bit range, so the bound is clamped rather
// than wrapped.
int32_t clampToInt(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, v))); }

// The shift floors, so half(-3, 0) is -2, not -1.
int32_t half(int64_t lo, int64_t hi) { return static_cast<int32_t>((lo + hi) >> 1); }

void setBounds(QuadTree::QuadTreeNode* node, const basic_uBox<int>& box)
{
    node->bounds = box;
    node->centre.set(half(box.minX, box.maxX), half(box.minY, box.maxY), half(box.minZ, box.maxZ));
}

// Quadrants are closed boxes that share the centre lines: 0 is low x and low z, 1 is low x and
// high z, 2 is high x and high z, and 3 is high x and low z. A point on a centre line lies in two
// or four of them, and splitNode files it in the lowest-numbered one.
basic_uBox<int> quadrant(const QuadTree::QuadTreeNode* node, int i)
{
    const basic_uBox<int>& b = node->bounds;
    const int32_t cx = node->centre.x;
    const int32_t cz = node->centre.z;
    switch (i) {
    case 0:
        return basic_uBox<int>(b.minX, 0, b.minZ, cx, 0, cz);
    case 1:
        return basic_uBox<int>(b.minX, 0, cz, cx, 0, b.maxZ);
    case 2:
        return basic_uBox<int>(cx, 0, cz, b.maxX, 0, b.maxZ);
    default:
        return basic_uBox<int>(cx, 0, b.minZ, b.maxX, 0, cz);
    }
}

// Closed on every side, and y is tested as well. Endpoints are therefore flattened to y = 0 before
// they meet the flat node boxes; a raised endpoint would never be inside.
bool inside(const basic_uBox<int>& box, const basic_uVector<int>& p)
{
    return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY && p.z >= box.minZ &&
           p.z <= box.maxZ;
}

bool sameBox(const basic_uBox<int>& a, const basic_uBox<int>& b)
{
    return a.minX == b.minX && a.minY == b.minY && a.minZ == b.minZ && a.maxX == b.maxX && a.maxY == b.maxY &&
           a.maxZ == b.maxZ;
}

// Boxes that only touch count as overlapping.
bool overlaps(const basic_uBox<int>& a, const basic_uBox<int>& b)
{
    return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY || a.maxZ < b.minZ ||
             b.maxZ < a.minZ);
}

// True when node lies wholly inside box, so queryHelper can take all of its edges without
// descending.
bool within(const basic_uBox<int>& node, const basic_uBox<int>& box)
{
    const auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    return in(node.minX, box.minX, box.maxX) && in(node.maxX, box.minX, box.maxX) && in(node.minY, box.minY, box.maxY) &&
           in(node.maxY, box.minY, box.maxY) && in(node.minZ, box.minZ, box.maxZ) && in(node.maxZ, box.minZ, box.maxZ);
}

// An edge's ends projected onto y = 0; false for an index outside the vertices.
bool endsOf(const std::vector<basic_uVector<int>>& vertices, const NavMeshEdge* edge, basic_uVector<int>& a,
            basic_uVector<int>& b)
{
    if (edge->from >= vertices.size() || edge->to >= vertices.size()) {
        return false;
    }
    a = ground(vertices[edge->from]);
    b = ground(vertices[edge->to]);
    return true;
}

}  // namespace

QuadTree::~QuadTree() { deleteNode(root); }

void QuadTree::buildTree(const std::vector<basic_uVector<int>>& vertices, const std::vector<NavMeshEdge*>& edges)
{
    // The accumulators start at 0, so the root always holds the origin.
    int64_t minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // With no edges, the root spans -kOne to kOne on both x and z.
    if (edges.empty()) {
        minX = minZ = -kOne;
        maxX = maxZ = kOne;
    } else {
        for (const NavMeshEdge* edge : edges) {
            basic_uVector<int> a, b;
            if (!endsOf(vertices, edge, a, b)) {
                continue;
            }
            for (const basic_uVector<int>* p : {&a, &b}) {
                minX = std::min<int64_t>(minX, p->x);
                maxX = std::max<int64_t>(maxX, p->x);
                minZ = std::min<int64_t>(minZ, p->z);
                maxZ = std::max<int64_t>(maxZ, p->z);
            }
        }
        // For example, endpoints (3, -2) and (5, 1) in multiples of kOne give x 0..5 and z -2..1,
        // which are padded to -1..6 and -3..2.
        minX -= kOne;
        minZ -= kOne;
        maxX += kOne;
        maxZ += kOne;
    }
    // Rebuilding frees any earlier tree first. The root starts with every edge, and splitNode then
    // moves all of them into children.
    deleteNode(root);
    root = new QuadTreeNode();
    setBounds(root, basic_uBox<int>(clampToInt(minX), 0, clampToInt(minZ), clampToInt(maxX), 0, clampToInt(maxZ)));
    root->edges = edges;
    splitNode(vertices, root, 0);
}

void QuadTree::splitNode(const std::vector<basic_uVector<int>>& vertices, QuadTreeNode* node, unsigned depth)
{
    basic_uBox<int> boxes[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i] = quadrant(node, i);
    }
    // Per quadrant: the edges filed under each endpoint index, and the edges crossing it.
    std::map<unsigned, std::set<NavMeshEdge*>> filed[4];
    std::set<NavMeshEdge*> crossing[4];

    for (NavMeshEdge* edge : node->edges) {
        basic_uVector<int> a, b;
        if (!endsOf(vertices, edge, a, b)) {
            continue;
        }
        bool aFiled = false;
        bool bFiled = false;
        for (int i = 0; i < 4; ++i) {
            const bool aHere = !aFiled && inside(boxes[i], a);
            const bool bHere = !bFiled && inside(boxes[i], b);
            if (aHere) {
                // Keyed by endpoint index, so an edge with both ends in one quadrant sits in two
                // sets and is copied into the child's list twice. filed[i].size() counts distinct
                // endpoint indices.
                filed[i][edge->from].insert(edge);
                aFiled = true;
            }
            if (bHere) {
                filed[i][edge->to].insert(edge);
                bFiled = true;
            }
            // Tested wherever no endpoint was filed, not only where no endpoint lies: an endpoint on a
            // border is filed in the lower quadrant, and the edge must still be found in the other
            // quadrant it runs through.
            if (!aHere && !bHere && intersectBoxSegment(boxes[i], a, b)) {
                crossing[i].insert(edge);
            }
        }
    }
    // Edges that only pass through this node are re-tested against each quadrant. They have no
    // endpoint here, so they never drive a further split.
    for (NavMeshEdge* edge : node->crossingEdges) {
        basic_uVector<int> a, b;
        if (!endsOf(vertices, edge, a, b)) {
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            if (intersectBoxSegment(boxes[i], a, b)) {
                crossing[i].insert(edge);
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Empty quadrants get no child, so child slots may be null, and every child that exists
        // holds at least one edge.
        if (filed[i].empty() && crossing[i].empty()) {
            continue;
        }
        QuadTreeNode* child = new QuadTreeNode();
        setBounds(child, boxes[i]);
        for (const auto& entry : filed[i]) {
            child->edges.insert(child->edges.end(), entry.second.begin(), entry.second.end());
        }
        child->crossingEdges.assign(crossing[i].begin(), crossing[i].end());
        node->children[i] = child;
    }
    // Only leaves keep edges, and queryHelper relies on this to tell leaves from inner nodes.
    node->edges.clear();
    node->edges.shrink_to_fit();
    node->crossingEdges.clear();
    node->crossingEdges.shrink_to_fit();
    for (int i = 0; i < 4; ++i) {
        // A cell that halving cannot shrink (endpoints sharing one ground position, or a cell one raw
        // unit wide) would split without end: it stays a leaf holding both endpoints.
        if (filed[i].size() >= 2 && !sameBox(boxes[i], node->bounds) && depth < kMaxDepth) {
            splitNode(vertices, node->children[i], depth + 1);
        }
    }
}

// Post-order: children are freed first and null slots are skipped, so a whole subtree is freed
// from its root.
void QuadTree::deleteNode(QuadTreeNode* node)
{
    if (node == nullptr) {
        return;
    }
    for (QuadTreeNode* child : node->children) {
        deleteNode(child);
    }
    delete node;
}

// The pointer stays the same across calls and its contents last only until the next query. With no
// root, the set comes back empty.
const std::set<NavMeshEdge*>* QuadTree::query(const basic_uBox<int>& box)
{
    results.clear();
    if (root != nullptr) {
        queryHelper(box, &results, root);
    }
    return &results;
}

void QuadTree::queryHelper(const basic_uBox<int>& box, std::set<NavMeshEdge*>* set, const QuadTreeNode* node)
{
    // A split root holds no edges itself, so a root not wholly inside the box contributes only
    // through its children.
    if (within(node->bounds, box)) {
        addNodeToResults(node, set);
        return;
    }
    for (const QuadTreeNode* child : node->children) {
        if (child == nullptr || !overlaps(child->bounds, box)) {
            continue;
        }
        // A child with edges is a leaf and is taken whole even when the box only grazes it.
        // Callers therefore receive a superset and must test each edge themselves.
        if (!child->edges.empty() || !child->crossingEdges.empty()) {
            addNodeToResults(child, set);
        } else {
            queryHelper(box, set, child);
        }
    }
}

void QuadTree::addNodeToResults(const QuadTreeNode* node, std::set<NavMeshEdge*>* set)
{
    // A leaf with endpoint edges also adds its crossing edges, a leaf with crossing edges only
    // adds just those, and an inner node defers to its children.
    if (!node->edges.empty()) {
        set->insert(node->edges.begin(), node->edges.end());
        set->insert(node->crossingEdges.begin(), node->crossingEdges.end());
        return;
    }
    if (!node->crossingEdges.empty()) {
        set->insert(node->crossingEdges.begin(), node->crossingEdges.end());
        return;
    }
    for (const QuadTreeNode* child : node->children) {
        if (child != nullptr) {
            addNodeToResults(child, set);
        }
    }
}

basic_uBox<int> QuadTree::getTreeBounds() const { return root != nullptr ? root->bounds : NO_BOUNDS; }

// Works in 20.12 fixed point with 4096 as one. h is half the segment's length, n is its unit
// direction, ex and ez are the box's half extents, and m is the segment midpoint relative to the
// box centre.
bool QuadTree::intersectBoxSegment(const basic_uBox<int>& box, const basic_uVector<int>& a, const basic_uVector<int>& b)
{
    const basic_uVector<int> d = b - a;
    const int64_t h = d.getLen() >> 1;
    // A segment of zero length keeps a zero direction: it is then tested as a point.
    const basic_uVector<int> n = unit(d);
    const int64_t ex = (int64_t(box.maxX) - box.minX) >> 1;
    const int64_t ez = (int64_t(box.maxZ) - box.minZ) >> 1;
    const auto mid = [](int32_t p, int32_t q) { return (int64_t(p) + q + 1) >> 1; };
    const int64_t mx = mid(a.x, b.x) - ((int64_t(box.maxX) + box.minX) >> 1);
    const int64_t my = mid(a.y, b.y) - ((int64_t(box.maxY) + box.minY) >> 1);
    const int64_t mz = mid(a.z, b.z) - ((int64_t(box.maxZ) + box.minZ) >> 1);
    // Rounds a 12-bit fixed-point product to nearest by adding half of 4096 before the shift.
    const auto product = [](int64_t p, int64_t q) { return (p * q + 2048) >> 12; };
    const auto magnitude = [](int64_t v) { return v < 0 ? -v : v; };
    // On x, the two are apart when the midpoint's offset exceeds the box's half width plus the
    // segment's own half reach along x. z is tested the same way below.
    if (magnitude(mx) > ex + magnitude(product(h, n.x))) {
        return false;
    }
    if (magnitude(mz) > ez + magnitude(product(h, n.z))) {
        return false;
    }
    // The last test projects the midpoint offset onto the segment's direction. For a zero-length
    // segment, n and h are zero, so along is zero and this test passes; only the x and z tests
    // then decide, as for a point.
    const int64_t along = (mx * n.x + my * n.y + mz * n.z + 2048) >> 12;
    return magnitude(along) <= magnitude(product(ex, n.x)) + magnitude(product(ez, n.z)) + h;
}

void QuadTree::printTree() const { printTreeHelper(root, 0, 0); }

void QuadTree::printTreeHelper(const QuadTreeNode*, uint32_t, uint32_t) const {}

}  // namespace dslib
