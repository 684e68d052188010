// The cloth: the lines and strips it builds, one relaxation of a constraint, free fall and a pinned
// line that hangs and swings, models read from their text, moving the whole cloth and drawing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/simulation/ClothSim.h"
#include "gfx/GfxTestSupport.h"
#include "resource/ResourceTestSupport.h"

namespace {

using dslib::basic_sVector;
using dslib::basic_uVector;
using dslib::ClothSim;
using Vec = basic_uVector<int>;
using Fx = X<int, 12u>;
using gfx_test::kOne;

// Converts real coordinates to fixed point with kOne per unit, rounding to the nearest raw value.
// With the 12 fraction bits of Fx, at(0.25, 0) is Vec(1024, 0, 0).
Vec at(double x, double y, double z = 0)
{
    return Vec(int(std::lround(x * kOne)), int(std::lround(y * kOne)), int(std::lround(z * kOne)));
}
// The same point in the signed vector type that the cloth's create and position calls take.
basic_sVector<int> pos(double x, double y) { return basic_sVector<int>(at(x, y)); }

using Pairs = std::vector<std::pair<int, int>>;

// Lists each constraint's endpoints in order, so a test can compare the structure that was built
// rather than only its size.
Pairs pairsOf(const ClothSim& cloth)
{
    Pairs out;
    for (const ClothSim::Constraint& c : cloth.constraints) out.emplace_back(c.vertexA, c.vertexB);
    return out;
}

std::vector<Vec> positionsOf(const ClothSim& cloth)
{
    std::vector<Vec> out;
    for (const ClothSim::ClothVertex& v : cloth.vertices) out.push_back(v.position);
    return out;
}

// The constraint's current length, measured from its vertices' positions; the rope test compares
// it with the 10-pixel rest length.
int lengthOf(const ClothSim& cloth, const ClothSim::Constraint& c)
{
    return (cloth.vertices[size_t(c.vertexB)].position - cloth.vertices[size_t(c.vertexA)].position).getLen();
}

TEST(ClothSimTest, LinesAndStripsReplaceTheCloth)
{
    const Vec gravity = at(0, 0.25);
    // The segment length 1.0 times √2 is 5792.6 raw, truncated to 5792. The diagonal braces of a
    // strip use this rest length, whatever the spacing of their points.
    const int d = 5792;  // the strip's diagonal for a side of 1.0
    struct Case {
        const char* what;
        bool ribbon;
        Vec end;
        unsigned count;
        std::vector<Vec> vertices;
        Pairs pairs;
        std::vector<int> rests;
    };
    // A line of n points ends with a repeat of its end point, each newer vertex is tied back to
    // the one before it, and a count of 0 leaves the cloth empty. Rest lengths come from the
    // segment argument, not the positions: the line of 1 spans 3.0 yet rests at 1.0.
    const std::vector<Case> cases = {
        {"line of 3", false, at(2, 0), 3, {at(0, 0), at(1, 0), at(2, 0), at(2, 0)}, {{1, 0}, {2, 1}, {3, 2}}, {kOne, kOne, kOne}},
        {"line of 1", false, at(0, 3), 1, {at(0, 0), at(0, 3)}, {{1, 0}}, {kOne}},
        {"line of 0", false, at(0, 3), 0, {}, {}, {}},
        {"strip of 2", true, at(0, 3), 2, {at(0, 0), at(0, 3), at(1, 3), at(0, 3)},
         {{0, 1}, {0, 2}, {1, 2}, {3, 2}, {3, 1}}, {kOne, kOne, kOne, kOne, kOne}},
        {"strip of 3", true, at(0, 4), 3, {at(0, 0), at(0, 2), at(1, 2), at(0, 4), at(1, 4), at(0, 4)},
         {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}, {5, 4}, {5, 3}},
         {kOne, kOne, kOne, kOne, d, d, kOne, kOne, kOne, kOne}},
        {"strip of 1", true, at(0, 3), 1, {at(0, 0), at(0, 3)}, {{0, 1}}, {kOne}},
    };
    for (const Case& c : cases) {
        ClothSim cloth(2, gravity);
        // A previous cloth and a moved pin show that each create call discards the old vertices
        // and constraints and resets the pin to 0.
        cloth.createLine(pos(7, 7), pos(9, 9), 4, Fx::fromRaw(kOne));  // replaced below
        cloth.pinnedVertex = 3;
        if (c.ribbon) {
            cloth.createRibbon(pos(0, 0), basic_sVector<int>(c.end), c.count, Fx::fromRaw(kOne));
        } else {
            cloth.createLine(pos(0, 0), basic_sVector<int>(c.end), c.count, Fx::fromRaw(kOne));
        }
        EXPECT_EQ(positionsOf(cloth), c.vertices) << c.what;
        EXPECT_EQ(pairsOf(cloth), c.pairs) << c.what;
        std::vector<int> rests;
        for (const ClothSim::Constraint& k : cloth.constraints) rests.push_back(k.restLength);
        EXPECT_EQ(rests, c.rests) << c.what;
        EXPECT_EQ(cloth.pinnedVertex, 0) << c.what;
        for (const ClothSim::ClothVertex& v : cloth.vertices) {
            EXPECT_EQ(v.previousPosition, v.position) << c.what << ": built at rest";
            EXPECT_EQ(v.acceleration, gravity) << c.what;
        }
        // The endpoints are passed reversed, so hasConstraint must match a pair in either order.
        for (const auto& p : c.pairs) EXPECT_TRUE(cloth.hasConstraint(p.second, p.first)) << c.what;
    }
    // The step is 1 / (count - 1) rounded down: a third ends short of the end.
    ClothSim cloth(2, gravity);
    cloth.createLine(pos(0, 0), pos(3, 0), 4, Fx::fromRaw(kOne));
    // One third in 12-bit fixed point is 1365 raw. Taking 12288 (3.0) times 1365 and dividing by
    // 4096 gives 4095, so the points land at 4095, 8190 and 12285, and the end, 12288, is appended
    // apart.
    EXPECT_EQ(positionsOf(cloth), (std::vector<Vec>{at(0, 0), Vec(4095, 0, 0), Vec(8190, 0, 0), Vec(12285, 0, 0), at(3, 0)}));
}

