// The camera manager: registration and ids, the weighted blend per camera and its defaults, percents
// passed through transitions, the ranking of the transition graph, the vector safety pass, the
// filters' call order, dropping and removal (also from inside the frame), and the builders.
#include "CameraTestSupport.h"

#include "dslib/model/Flyweight.h"
#include "dslib/model/Model3D.h"

#include <set>

namespace {

using namespace camera_test;
using dslib::CollectionTransition;
using dslib::UnchangingCameraPoint;

// Adds nothing to RigTest; every case below uses its manager, its point helper and its frame calls
// as they are.
class CameraManagerTest : public RigTest {};

TEST_F(CameraManagerTest, WithoutPointsBothCamerasGetTheDefaults) {
    frame();
    for (const dslib::Camera3D* camera : {&top(), &bottom()}) {
        EXPECT_EQ(camera->getEye(), at(0, 0, 0));
        // The default look-at (1,1,1) differs from the default eye (0,0,0).
        EXPECT_EQ(camera->getLookAt(), at(1, 1, 1));
        EXPECT_EQ(camera->getUp(), at(0, 1, 0));
    }
}

TEST_F(CameraManagerTest, IdsAreNonZeroUniqueAndSharedByVectorsAndTransitions) {
    std::set<unsigned int> ids;
    std::vector<boost::shared_ptr<ScriptedPoint>> kept;
    // Types 0, 1 and 2 are the three vector kinds; each registration puts the vector in one list,
    // where findVector finds it by id.
    for (int type = 0; type < 3; ++type) {
        kept.push_back(point(at(type, 0, 0), CameraPointType::Type(type)));
        EXPECT_NE(manager.findVector(kept.back()->id), nullptr);
        ids.insert(kept.back()->id);
    }
    auto transition = boost::make_shared<ScriptedTransition>("t", nullptr);
    // A transition has id 0 until it is registered.
    EXPECT_EQ(transition->id, 0u);
    manager.registerCamTransition(transition);
    ids.insert(transition->id);
    // Points and transitions share one id space: four registrations give four distinct ids, none
    // of them 0.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0u), 0u);
    EXPECT_TRUE(manager.transitionGraphDirty);
    EXPECT_GE(manager.transitions.capacity(), 32u);
    EXPECT_EQ(manager.getTransition(transition->id).lock(), transition);
    EXPECT_EQ(manager.getPoint(kept[1]->id).lock(), kept[1]);
    // kept[1] is type 1, the only target, so its entry is the first in the targets list.
    EXPECT_EQ(manager.findVector(kept[1]->id), &manager.targets.front());

    // A removed point keeps its id; a new registration gets a fresh one.
    const unsigned int oldId = kept[0]->id;
    manager.removePoint(kept[0]);
    EXPECT_EQ(kept[0]->id, oldId);
    EXPECT_EQ(manager.findVector(oldId), nullptr);
    // The same object can be registered again after removal; it gets a fresh id, which
    // registerCamPoint also returns.
    EXPECT_EQ(manager.registerCamPoint(kept[0]), kept[0]->id);
    EXPECT_NE(kept[0]->id, oldId);
}

TEST_F(CameraManagerTest, RefusedRegistrationsChangeNothing) {
    auto p = point(at(1, 2, 3));
    const unsigned int id = p->id;
    // A second registration of a registered point returns 0 and leaves its id as it was.
    EXPECT_EQ(manager.registerCamPoint(p), 0u) << "twice";
    EXPECT_EQ(p->id, id);

    // Type 3 fits none of the three lists, so the point is refused and the id the caller set is
    // reset to 0.
    auto odd = boost::make_shared<ScriptedPoint>(at(0, 0, 0), CameraPointType::Type(3));
    odd->id = 77;
    EXPECT_EQ(manager.registerCamPoint(odd), 0u);
    EXPECT_EQ(odd->id, 0u);
    EXPECT_EQ(manager.registerCamPoint(boost::shared_ptr<BaseCameraPoint>()), 0u);
    // Only p is left: one point and one vector entry across all three lists.
    EXPECT_EQ(manager.points.size(), 1u);
    EXPECT_EQ(manager.positions.size() + manager.targets.size() + manager.ups.size(), 1u);

    // The same vector under another type: its entry stays where it is.
    EXPECT_EQ(manager.addVector(&p->vector, &p->camera, manager.ups), 0u);
    // Adding the vector to the list it already sits in returns its existing id and adds no entry;
    // adding it to another list (ups, above) returns 0.
    EXPECT_EQ(manager.addVector(&p->vector, &p->camera, manager.positions), id);
    EXPECT_EQ(manager.positions.size(), 1u);

    auto transition = boost::make_shared<ScriptedTransition>("t", nullptr);
    manager.registerCamTransition(transition);
    const unsigned int tid = transition->id;
    // A second registration of the same transition keeps its id and adds no entry.
    manager.registerCamTransition(transition);
    EXPECT_EQ(transition->id, tid);
    EXPECT_EQ(manager.transitions.size(), 1u);

    auto filter = boost::make_shared<ScriptedFilter>(CameraType::BOTH);
    manager.registerCamFilter(filter);
    // Registering the same filter twice keeps one entry.
    manager.registerCamFilter(filter);
    EXPECT_EQ(manager.filters.size(), 1u);

    // createPoint hands out a weak pointer; a refused point is gone at once.
    EXPECT_TRUE((CameraManager::createPoint<ScriptedPoint>(at(0, 0, 0), CameraPointType::Type(5)).expired()));
    // An accepted point is held by the manager, so the weak pointer still locks and the point has
    // a non-zero id.
    const auto made = CameraManager::createPoint<UnchangingCameraPoint>(sat(1, 1, 1), CameraPointType::UP, CameraType::TOP);
    ASSERT_FALSE(made.expired());
    EXPECT_NE(made.lock()->id, 0u);
}

TEST_F(CameraManagerTest, BlendIsTheWeightedAverageOfEachCamerasVectors) {
    // Two position points without a transition: weights 1.0 each.
    auto a = point(at(2, 0, 0));
    auto b = point(at(6, 4, 0));
    // Each camera's eye is the sum of vector times weight divided by the sum of the weights:
    // ((2,0,0) + (6,4,0)) / 2 = (4,2,0).
    frame();
    EXPECT_EQ(top().getEye(), at(4, 2, 0));
    EXPECT_EQ(bottom().getEye(), at(4, 2, 0));

    // 0.75 on a, 0.25 on b, 1.0 on an untouched c: divided by the sum 2.0.
    auto c = point(at(4, 4, 0));
    a->vector = at(0, 0, 0);
    b->vector = at(8, 0, 0);
    auto weights = boost::make_shared<ScriptedTransition>("w", nullptr);
    weights->sets = {{a->id, fx(0.75)}, {b->id, fx(0.25)}};
    manager.registerCamTransition(weights);
    frame();
    EXPECT_EQ(percentOf(a->id), raw(0.75));
    EXPECT_FALSE(manager.findVector(c->id)->hasPercent) << "untouched: counts 1.0";
    // (0.75·(0,0,0) + 0.25·(8,0,0) + 1.0·(4,4,0)) / 2.0 = (6,4,0) / 2 = (3,2,0).
    EXPECT_EQ(top().getEye(), at(3, 2, 0));

    // Each camera blends only its own vectors and those for both.
    c->setCamera(CameraType::BOTTOM);
    auto upTop = point(at(1, 0, 0), CameraPointType::UP, CameraType::TOP);
    auto target = point(at(5, 5, 5), CameraPointType::TARGET, CameraType::BOTTOM);
    frame();
    // Top now blends only a (0.75) and b (0.25): (0.25·8) / 1.0 gives (2,0,0), while bottom keeps
    // all three at (3,2,0). Top has no target, so it keeps the default look-at (1,1,1); bottom has
    // no up, so it keeps (0,1,0).
    EXPECT_EQ(top().getEye(), at(2, 0, 0));
    EXPECT_EQ(bottom().getEye(), at(3, 2, 0));
    EXPECT_EQ(top().getUp(), at(1, 0, 0));
    EXPECT_EQ(bottom().getUp(), at(0, 1, 0));
    EXPECT_EQ(top().getLookAt(), at(1, 1, 1));
    EXPECT_EQ(bottom().getLookAt(), at(5, 5, 5));

    // All weights 0: the list counts as empty and the default applies. Negative weights subtract
    // but their size counts in the divisor.
    manager.removePoint(c);
    weights->sets = {{a->id, fx(0)}, {b->id, fx(0)}};
    frame();
    // c is removed and a and b weigh 0, so top's list has no weight at all and the eye falls back
    // to (0,0,0).
    EXPECT_EQ(top().getEye(), at(0, 0, 0));
    weights->sets = {{a->id, fx(1)}, {b->id, fx(-1)}};
    a->vector = at(4, 0, 0);
    b->vector = at(2, 0, 0);
    frame();
    // (1·(4,0,0) − 1·(2,0,0)) / (|1| + |−1|) = (2,0,0) / 2 = (1,0,0).
    EXPECT_EQ(top().getEye(), at(1, 0, 0));
}

TEST_F(CameraManagerTest, PercentsPassThroughTransitionsAndAreClearedEachFrame) {
    auto a = point(at(0, 0, 0));
    auto b = point(at(8, 0, 0));
    // The collection gives each of its points its own weight, which the outer transition sets.
    const auto collection = CameraManager::createTransition<CollectionTransition>(std::list<unsigned int>{a->id}).lock();
    auto outer = boost::make_shared<ScriptedTransition>("outer", nullptr);
    outer->sets = {{collection->id, fx(0.5)}, {b->id, fx(0.5)}};
    manager.registerCamTransition(outer);
    frame();
    EXPECT_EQ(collection->percent.raw, raw(0.5));
    EXPECT_TRUE(collection->hasPercent);
    EXPECT_EQ(percentOf(a->id), raw(0.5));
    // The collection holds only a, so a gets the collection's 0.5; b gets 0.5 directly; eye =
    // (0.5·0 + 0.5·8) / 1.0 = (4,0,0).
    EXPECT_EQ(top().getEye(), at(4, 0, 0));

    // Contributions are rounded down (toward minus infinity) and add up; unknown ids and setters
    // do nothing.
    auto inner = boost::make_shared<ScriptedTransition>("inner", nullptr);
    inner->sets = {{b->id, fx(0.5)}};
    manager.registerCamTransition(inner);
    // b's percent is outer's raw weight on inner times inner's 0.5, rounded toward minus infinity:
    // 3·0.5 = 1.5 gives 1, −3·0.5 = −1.5 gives −2, and 4096·0.5 gives 2048.
    for (const auto& c : {std::make_pair(3, 1), std::make_pair(-3, -2), std::make_pair(4096, 2048)}) {
        outer->sets = {{inner->id, Fx::fromRaw(c.first)}};
        frame();
        EXPECT_EQ(percentOf(b->id), c.second) << c.first;
    }
    // The last sets replaced the entry for the collection, so nothing weighted it this frame.
    EXPECT_FALSE(collection->hasPercent);
    EXPECT_EQ(percentOf(a->id), kOne) << "a collection nobody weights passes 1.0";
    manager.setPercent(a->id, fx(0.25), outer->id);
    manager.setPercent(a->id, fx(0.25), outer->id);
    manager.setPercent(a->id, fx(0.25), 999);
    manager.setPercent(999, fx(0.25), outer->id);
    // a already had 1.0 from the collection this frame; the two calls from outer add 0.25 each,
    // giving 1.5.
    EXPECT_EQ(percentOf(a->id), kOne + raw(0.5));
    manager.removeTransition(inner);

    // Set between two frames: cleared before the transitions run, so it has no effect.
    outer->sets.clear();
    frame();
    manager.setPercent(a->id, fx(0), collection->id);
    frame();
    // With no sets at all, a counts 1.0 through the unweighted collection and b counts 1.0: (0 +
    // 8) / 2 = (4,0,0).
    EXPECT_EQ(top().getEye(), at(4, 0, 0));
    manager.clearPercents();
    // clearPercents sets every percent to 0 and marks each one unset.
    EXPECT_EQ(percentOf(a->id), 0);
    EXPECT_FALSE(manager.findVector(a->id)->hasPercent);
}

TEST_F(CameraManagerTest, TransitionsRunAfterEveryTransitionThatTargetsThem) {
    std::vector<std::string> log;
    // Registered target first; a chain c -> b -> a and a lone d.
    auto a = boost::make_shared<ScriptedTransition>("a", &log);
    auto b = boost::make_shared<ScriptedTransition>("b", &log);
    auto c = boost::make_shared<ScriptedTransition>("c", &log);
    auto d = boost::make_shared<ScriptedTransition>("d", &log);
    for (auto t : {a, b, c, d}) manager.registerCamTransition(t);
    b->sets = {{a->id, fx(1)}};
    c->sets = {{b->id, fx(1)}};
    // Marked dirty so that the next frame ranks the graph with the new sets; the frame clears the
    // flag again.
    manager.transitionGraphDirty = true;
    for (int i = 0; i < 2; ++i) {
        log.clear();
        frame();
        const auto pos = [&log](const char* name) { return std::find(log.begin(), log.end(), name) - log.begin(); };
        EXPECT_EQ(log.size(), 4u);
        EXPECT_LT(pos("c"), pos("b"));
        EXPECT_LT(pos("b"), pos("a"));
    }
    EXPECT_FALSE(manager.transitionGraphDirty);
    // a sits at the end of c → b → a and gets 3; d, which nothing targets, gets 1.
    EXPECT_EQ(a->priority, 3u);
    EXPECT_EQ(d->priority, 1u);

    // A cycle ends at the cap; every transition still runs once a frame.
    a->sets = {{c->id, fx(1)}};
    manager.transitionGraphDirty = true;
    log.clear();
    frame();
    EXPECT_EQ(log.size(), 4u);
    for (auto t : {a, b, c}) {
        // In the cycle a → c → b → a the ranks rise until the cap stops them, ending between 21
        // and 23.
        EXPECT_GT(t->priority, 20u);
        EXPECT_LE(t->priority, 23u);
    }
}

TEST_F(CameraManagerTest, SafetyPassSeparatesTargetNormalisesUpAndHalvesHugeVectors) {
    auto position = point(at(3, 3, 3));
    auto target = point(at(3, 3, 3), CameraPointType::TARGET);
    auto up = point(at(0, 0, 0), CameraPointType::UP);
    frame();
    // The target equals the position, so it is moved one unit along x, from (3,3,3) to (4,3,3);
    // the zero up becomes (0,1,0).
    EXPECT_EQ(top().getLookAt(), at(4, 3, 3));
    EXPECT_EQ(top().getUp(), at(0, 1, 0));
    up->vector = at(0, 0, -7);
    frame();
    // A non-zero up is normalised: (0,0,−7) becomes (0,0,−1).
    EXPECT_EQ(top().getUp(), at(0, 0, -1));

    // Halved (rounding half up) while the length is 65536.0 or more.
    struct Case {
        basic_uVector<int> in, out;
    };
    const int big = 0x7FFFFFFF;
    // (65536,0,0) takes one halving to 32768. (0,−200000,0) takes two, since −100000 is still too
    // long. For the big vector, 0x7FFFFFFF rounds half up through 0x40000000, 0x20000000 and
    // 0x10000000 to 0x8000000, and −0x7FFFFFFF goes to −0x7FFFFFF. Three halvings still leave it
    // too long, so it takes four.
    for (const Case& c : {Case{at(65535, 0, 0), at(65535, 0, 0)}, Case{at(65536, 0, 0), at(32768, 0, 0)},
                          Case{at(0, -200000, 0), at(0, -50000, 0)},
                          // Three squares beyond the signed 64-bit range are halved all the same.
                          Case{basic_uVector<int>(big, big, -big), basic_uVector<int>(0x8000000, 0x8000000, -0x7FFFFFF)},
                          Case{basic_uVector<int>(-1, 5, 0x7FFFFF), basic_uVector<int>(-1, 5, 0x7FFFFF)}}) {
        basic_uVector<int> v = c.in;
        manager.vectorNormalizeSafety(v);
        EXPECT_EQ(v, c.out) << c.in.toString();
    }
}

TEST_F(CameraManagerTest, FiltersRunInOrderOnTheirCamerasAndSafetyFollows) {
    point(at(1, 0, 0), CameraPointType::POSITION, CameraType::TOP);
    point(at(2, 0, 0), CameraPointType::POSITION, CameraType::BOTTOM);
    std::vector<std::string> order;
    auto both = boost::make_shared<ScriptedFilter>(CameraType::BOTH, [&order](basic_uVector<int>& p, basic_uVector<int>&,
                                                                               basic_uVector<int>&) {
        order.push_back("both");
        p.y += kOne;
        return 1;
    });
    auto bottomOnly = boost::make_shared<ScriptedFilter>(CameraType::BOTTOM, [&order](basic_uVector<int>& p,
                                                                                     basic_uVector<int>& t,
                                                                                     basic_uVector<int>& u) {
        order.push_back("bottom");
        t = p;
        u = at(0, 0, 0);
        return 1;
    });
    manager.registerCamFilter(both);
    manager.registerCamFilter(bottomOnly);
    frame();
    // both has two calls, one per camera, and bottomOnly's single call comes after both of them.
    EXPECT_EQ(order, (std::vector<std::string>{"both", "both", "bottom"}));
    ASSERT_EQ(both->seen.size(), 2u);
    EXPECT_EQ(both->seen[0], at(1, 0, 0)) << "top first";
    EXPECT_EQ(both->seen[1], at(2, 0, 0));
    // both added 1.0 to y on top as well: (1,0,0) becomes (1,1,0).
    EXPECT_EQ(top().getEye(), at(1, 1, 0));
    // After the filters the target is moved off the position and a zero up replaced.
    EXPECT_EQ(bottom().getEye(), at(2, 1, 0));
    // bottomOnly put the target on the eye (2,1,0); one unit along x gives (3,1,0).
    EXPECT_EQ(bottom().getLookAt(), at(3, 1, 0));
    EXPECT_EQ(bottom().getUp(), at(0, 1, 0));
}

TEST_F(CameraManagerTest, WhatReturnsOtherThanOneIsGoneFromTheNextFrame) {
    auto p = point(at(4, 0, 0));
    auto q = point(at(2, 0, 0));
    auto t = boost::make_shared<ScriptedTransition>("t", nullptr);
    // q weighs 0, so only p counts in the blend.
    t->sets = {{q->id, fx(0)}};
    manager.registerCamTransition(t);
    int twiceCalls = 0;
    // A filter on both cameras stays while either call returns 1.
    auto keptByOneCall = boost::make_shared<ScriptedFilter>(
        CameraType::BOTH, [&twiceCalls](basic_uVector<int>&, basic_uVector<int>&, basic_uVector<int>&) {
            // Odd calls return 1, so each frame the top call, which comes first, keeps the filter
            // and the bottom call does not.
            return ++twiceCalls % 2 == 1 ? 1 : 0;
        });
    auto dropped = boost::make_shared<ScriptedFilter>(CameraType::TOP, [](basic_uVector<int>&, basic_uVector<int>&,
                                                                         basic_uVector<int>&) { return 2; });
    // Camera 5 is none of top, bottom or both: this filter is never called.
    auto badCamera = boost::make_shared<ScriptedFilter>(CameraType::Camera(5));
    for (auto f : {keptByOneCall, dropped, badCamera}) manager.registerCamFilter(f);
    frame();
    EXPECT_EQ(top().getEye(), at(4, 0, 0));
    // dropped returned 2 and badCamera was never called; neither is kept.
    EXPECT_EQ(manager.filters.size(), 1u);
    EXPECT_EQ(manager.filters.front(), keptByOneCall);
    EXPECT_TRUE(badCamera->seen.empty());

    p->result = 0;
    t->result = -1;
    const unsigned int pid = p->id;
    frame();
    // Both are gone from the blend of their last frame on; the transition still weighted q to 0 in
    // it, so the list came out empty. From the next frame q counts 1.0 again.
    EXPECT_FALSE(manager.getPoint(pid).lock());
    EXPECT_EQ(manager.findVector(pid), nullptr);
    EXPECT_FALSE(manager.hasTransition());
    EXPECT_EQ(top().getEye(), at(0, 0, 0));
    frame();
    // Only q is left, now untouched and weighted 1.0.
    EXPECT_EQ(top().getEye(), at(2, 0, 0));
    // The manager has let go of both, so the test's pointers are the last owners.
    EXPECT_EQ(p.use_count(), 1);
    EXPECT_EQ(t.use_count(), 1);
}

TEST_F(CameraManagerTest, RemovalFromInsideTheWalkOfItsCollectionIsIgnored) {
    auto p = point(at(4, 0, 0));
    bool answered = false;
    p->hook = [&] {
        answered = manager.removePoint(p->id);
        manager.removePointsOfType(CameraPointType::POSITION);
    };
    auto t = boost::make_shared<ScriptedTransition>("t", nullptr);
    t->hook = [&] { manager.removeTransition(t); };
    manager.registerCamTransition(t);
    boost::shared_ptr<ScriptedFilter> f;
    f = boost::make_shared<ScriptedFilter>(CameraType::TOP, [&](basic_uVector<int>&, basic_uVector<int>&,
                                                               basic_uVector<int>&) {
        manager.removeFilter(f.get());
        return 1;
    });
    manager.registerCamFilter(f);
    frame();
    EXPECT_TRUE(answered) << "a live point with the id exists";
    // p, t and f each tried to remove themselves while their own collection was walked; all three
    // are still registered.
    EXPECT_TRUE(manager.hasPoint());
    EXPECT_TRUE(manager.hasTransition());
    EXPECT_TRUE(manager.hasFilter());
    f->body = nullptr;
    // Other collections may change: a transition removes the point, a point the transition.
    p->hook = [&] { manager.removeTransition(t->id); };
    t->hook = nullptr;
    frame();
    // p's hook removed t while the points ran, and that removal took effect.
    EXPECT_FALSE(manager.hasTransition());
    p->hook = nullptr;
    auto remover = boost::make_shared<ScriptedTransition>("r", nullptr);
    remover->hook = [&] { manager.removePoint(p); };
    manager.registerCamTransition(remover);
    frame();
    EXPECT_FALSE(manager.hasPoint());
    // remover removed p while the transitions ran; with no points left, the eye falls back to
    // (0,0,0).
    EXPECT_EQ(top().getEye(), at(0, 0, 0));
}

TEST_F(CameraManagerTest, RegistrationAndResetFromInsideTheFrameAreSafe) {
    // A transition that registers another while the transitions run: the new one waits a frame.
    std::vector<std::string> log;
    auto spawner = boost::make_shared<ScriptedTransition>("spawner", &log);
    auto others = boost::make_shared<ScriptedTransition>("other", &log);
    manager.registerCamTransition(others);
    manager.registerCamTransition(spawner);
    // spawner targets others, so it is ranked before others and runs first.
    spawner->sets = {{others->id, fx(1)}};
    std::vector<boost::shared_ptr<ScriptedTransition>> spawned;
    spawner->hook = [&] {
        for (int i = 0; i < 40; ++i) {
            spawned.push_back(boost::make_shared<ScriptedTransition>("new", &log));
            manager.registerCamTransition(spawned.back());
        }
        // The hook clears itself, so it spawns only once.
        spawner->hook = nullptr;
    };
    frame();
    // The 40 transitions registered during the walk did not run this frame.
    EXPECT_EQ(log, (std::vector<std::string>{"spawner", "other"}));
    log.clear();
    frame();
    // Next frame all 42 run: spawner, other and the 40 new ones.
    EXPECT_EQ(log.size(), 42u);

    // A reset from a filter ends the walk; the frame still positions the cameras.
    point(at(4, 0, 0));
    auto resetter = boost::make_shared<ScriptedFilter>(CameraType::BOTH, [&](basic_uVector<int>&, basic_uVector<int>&,
                                                                             basic_uVector<int>&) {
        manager.reset();
        return 1;
    });
    manager.registerCamFilter(resetter);
    manager.registerCamFilter(boost::make_shared<ScriptedFilter>(CameraType::BOTH));
    frame();
    // resetter ran only for the top camera: the reset ended the walk before its bottom call and
    // before the second filter.
    EXPECT_EQ(resetter->seen.size(), 1u);
    EXPECT_FALSE(manager.hasPoint() || manager.hasTransition() || manager.hasFilter());
    // The eye blended before the reset, (4,0,0), still reaches the cameras.
    EXPECT_EQ(top().getEye(), at(4, 0, 0));

    // A point that clears the vector lists while the points run.
    auto clearer = point(at(2, 0, 0));
    clearer->hook = [&] { manager.clearAll(); };
    point(at(6, 0, 0));
    frame();
    EXPECT_TRUE(manager.positions.empty());
    // clearAll from the first point's hook emptied the vector lists, but both points stay
    // registered.
    EXPECT_EQ(manager.points.size(), 2u);
    // No vector is left to blend, so the eye falls back to (0,0,0).
    EXPECT_EQ(top().getEye(), at(0, 0, 0));
}

TEST_F(CameraManagerTest, RemovalCalls) {
    auto p1 = point(at(1, 0, 0));
    auto p2 = point(at(2, 0, 0));
    auto t1 = point(at(3, 0, 0), CameraPointType::TARGET);
    auto u1 = point(at(0, 1, 0), CameraPointType::UP);

    // remove takes the vector entry only; the point stays registered but no longer counts.
    EXPECT_TRUE(manager.remove(p2->id));
    // The entry is already gone, so a second remove answers false.
    EXPECT_FALSE(manager.remove(p2->id));
    EXPECT_TRUE(manager.getPoint(p2->id).lock());
    frame();
    // p2 no longer counts, so only p1 is blended: (1,0,0).
    EXPECT_EQ(top().getEye(), at(1, 0, 0));

    // An id that nothing has answers false.
    EXPECT_FALSE(manager.removePoint(12345u));
    EXPECT_TRUE(manager.removePoint(t1->id));
    EXPECT_EQ(manager.findVector(t1->id), nullptr);
    // Removes p1 and p2, p2 already without a vector entry; t1 went above, so only u1 is left.
    manager.removePointsOfType(CameraPointType::POSITION);
    EXPECT_EQ(manager.points.size(), 1u);
    EXPECT_EQ(manager.points.front(), u1);

    auto a = boost::make_shared<ScriptedTransition>("a", nullptr);
    auto b = boost::make_shared<ScriptedTransition>("b", nullptr);
    auto c = boost::make_shared<ScriptedTransition>("c", nullptr);
    for (auto t : {a, b, c}) manager.registerCamTransition(t);
    // Transitions can be removed by raw pointer, by id or by shared pointer; a second removal by
    // id answers false.
    manager.removeTransition(b.get());
    EXPECT_TRUE(manager.removeTransition(c->id));
    EXPECT_FALSE(manager.removeTransition(c->id));
    ASSERT_EQ(manager.transitions.size(), 1u);
    manager.removeTransition(a);
    EXPECT_FALSE(manager.hasTransition());

    auto f = boost::make_shared<ScriptedFilter>(CameraType::TOP);
    auto g = boost::make_shared<ScriptedFilter>(CameraType::TOP);
    manager.registerCamFilter(f);
    manager.registerCamFilter(g);
    manager.removeFilter(f);
    // Filters can be removed by shared or by raw pointer.
    manager.removeFilter(g.get());
    EXPECT_FALSE(manager.hasFilter());

    // clearAll keeps what is registered; reset lets go of everything.
    manager.registerCamTransition(a);
    manager.registerCamFilter(f);
    manager.clearAll();
    EXPECT_TRUE(manager.ups.empty());
    EXPECT_TRUE(manager.hasPoint() && manager.hasTransition() && manager.hasFilter());
    manager.registerCamPoint(p1);
    manager.reset();
    EXPECT_TRUE(manager.positions.empty());
    EXPECT_FALSE(manager.hasPoint() || manager.hasTransition() || manager.hasFilter());
    // reset also frees the transitions' storage (capacity 0) and drops the manager's reference to
    // a, leaving the test as its sole owner.
    EXPECT_EQ(manager.transitions.capacity(), 0u);
    EXPECT_EQ(a.use_count(), 1);
}

TEST_F(CameraManagerTest, PositioningFlagsLeaveTheirCameraAlone) {
    point(at(5, 0, 0));
    manager.positionSecondCamera = false;
    screens.getCamera(2u)->positionCamera(at(9, 9, 9), at(0, 0, 0), at(0, 1, 0));
    frame();
    EXPECT_EQ(top().getEye(), at(5, 0, 0));
    // With positionSecondCamera false, the bottom camera keeps the pose set by hand through
    // getCamera(2u), while top gets the blend.
    EXPECT_EQ(bottom().getEye(), at(9, 9, 9));
    // Without screens the frame runs all the same.
    gfx_test::ScopedSlot<dslib::Screens> none(theDSLib.m_pScreens, nullptr);
    frame();
}

// Bones with valid data: the bone matrix's translation through an identity inverse camera.
void placeBone(dslib::Model3D& model, unsigned int bone, const basic_uVector<int>& location) {
    // The translation sits in row 3 of the bone matrix.
    model.registerBoneInMap(bone);
    dslib::Model3D::BoneRecord& record = model.m_bones[bone];
    record.matrix.m[3][0] = location.x;
    record.matrix.m[3][1] = location.y;
    record.matrix.m[3][2] = location.z;
    // Bone 9 below gets neither this matrix nor this record, and the builders skip it.
    record.invCamera = dslib::Flyweight<dslib::Model3D::ICMRecord>(dslib::Model3D::ICMRecord(nullptr));
}

// What a builder made, copied out so that points can be compared by value.
struct MadePoint {
    basic_uVector<int> vector;
    CameraPointType::Type type;
    CameraType::Camera camera;
};

// The points of a collection, in its order.
std::vector<MadePoint> pointsOf(CameraManager& manager, unsigned int collectionId) {
    std::vector<MadePoint> out;
    const auto collection = boost::dynamic_pointer_cast<CollectionTransition>(manager.getTransition(collectionId).lock());
    EXPECT_TRUE(collection);
    // An id that is not a collection is reported by the EXPECT and gives an empty list.
    if (!collection) return out;
    for (unsigned int id : collection->ids) {
        const auto p = manager.getPoint(id).lock();
        // Every point a builder makes is expected to be an UnchangingCameraPoint.
        EXPECT_TRUE(boost::dynamic_pointer_cast<UnchangingCameraPoint>(p));
        if (p) out.push_back(MadePoint{p->vector, p->type, p->camera});
    }
    return out;
}

void expectPoints(const std::vector<MadePoint>& actual, const std::vector<MadePoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].vector, expected[i].vector);
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_EQ(actual[i].camera, expected[i].camera);
    }
}

