// Timed, smooth, reversible, delayed and driven transitions, frame by frame on the virtual clock: the
// percents they give their two ids, the camera that results, when they are dropped, and how frozen
// timers hold them.
#include "CameraTestSupport.h"

#include "dslib/camera/CameraTransitions.h"

namespace {

using namespace camera_test;
using dslib::DrivenCameraTransition;
using dslib::LinearCameraTransition;
using dslib::ReversibleSmoothCameraTransition;
using dslib::SmoothCameraTransition;
namespace timer = dslib::timer;

// Two position points: from at the origin, to at (8, 0, 0). While a transition weights them with a
// sum of 1.0 the eye's x is eight times the to weight.
class CameraTransitionsTest : public RigTest {
protected:
    CameraTransitionsTest() : from(point(at(0, 0, 0))), to(point(at(8, 0, 0))) {}

    template <class T, class... Args>
    boost::shared_ptr<T> make(Args&&... args) {
        const boost::shared_ptr<T> t = CameraManager::createTransition<T>(std::forward<Args>(args)...).lock();
        EXPECT_TRUE(t);
        return t;
    }

    // Steps (milliseconds after the previous frame) and the to weight and eye x expected after each.
    struct Step {
        unsigned ms;
        int toWeight;
        bool registered;
    };
    void run(const std::vector<Step>& steps, const BaseCameraTransition* transition) {
        unsigned elapsed = 0;
        for (const Step& s : steps) {
            elapsed += s.ms;
            SCOPED_TRACE(elapsed);
            frame(s.ms);
            EXPECT_EQ(percentOf(to->id), s.toWeight);
            EXPECT_EQ(percentOf(from->id), kOne - s.toWeight);
            EXPECT_EQ(top().getEye().x, 8 * s.toWeight);
            EXPECT_EQ(manager.getTransition(transition->id).lock().get() == transition, s.registered);
        }
    }

