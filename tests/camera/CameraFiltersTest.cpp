// The camera filters call by call: the jitter dead zone, the lagged target and when it removes
// itself, the orbits and their angle, the roll of the up vector, and the spring; and on the rig, the
// cameras a filter serves.
#include "CameraTestSupport.h"

#include "dslib/camera/CameraFilters.h"

namespace {

using namespace camera_test;
using dslib::JitterSuppressionCameraFilter;
using dslib::LaggedPOVCameraFilter;
using dslib::OrbitCameraFilter;
using dslib::OrbitDistantCameraFilter;
using dslib::RollCameraFilter;
using dslib::SpringCameraFilter;

typedef basic_uVector<int> Vec;

struct Call {
    Vec position, target, up;
};

// Runs the filter on each input and returns what it made of it.
std::vector<Call> apply(BaseCameraFilter& filter, const std::vector<Call>& inputs, std::vector<int>* results = nullptr) {
    std::vector<Call> out;
    for (Call c : inputs) {
        const int result = filter.applyFilter(c.position, c.target, c.up);
        if (results != nullptr) results->push_back(result);
        out.push_back(c);
    }
    return out;
}

void expectCalls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].position, expected[i].position);
        EXPECT_EQ(actual[i].target, expected[i].target);
        EXPECT_EQ(actual[i].up, expected[i].up);
    }
}

const Vec kUp = at(0, 1, 0);

TEST(CameraFilters, JitterSuppressionHoldsTheLastAcceptedPair) {
    JitterSuppressionCameraFilter filter(fx(0.5));
    EXPECT_EQ(filter.camera, CameraType::BOTH);
    const int step = raw(0.3);
    const Vec q = at(0.2, 0, 0);
    expectCalls(apply(filter, {// Within the threshold of the origin it starts on: replaced by it.
                               {at(0.3, 0, 0), at(0, 0.4, 0), kUp},
                               // Accepted, then held while it moves 0.3 a call, accepted again at 0.6.
                               {at(10, 0, 0), at(10, 0, 5), kUp},
                               {Vec(raw(10) + step, 0, 0), Vec(raw(10) + step, 0, raw(5)), at(0, 0, 1)},
                               {Vec(raw(10) + 2 * step, 0, 0), Vec(raw(10) + 2 * step, 0, raw(5)), kUp},
                               // The target alone moving beyond the threshold releases both.
                               {Vec(raw(10) + 2 * step, 0, 0), Vec(raw(10) + 2 * step, 0, raw(6)), kUp},
                               {q, at(0, 0, 0), kUp}}),
                {{at(0, 0, 0), at(0, 0, 0), kUp},
                 {at(10, 0, 0), at(10, 0, 5), kUp},
                 {at(10, 0, 0), at(10, 0, 5), at(0, 0, 1)},
                 {Vec(raw(10) + 2 * step, 0, 0), Vec(raw(10) + 2 * step, 0, raw(5)), kUp},
                 {Vec(raw(10) + 2 * step, 0, 0), Vec(raw(10) + 2 * step, 0, raw(6)), kUp},
                 {q, at(0, 0, 0), kUp}});
}

TEST(CameraFilters, LaggedTargetClosesAShareOfItsLag) {
    LaggedPOVCameraFilter filter(fx(0.25), fx(0), false);
    const Vec p = at(1, 2, 3);
    expectCalls(apply(filter, {{p, at(0, 0, 0), kUp}, {p, at(8, 0, 0), kUp}, {p, at(8, 0, 0), kUp}, {p, at(8, 0, 0), kUp}}),
                {{p, at(0, 0, 0), kUp}, {p, at(2, 0, 0), kUp}, {p, at(3.5, 0, 0), kUp}, {p, at(4.625, 0, 0), kUp}});

    // With removal on, it stays while the raw lag before the step, times 4096, exceeds the distance.
    struct Case {
        Vec lag;
        int removeDistance;
        int result;
    };
    for (const Case& c : {Case{Vec(2, 0, 0), kOne, 1}, Case{Vec(0, 1, 0), kOne, 0}, Case{Vec(0, 0, 0), 0, 0},
                          Case{Vec(0, 0, 0), -1, 1}, Case{at(0.5, 0, 0), 2048 * kOne - 1, 1},
                          Case{at(0.5, 0, 0), 2048 * kOne, 0},
                          // A lag of 200.0 is far: its scaled length passes 32 bits but keeps the filter.
                          Case{at(200, 0, 0), kOne, 1}}) {
        LaggedPOVCameraFilter removing(fx(0.5), Fx::fromRaw(c.removeDistance), true);
        removing.started = true;
        Vec position, target = c.lag, up;
        EXPECT_EQ(removing.applyFilter(position, target, up), c.result) << c.lag.toString();
    }
}

