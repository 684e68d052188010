// The ribbon trail: which heads are sampled, the curve points put between them (predicted, then
// replaced by final ones), the prediction's differences, gravity, the floor and the length clamp,
// re-centring, the ring's size and the texture's load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dslib/simulation/Ribbon.h"
#include "gfx/GfxTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace {

using dslib::basic_sVector;
using dslib::basic_uVector;
using dslib::ribbon::Ribbon;
using Sample = Ribbon::RibbonSample;
using Vec = basic_uVector<int>;

using gfx_test::kOne;
constexpr int kSegment = 819;  // 0.2
constexpr int kGravity = 4;

int fx(double v) { return int(std::lround(v * kOne)); }

// A head whose two edges stand one unit apart along z, at (x, y).
Sample head(int x, int y)
{
    Sample s;
    s.edge0 = Vec(x, y, 0);
    s.edge1 = Vec(x, y, kOne);
    return s;
}

// Offers the heads of a list one per frame, then nothing.
class Path {
public:
    bool next(Vec& edge0, Vec& edge1)
    {
        if (m_next >= heads.size()) return false;
        edge0 = heads[m_next].edge0;
        edge1 = heads[m_next].edge1;
        ++m_next;
        return true;
    }
    Ribbon::PositionSource source() { return Ribbon::PositionSource(this, &Path::next); }

    std::vector<Sample> heads;

private:
    size_t m_next = 0;
};

void expectNeighboursWithinASegment(Ribbon const& ribbon, const char* when)
{
    for (unsigned i = 0; i + 1 < ribbon.getCount(); ++i) {
        Sample const& a = ribbon.getSample(i);
        Sample const& b = ribbon.getSample(i + 1);
        EXPECT_LE((a.edge0 - b.edge0).getLen(), kSegment + 1) << when << ", sample " << i;
        EXPECT_LE((a.edge1 - b.edge1).getLen(), kSegment + 1) << when << ", sample " << i;
    }
}

TEST(RibbonTest, SubdivisionsAndTheThresholdMeasureBetweenCentres)
{
    Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
    struct Case {
        Sample other;
        unsigned subdivisions;
        bool inside;
    };
    Sample opposite = head(0, 0);  // both edges moved, the centre kept
    opposite.edge0.x = 3 * kOne;
    opposite.edge1.x = -3 * kOne;
    const Case cases[] = {
        {head(kSegment, 0), 0, true},     // 0.2: neither a new sample nor a curve point
        {head(kSegment + 1, 0), 1, false},
        {head(kOne / 2, 0), 2, false},
        {head(kOne, 0), 5, false},        // 1.0 / 0.2
        {head(0, 3 * kOne), 9, false},    // 15 parts, capped
        {opposite, 0, true},
    };
    for (const Case& c : cases) {
        const Sample origin = head(0, 0);
        EXPECT_EQ(ribbon.getSubdivisions(origin, c.other), c.subdivisions) << c.other.edge0.toString();
        EXPECT_EQ(ribbon.insideThreshold(c.other, origin), c.inside) << c.other.edge0.toString();
    }
    // Far beyond the 32-bit range the distance is the largest one, not a wrapped one.
    const int half = 1 << 30;
    Sample far = head(0, 0);
    far.edge0 = Vec(half, half, half);
    far.edge1 = far.edge0;
    Sample near = head(0, 0);
    near.edge0 = Vec(1 - half, 1 - half, 1 - half);
    near.edge1 = near.edge0;
    EXPECT_EQ(Ribbon::getDistance(far, near).raw, INT32_MAX);
    EXPECT_EQ(ribbon.getSubdivisions(far, near), 9u);
}

