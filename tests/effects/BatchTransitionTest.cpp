#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/BatchTransition.h"
#include "dslib/gfx/ScreenSize.h"

using namespace effects_test;
using dslib::BatchTransition;

namespace {

using FinishEvent = dslib::TemplateEffectFinishEvent<dslib::Object>;

// The objects whose effects finished, in the order the finish events came, with an action that a test
// can hang on each event.
struct FinishLog : dslib::Listener<FinishEvent> {
    void receive(dslib::Event<FinishEvent> const& event) override {
        dslib::Object* const target = event.data->effect->getTarget();
        targets.push_back(target);
        if (action) {
            action(target);
        }
    }
    std::vector<dslib::Object*> targets;
    std::function<void(dslib::Object*)> action;
};

// A straight move from one point to another at counter c of end (floor(4096 c / end), rounded product).
Vec along(Vec const& from, Vec const& to, unsigned c, unsigned end) {
    return from + mulRound(to - from, end == 0 ? ONE : static_cast<int>(4096u * c / end));
}

// Beyond the screen edge by its size plus the offset, in 20.12.
int beyondHeight(int offset) { return (dslib::LCD_HEIGHT + offset) * ONE; }
int beyondWidth(int offset) { return (dslib::LCD_WIDTH + offset) * ONE; }

class Batch : public EffectStage {
protected:
    // The tests seed the generator for runs that repeat; the suites after them get the default back.
    void TearDown() override {
        std::srand(1);
        EffectStage::TearDown();
    }

    // A fresh set of objects, one per position, listed in that order; no walks or finishes yet.
    void makeObjects(std::vector<Vec> const& at) {
        items.clear();
        list.clear();
        walks = 0;
        finishes.count = 0;
        for (Vec const& p : at) {
            items.push_back(std::make_unique<TrackedObject>());
            items.back()->setPosition(SVec(p));
            list.push_back(items.back().get());
        }
    }
    // One frame for every object.
    void step(int times = 1) {
        for (int i = 0; i < times; ++i) {
            ++walks;
            for (auto& item : items) {
                item->runEffects();
            }
        }
    }
    Vec at(size_t i) const { return Vec(items[i]->getPosition()); }
    bool idle() const {
        return std::none_of(items.begin(), items.end(), [](auto const& item) { return item->hasEffects(); });
    }

    std::vector<std::unique_ptr<TrackedObject>> items;
    std::vector<dslib::Object*> list;
};

} // namespace

TEST_F(Batch, OffScreenAndUniformPositions) {
    BatchTransition batch(20, 50, 0, 0, nullptr);
    Vec const u = units(7, 8, 0);
    Vec const e = units(-3, 4, 1);
    batch.setUniformStartPos(SVec(u));
    batch.setUniformEndPos(SVec(e));
    Vec const p = units(100, 60, 2);
    Vec const up = p - vec(0, beyondHeight(50), 0);
    struct Case {
        unsigned flags;
        BatchTransition::TransitionType type;
        Vec expected;
    };
    Case const cases[] = {
        {0x08, BatchTransition::MOVE_IN, up},
        {0x10, BatchTransition::MOVE_IN, p + vec(beyondWidth(50), 0, 0)},
        {0x20, BatchTransition::MOVE_OUT, p + vec(0, beyondHeight(50), 0)},
        {0x40, BatchTransition::MOVE_OUT, p - vec(beyondWidth(50), 0, 0)},
        {0x08 | 0x10 | 0x20 | 0x40, BatchTransition::MOVE_IN, up}, // the first bit in order wins
        {0x10 | 0x40, BatchTransition::MOVE_IN, p + vec(beyondWidth(50), 0, 0)},
        {0x20 | 0x80, BatchTransition::MOVE_IN, p + vec(0, beyondHeight(50), 0)}, // edges before uniform
        {0x80, BatchTransition::MOVE_IN, u},
        {0x80, BatchTransition::MOVE_OUT, p},
        {0x100, BatchTransition::MOVE_OUT, e},
        {0x100, BatchTransition::MOVE_IN, p},
        {0x80 | 0x100, BatchTransition::MOVE_OUT, e},
        {0x1 | 0x2 | 0x4 | 0x200 | 0x400 | 0x800 | 0x1000, BatchTransition::MOVE_IN, p},
        {0, BatchTransition::MOVE_OUT, p},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Vec(batch.getModifiedPosition(SVec(p), c.flags, c.type)), c.expected)
            << std::hex << c.flags << " type " << c.type;
    }

    // The screen size is read when the position is asked for; no offset leaves the bare screen size.
    BatchTransition bare(20, 0, 0, 0, nullptr);
    int const savedWidth = dslib::LCD_WIDTH;
    dslib::LCD_WIDTH = 400;
    EXPECT_EQ(Vec(bare.getModifiedPosition(SVec(p), 0x40, BatchTransition::MOVE_IN)), p - units(400, 0, 0));
    dslib::LCD_WIDTH = savedWidth;
}

