// The wall-edge quadtree: bounds, filing of endpoints into quadrants, box queries (against a
// brute-force reference on random edges) and the segment-against-box test.
#include "NavTestSupport.h"

#include "dslib/navigation/QuadTree.h"

#include <random>
#include <set>

namespace {

using dslib::NavMeshEdge;
using dslib::QuadTree;
using dslib::basic_uBox;
using namespace nav_test;

using Box = basic_uBox<int>;

Box box(double x0, double z0, double x1, double z1, double y0 = 0, double y1 = 0)
{
    return Box(fx(x0), fx(y0), fx(z0), fx(x1), fx(y1), fx(z1));
}

bool sameBox(const Box& a, const Box& b)
{
    return a.minX == b.minX && a.minY == b.minY && a.minZ == b.minZ && a.maxX == b.maxX && a.maxY == b.maxY &&
           a.maxZ == b.maxZ;
}

// Vertices and edges handed to a tree, kept alive for as long as the tree reads them.
struct EdgeSet {
    std::vector<Vec> vertices;
    std::vector<std::unique_ptr<NavMeshEdge>> owned;
    std::vector<NavMeshEdge*> edges;

    NavMeshEdge* add(const Vec& a, const Vec& b)
    {
        vertices.push_back(a);
        vertices.push_back(b);
        return addIndices(uint16_t(vertices.size() - 2), uint16_t(vertices.size() - 1));
    }
    NavMeshEdge* addIndices(uint16_t from, uint16_t to)
    {
        owned.push_back(std::make_unique<NavMeshEdge>(from, to, nullptr));
        edges.push_back(owned.back().get());
        return edges.back();
    }
};

// Every edge held in an `edges` list anywhere in the subtree.
void filedIn(const QuadTree::QuadTreeNode* node, std::set<NavMeshEdge*>& out)
{
    if (node == nullptr) return;
    out.insert(node->edges.begin(), node->edges.end());
    for (const QuadTree::QuadTreeNode* child : node->children) filedIn(child, out);
}

std::set<NavMeshEdge*> filedIn(const QuadTree::QuadTreeNode* node)
{
    std::set<NavMeshEdge*> out;
    filedIn(node, out);
    return out;
}

TEST(QuadTreeTest, BoundsHoldTheOriginAndAMarginOfOne)
{
    QuadTree tree;
    EXPECT_TRUE(sameBox(tree.getTreeBounds(), Box()));
    EXPECT_TRUE(tree.query(box(-100, -100, 100, 100))->empty());

    EdgeSet none;
    tree.buildTree(none.vertices, none.edges);
    EXPECT_TRUE(sameBox(tree.getTreeBounds(), box(-1, -1, 1, 1)));
    for (const QuadTree::QuadTreeNode* child : tree.getRoot()->children) EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(tree.query(box(-100, -100, 100, 100))->empty());

    EdgeSet square;
    square.add(ground(5, 5), ground(6, 5));
    square.add(ground(6, 5), ground(6, 6));
    square.add(ground(6, 6), ground(5, 6));
    square.add(ground(5, 6), ground(5, 5));
    tree.buildTree(square.vertices, square.edges);
    EXPECT_TRUE(sameBox(tree.getTreeBounds(), box(-1, -1, 7, 7)));
    EXPECT_EQ(tree.getRoot()->centre, ground(3, 3));

    // Heights play no part in the bounds.
    EdgeSet negative;
    negative.add(at(-3, 50, -2), at(-2, -50, -4));
    tree.buildTree(negative.vertices, negative.edges);
    EXPECT_TRUE(sameBox(tree.getTreeBounds(), box(-4, -5, 1, 1)));
}

TEST(QuadTreeTest, QueriesFindEdgesOnceAndOnlyAtHeightZero)
{
    EdgeSet set;
    for (int i = 0; i < 6; ++i) set.add(ground(i, 0), ground(i + 0.5, 3 - i));
    QuadTree tree;
    tree.buildTree(set.vertices, set.edges);
    // The whole root: every edge exactly once (the result is a set).
    const std::set<NavMeshEdge*>* all = tree.query(box(-50, -50, 50, 50));
    EXPECT_EQ(*all, std::set<NavMeshEdge*>(set.edges.begin(), set.edges.end()));
    // Every cell spans y = 0 only.
    EXPECT_TRUE(tree.query(box(-50, -50, 50, 50, 1, 2))->empty());
    EXPECT_FALSE(tree.query(box(-50, -50, 50, 50, -1, 1))->empty());
    // The set is the tree's own and is refilled by each query.
    EXPECT_EQ(tree.query(box(-50, -50, 50, 50, 1, 2)), all);
}

TEST(QuadTreeTest, EndpointsOnCentreLinesGoToTheLowerQuadrant)
{
    // A far edge in quadrant 2 fixes the root at -1..9 with its centre at (4, 4); each tested edge is
    // a single endpoint (from = to), so its cell stays a leaf.
    struct Case {
        double x, z;
        int quadrant;
    };
    const Case cases[] = {{4, 1, 0}, {4, 6, 1}, {1, 4, 0}, {6, 4, 2}, {4, 4, 0}};
    for (const Case& c : cases) {
        EdgeSet set;
        set.add(ground(8, 8), ground(7.5, 8));
        set.vertices.push_back(ground(c.x, c.z));
        NavMeshEdge* point = set.addIndices(uint16_t(set.vertices.size() - 1), uint16_t(set.vertices.size() - 1));
        QuadTree tree;
        tree.buildTree(set.vertices, set.edges);
        ASSERT_EQ(tree.getRoot()->centre, ground(4, 4));
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(filedIn(tree.getRoot()->children[q]).count(point), q == c.quadrant ? 1u : 0u)
                << "(" << c.x << ", " << c.z << ") quadrant " << q;
        }
    }
}