TEST(RibbonTest, HeadsAreSampledRelativeToTheRibbonUnlessTooNearTheNewest)
{
    Path path;
    path.heads = {head(fx(3), fx(5)), head(fx(3.1), fx(5)), head(fx(3.5), fx(5))};
    Ribbon ribbon(path.source(), Ribbon::ColourSource());
    ribbon.reCenterRibbon(basic_sVector<int>(fx(2), fx(1), 0));

    ribbon.update();
    ASSERT_EQ(ribbon.getCount(), 1u);
    EXPECT_EQ(ribbon.back().edge0, Vec(fx(1), fx(4), 0));
    EXPECT_EQ(ribbon.back().edge1, Vec(fx(1), fx(4), kOne));

    ribbon.update();  // 0.1 from the newest sample
    EXPECT_EQ(ribbon.getCount(), 1u);

    ribbon.update();  // with one sample held, the next head comes without curve points
    ASSERT_EQ(ribbon.getCount(), 2u);
    EXPECT_EQ(ribbon.back().edge0, Vec(fx(1.5), fx(4), 0));

    // Once the source has nothing to offer the samples still age and fall.
    const int32_t age = ribbon.front().age;
    const int32_t velocity = ribbon.front().velocity.y;
    ribbon.update();
    EXPECT_EQ(ribbon.getCount(), 2u);
    EXPECT_EQ(ribbon.front().age, age + kOne);
    EXPECT_EQ(ribbon.front().velocity.y, velocity - kGravity);
    EXPECT_TRUE(ribbon.hasFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_VISIBLE));
}

TEST(RibbonTest, PredictedCurvePointsAreReplacedByFinalOnes)
{
    // Heads one unit apart along a straight line: five points between each pair.
    const int y = fx(10);
    Path path;
    for (int i = 0; i < 5; ++i) path.heads.push_back(head(i * kOne, y));
    Ribbon ribbon(path.source(), Ribbon::ColourSource());

    ribbon.update();
    ribbon.update();
    ASSERT_EQ(ribbon.getCount(), 2u);
    ribbon.update();
    // First head, second head, five predicted points, third head: none between the first two.
    ASSERT_EQ(ribbon.getCount(), 8u);
    EXPECT_EQ(ribbon.getLastSubdivisions(), 5u);
    EXPECT_EQ(ribbon.getSample(1).edge0.x, kOne);
    EXPECT_EQ(ribbon.getSample(7).edge0, Vec(2 * kOne, y, 0));
    for (unsigned i = 2; i <= 6; ++i) {
        EXPECT_GT(ribbon.getSample(i).edge0.x, kOne) << i;
        EXPECT_LT(ribbon.getSample(i).edge0.x, 2 * kOne) << i;
    }

    // The fourth head redoes those points with final tangents and predicts the next five. The
    // points after the third head are watched: both of its neighbours are whole heads by then (the
    // first head was pulled to within a segment of the second, which bent the first curve).
    ribbon.update();
    ASSERT_EQ(ribbon.getCount(), 14u);
    EXPECT_EQ(ribbon.getSample(13).edge0, Vec(3 * kOne, y, 0));
    // Where the points would lie on the straight line.
    auto onLine = [](unsigned i) { return 2 * kOne + int(i) * kOne / 6; };
    std::vector<Vec> velocities;
    std::vector<int32_t> ages;
    int farthest = 0;
    for (unsigned i = 1; i <= 5; ++i) {
        const Sample& p = ribbon.getSample(7 + i);
        farthest = std::max(farthest, std::abs(p.edge0.x - onLine(i)));
        velocities.push_back(p.velocity);
        ages.push_back(p.age);
        if (i > 1) {
            EXPECT_LT(p.age, ages[i - 2]) << "a point nearer the start is older";
            EXPECT_GE(p.velocity.y, velocities[i - 2].y) << "and falls no slower";
        }
    }
    EXPECT_GT(farthest, fx(0.02)) << "the predicted tangent of the newest head bends the curve";
    expectNeighboursWithinASegment(ribbon, "after the fourth head");

    // Final tangents of a straight, evenly spaced line lie along it: the points are redone on the
    // line, the same number of them, and keep the velocities and ages of the points they replace
    // (one frame on).
    ribbon.update();
    ASSERT_EQ(ribbon.getCount(), 20u);
    EXPECT_EQ(ribbon.getSample(19).edge0, Vec(4 * kOne, y, 0));
    for (unsigned i = 1; i <= 5; ++i) {
        const Sample& p = ribbon.getSample(7 + i);
        EXPECT_NEAR(p.edge0.x, onLine(i), 2) << i;
        EXPECT_NEAR(p.edge1.x, onLine(i), 2) << i;
        EXPECT_EQ(p.velocity, velocities[i - 1] - Vec(0, kGravity, 0)) << i;
        EXPECT_EQ(p.age, ages[i - 1] + kOne) << i;
        EXPECT_EQ(p.arriveTan0, Vec()) << "curve points carry no tangents";
    }
    expectNeighboursWithinASegment(ribbon, "after the fifth head");
}

