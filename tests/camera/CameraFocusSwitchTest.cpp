// The focus switch: settling, Bezier cross-fades between foci frame by frame, a fade redirected in
// its middle continuing from the present weights and slopes, and foci that are whole cameras made as
// collections.
#include "CameraTestSupport.h"

#include "dslib/camera/CameraFocusSwitchTransition.h"
#include "dslib/core/math/Math.h"

namespace {

using namespace camera_test;
using dslib::CameraFocus;
using dslib::CameraFocusSwitchTransition;
namespace timer = dslib::timer;

enum Key : unsigned int { A = 1, B = 2, C = 3 };

class CameraFocusSwitchTest : public RigTest {
protected:
    CameraFocusSwitchTest()
        : a(point(at(0, 0, 0))), b(point(at(8, 0, 0))), c(point(at(0, 8, 0))),
          focus(CameraManager::createTransition<CameraFocusSwitchTransition>().lock()) {
        focus->add(A, a->id);
        focus->add(B, boost::weak_ptr<BaseCameraPoint>(b));
        focus->add(C, boost::weak_ptr<BaseCameraPoint>(c));
    }

    // The percents of a, b and c after this frame.
    std::vector<int> weights() { return {percentOf(a->id), percentOf(b->id), percentOf(c->id)}; }

    const CameraFocus& focusWithKey(unsigned int key) const {
        return *std::find_if(focus->foci.begin(), focus->foci.end(), [key](const CameraFocus& f) { return f.key == key; });
    }