TEST_F(CameraManagerTest, BoneCollectionsCaptureValidBonesPerCamera) {
    dslib::Model3D model(false, false, false);
    for (unsigned int bone : {3u, 5u, 7u, 8u}) placeBone(model, bone, at(bone, 1, 0));
    model.registerBoneInMap(9u);  // registered, but no data stored

    const auto P = CameraPointType::POSITION;
    const auto T = CameraPointType::TARGET;
    const auto U = CameraPointType::UP;
    // Six bones: bottom's position, target and up, then top's; −1 means none. Position bone 3 is
    // the same on both cameras, so one point serves BOTH.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(&model, 3, 5, -1, 3, 7, -1)),
                 {{at(3, 1, 0), P, CameraType::BOTH}, {at(5, 1, 0), T, CameraType::BOTTOM}, {at(7, 1, 0), T, CameraType::TOP}});
    // Four bones: bottom's position and target, then top's. Bone 9 has no data and gives no point.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(&model, 9, 5, 8, 3)),
                 {{at(5, 1, 0), T, CameraType::BOTTOM}, {at(8, 1, 0), P, CameraType::TOP}, {at(3, 1, 0), T, CameraType::TOP}});
    // Three bones with one camera: position, target and up, each point on that camera.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(&model, 3, 5, 7, CameraType::BOTH)),
                 {{at(3, 1, 0), P, CameraType::BOTH}, {at(5, 1, 0), T, CameraType::BOTH}, {at(7, 1, 0), U, CameraType::BOTH}});
    expectPoints(pointsOf(manager, manager.makeCameraCollection(&model, 3, 5, 7, CameraType::TOP)),
                 {{at(3, 1, 0), P, CameraType::TOP}, {at(5, 1, 0), T, CameraType::TOP}, {at(7, 1, 0), U, CameraType::TOP}});
    // Target bone 9 has no data, so only the position is made.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(&model, 8, 9, CameraType::BOTTOM)),
                 {{at(8, 1, 0), P, CameraType::BOTTOM}});
    // No valid bone: an empty collection all the same.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(&model, 9, -1, 40, 9, -1, 40)), {});
    // Without a model the builder still makes an empty collection.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(nullptr, 3, 5, CameraType::TOP)), {});

    // The points capture the bones once.
    placeBone(model, 3, at(30, 0, 0));
    const size_t points = manager.points.size();
    const size_t transitions = manager.transitions.size();
    // Camera 3 is refused: the builder returns 0 and makes no point or transition.
    EXPECT_EQ(manager.makeCameraCollection(&model, 3, 5, 7, CameraType::Camera(3)), 0u);
    EXPECT_EQ(manager.points.size(), points);
    EXPECT_EQ(manager.transitions.size(), transitions);
    frame();
    // Bone 3 now sits at (30,0,0), but each point kept the location it had when it was made.
    for (const auto& p : manager.points) EXPECT_NE(p->vector, at(30, 0, 0));
}