TEST(ClothSimTest, RelaxationMovesBothEndsByHalfTheError)
{
    // With no gravity and the pin turned off, only the single constraint moves the two vertices.
    ClothSim cloth(1, Vec());
    cloth.createLine(pos(0, 0), pos(1, 0), 1, Fx::fromRaw(kOne));
    cloth.pinnedVertex = -1;
    struct Case {
        Vec a, b;
        int rest;
        Vec expectedA, expectedB;
    };
    // The first pair is 2.0 apart against a rest of 1.0, so each end moves 0.5 inward. The second
    // pair is 0.5 apart, short by 0.5, so each end moves 0.25 outward.
    const Case cases[] = {
        {at(0, 0), at(2, 0), kOne, at(0.5, 0), at(1.5, 0)},   // too long by 1.0
        {at(0, 0), at(0, 0.5), kOne, at(0, -0.25), at(0, 0.75)},  // too short by 0.5
        {at(1, 1), at(4, 5), 5 * kOne, at(1, 1), at(4, 5)},   // at rest: untouched
        {at(3, 3), at(3, 3), kOne, at(3, 3), at(3, 3)},       // no length, no direction: passed over
    };
    for (const Case& c : cases) {
        cloth.vertices[0].position = c.a;
        cloth.vertices[1].position = c.b;
        // A marker previous position checks that relaxation edits only the current positions.
        cloth.vertices[0].previousPosition = Vec(1, 2, 3);
        cloth.constraints.front().restLength = c.rest;
        cloth.satisfyConstraints();
        // Vertex 1 is A of the line's constraint (1, 0).
        EXPECT_EQ(cloth.vertices[0].position, c.expectedA) << c.b.toString();
        EXPECT_EQ(cloth.vertices[1].position, c.expectedB) << c.b.toString();
        EXPECT_EQ(cloth.vertices[0].previousPosition, Vec(1, 2, 3)) << "previous positions stay";
    }
    // The pin is applied after each pass to the object's own position.
    cloth.pinnedVertex = 1;
    cloth.setPosition(pos(9, 8));
    cloth.satisfyConstraints();
    EXPECT_EQ(cloth.vertices[1].position, at(9, 8));
    // With zero iterations no pass runs, and because the pin is applied after each pass, no pin is
    // applied either.
    cloth.iterations = 0;
    cloth.vertices[1].position = at(1, 1);
    cloth.satisfyConstraints();
    EXPECT_EQ(cloth.vertices[1].position, at(1, 1)) << "no pass, no pin";
}