// Straight moves, no delay: where each object is put at once, where it goes, per frame, and one
// finish event per object when it arrives.
TEST_F(Batch, MovesInAndOutTogether) {
    Vec const u = units(-20, 30, 0);
    Vec const e = units(300, -5, 0);
    struct Case {
        std::string name;
        BatchTransition::TransitionType type;
        unsigned flags;
        std::function<Vec(Vec)> from, to; // of an object that stood at P
    };
    auto stay = [](Vec p) { return p; };
    auto left = [](Vec p) { return p - vec(beyondWidth(50), 0, 0); };
    auto right = [](Vec p) { return p + vec(beyondWidth(50), 0, 0); };
    auto above = [](Vec p) { return p - vec(0, beyondHeight(50), 0); };
    auto below = [](Vec p) { return p + vec(0, beyondHeight(50), 0); };
    Case const cases[] = {
        {"in from the left", BatchTransition::MOVE_IN, 0x40, left, stay},
        {"in from below", BatchTransition::MOVE_IN, 0x20, below, stay},
        {"in from the uniform start to the uniform end", BatchTransition::MOVE_IN, 0x180, [u](Vec) { return u; },
         [e](Vec) { return e; }},
        {"in to the uniform end from above", BatchTransition::MOVE_IN, 0x108, above, [e](Vec) { return e; }},
        {"out to the right", BatchTransition::MOVE_OUT, 0x10, stay, right},
        {"out to the uniform end", BatchTransition::MOVE_OUT, 0x100, stay, [e](Vec) { return e; }},
        {"out with no direction stays", BatchTransition::MOVE_OUT, 0, stay, stay},
        {"in with no direction stays", BatchTransition::MOVE_IN, 0, stay, stay},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec> const places = {units(40, 100, 0), units(120, 80, 3), units(-8, 0, 0)};
        makeObjects(places);
        BatchTransition batch(10, 50, 0, 0, &finishes);
        batch.setUniformStartPos(SVec(u));
        batch.setUniformEndPos(SVec(e));
        EXPECT_EQ(batch.transition(list, c.type, c.flags), list[0]); // equal ends keep the first
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(at(i), c.from(places[i])) << "placed at once, object " << i;
        }
        step(); // starts the moves
        for (unsigned counter = 0; counter <= 10; ++counter) {
            step();
            for (size_t i = 0; i < places.size(); ++i) {
                ASSERT_EQ(at(i), along(c.from(places[i]), c.to(places[i]), counter, 10))
                    << "object " << i << " counter " << counter;
            }
        }
        EXPECT_EQ(finishes.count, 0);
        step();
        EXPECT_EQ(finishes.count, 3);
        step();
        EXPECT_TRUE(idle());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(at(i), c.to(places[i]));
        }
    }
}