TEST(RibbonTest, PredictionHoldsTheHighestDifferenceConstant)
{
    // With n samples held (at most 3 count) the prediction is exact for polynomials of degree n
    // once n + 1 values went in, and not for degree n + 1.
    struct Case {
        unsigned held;
        unsigned degree;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 3}};
    auto power = [](int t, unsigned degree) {
        int v = 1;
        for (unsigned k = 0; k < degree; ++k) v *= t;
        return v;
    };
    for (const Case& c : cases) {
        Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
        for (unsigned i = 0; i < c.held; ++i) ribbon.pushBack(head(0, 0));
        for (unsigned degree : {c.degree, c.degree + 1}) {
            Vec table[4];
            Vec predicted;
            const unsigned values = c.degree + 1;
            for (unsigned t = 0; t < values; ++t) {
                const int v = 7 * power(int(t) + 1, degree) + 3 * int(t);
                predicted = ribbon.predictNext(Vec(v, -v, 2 * v), table);
            }
            const int next = 7 * power(int(values) + 1, degree) + 3 * int(values);
            if (degree == c.degree) {
                EXPECT_EQ(predicted, Vec(next, -next, 2 * next)) << c.held << " held, degree " << degree;
            } else {
                EXPECT_NE(predicted.x, next) << c.held << " held, degree " << degree;
            }
        }
    }
}

TEST(RibbonTest, SamplesFallUnderGravityOntoTheFloor)
{
    Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
    // y after each frame: 1.0 minus 4, 8, 12, ... raw, until the floor at 0.2.
    struct Frame {
        int frame;
        int y;
    };
    const Frame frames[] = {{1, 4092}, {2, 4084}, {3, 4072}, {39, 976}, {40, 819}, {41, 819}};
    Sample s = head(0, kOne);
    int frame = 0;
    for (const Frame& f : frames) {
        for (; frame < f.frame; ++frame) {
            ribbon.applyPhysics(s, X<int, 12u>::fromRaw(kGravity));
            ribbon.applyVelocity(s);
        }
        EXPECT_EQ(s.edge0.y, f.y) << "frame " << f.frame;
        EXPECT_EQ(s.edge1.y, f.y) << "frame " << f.frame;
        EXPECT_EQ(s.velocity.y, -kGravity * f.frame) << "frame " << f.frame;
    }
    // The floor stands at 0.2 in world y: 0.2 - 1.0 in the space of a ribbon at y 1.0.
    ribbon.reCenterRibbon(basic_sVector<int>(0, kOne, 0));
    Sample low = head(0, -4000);
    ribbon.applyVelocity(low);
    EXPECT_EQ(low.edge0.y, kSegment - kOne);

    // A velocity that would wrap past the 32-bit limit stays at it, and the floor still holds.
    low.velocity.y = INT32_MIN + 2;
    ribbon.applyPhysics(low, X<int, 12u>::fromRaw(kGravity));
    EXPECT_EQ(low.velocity.y, INT32_MIN);
    ribbon.applyVelocity(low);
    EXPECT_EQ(low.edge0.y, kSegment - kOne);
}