TEST(QuadTreeTest, LeavesHoldEdgesThatShareTheirOneEndpoint)
{
    EdgeSet set;
    set.add(ground(8, 8), ground(7.5, 8));
    set.vertices.push_back(ground(1, 1));
    const uint16_t shared = uint16_t(set.vertices.size() - 1);
    set.vertices.push_back(ground(6, 6));
    set.vertices.push_back(ground(1, 6));
    NavMeshEdge* first = set.addIndices(shared, uint16_t(shared + 1));
    NavMeshEdge* second = set.addIndices(shared, uint16_t(shared + 2));
    QuadTree tree;
    tree.buildTree(set.vertices, set.edges);
    const QuadTree::QuadTreeNode* leaf = tree.getRoot()->children[0];
    ASSERT_NE(leaf, nullptr);
    for (const QuadTree::QuadTreeNode* child : leaf->children) EXPECT_EQ(child, nullptr);
    EXPECT_EQ(std::set<NavMeshEdge*>(leaf->edges.begin(), leaf->edges.end()), (std::set<NavMeshEdge*>{first, second}));
    EXPECT_TRUE(sameBox(leaf->bounds, box(-1, -1, 4, 4)));

    // A box meeting the leaf only along its border still returns the leaf's edges.
    const std::set<NavMeshEdge*>* found = tree.query(box(4, -0.5, 5, 0.5));
    EXPECT_EQ(found->count(first), 1u);
    EXPECT_EQ(found->count(second), 1u);
}

TEST(QuadTreeTest, AnEdgeLeavingACentreLineIsFoundWhereItRuns)
{
    // The edge starts on x = 4, the line between quadrants 0 and 3, and is filed in 0; it still has
    // to be found in quadrant 3, through which it runs.
    EdgeSet set;
    set.add(ground(8, 8), ground(7.5, 8));
    NavMeshEdge* edge = set.add(ground(4, 1), ground(7, 7));
    QuadTree tree;
    tree.buildTree(set.vertices, set.edges);
    EXPECT_EQ(tree.query(box(4.9, 2.9, 5.1, 3.1))->count(edge), 1u);
}

// Exact test of a segment touching a box on the ground (borders included), for the reference.
int64_t orient(const Vec& a, const Vec& b, const Vec& c)
{
    return int64_t(b.x - a.x) * (c.z - a.z) - int64_t(b.z - a.z) * (c.x - a.x);
}

bool onSegment(const Vec& a, const Vec& b, const Vec& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.z, b.z) <= p.z &&
           p.z <= std::max(a.z, b.z);
}

bool segmentsTouch(const Vec& a, const Vec& b, const Vec& c, const Vec& d)
{
    const int64_t o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) || (o3 == 0 && onSegment(c, d, a)) ||
           (o4 == 0 && onSegment(c, d, b));
}