// Each object waits minimum + rand() % range frames, the range being max - min, or 1 when max is
// not above min. The delay shows as the walk in which the object first moves: walk d + 1 ends the
// delay, d + 2 starts the move, d + 3 runs its counter 0 and d + 4 its first step.
TEST_F(Batch, StaggeredDelaysStayInTheirRange) {
    struct Case {
        unsigned maxDelay, minDelay;
        unsigned low, high;
    };
    Case const cases[] = {{15, 10, 10, 14}, {10, 15, 15, 15}, {11, 10, 10, 10}, {12, 12, 12, 12}, {40, 1, 1, 39}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxDelay) + " " + std::to_string(c.minDelay));
        std::srand(7);
        std::vector<Vec> places;
        for (int i = 0; i < 30; ++i) {
            places.push_back(units(i * 8, 50, 0));
        }
        makeObjects(places);
        BatchTransition batch(10, 50, c.maxDelay, c.minDelay, &finishes);
        dslib::Object* const last = batch.transition(list, BatchTransition::MOVE_OUT, 0x410);
        std::vector<unsigned> delays(places.size(), 0);
        while (walks < 60) {
            step();
            for (size_t i = 0; i < places.size(); ++i) {
                if (delays[i] == 0 && at(i) != places[i]) {
                    delays[i] = static_cast<unsigned>(walks - 4);
                }
            }
        }
        std::set<unsigned> const drawn(delays.begin(), delays.end());
        EXPECT_GE(*drawn.begin(), c.low);
        EXPECT_LE(*drawn.rbegin(), c.high);
        if (c.high - c.low >= 4) {
            EXPECT_GE(drawn.size(), 3u); // 30 draws from 5 or more values
        }
        auto const longest = std::max_element(delays.begin(), delays.end()); // the first of equals
        EXPECT_EQ(last, list[static_cast<size_t>(longest - delays.begin())]);
        EXPECT_EQ(finishes.count, 60); // a delay and a move for each
        EXPECT_TRUE(idle());
    }
}

// The title menu's entrance: from above, springing, staggered. Each object jumps up by the screen
// height plus the offset, waits its delay, glides to 15.0 above its place over counters 0 .. 10, then
// the spring carries it down past its place by about 3.0 and back, until its end frame cuts it off
// after 11 runs about 0.5 above, where it stays.
TEST_F(Batch, SpringingDropFromAbove) {
    std::srand(11);
    std::vector<Vec> const places = {units(40, 100, 0), units(120, 80, 0), units(200, 150, 0), units(60, 20, 0),
                                     units(0, 0, 0),    units(250, 190, 0)};
    makeObjects(places);
    BatchTransition batch(20, 50, 15, 10, nullptr);
    dslib::Object* const last = batch.transition(list, BatchTransition::MOVE_IN, 0x608);
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(at(i), places[i] - vec(0, beyondHeight(50), 0));
    }
    std::vector<std::vector<int>> y(places.size()); // y[i][w]: after walk w (0: before any)
    for (size_t i = 0; i < places.size(); ++i) {
        y[i].push_back(at(i).y);
    }
    while (walks < 60) {
        step();
        for (size_t i = 0; i < places.size(); ++i) {
            ASSERT_EQ(at(i).x, places[i].x);
            y[i].push_back(at(i).y);
        }
    }
    EXPECT_TRUE(idle());

    std::vector<int> delays;
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        int const home = places[i].y;
        int const high = home - beyondHeight(50);
        auto const firstMove = std::find_if(y[i].begin(), y[i].end(), [high](int v) { return v != high; });
        int const d = static_cast<int>(firstMove - y[i].begin()) - 4;
        ASSERT_GE(d, 10);
        ASSERT_LE(d, 14);
        delays.push_back(d);
        // The glide: counter c runs in walk d + 3 + c.
        for (unsigned c = 0; c <= 10; ++c) {
            EXPECT_EQ(y[i][d + 3 + c], along(vec(0, high, 0), vec(0, home - 15 * ONE, 0), c, 10).y) << "counter " << c;
        }
        EXPECT_EQ(y[i][d + 15], home - 15 * ONE); // the glide ends, the spring starts
        // The spring's first run: 15.0 x 0.4 x 0.6 = 3.6 down.
        EXPECT_NEAR(y[i][d + 16], home - 15 * ONE + 36 * ONE / 10, 8);
        auto const springRuns = std::vector<int>(y[i].begin() + d + 16, y[i].begin() + d + 27);
        int const deepest = *std::max_element(springRuns.begin(), springRuns.end());
        EXPECT_NEAR(deepest - home, 3 * ONE, ONE / 2);
        EXPECT_GT(springRuns.back(), home - 7 * ONE / 10);
        EXPECT_LT(springRuns.back(), home - 3 * ONE / 10);
        for (size_t w = d + 27; w < y[i].size(); ++w) {
            ASSERT_EQ(y[i][w], springRuns.back()) << "walk " << w;
        }
    }
    size_t const first = static_cast<size_t>(std::max_element(delays.begin(), delays.end()) - delays.begin());
    EXPECT_EQ(last, list[first]);
}