TEST(CameraFilters, OrbitTurnsAboutTheTargetByAGrowingAngle) {
    const Vec t = at(2, 5, 3);
    OrbitCameraFilter quarter(raw(90));
    // Quarter turns: x' = rel.z, z' = -rel.x; the height stays.
    expectCalls(apply(quarter, {{at(3, 7, 3), t, kUp}, {at(3, 7, 3), t, kUp}, {at(2, 0, 4), t, kUp}}),
                {{at(2, 7, 2), t, kUp}, {at(1, 7, 3), t, kUp}, {at(1, 0, 3), t, kUp}});

    struct AngleCase {
        int before, speed, after;
        Vec position;
    };
    // 360.0 exactly is not wrapped (its table entry is 0's); above it one turn is taken off.
    for (const AngleCase& c : {AngleCase{raw(270), raw(90), raw(360), at(3, 0, 3)},
                               AngleCase{raw(360), raw(10), raw(10), Vec()},
                               AngleCase{raw(0), raw(-90), raw(-90), at(2, 0, 4)}}) {
        OrbitCameraFilter filter(c.speed);
        filter.angle = c.before;
        Vec position = at(3, 0, 3), target = t, up = kUp;
        filter.applyFilter(position, target, up);
        EXPECT_EQ(filter.angle, c.after);
        if (c.position != Vec()) {
            EXPECT_EQ(position, c.position);
        }
    }

    // Wide orbits do not wrap their products.
    OrbitCameraFilter wide(raw(90));
    Vec position = at(200, 0, 0), target = at(0, 0, 0), up = kUp;
    wide.applyFilter(position, target, up);
    EXPECT_EQ(position, at(0, 0, -200));

    // The distant orbit scales x and z about the world origin by a scale that grows each call.
    OrbitDistantCameraFilter distant(0, raw(0.5));
    expectCalls(apply(distant, {{at(3, 1, 2), at(1, 0, 0), kUp}, {at(3, 1, 2), at(1, 0, 0), kUp}}),
                {{at(4.5, 1, 3), at(1, 0, 0), kUp}, {at(6, 1, 4), at(1, 0, 0), kUp}});
}

TEST(CameraFilters, RollTiltsUpWithVelocityAndAcceleration) {
    RollCameraFilter roll(fx(1), fx(1));
    const Vec target = at(0, 0, -10);
    const auto tilted = [](double x, double y, double z) {
        Vec v = at(x, y, z);
        v.normalize();
        return v;
    };
    // At a steady speed only the velocity term tilts; once it speeds up the acceleration adds.
    expectCalls(apply(roll, {{at(5, 0, 0), target, at(0, 2, 0)},
                             {at(6, 0, 0), target, kUp},
                             {at(7, 0, 0), target, kUp},
                             {at(8, 0, 0), target, kUp},
                             {at(10, 0, 0), target, kUp}}),
                {{at(5, 0, 0), target, kUp},
                 {at(6, 0, 0), target, tilted(1, 1, 0)},
                 {at(7, 0, 0), target, tilted(1, 1, 0)},
                 {at(8, 0, 0), target, tilted(1, 1, 0)},
                 {at(10, 0, 0), target, tilted(3, 1, 0)}});
    EXPECT_EQ(roll.state, 2);

    // An up vector with nothing left stays zero for the manager's safety pass to replace.
    RollCameraFilter flat(fx(1), fx(0));
    flat.state = 1;
    flat.lastPosition = at(1, 0, 0);
    Vec position = at(0, 0, 0), t = target, up = at(1, 0, 0);
    EXPECT_EQ(flat.applyFilter(position, t, up), 1);
    EXPECT_EQ(up, at(0, 0, 0));
}