    boost::shared_ptr<ScriptedPoint> a, b, c;
    boost::shared_ptr<CameraFocusSwitchTransition> focus;
};

TEST_F(CameraFocusSwitchTest, SettledFocusWeighsOneAndTheOthersNothing) {
    EXPECT_FALSE(focus->timer->isArmed()) << "no clock runs before the first fade";
    EXPECT_EQ(focus->getTargets(), (std::list<unsigned int>{a->id, b->id, c->id}));
    // Nothing in focus yet: every focus is weighted 0, so the default eye applies.
    frame();
    EXPECT_EQ(weights(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(top().getEye(), at(0, 0, 0));

    focus->snapTo(B);
    frame(16);
    EXPECT_EQ(weights(), (std::vector<int>{0, kOne, 0}));
    EXPECT_EQ(top().getEye(), at(8, 0, 0));
    focus->snapTo(99);
    focus->focusOn(99, timer::Milliseconds(500));
    frame(16);
    EXPECT_EQ(weights(), (std::vector<int>{0, kOne, 0}));
    // Focusing the focus already settled on starts nothing.
    focus->focusOn(B, timer::Milliseconds(500));
    EXPECT_EQ(focus->state, CameraFocusSwitchTransition::SETTLED);
    EXPECT_FALSE(focus->timer->isArmed());

    // A second key on the same id: that id gets 1.0 once and no 0.
    focus->add(4, b->id);
    focus->snapTo(4);
    frame(16);
    EXPECT_EQ(weights(), (std::vector<int>{0, kOne, 0}));
}

TEST_F(CameraFocusSwitchTest, CrossFadeFollowsSmoothCurvesAndSettles) {
    focus->snapTo(A);
    frame();
    focus->focusOn(B, timer::Milliseconds(1000));
    EXPECT_EQ(focus->state, CameraFocusSwitchTransition::SWITCHING);
    EXPECT_EQ(focus->currentId, b->id);
    struct Step {
        unsigned ms;
        std::vector<int> weights;
    };
    // Smoothsteps: 3t^2 - 2t^3 rising, its mirror falling, truncated at each product.
    for (const Step& s : {Step{0, {kOne, 0, 0}}, Step{250, {3456, 640, 0}}, Step{250, {2048, 2048, 0}},
                          Step{250, {640, 3456, 0}}, Step{250, {0, kOne, 0}}, Step{16, {0, kOne, 0}}}) {
        frame(s.ms);
        EXPECT_EQ(weights(), s.weights);
    }
    EXPECT_EQ(focus->state, CameraFocusSwitchTransition::SETTLED);
    EXPECT_EQ(top().getEye(), at(8, 0, 0));
    EXPECT_TRUE(manager.getTransition(focus->id).lock()) << "stays registered";
}

TEST_F(CameraFocusSwitchTest, RedirectedFadeContinuesFromPresentWeightsAndSlopes) {
    focus->snapTo(A);
    focus->focusOn(B, timer::Milliseconds(1000));
    frame(500);
    ASSERT_EQ(weights(), (std::vector<int>{2048, 2048, 0}));

    focus->focusOn(C, timer::Milliseconds(1000));
    EXPECT_EQ(focus->currentId, c->id);
    // C starts flat at 0; a and b start from where they were, falling.
    const CameraFocus& fc = focusWithKey(C);
    EXPECT_EQ(fc.curve[0].raw, 0);
    EXPECT_EQ(fc.curve[1].raw, 0);
    EXPECT_EQ(fc.curve[2].raw, kOne);
    EXPECT_EQ(fc.curve[3].raw, kOne);
    for (unsigned int key : {A, B}) {
        const CameraFocus& f = focusWithKey(key);
        EXPECT_EQ(f.curve[0].raw, 2048);
        EXPECT_EQ(f.curve[2].raw, 0);
        EXPECT_EQ(f.curve[3].raw, 0);
    }
    frame(0);
    EXPECT_EQ(weights(), (std::vector<int>{2048, 2048, 0}));

    // The falling focus keeps the slope it had: 20 ms on, it is where the old fade would have put it.
    frame(20);
    const int oldCurve = dslib::Math::bezierWeight(fx(1), fx(1), fx(0), fx(0), Fx::fromRaw(520 * kOne / 1000)).raw;
    EXPECT_NEAR(percentOf(a->id), oldCurve, 8);
    EXPECT_LT(percentOf(c->id), 8);

    frame(980);
    EXPECT_EQ(weights(), (std::vector<int>{0, 0, kOne}));
    frame(16);
    EXPECT_EQ(focus->state, CameraFocusSwitchTransition::SETTLED);
    EXPECT_EQ(top().getEye(), at(0, 8, 0));
}

TEST_F(CameraFocusSwitchTest, FociAddedByPointerCountOnlyWhileAlive) {
    manager.transitionGraphDirty = false;
    boost::weak_ptr<BaseCameraPoint> dead;
    {
        auto gone = boost::make_shared<ScriptedPoint>(at(0, 0, 0), CameraPointType::POSITION);
        dead = gone;
    }
    focus->add(7, dead);
    focus->add(8, boost::weak_ptr<BaseCameraTransition>());
    EXPECT_EQ(focus->foci.size(), 3u);
    EXPECT_FALSE(manager.transitionGraphDirty);
    // An unregistered point is added with id 0.
    auto later = boost::make_shared<ScriptedPoint>(at(0, 0, 0), CameraPointType::POSITION);
    focus->add(9, boost::weak_ptr<BaseCameraPoint>(later));
    EXPECT_EQ(focus->foci.back().id, 0u);
    EXPECT_TRUE(manager.transitionGraphDirty);
}

TEST_F(CameraFocusSwitchTest, FociCanBeWholeCamerasMadeAsCollections) {
    // The switch was registered before the collections it weights: the ranking makes it run first.
    manager.reset();
    const auto sw = CameraManager::createTransition<CameraFocusSwitchTransition>().lock();
    const unsigned int near = manager.makeCameraCollection(sat(0, 0, 4), sat(0, 0, 0), CameraType::BOTH);
    const unsigned int far = manager.makeCameraCollection(sat(0, 0, 40), sat(0, 0, 0), sat(1, 0, 0), CameraType::BOTH);
    sw->add(A, manager.getTransition(near));
    sw->add(B, manager.getTransition(far));
    sw->snapTo(A);
    frame();
    EXPECT_EQ(top().getEye(), at(0, 0, 4));
    EXPECT_EQ(bottom().getUp(), at(0, 1, 0)) << "the near camera has no up point and the far one weighs 0";

    sw->focusOn(B, timer::Milliseconds(1000));
    frame(500);
    EXPECT_EQ(top().getEye(), at(0, 0, 22));
    frame(500);
    EXPECT_EQ(top().getEye(), at(0, 0, 40));
    EXPECT_EQ(bottom().getUp(), at(1, 0, 0));
}

}  // namespace