TEST(ClothSimTest, WithoutRelaxationEveryPointFallsFreely)
{
    // Position Verlet without damping: after n frames a point has fallen g * n (n + 1) / 2.
    const int g = kOne / 2;
    // Zero iterations means no relaxation and so no pinning: every vertex falls, vertex 0
    // included.
    ClothSim cloth(0, Vec(0, g, 0));
    cloth.createLine(pos(0, 10), pos(4, 10), 2, Fx::fromRaw(2 * kOne));
    cloth.setPosition(pos(0, 10));
    int frame = 0;
    for (int until : {1, 2, 3, 10, 60}) {
        for (; frame < until; ++frame) cloth.update();
        for (size_t i = 0; i < cloth.vertices.size(); ++i) {
            // With g = kOne / 2, the fall after 1 frame is g and after 3 frames is 6g, or 3.0
            // units. The first frame already moves by g, so gravity enters the velocity before the
            // move.
            EXPECT_EQ(cloth.vertices[i].position.y, 10 * kOne + g * until * (until + 1) / 2)
                << "frame " << until << ", vertex " << i << (i == 0 ? " (pinned, but not held)" : "");
        }
    }
}

TEST(ClothSimTest, APinnedLineHangsAndSwings)
{
    // A rope of 6 segments of 10 pixels held at its left end, let go horizontally.
    const basic_sVector<int> pin = pos(100, 40);
    // Four relaxation passes per frame, gravity 0.25 per frame, and a 60-pixel rope made of six
    // 10-pixel segments.
    ClothSim cloth(4, at(0, 0.25));
    cloth.createLine(pin, pos(160, 40), 6, Fx::fromRaw(10 * kOne));
    cloth.setPosition(pin);
    // The last vertex, which starts on the same spot as the one before it.
    const size_t end = cloth.vertices.size() - 1;
    bool passedUnder = false;
    bool cameBack = false;
    int lowest = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        cloth.update();
        // setPosition put the object on the pin, so every frame vertex 0 must sit exactly there.
        ASSERT_EQ(cloth.vertices[0].position, Vec(pin)) << frame;
        const Vec& tip = cloth.vertices[end].position;
        lowest = std::max(lowest, tip.y);
        // Margins of 20 pixels either side of the pin record the tip crossing under it and coming
        // back.
        if (tip.x < pin.x - 20 * kOne) passedUnder = true;
        if (passedUnder && tip.x > pin.x + 20 * kOne) cameBack = true;
        // The line's last two points start on one spot; from the first frames on, once they are
        // pushed apart, every segment stays near its length.
        for (const ClothSim::Constraint& c : cloth.constraints) {
            // The bounds allow 40% stretch over the 10-pixel rest length in the first three
            // frames, and 20% after that.
            ASSERT_LT(lengthOf(cloth, c), (frame < 4 ? 14 : 12) * kOne) << "frame " << frame;
        }
        // The tip stays within the 60-pixel rope length plus some stretch of the pin on each axis.
        ASSERT_LT(std::abs(tip.x - pin.x), 70 * kOne) << frame;
        ASSERT_LT(std::abs(tip.y - pin.y), 70 * kOne) << frame;
    }
    // 45 pixels below the pin, on a rope 60 pixels long.
    EXPECT_GT(lowest, pin.y + 45 * kOne) << "it fell to hang below the pin";
    EXPECT_TRUE(passedUnder) << "it swung through to the other side";
    EXPECT_TRUE(cameBack) << "and back, with nothing to damp it";
}

class ClothModelTest : public ::testing::Test {
protected:
    // A file-backed factory lets loadModel find the files registered in RAM.
    ClothModelTest() { m_resources.appendFactory(new dslib::FileResourceFactory()); }
    ~ClothModelTest() override { m_resources.clear(); }

    void addModel(const std::string& path, const std::string& text)
    {
        // Strings in a std::list never move when later texts are added, so the pointer handed to
        // registerRamFile stays valid while the fixture lives.
        m_texts.push_back(text);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_texts.back().data(), unsigned(m_texts.back().size())));
    }

    restest::EngineScope m_engine{""};
    std::list<std::string> m_texts;
    dslib::ResourceManager m_resources;
    // Declared last, so it is built after m_resources exists and destroyed before it.
    gfx_test::ScopedSlot<dslib::ResourceManager> m_resourceSlot{theDSLib.m_pResourceManager, &m_resources};
};

