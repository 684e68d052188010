// Flying objects wait, fly to their target and announce their end; poofs play once and go.
#include "MinigameFxTestSupport.h"

#include "dslib/effects/MoveEffect.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/minigame/FlyingObject.h"
#include "game/minigame/PoofObject.h"

namespace minigamefx_test {
namespace {

using game::FlyingObject;
using Finished = FlyingObject::FlyingObjectFinishEvent;

FlyingObject* flyer(int32_t delay, dslib::basic_sVector<int> const& target, uint32_t duration) {
    FlyingObject* object = new FlyingObject(12, "minigames/ribbonroundup/flourishbow", {delay, target, duration});
    object->raiseFlags(dslib::Object::FLAG_OWNED);
    return object;
}

TEST_F(FxStage, AFlyingObjectWaitsFliesStraightToItsTargetAndAnnouncesItsEndWhenDeleted) {
    struct Case {
        int32_t delay;
        int waitFrames;  // updates before the one that starts the flight
    };
    for (Case const c : {Case{20, 19}, Case{1, 0}, Case{0, 0}, Case{-5, 0}}) {
        SCOPED_TRACE(c.delay);
        m_log.clear();
        Heard<Finished> heard(m_log, "page");
        FlyingObject* bow = flyer(c.delay, px(40, 0), 4);
        EXPECT_EQ(bow->getPriority(), 12);
        bow->setPosition(px(0, 0));
        m_parent.add(bow);
        dslib::Object::Watch watch(bow);
        frame(c.waitFrames);
        EXPECT_FALSE(bow->hasEffects());
        // The flight starts in this frame's update and its move in the same frame's effect walk.
        frame();
        ASSERT_TRUE(bow->hasEffects());
        std::vector<int> xs;
        for (int n = 0; n < 5; ++n) {
            frame();
            xs.push_back(bow->getPosition().x / kOne);
            EXPECT_EQ(bow->getPosition().y, 0);
        }
        EXPECT_EQ(xs, (std::vector<int>{0, 10, 20, 30, 40}));
        EXPECT_TRUE(m_log.empty());
        for (int n = 0; n < 5 && !watch.gone(); ++n) {
            frame();
        }
        EXPECT_TRUE(watch.gone());
        EXPECT_EQ(m_log, std::vector<std::string>{"page"});
    }
}

TEST_F(FxStage, TheDelayStandsStillWhileAnotherEffectIsAttached) {
    FlyingObject* bow = flyer(3, px(0, 0), 2);
    m_parent.add(bow);
    dslib::MoveLinearEffect* converge = new dslib::MoveLinearEffect(dslib::basic_uVector<int>(0, 0, 0), true, 0, 6);
    converge->setBlocking(true);
    bow->pushEffect(converge);
    // The move runs in walks 2 to 8, finishes in walk 9 and leaves the list in walk 10's effect walk.
    frame(10);
    EXPECT_EQ(bow->getDelay(), 3);
    frame(3);
    EXPECT_EQ(bow->getDelay(), 0);
    EXPECT_TRUE(bow->hasEffects());
}

TEST_F(FxStage, EveryListenerHearsEachDeletedFlyingObjectInListOrder) {
    Heard<Finished> first(m_log, "first");
    Heard<Finished> second(m_log, "second");
    delete flyer(5, px(0, 0), 1);
    delete flyer(5, px(0, 0), 1);
    // Newest member first.
    EXPECT_EQ(m_log, (std::vector<std::string>{"second", "first", "second", "first"}));
}

TEST_F(FxStage, APoofPlaysOnceAndThenLetsItsParentDeleteIt) {
    m_resources.factory().add("one/frame", sprite_test::frames(1, 1));
    game::PoofObject* poof = new game::PoofObject(10);
    EXPECT_EQ(poof->getFlags() & dslib::Object::FLAG_OWNED, 0u);
    EXPECT_EQ(poof->getPriority(), 10);
    EXPECT_NE(poof->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING, 0);
    m_parent.add(poof);
    dslib::Object::Watch watch(poof);
    int frames = 0;
    for (; frames < 10 && !watch.gone(); ++frames) {
        frame();
    }
    EXPECT_TRUE(watch.gone());
    EXPECT_EQ(frames, 3) << "three frames of one tick";

    // A paused animation counts as over; so does a single frame, at the first update.
    game::PoofObject* paused = new game::PoofObject(10);
    paused->setAnimationFlags(paused->getAnimationFlags() | dslib::NewSpriteObject::ANIM_PAUSED);
    game::PoofObject* single = new game::PoofObject(10);
    single->setResource("one/frame", true);
    single->playAnim(false, false);
    m_parent.add(paused);
    m_parent.add(single);
    frame();
    EXPECT_TRUE(m_parent.getChildren().empty());
}

}  // namespace
}  // namespace minigamefx_test