TEST(RibbonTest, ATrailHangsFromItsNewestSample)
{
    // A head circling high above the floor, then still.
    Path path;
    for (int i = 0; i < 40; ++i) {
        const double a = i * 0.3;
        path.heads.push_back(head(fx(2 * std::cos(a)), fx(6 + 2 * std::sin(a))));
    }
    Ribbon ribbon(path.source(), Ribbon::ColourSource());
    const int floor = kSegment;
    for (int frame = 0; frame < 400; ++frame) {
        const unsigned before = ribbon.getCount();
        ribbon.update();
        if (frame < 40) {
            // The newest sample is where the source put it: it does not move in its first frame.
            EXPECT_EQ(ribbon.back().edge0, path.heads[size_t(frame)].edge0) << frame;
            EXPECT_EQ(ribbon.back().velocity, Vec(0, -kGravity, 0)) << frame;
        } else {
            EXPECT_EQ(ribbon.getCount(), before) << frame;
        }
        for (unsigned i = 0; i < ribbon.getCount(); ++i) {
            ASSERT_GE(ribbon.getSample(i).edge0.y, floor) << "frame " << frame << ", sample " << i;
        }
        expectNeighboursWithinASegment(ribbon, "while swinging");
        if (HasFailure()) return;
    }
    EXPECT_EQ(ribbon.getCount(), 50u) << "the ring is full and keeps the newest samples";
    EXPECT_EQ(ribbon.back().edge0, path.heads.back().edge0);
    // Fifty samples at most 0.2 apart below a head at height 6 or more: the oldest rests on the floor.
    EXPECT_EQ(ribbon.front().edge0.y, floor);
}

TEST(RibbonTest, LengthClampPullsEachEdgeToOneSegment)
{
    Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
    struct Case {
        Vec offset;  // of edge 0 from the newer sample's
        Vec expected;
    };
    const Case cases[] = {
        {Vec(100, -300, 200), Vec(100, -300, 200)},  // well within
        {Vec(kSegment, 0, 0), Vec(kSegment, 0, 0)},  // exactly one segment
        {Vec(kOne, 0, 0), Vec(kSegment, 0, 0)},
        {Vec(0, -3 * kOne, 4 * kOne), Vec(0, -489, 652)},
    };
    for (const Case& c : cases) {
        const Sample newer = head(fx(5), fx(5));
        Sample s = newer;
        s.edge0 = newer.edge0 + c.offset;
        s.edge1 = newer.edge1 + Vec(50, 0, 0);
        ribbon.clampLength(s, newer);
        EXPECT_EQ(s.edge0 - newer.edge0, c.expected) << c.offset.toString();
        EXPECT_EQ(s.edge1, newer.edge1 + Vec(50, 0, 0)) << "each edge on its own";
    }
}

TEST(RibbonTest, ReCentringKeepsTheWorldPositions)
{
    Path path;
    path.heads = {head(0, fx(3)), head(kOne, fx(3))};
    Ribbon ribbon(path.source(), Ribbon::ColourSource());
    ribbon.update();
    ribbon.update();
    const Sample first = ribbon.getSample(0);
    const Sample second = ribbon.getSample(1);

    ribbon.reCenterRibbon(basic_sVector<int>(kOne, 0, 0));
    EXPECT_EQ(ribbon.getPosition(), basic_sVector<int>(kOne, 0, 0));
    EXPECT_EQ(ribbon.getSample(0).edge0, first.edge0 - Vec(kOne, 0, 0));
    EXPECT_EQ(ribbon.getSample(1).edge1, second.edge1 - Vec(kOne, 0, 0));
    EXPECT_EQ(ribbon.getSample(1).velocity, second.velocity);
    EXPECT_EQ(ribbon.getSample(1).age, second.age);

    // Only re-centring moves the ribbon.
    ribbon.setPosition(basic_sVector<int>(fx(9), fx(9), 0));
    EXPECT_EQ(ribbon.getPosition(), basic_sVector<int>(kOne, 0, 0));
}