TEST_F(CameraManagerTest, VectorCollectionsAndFixedCameras) {
    const auto P = CameraPointType::POSITION;
    const auto T = CameraPointType::TARGET;
    const auto U = CameraPointType::UP;
    // Four vectors: bottom's position and target, then top's.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(sat(1, 0, 0), sat(2, 0, 0), sat(3, 0, 0), sat(4, 0, 0))),
                 {{at(1, 0, 0), P, CameraType::BOTTOM}, {at(2, 0, 0), T, CameraType::BOTTOM},
                  {at(3, 0, 0), P, CameraType::TOP}, {at(4, 0, 0), T, CameraType::TOP}});
    // Six vectors: bottom's position, target and up, then top's.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(sat(1, 0, 0), sat(2, 0, 0), sat(0, 1, 0), sat(3, 0, 0),
                                                                sat(4, 0, 0), sat(0, 0, 1))),
                 {{at(1, 0, 0), P, CameraType::BOTTOM}, {at(2, 0, 0), T, CameraType::BOTTOM}, {at(0, 1, 0), U, CameraType::BOTTOM},
                  {at(3, 0, 0), P, CameraType::TOP}, {at(4, 0, 0), T, CameraType::TOP}, {at(0, 0, 1), U, CameraType::TOP}});
    // With a camera: position, target and up, all on that camera.
    expectPoints(pointsOf(manager, manager.makeCameraCollection(sat(5, 0, 0), sat(6, 0, 0), sat(1, 0, 0), CameraType::BOTH)),
                 {{at(5, 0, 0), P, CameraType::BOTH}, {at(6, 0, 0), T, CameraType::BOTH}, {at(1, 0, 0), U, CameraType::BOTH}});
    expectPoints(pointsOf(manager, manager.makeCameraCollection(sat(7, 0, 0), sat(8, 0, 0), CameraType::TOP)),
                 {{at(7, 0, 0), P, CameraType::TOP}, {at(8, 0, 0), T, CameraType::TOP}});

    manager.reset();
    manager.setCameraUnchanging(sat(0, 0, 10), sat(0, 0, 0), sat(0, 2, 0), CameraType::BOTTOM);
    // setCameraUnchanging makes three points and no transition.
    EXPECT_EQ(manager.points.size(), 3u);
    EXPECT_FALSE(manager.hasTransition());
    frame();
    EXPECT_EQ(bottom().getEye(), at(0, 0, 10));
    // The up (0,2,0) comes out normalised.
    EXPECT_EQ(bottom().getUp(), at(0, 1, 0));
    // Top has no points and keeps the default eye.
    EXPECT_EQ(top().getEye(), at(0, 0, 0));

    // Without a manager in the slot nothing is made.
    gfx_test::ScopedSlot<CameraManager> none(theDSLib.m_pCameraManager, nullptr);
    // The result depends on the slot, not on the manager object the call is made on.
    EXPECT_EQ(manager.makeCameraCollection(sat(1, 0, 0), sat(2, 0, 0), CameraType::TOP), 0u);
}

}  // namespace