// The glide stops 15.0 before the destination on the side the object comes from; from the uniform
// start it passes the destination by 15.0 along the way.
TEST_F(Batch, SpringOvershootFollowsTheDirection) {
    Vec const u = units(0, 0, 0);
    struct Case {
        std::string name;
        unsigned flags;
        Vec place;
        Vec glideEnd; // about; exact for the edges
        bool exact;
    };
    Case const cases[] = {
        {"from the right", 0x210, units(50, 50, 0), units(65, 50, 0), true},
        {"from the left", 0x240, units(50, 50, 0), units(35, 50, 0), true},
        {"from below", 0x220, units(50, 50, 0), units(50, 65, 0), true},
        {"right wins over left", 0x250, units(50, 50, 0), units(65, 50, 0), true},
        {"above and right", 0x218, units(50, 50, 0), units(65, 35, 0), true},
        {"from the uniform start", 0x280, units(30, 40, 0), units(39, 52, 0), false},
        {"from the uniform start, backwards", 0x280, units(-60, -80, 0), units(-69, -92, 0), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        makeObjects({c.place});
        BatchTransition batch(20, 50, 0, 0, nullptr);
        batch.setUniformStartPos(SVec(u));
        batch.transition(list, BatchTransition::MOVE_IN, c.flags);
        step(12); // the glide's counter 10
        if (c.exact) {
            EXPECT_EQ(at(0), c.glideEnd);
        } else {
            // 15.0 / |d| is kept to 12 fraction bits: a few hundredths of a unit off.
            EXPECT_NEAR(at(0).x, c.glideEnd.x, ONE / 20);
            EXPECT_NEAR(at(0).y, c.glideEnd.y, ONE / 20);
        }
        step(20);
        EXPECT_TRUE(idle());
        EXPECT_NEAR(at(0).x, c.place.x, ONE);
        EXPECT_NEAR(at(0).y, c.place.y, ONE);
    }

    // No direction at all, or the uniform start on the destination: nothing is built, nothing moves.
    struct Still {
        std::string name;
        unsigned flags;
    };
    for (Still const& c : {Still{"no direction", 0x200}, Still{"start on the destination", 0x380}}) {
        SCOPED_TRACE(c.name);
        makeObjects({units(9, 9, 0)});
        BatchTransition batch(20, 50, 0, 0, nullptr);
        batch.setUniformStartPos(SVec(units(1, 2, 0)));
        batch.setUniformEndPos(SVec(units(1, 2, 0)));
        EXPECT_EQ(batch.transition(list, BatchTransition::MOVE_IN, c.flags), list[0]);
        EXPECT_FALSE(items[0]->hasEffects());
        step(30);
        EXPECT_EQ(at(0), (c.flags & 0x80) != 0 ? units(1, 2, 0) : units(9, 9, 0));
    }
}

// Fades and fade-scales over 10 frames: the values each object is given at counters 0, 5 and 10.
TEST_F(Batch, FadesAndFadeScales) {
    struct Value {
        int opacity, scale;
    };
    struct Case {
        std::string name;
        BatchTransition::TransitionType type;
        unsigned flags;
        bool scales;
        std::function<Value(int)> at0, at5, at10; // of an object whose opacity was o
        bool zeroAtOnce;                          // opacity 0 as the call returns
    };
    Case const cases[] = {
        {"fade in to its own opacity", BatchTransition::FADE_IN, 0x800, false, [](int) { return Value{0, ONE}; },
         [](int o) { return Value{o / 2, ONE}; }, [](int o) { return Value{o, ONE}; }, true},
        {"fade in to opaque", BatchTransition::FADE_IN, 0, false, [](int) { return Value{0, ONE}; },
         [](int) { return Value{2048, ONE}; }, [](int) { return Value{ONE, ONE}; }, true},
        {"fade out", BatchTransition::FADE_OUT, 0x800, false, [](int o) { return Value{o, ONE}; },
         [](int o) { return Value{o - o / 2, ONE}; }, [](int) { return Value{0, ONE}; }, false},
        {"grow in", BatchTransition::FADE_SCALE, 0x1000, true, [](int) { return Value{0, 2048}; },
         [](int) { return Value{2048, 3072}; }, [](int) { return Value{ONE, ONE}; }, false},
        {"shrink out", BatchTransition::FADE_SCALE, 0, true, [](int o) { return Value{o, ONE}; },
         [](int o) { return Value{o - o / 2, 3072}; }, [](int) { return Value{0, 2048}; }, false},
        {"any other type shrinks out", static_cast<BatchTransition::TransitionType>(9), 0x800, true,
         [](int o) { return Value{o, ONE}; }, [](int o) { return Value{o - o / 2, 3072}; },
         [](int) { return Value{0, 2048}; }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        makeObjects({units(1, 1, 0), units(2, 2, 0)});
        int const opacities[] = {1000, 3000};
        for (size_t i = 0; i < 2; ++i) {
            items[i]->setOpacity(opacities[i]);
            items[i]->placed.clear();
        }
        BatchTransition batch(10, 50, 0, 0, &finishes);
        batch.transition(list, c.type, c.flags);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(items[i]->getOpacity(), c.zeroAtOnce ? 0 : opacities[i]);
        }
        step(); // starts the effects
        for (unsigned counter = 0; counter <= 10; ++counter) {
            step();
            std::function<Value(int)> const* const expect =
                counter == 0 ? &c.at0 : (counter == 5 ? &c.at5 : (counter == 10 ? &c.at10 : nullptr));
            for (size_t i = 0; expect != nullptr && i < 2; ++i) {
                Value const v = (*expect)(opacities[i]);
                EXPECT_EQ(items[i]->getOpacity(), v.opacity) << "object " << i << " counter " << counter;
                EXPECT_EQ(items[i]->scale, SVec(v.scale, v.scale, c.scales ? 0 : ONE)) << "counter " << counter;
            }
        }
        step();
        EXPECT_EQ(finishes.count, 2);
        step();
        EXPECT_TRUE(idle());
        for (auto const& item : items) {
            EXPECT_TRUE(item->placed.empty());
        }
    }
}

// Cancelling reaches every effect the batch built, over several calls: a plain move under way, one
// still waiting out its delay, and a springing one. With a finish the moves end on their
// destinations (the springing one on its glide's target, 15.0 short) and every live effect sends its
// finish event, newest first; without, everything stays where it is, silently. The runners then drop
// the stopped effects.
TEST_F(Batch, CancelWithAndWithoutFinish) {
    for (bool withFinish : {true, false}) {
        SCOPED_TRACE(withFinish ? "with finish" : "silently");
        std::vector<Vec> const places = {units(40, 100, 0), units(120, 80, 0), units(200, 150, 0)};
        makeObjects(places);
        FinishLog log;
        BatchTransition batch(20, 50, 10, 10, &log);
        std::vector<dslib::Object*> moving = {list[0]}, waiting = {list[1]}, springing = {list[2]};
        batch.transition(moving, BatchTransition::MOVE_IN, 0x40);
        batch.transition(waiting, BatchTransition::MOVE_IN, 0x440);
        batch.transition(springing, BatchTransition::MOVE_IN, 0x208);
        step(5); // counter 3 of the moves; the delay has 6 frames to go
        ASSERT_NE(at(0), places[0]);
        ASSERT_EQ(at(1), places[1] - vec(beyondWidth(50), 0, 0));
        std::vector<Vec> const before = {at(0), at(1), at(2)};

        batch.cancelTransition(withFinish);
        if (withFinish) {
            EXPECT_EQ(at(0), places[0]);
            EXPECT_EQ(at(1), places[1]);
            EXPECT_EQ(at(2), places[2] - units(0, 15, 0));
            // spring, glide, delay, move of the waiting one, then the first move
            EXPECT_EQ(log.targets, (std::vector<dslib::Object*>{list[2], list[2], list[1], list[1], list[0]}));
        } else {
            EXPECT_EQ((std::vector<Vec>{at(0), at(1), at(2)}), before);
            EXPECT_TRUE(log.targets.empty());
        }
        std::vector<Vec> const after = {at(0), at(1), at(2)};
        log.targets.clear();
        step(3);
        EXPECT_TRUE(idle());
        EXPECT_EQ((std::vector<Vec>{at(0), at(1), at(2)}), after);
        EXPECT_TRUE(log.targets.empty());
        batch.cancelTransition(true); // nothing left to reach
        EXPECT_TRUE(log.targets.empty());
    }
}

// The fades leave their delay out of the cancellation: a cancelled staggered fade-in ends its fade at
// once, but the object still waits out its delay, invisible, and is never faded in.
TEST_F(Batch, CancelledStaggeredFadeKeepsItsDelay) {
    makeObjects({units(1, 1, 0)});
    FinishLog log;
    BatchTransition batch(10, 50, 6, 6, &log);
    batch.transition(list, BatchTransition::FADE_IN, 0x400);
    step(2);
    batch.cancelTransition(true);
    EXPECT_EQ(log.targets.size(), 1u); // the fade only
    EXPECT_EQ(items[0]->getOpacity(), 0);
    step(4);
    EXPECT_EQ(log.targets.size(), 1u);
    step(); // walk 7: the delay's sixth run
    EXPECT_EQ(log.targets.size(), 2u);
    step(3);
    EXPECT_TRUE(idle());
    EXPECT_EQ(items[0]->getOpacity(), 0);
}

// The batch is destroyed right after the call, as the menus do: the effects run on, the listener
// still hears them, and nothing can reach them through the batch any more.
TEST_F(Batch, EffectsOutliveTheBatch) {
    makeObjects({units(10, 10, 0), units(20, 20, 0)});
    auto batch = std::make_unique<BatchTransition>(8, 50, 0, 0, &finishes);
    batch->transition(list, BatchTransition::MOVE_IN, 0x20);
    auto const* move = static_cast<dslib::EffectObject const*>(items[0]->getQueuedEffects().front());
    EXPECT_EQ(move->getSenders().size(), 1u);
    batch.reset();
    EXPECT_TRUE(move->getSenders().empty());
    step(11);
    EXPECT_EQ(finishes.count, 2);
    EXPECT_EQ(at(0), units(10, 10, 0));
    EXPECT_EQ(at(1), units(20, 20, 0));
}

// Objects die while their batch runs: deleted between frames, let go to their parent, deleted by a
// finish listener inside the runner's walk and inside the cancellation (which also destroys the batch
// itself). Every effect of a dead object leaves the batch with it; the survivors arrive.
TEST_F(Batch, ObjectsDeletedWhileTheBatchRuns) {
    std::srand(3);
    dslib::Object root;
    std::vector<TrackedObject*> children;
    std::vector<Vec> places;
    for (int i = 0; i < 6; ++i) {
        auto* child = new TrackedObject;
        places.push_back(units(30 * i, 40, 0));
        child->setPosition(SVec(places.back()));
        child->raiseFlags(dslib::Object::FLAG_OWNED);
        root.add(child);
        children.push_back(child);
        list.push_back(child);
    }
    FinishLog log;
    auto* batch = new BatchTransition(20, 50, 8, 4, &log);
    bool firstDelayKills = true;
    log.action = [&](dslib::Object* target) {
        if (firstDelayKills && target == children[2]) {
            firstDelayKills = false;
            delete children[2]; // inside its own delay's run
        }
    };
    batch->transition(list, BatchTransition::MOVE_IN, 0x408);
    batch->transition(list, BatchTransition::FADE_OUT, 0);

    root.updateTree();
    delete children[0];
    root.updateTree();
    dslib::Object::letGo(children[1]);
    for (int i = 0; i < 6; ++i) {
        root.updateTree();
    }
    EXPECT_FALSE(firstDelayKills);
    ASSERT_EQ(root.getChildren().size(), 3u);

    // A finish that deletes an object whose later effects are still to be told, and then the batch.
    log.action = [&](dslib::Object* target) {
        if (target == children[3]) {
            delete children[3];
            children[3] = nullptr;
            delete batch;
            batch = nullptr;
        }
    };
    batch->cancelTransition(true);
    EXPECT_EQ(batch, nullptr);
    EXPECT_EQ(root.getChildren().size(), 2u);
    for (int i = 0; i < 30; ++i) { // the moves not yet told run on
        root.updateTree();
    }
    for (int i : {4, 5}) {
        EXPECT_FALSE(children[i]->hasEffects());
        EXPECT_EQ(Vec(children[i]->getPosition()), places[i]);
    }
}

TEST_F(Batch, EmptyListsAndExclusions) {
    makeObjects({units(1, 0, 0), units(2, 0, 0), units(3, 0, 0)});
    BatchTransition batch(10, 50, 0, 0, &finishes);
    std::vector<dslib::Object*> empty;
    EXPECT_EQ(batch.transition(empty, BatchTransition::MOVE_IN, 0x10), nullptr);
    std::vector<dslib::Object*> nulls = {nullptr, nullptr};
    EXPECT_EQ(batch.transition(nulls, BatchTransition::FADE_OUT, 0), nullptr);
    std::vector<dslib::Object*> everything = list;
    EXPECT_EQ(batch.transition(list, everything, BatchTransition::MOVE_IN, 0x10), nullptr);
    EXPECT_TRUE(idle());

    std::vector<dslib::Object*> some = {nullptr, list[0], list[1], nullptr, list[2]};
    std::vector<dslib::Object*> excluded = {list[0], nullptr};
    EXPECT_EQ(batch.transition(some, excluded, BatchTransition::MOVE_IN, 0x10), list[1]);
    EXPECT_FALSE(items[0]->hasEffects());
    EXPECT_EQ(at(0), units(1, 0, 0));
    EXPECT_TRUE(items[1]->hasEffects());
    EXPECT_TRUE(items[2]->hasEffects());
    step(13);
    EXPECT_EQ(finishes.count, 2);
}

// No length: every object is on its destination in the first run and done in the next walk; the
// fade-scale divides by nothing; a zero delay waits one frame; the batch still names an object.
TEST_F(Batch, ZeroLength) {
    struct Case {
        std::string name;
        BatchTransition::TransitionType type;
        unsigned flags;
        int finishWalk;
    };
    Case const cases[] = {
        {"move in", BatchTransition::MOVE_IN, 0x40, 3},
        {"move out", BatchTransition::MOVE_OUT, 0x20, 3},
        {"fade in", BatchTransition::FADE_IN, 0, 3},
        {"fade-scale", BatchTransition::FADE_SCALE, 0x1000, 3},
        {"zero delay, then move in", BatchTransition::MOVE_IN, 0x440, 5},
        {"springing", BatchTransition::MOVE_IN, 0x208, 6},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        makeObjects({units(10, 10, 0), units(20, 0, 0)});
        items[0]->setOpacity(1234);
        BatchTransition batch(0, 50, 0, 0, &finishes);
        EXPECT_EQ(batch.transition(list, c.type, c.flags), list[0]);
        int const perObject = (c.flags & 0x400) != 0 || (c.flags & 0x200) != 0 ? 2 : 1;
        while (finishes.count < 2 * perObject && walks < 20) {
            step();
        }
        EXPECT_EQ(walks, c.finishWalk);
        step();
        EXPECT_TRUE(idle());
        if (c.type == BatchTransition::MOVE_OUT) {
            EXPECT_EQ(at(0), units(10, 10, 0) + vec(0, beyondHeight(50), 0));
        } else if ((c.flags & 0x200) != 0) { // one spring run from 15.0 above
            EXPECT_GT(at(0).y, units(10, -5, 0).y);
            EXPECT_LT(at(0).y, units(10, 10, 0).y);
        } else {
            EXPECT_EQ(at(0), units(10, 10, 0));
        }
        if (c.type == BatchTransition::FADE_IN || c.type == BatchTransition::FADE_SCALE) {
            EXPECT_EQ(items[0]->getOpacity(), ONE);
        }
        if (c.type == BatchTransition::FADE_SCALE) {
            EXPECT_EQ(items[0]->scale, SVec(ONE, ONE, 0));
        }
    }
}