TEST_F(ClothModelTest, AModelKeepsItsOwnEdgeLengths)
{
    // A 3-4-5 right triangle, so each edge has a distinct length.
    addModel("/cloth/flag.obj", "# a right triangle\nv  0 0 0\nv  3 0 0\nv  0 4 0\nvn 0 0 1\nf 1 2 3\n");
    addModel("/cloth/more.obj", "v  9 9 9\nf 1 5\n");
    ClothSim cloth(3, at(0, 1));
    // The model is named without its leading slash and extension, and still resolves to the
    // registered file.
    cloth.loadModel("cloth/flag");
    // The normal line is read as a vertex too: its keyword begins with v.
    ASSERT_EQ(positionsOf(cloth), (std::vector<Vec>{at(0, 0), at(3, 0), at(0, 4), at(0, 0, 1)}));
    EXPECT_EQ(cloth.vertices[1].acceleration, Vec()) << "loaded at rest, without acceleration";
    // The one-based face indices become zero-based edges in order, with a closing edge from the
    // last index back to the first.
    EXPECT_EQ(pairsOf(cloth), (Pairs{{0, 1}, {1, 2}, {2, 0}}));
    std::vector<int> rests;
    for (const ClothSim::Constraint& c : cloth.constraints) rests.push_back(c.restLength);
    // Unlike createLine, a loaded model's rest lengths are the distances between its points: the
    // edge from (3, 0) to (0, 4) rests at 5.0.
    EXPECT_EQ(rests, (std::vector<int>{3 * kOne, 5 * kOne, 4 * kOne}));

    cloth.pinnedVertex = -1;
    const std::vector<Vec> before = positionsOf(cloth);
    cloth.satisfyConstraints();
    // Every rest length equals its current length, and the normal's vertex at (0, 0, 1) has no
    // constraint, so nothing moves.
    EXPECT_EQ(positionsOf(cloth), before) << "the first relaxation corrects nothing";

    // A second model is appended, and its faces count from the cloth's first vertex.
    cloth.loadModel("cloth/more");
    EXPECT_EQ(cloth.vertices.size(), 5u);
    // In "f 1 5", index 1 is the cloth's vertex 0 and index 5 is the newly appended vertex 4. Two
    // indices give a single edge.
    EXPECT_EQ(pairsOf(cloth).back(), std::make_pair(0, 4));
    EXPECT_EQ(cloth.constraints.size(), 4u);

    // A missing model changes nothing.
    cloth.loadModel("cloth/nowhere");
    EXPECT_EQ(cloth.vertices.size(), 5u);
    EXPECT_EQ(cloth.constraints.size(), 4u);
}

TEST(ClothModelTextTest, LinesAreReadColumnByColumn)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<Vec> vertices;
        Pairs pairs;
    };
    const std::string three = "v  0 0 0\nv  1 0 0\nv  0 1 0\n";
    // Values start at the fourth character, so "v 1.5" loses its "1". Each value is rounded to 12
    // fraction bits, and 1/8192 is half a raw unit. When an index is out of range, only the pairs
    // that involve it are dropped: "f 1 99999999999 2" keeps just the closing edge from 2 back to
    // 1.
    const std::vector<Case> cases = {
        {"x is read from the fourth column", "v 1.5 2 3\n", {at(0.5, 2, 3)}, {}},
        {"missing values read as 0", "v  1.5 -2.25\nv\n", {at(1.5, -2.25), Vec()}, {}},
        {"halves go away from zero", "v  0.0001220703125 -0.0001220703125 0\n", {Vec(1, -1, 0)}, {}},
        {"values beyond the range are held at it", "v  1e300 -1e300 nan\n", {Vec(INT32_MAX, INT32_MIN, 0)}, {}},
        {"two indices make one edge", three + "f 1 2\n", {}, {{0, 1}}},
        {"references read up to their first slash", three + "f 3/1/1 2/9/9 1\n", {}, {{2, 1}, {1, 0}, {0, 2}}},
        {"pairs with a missing vertex are left out", three + "f 1 2 7\n", {}, {{0, 1}}},
        {"an empty reference is no vertex", three + "f  1 2\n", {}, {{0, 1}}},
        {"a trailing space leaves the closing edge out", three + "f 1 2 3 \n", {}, {{0, 1}, {1, 2}}},
        {"a reference past the 32-bit range is no vertex", three + "f 1 99999999999 2\n", {}, {{1, 0}}},
        {"a face before its vertices joins nothing", "f 1 2\n" + three, {}, {}},
        {"a single index joins the vertex to itself", three + "f 2\n", {}, {{1, 1}}},
        {"line ends may carry a return", "v  1 2 3\r\nv  4 5 6\r\nf 1 2\r\n", {at(1, 2, 3), at(4, 5, 6)}, {{0, 1}}},
        {"the text ends at a NUL", std::string("v  1 2 3\n\0v  4 5 6\n", 19), {at(1, 2, 3)}, {}},
        {"other lines are ignored", "# v  1 1 1\ng group\n\nusemtl x\n", {}, {}},
    };
    for (const Case& c : cases) {
        ClothSim cloth(1, Vec());
        // The text is bounded by begin and end pointers, so it needs no terminator, yet an
        // embedded NUL still ends it.
        cloth.loadModelText(c.text.data(), c.text.data() + c.text.size());
        if (!c.vertices.empty()) {
            EXPECT_EQ(positionsOf(cloth), c.vertices) << c.what;
        }
        EXPECT_EQ(pairsOf(cloth), c.pairs) << c.what;
        // Whatever was read, a relaxation pass and a frame run safely.
        cloth.update();
    }
}