TEST(CameraFilters, SpringFollowsOnADampedSpring) {
    const Vec a = at(0, 0, 0);
    const Vec b = at(4, 0, 0);
    const Vec ta = at(0, 1, 0);
    const Vec tb = at(0, 1, 8);
    struct Case {
        double stiffness, damping;
        std::vector<Vec> positions;
    };
    // A step at the second call: reached in one call and held with damping 1.0; with damping 0 the
    // following call overshoots by the size of the step and the spring swings back.
    for (const Case& c : {Case{1, 1, {a, b, b, b, b}}, Case{1, 0, {a, b, at(8, 0, 0), at(8, 0, 0), b}}}) {
        SCOPED_TRACE(c.damping);
        SpringCameraFilter spring(fx(c.stiffness), fx(c.damping), CameraType::TOP);
        EXPECT_EQ(spring.camera, CameraType::TOP);
        const std::vector<Call> out =
            apply(spring, {{a, ta, kUp}, {b, tb, kUp}, {b, tb, kUp}, {b, tb, kUp}, {b, tb, kUp}});
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].position, c.positions[i]) << i;
            // The target moves the same way along z, twice as far.
            const Vec expectedTarget(0, raw(1), 2 * c.positions[i].x);
            EXPECT_EQ(out[i].target, expectedTarget) << i;
            EXPECT_EQ(out[i].up, kUp);
        }
    }
}

class CameraFiltersOnTheRig : public RigTest {};

TEST_F(CameraFiltersOnTheRig, FiltersServeTheirCamerasAndLeaveWhenDone) {
    point(at(3, 0, 0), CameraPointType::POSITION);
    point(at(2, 0, 0), CameraPointType::TARGET);
    // On the top camera only: a quarter turn each frame about the target.
    auto orbit = boost::make_shared<OrbitCameraFilter>(raw(90));
    orbit->camera = CameraType::TOP;
    manager.registerCamFilter(orbit);
    frame();
    EXPECT_EQ(top().getEye(), at(2, 0, -1));
    EXPECT_EQ(bottom().getEye(), at(3, 0, 0));
    frame();
    EXPECT_EQ(top().getEye(), at(1, 0, 0));

    // On both, it turns twice a frame: the top camera first.
    orbit->camera = CameraType::BOTH;
    orbit->angle = 0;
    frame();
    EXPECT_EQ(top().getEye(), at(2, 0, -1));
    EXPECT_EQ(bottom().getEye(), at(1, 0, 0));
    manager.removeFilter(orbit);

    // A lagged target that removes itself once it has caught up.
    auto target = point(at(2, 0, 0), CameraPointType::TARGET);
    auto lagged = boost::make_shared<LaggedPOVCameraFilter>(fx(0.5), fx(1), true);
    manager.registerCamFilter(lagged);
    frame();
    target->vector = at(2, 0, 64);
    int frames = 0;
    while (manager.hasFilter() && frames < 100) {
        frame(16);
        ++frames;
    }
    // Both cameras share the lag, so it halves twice a frame: the lag of 32.0 (2^17 raw) is one raw
    // unit at the 18th call, and the frame of the 19th and 20th (no lag left) is the first where no
    // call keeps the filter.
    EXPECT_FALSE(manager.hasFilter());
    EXPECT_EQ(frames, 10);
    frame();
    EXPECT_EQ(top().getLookAt(), at(2, 0, 32));
}

}  // namespace