    boost::shared_ptr<ScriptedPoint> from;
    boost::shared_ptr<ScriptedPoint> to;
};

TEST_F(CameraTransitionsTest, LinearMovesTheWeightInProportionToTimeAndIsDroppedAtTheEnd) {
    const auto linear = make<LinearCameraTransition>(from->id, to->id, timer::Milliseconds(1000));
    EXPECT_EQ(linear->getTargets(), (std::list<unsigned int>{from->id, to->id}));
    run({{0, 0, true}, {250, 1024, true}, {250, 2048, true}, {249, 3067, true}, {251, 4096, false}}, linear.get());
    // Nothing weights the points any more: both count 1.0.
    frame(16);
    EXPECT_EQ(top().getEye(), at(4, 0, 0));
    EXPECT_EQ(linear.use_count(), 1);
}

TEST_F(CameraTransitionsTest, SmoothEasesAlongTheCosine) {
    struct Case {
        int p, s;
    };
    // Half a turn of the table over 0..1.0; outside that range the ease wraps every 2.0.
    for (const Case& c : {Case{0, 0}, Case{1024, 600}, Case{2048, 2048}, Case{3072, 3496}, Case{4096, 4096},
                          Case{6144, 2048}, Case{8192, 0}, Case{-2048, 2048}}) {
        EXPECT_EQ(SmoothCameraTransition::turnIntoSmoothPercent(Fx::fromRaw(c.p)).raw, c.s) << c.p;
    }
    const auto smooth = make<SmoothCameraTransition>(from->id, to->id, timer::Milliseconds(1000));
    run({{0, 0, true}, {250, 600, true}, {250, 2048, true}, {250, 3496, true}, {250, 4096, false}}, smooth.get());
}

TEST_F(CameraTransitionsTest, ReversibleWaitsRunsBothWaysAndStays) {
    const auto reversible = make<ReversibleSmoothCameraTransition>(from->id, to->id, timer::Milliseconds(1000));
    run({{0, 0, true}, {2000, 0, true}}, reversible.get());

    reversible->goForward();
    run({{250, 600, true}, {250, 2048, true}, {500, 4096, true}, {3000, 4096, true}}, reversible.get());

    // Back from the end, easing to the from id.
    reversible->goBackward();
    run({{0, 4096, true}, {250, 4096 - 600, true}, {750, 0, true}}, reversible.get());

    // Turned round in the middle of a run: each direction starts from its far end.
    reversible->goForward();
    run({{500, 2048, true}}, reversible.get());
    reversible->goBackward();
    run({{0, 4096, true}, {500, 2048, true}}, reversible.get());
    reversible->goForward();
    run({{0, 0, true}}, reversible.get());
}

TEST_F(CameraTransitionsTest, DrivenSitsWhereItsOwnerPutsIt) {
    const auto driven = make<DrivenCameraTransition>(from->id, to->id);
    EXPECT_EQ(driven->getTargets(), (std::list<unsigned int>{from->id, to->id}));
    struct Case {
        int drive, toWeight;
    };
    for (const Case& c : {Case{0, 0}, Case{1024, 1024}, Case{5000, 4096}, Case{-10, 0}, Case{4096, 4096}}) {
        SCOPED_TRACE(c.drive);
        driven->drive = Fx::fromRaw(c.drive);
        run({{16, c.toWeight, true}}, driven.get());
        EXPECT_EQ(driven->drive.raw, c.toWeight) << "stored clamped";
    }
}

// Records each creation and makes a driven transition between the two ids it was given.
class DrivenCreator : public dslib::CameraTransitionCreator {
public:
    DrivenCreator(unsigned int a, unsigned int b) : from(a), to(b) {}
    boost::weak_ptr<BaseCameraTransition> create() override {
        ++calls;
        made = CameraManager::createTransition<DrivenCameraTransition>(from, to);
        return made;
    }
    unsigned int from, to;
    int calls = 0;
    boost::weak_ptr<DrivenCameraTransition> made;
};

class Delayed : public dslib::DelayedCameraTransition {
public:
    using DelayedCameraTransition::DelayedCameraTransition;
    std::list<unsigned int> getTargets() override { return {}; }
};

TEST_F(CameraTransitionsTest, DelayedCreatesItsTransitionOnceWhenItsTimeComes) {
    const auto creator = boost::make_shared<DrivenCreator>(from->id, to->id);
    const auto delayed = make<Delayed>(creator, timer::Milliseconds(500));
    for (unsigned ms : {0u, 250u, 249u}) {
        frame(ms);
        EXPECT_EQ(creator->calls, 0);
        EXPECT_TRUE(manager.getTransition(delayed->id).lock());
        // It sets no percents of its own.
        EXPECT_FALSE(manager.findVector(to->id)->hasPercent);
    }
    frame(1);
    EXPECT_EQ(creator->calls, 1);
    EXPECT_FALSE(manager.getTransition(delayed->id).lock()) << "dropped once its time is up";
    const auto made = creator->made.lock();
    ASSERT_TRUE(made);
    made->drive = fx(1);
    frame(16);
    EXPECT_EQ(top().getEye(), at(8, 0, 0));
    frame(1000);
    EXPECT_EQ(creator->calls, 1);
}

TEST_F(CameraTransitionsTest, FrozenTimersHoldTheFraction) {
    // Made while frozen: the timer is never armed, so the transition waits at its start for good.
    timers.freezeAll();
    const auto stuck = make<LinearCameraTransition>(from->id, to->id, timer::Milliseconds(100));
    timers.unfreezeAll();
    run({{0, 0, true}, {5000, 0, true}}, stuck.get());
    manager.removeTransition(stuck);

    // Frozen in the middle: held while frozen, then on from where it stopped.
    const auto linear = make<LinearCameraTransition>(from->id, to->id, timer::Milliseconds(1000));
    run({{250, 1024, true}}, linear.get());
    timers.freezeAll();
    run({{500, 1024, true}, {3000, 1024, true}}, linear.get());
    timers.unfreezeAll();
    run({{250, 2048, true}, {750, 4096, false}}, linear.get());
}

TEST_F(CameraTransitionsTest, LengthsAtTheEdges) {
    // Zero length is complete at once, before its timer has fired.
    const auto instant = make<LinearCameraTransition>(from->id, to->id, timer::Milliseconds(0));
    manager.update();
    EXPECT_EQ(percentOf(to->id), kOne);
    EXPECT_FALSE(manager.hasTransition());

    // Ten minutes: past the range where duration x 4096 fits 32 bits.
    const auto slow = make<LinearCameraTransition>(from->id, to->id, timer::Milliseconds(600000));
    run({{150000, 1024, true}, {150000, 2048, true}, {300000, 4096, false}}, slow.get());
}

}  // namespace