TEST(RibbonTest, TheRingDropsItsOldestAndResizesKeepingTheOldest)
{
    auto numbered = [](int i) {
        Sample s = head(i, 0);
        s.age = i;
        return s;
    };
    auto ages = [](const Ribbon& r) {
        std::vector<int32_t> out;
        for (unsigned i = 0; i < r.getCount(); ++i) out.push_back(r.getSample(i).age);
        return out;
    };
    auto range = [](int from, int to) {
        std::vector<int32_t> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    };

    Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
    for (int i = 0; i < 7; ++i) ribbon.pushBack(numbered(i));
    ribbon.setMaxSegmentCount(20);
    EXPECT_EQ(ribbon.getRingSize(), 20u);
    EXPECT_EQ(ages(ribbon), range(0, 6));

    ribbon.setMaxSegmentCount(50);
    for (int i = 7; i < 53; ++i) ribbon.pushBack(numbered(i));
    EXPECT_EQ(ages(ribbon), range(3, 52)) << "a full ring drops its oldest sample";
    ribbon.setMaxSegmentCount(20);
    EXPECT_EQ(ages(ribbon), range(3, 22)) << "shrinking drops the newest";
    ribbon.pushBack(numbered(99));
    EXPECT_EQ(ribbon.front().age, 4);
    EXPECT_EQ(ribbon.back().age, 99);

    // A ring of no slots is refused.
    ribbon.setMaxSegmentCount(0);
    EXPECT_EQ(ribbon.getRingSize(), 20u);
    EXPECT_EQ(ribbon.getMaxSamples(), 20u);

    ribbon.popBack();
    ribbon.popFront();
    EXPECT_EQ(ages(ribbon), range(5, 22));
    while (ribbon.getCount() > 0) ribbon.popFront();
    ribbon.popBack();  // nothing to take
    EXPECT_EQ(ribbon.getCount(), 0u);
}

TEST(RibbonTest, SmallRingsKeepSampling)
{
    // Rings too small for two heads and their points lose provisional points before they are
    // replaced; sampling carries on within the ring.
    for (unsigned size : {1u, 2u, 3u, 6u}) {
        Path path;
        for (int i = 0; i < 12; ++i) path.heads.push_back(head(i * kOne, fx(4)));
        Ribbon ribbon(path.source(), Ribbon::ColourSource());
        ribbon.setMaxSegmentCount(size);
        for (int frame = 0; frame < 14; ++frame) ribbon.update();
        EXPECT_EQ(ribbon.getCount(), size) << size;
        EXPECT_EQ(ribbon.back().edge0, path.heads.back().edge0) << size;
    }
}

TEST(RibbonTest, WithoutASourceTheRibbonHidesAndStops)
{
    Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
    ribbon.update();
    EXPECT_FALSE(ribbon.hasFlags(dslib::Object::FLAG_ACTIVE));
    EXPECT_FALSE(ribbon.hasFlags(dslib::Object::FLAG_VISIBLE));
    EXPECT_EQ(ribbon.getCount(), 0u);
}

TEST(RibbonTest, TheTextureHoldsOneLoadOfItsSprite)
{
    using SpriteRef = dslib::ResourceRef<dslib::SpriteResourceData, 0>;
    const SpriteRef first(sprite_test::makeSprite(sprite_test::frames(1, 1)));
    const SpriteRef second(sprite_test::makeSprite(sprite_test::frames(1, 1)));
    {
        Ribbon ribbon{Ribbon::PositionSource(), Ribbon::ColourSource()};
        ribbon.setTexture(first, 3, 4);
        EXPECT_EQ(first.getLoader()->getLoadCount(), 1u);
        EXPECT_EQ(ribbon.getTexture().textureArg1, 3u);
        EXPECT_EQ(ribbon.getTexture().textureArg2, 4u);
        EXPECT_EQ(ribbon.getRibbonFlags() & Ribbon::FLAG_TEXTURE_MAPPED, 0);

        ribbon.setTextureMapped(second, Ribbon::TextureMapping(), Ribbon::TextureCallback(), 5, 6);
        EXPECT_EQ(first.getLoader()->getLoadCount(), 0u);
        EXPECT_EQ(second.getLoader()->getLoadCount(), 1u);
        EXPECT_EQ(ribbon.getRibbonFlags(), Ribbon::FLAG_PREDICTIVE | Ribbon::FLAG_CLAMP_LENGTH | Ribbon::FLAG_TEXTURE_MAPPED);

        // A handle without a loader leaves the ribbon without a texture.
        ribbon.setTexture(SpriteRef(), 0, 0);
        EXPECT_EQ(second.getLoader()->getLoadCount(), 0u);
        EXPECT_FALSE(ribbon.getTexture().handle);
        ribbon.setTexture(first, 1, 1);
    }
    EXPECT_EQ(first.getLoader()->getLoadCount(), 0u) << "the ribbon lets its texture go";
}

}  // namespace