bool touchesBox(const Vec& a, const Vec& b, const Box& q)
{
    const auto in = [&](const Vec& p) { return p.x >= q.minX && p.x <= q.maxX && p.z >= q.minZ && p.z <= q.maxZ; };
    if (in(a) || in(b)) return true;
    const Vec c[4] = {Vec(q.minX, 0, q.minZ), Vec(q.maxX, 0, q.minZ), Vec(q.maxX, 0, q.maxZ), Vec(q.minX, 0, q.maxZ)};
    for (int i = 0; i < 4; ++i) {
        if (segmentsTouch(a, b, c[i], c[(i + 1) % 4])) return true;
    }
    return false;
}

TEST(QuadTreeTest, QueriesNeverMissAnEdgeThatTouchesTheBox)
{
    // Whole and half units, so that endpoints often lie on cell borders and centre lines.
    std::mt19937 random(1234);
    const auto coordinate = [&] { return std::uniform_int_distribution<int>(-16, 16)(random) * 0.5; };
    for (int round = 0; round < 20; ++round) {
        EdgeSet set;
        // Shared endpoints, as in a mesh, and some edges of zero length.
        std::vector<Vec> corners;
        for (int i = 0; i < 40; ++i) corners.push_back(at(coordinate(), coordinate(), coordinate()));
        for (int i = 0; i < 60; ++i) {
            const int a = std::uniform_int_distribution<int>(0, 39)(random);
            const int b = i % 10 == 0 ? a : std::uniform_int_distribution<int>(0, 39)(random);
            set.add(corners[a], corners[b]);
        }
        // Indices that share one ground position must not split without end.
        set.vertices.push_back(ground(2, 2));
        set.vertices.push_back(ground(2, 2));
        set.addIndices(uint16_t(set.vertices.size() - 2), uint16_t(set.vertices.size() - 1));
        QuadTree tree;
        tree.buildTree(set.vertices, set.edges);
        for (int q = 0; q < 50; ++q) {
            const double x = coordinate(), z = coordinate();
            const double w = std::uniform_int_distribution<int>(0, 6)(random) * 0.5;
            const double d = std::uniform_int_distribution<int>(0, 6)(random) * 0.5;
            const Box query = box(x, z, x + w, z + d);
            const std::set<NavMeshEdge*> found = *tree.query(query);
            for (NavMeshEdge* edge : set.edges) {
                const Vec a(set.vertices[edge->from].x, 0, set.vertices[edge->from].z);
                const Vec b(set.vertices[edge->to].x, 0, set.vertices[edge->to].z);
                if (touchesBox(a, b, query)) {
                    EXPECT_EQ(found.count(edge), 1u)
                        << "round " << round << ": edge " << show(a) << "-" << show(b) << " missed by box at ("
                        << x << ", " << z << ") size " << w << " by " << d;
                }
            }
        }
    }
}

struct BoxSegmentCase {
    const char* what;
    Box box;
    Vec a, b;
    bool touches;
};

TEST(QuadTreeTest, SegmentAgainstBox)
{
    const Box square = box(0, 0, 2, 2);
    const Box tall = box(0, -1, 1, 1, -1000, 1000);
    const BoxSegmentCase cases[] = {
        {"passing outside the corner counts", square, ground(4.5, 0), ground(0, 4.5), true},
        {"clear to one side", square, ground(5, 0), ground(5, 5), false},
        {"inside", square, ground(0.5, 0.5), ground(1.5, 1), true},
        {"through", square, ground(-1, 1), ground(3, 1), true},
        {"along the border", square, ground(2, -1), ground(2, 3), true},
        {"short of the box", square, ground(-3, 1), ground(-0.5, 1), false},
        {"a point inside", square, ground(1, 1), ground(1, 1), true},
        {"a point outside", square, ground(3, 1), ground(3, 1), false},
        {"level, high up", tall, at(0, 10, 0), at(1, 10, 0), true},
        {"sloping, high up", tall, at(0, 10, 0), at(1, 11, 0), false},
    };
    for (const BoxSegmentCase& c : cases) {
        EXPECT_EQ(QuadTree::intersectBoxSegment(c.box, c.a, c.b), c.touches) << c.what;
    }
}

}  // namespace