TEST(ClothSimTest, InitToPositionMovesTheWholeCloth)
{
    ClothSim cloth(1, Vec());
    cloth.createRibbon(pos(0, 0), pos(0, 2), 2, Fx::fromRaw(kOne));
    cloth.setPosition(pos(5, 5));
    cloth.vertices[1].previousPosition = at(0, 1);
    const std::vector<Vec> before = positionsOf(cloth);

    // Moving to the object's current position adds a zero offset.
    cloth.initToPosition(pos(5, 5));
    EXPECT_EQ(positionsOf(cloth), before) << "the object's own position moves nothing";

    // The offset from (5, 5) to (8, 1) is (3, -4). It is added to every position and every
    // previous position, so vertex 1's previous (0, 1) becomes (3, -3), while the object's own
    // position stays at (5, 5).
    cloth.initToPosition(pos(8, 1));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(cloth.vertices[i].position, before[i] + at(3, -4)) << i;
    EXPECT_EQ(cloth.vertices[1].previousPosition, at(3, -3));
    EXPECT_EQ(cloth.getPosition(), pos(5, 5));
}

TEST(ClothSimTest, EachConstraintIsDrawnAsAWideLine)
{
    dslib::CommandBufferGLES buffer;
    // The command buffer fills the global slot for the duration of this test, so render's commands
    // land in it.
    gfx_test::ScopedSlot<dslib::CommandBufferGLES> slot{theDSLib.m_pCommandBuffer, &buffer};
    ClothSim cloth(1, Vec());
    EXPECT_EQ(cloth.getFirstCameraIndex(), 0);
    EXPECT_EQ(cloth.getSwappedCameraIndex(), 0);
    // A count of 2 gives three vertices, the last repeating (10.75, 40), and two constraints,
    // hence two entries.
    cloth.createLine(pos(10.75, 20), pos(10.75, 40), 2, Fx::fromRaw(10 * kOne));
    // The low five bits all set come out below as red 255, with green 0.
    cloth.setColor(0x001F);
    cloth.render();
    ASSERT_EQ(buffer.getEntryCount(), 2u);
    // Constraint (1, 0): from the end up to the start, in whole pixels (pixel centres).
    const dslib::CommandBufferGLES::CommandEntry& e = buffer.getEntries()[0];
    EXPECT_EQ(e.indexCount, 6) << "a width of 2 is drawn as a quad";
    // 10.75 becomes 10.5: the coordinate is floored to the whole pixel and then moved to its
    // centre.
    EXPECT_NEAR((e.vertices[0].x + e.vertices[2].x) / 2, 10.5f, 0.01f);
    EXPECT_NEAR((e.vertices[0].y + e.vertices[2].y) / 2, 40.5f, 0.01f);
    EXPECT_NEAR((e.vertices[1].y + e.vertices[3].y) / 2, 20.5f, 0.01f);
    // The quad is 2 pixels wide across the vertical line.
    EXPECT_NEAR(std::abs(e.vertices[2].x - e.vertices[0].x), 2.0f, 0.01f);
    EXPECT_EQ(e.vertices[0].r, 255);
    EXPECT_EQ(e.vertices[0].g, 0);
    EXPECT_EQ(e.vertices[0].a, 255);
}

}  // namespace
