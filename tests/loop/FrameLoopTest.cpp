#include <memory>

#include <gtest/gtest.h>

#include "../scene/SceneTestSupport.h"
#include "LoopTestSupport.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/RootObject.h"

using dslib::RootObject;
using namespace loop_test;

namespace {

bool recordVBlank(void*) {
    log().push_back("vblank");
    return true;
}

void recordInVBlank(RootObject*) {
    log().push_back("inVBlank");
}

struct DebugInfo {
    void draw() { log().push_back("drawDebugInfo"); }
};

void recordTimer(void*) {
    log().push_back("timer");
}

} // namespace

TEST_F(LoopFixture, OneFrameRunsItsPhasesInOrder) {
    startGame();
    frames(3); // past the start-up request
    dslib::Interrupts::addVBlankHandler(&recordVBlank, nullptr);
    RootObject::ms_pVblankFuncPtr = &recordInVBlank;
    DebugInfo debugInfo;
    RootObject::ms_additionalDrawDebugInfoFunc = fastdelegate::MakeDelegate(&debugInfo, &DebugInfo::draw);
    dslib::Ref<dslib::TimerObject> timer =
        dslib::timer::create(&recordTimer, nullptr, dslib::timer::Milliseconds(1), dslib::timer::FREEZABLE,
                             dslib::timer::ONE_SHOT);
    timer->set();
    hooks->frameHooks = true;
    log().clear();
    uint32_t const before = RootObject::ms_frameCount;
    frame(2);
    EXPECT_EQ(log(), (std::vector<std::string>{"vblank", "prePreFrame", "duringReceive", "postPreFrame",
                                               "updateTreeAlways", "updateTreeDuringState", "timer",
                                               "LoopStateA.update", "drawDebugInfo", "prePostFrame",
                                               "postPostFrame", "inVBlank"}));
    EXPECT_EQ(RootObject::ms_frameCount, before + 1);
    EXPECT_FALSE(game->isInFrame());
    EXPECT_TRUE(game->isFrameFinished());
}

TEST_F(LoopFixture, FrameTimeCountsSixtyHertzTicks) {
    struct Case {
        unsigned gap;
        bool singleFrame;
        unsigned frameTime;
    };
    startGame();
    for (Case tc : {Case{1, true, 1}, Case{0, true, 0}, Case{8, true, 8}, Case{9, true, 1}, Case{200, true, 1},
                    Case{9, false, 9}, Case{300, false, 44}, Case{256, false, 0}, Case{3, false, 3}}) {
        SCOPED_TRACE(std::to_string(tc.gap));
        dslib::gUseSingleFrame = tc.singleFrame;
        frame(tc.gap);
        EXPECT_EQ(RootObject::ms_frameTime, tc.frameTime);
        EXPECT_EQ(RootObject::ms_vBlankCount, ticks);
    }
}

namespace {

bool raiseOverflow(void*) {
    vblankOverflow();
    return false; // once
}

} // namespace

// An overflow raised before the frame (in its vertical blank) makes that frame's time 0, and the
// frame lowers the flag again: the next one counts from the overflowed frame's start.
TEST_F(LoopFixture, AScreenOverflowGivesAFrameTimeOfZeroForOneFrame) {
    startGame();
    frames(3);
    ASSERT_TRUE(dslib::Interrupts::addVBlankHandler(&raiseOverflow, nullptr));
    frame(4);
    EXPECT_EQ(RootObject::ms_frameTime, 0);
    EXPECT_EQ(RootObject::ms_vBlankCount, ticks);
    EXPECT_FALSE(dslib::Screens::ms_overflow);
    frame(2);
    EXPECT_EQ(RootObject::ms_frameTime, 2);
}

TEST(TickCount, NegativeNanosecondDifferencesKeepTheirSign) {
    // Base at .9 s, now at 1.1 s later in whole seconds: 60 + (-0.8 s in ticks, truncated) = 12.
    standin::Clock::useVirtual(timespec{50, 900000000}, 1700000000u);
    theDSLib.m_pInput = nullptr;
    struct Root : RootObject {} root;
    standin::Clock::advance(200000000);
    EXPECT_EQ(RootObject::tickCount(), 12u);
    standin::Clock::advance(2000000000);
    EXPECT_EQ(RootObject::tickCount(), 132u);
    standin::Clock::useReal();
}

TEST_F(LoopFixture, ADestroyedGameLeavesNoVBlankCallbackBehind) {
    startGame();
    frames(2);
    delete game;
    theDSLib.m_pBaseGame = nullptr;
    game = nullptr;
    log().clear();
    // The root's slot is free again: all twelve can be taken.
    for (int i = 0; i < dslib::Interrupts::kVBlankSlots; ++i) {
        EXPECT_TRUE(dslib::Interrupts::addVBlankHandler(&recordVBlank, nullptr)) << i;
    }
    dslib::vblankHandler();
    EXPECT_EQ(log().size(), 12u);
}

TEST_F(LoopFixture, TheFirstFrameOfAStateCountsFromTheSwitch) {
    startGame();
    frames(3);
    game->setGameState(StateB::ID, nullptr, false);
    advanceTicks(5); // the switch itself takes time ...
    frame(2);        // ... which is not counted into the next frame
    EXPECT_EQ(game->getCurrentState()->getId(), StateB::ID);
    frame(3);
    EXPECT_EQ(RootObject::ms_frameTime, 3);
}

namespace {

// The scene of the bottom screen: a touchable box and a draggable piece.
class TouchRouting : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        theDSLib.m_pScreens = new dslib::Screens();
        box.setBox(10, 10, 40, 40);
        box.raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        piece.setBox(100, 100, 130, 130);
        piece.raiseFlags(dslib::Object::FLAG_TOUCHABLE | dslib::Object::FLAG_DRAGGABLE);
        dslib::Input* input = theDSLib.m_pInput;
        input->subscribe(&events);
    }
    // The screens manager makes new roots between game states, so a state builds its scene on the
    // root it finds once it is current.
    void placeScene() {
        unplaceScene();
        screen = theDSLib.m_pScreens->m_topScreen;
        screen->add(&box);
        screen->add(&piece);
    }
    void unplaceScene() {
        if (box.getParent() != nullptr) box.getParent()->remove(&box);
        if (piece.getParent() != nullptr) piece.getParent()->remove(&piece);
    }
    void TearDown() override {
        unplaceScene();
        LoopFixture::TearDown();
        delete theDSLib.m_pScreens;
        theDSLib.m_pScreens = nullptr;
    }

    struct EventLog : dslib::Listener<dslib::InputEvent> {
        void receive(dslib::Event<dslib::InputEvent> const& event) override { rows.push_back(*event.data); }
        std::vector<dslib::InputEvent> rows;
    };

    void touch(int x, int y, int phase) {
        DSLIBI_Touch t{x, y, phase};
        DSLIBI_RegisterTouches(1, &t, phase == DSLIBI_TOUCH_UP);
        frame();
    }

    dslib::Screen* screen = nullptr;
    std::vector<std::string> sceneLog;
    scene_test::Probe box{"box", &sceneLog};
    scene_test::Probe piece{"piece", &sceneLog};
    EventLog events;
};

} // namespace

TEST_F(TouchRouting, TouchesFromTheStackReachTheScene) {
    startGame();
    frames(3); // input is back on after the start-up request
    placeScene();
    ASSERT_TRUE(inputEnabled());
    events.rows.clear();

    touch(20, 20, DSLIBI_TOUCH_DOWN);
    touch(21, 20, DSLIBI_TOUCH_DOWN);
    touch(22, 20, DSLIBI_TOUCH_DOWN);
    touch(22, 20, DSLIBI_TOUCH_UP);
    frame();
    struct Row {
        bool touching, lastTouching;
        unsigned held, released;
    };
    Row const rows[] = {{true, false, 1, 0}, {true, true, 2, 0}, {true, true, 3, 0}, {false, true, 0, 1}, {false, false, 0, 2}};
    ASSERT_EQ(events.rows.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events.rows[i].touching, rows[i].touching);
        EXPECT_EQ(events.rows[i].lastTouching, rows[i].lastTouching);
        EXPECT_EQ(events.rows[i].heldFrames, rows[i].held);
        EXPECT_EQ(events.rows[i].releasedFrames, rows[i].released);
    }
    // Three touches and the release; the event after that finds the hits list empty.
    EXPECT_EQ(sceneLog, (std::vector<std::string>{"box.touch", "box.touch", "box.touch", "box.touch"}));

    // The piece: the first event of a touch has no last position (it reads as 0, 0), so the piece
    // counts as moved and is dragged from that event on; a touching event then reaches only its
    // drag. The release is routed again (the drag ends); the next event lets the piece go.
    sceneLog.clear();
    touch(110, 110, DSLIBI_TOUCH_DOWN);
    EXPECT_EQ(RootObject::ms_pDraggedObject, &piece);
    touch(120, 110, DSLIBI_TOUCH_DOWN);
    touch(20, 20, DSLIBI_TOUCH_DOWN); // over the box, still only the piece
    touch(20, 20, DSLIBI_TOUCH_UP);
    frame();
    EXPECT_EQ(RootObject::ms_pDraggedObject, nullptr);
    EXPECT_EQ(sceneLog, (std::vector<std::string>{"piece.touch", "piece.startDragging", "piece.dragging", "piece.dragging",
                                                  "piece.dragging", "piece.touch", "piece.dragging", "piece.endDragging"}));
}

TEST_F(TouchRouting, ATransitionTakesTheRootOutOfTouchUntilInputReturns) {
    startGame();
    frames(3);
    placeScene();
    EXPECT_TRUE(screen->hasFlags(dslib::Object::FLAG_TOUCHABLE));
    game->setGameState(StateB::ID, nullptr, true);
    frame(); // the wipe-out disables input
    EXPECT_FALSE(inputEnabled());
    EXPECT_EQ(screen->getFlags() & dslib::Object::FLAG_TOUCH_MASK, 0u);
    touch(20, 20, DSLIBI_TOUCH_DOWN); // dropped: touch input is off
    EXPECT_TRUE(sceneLog.empty());
    frames(12);
    EXPECT_EQ(game->m_phase, 0u);
    EXPECT_TRUE(inputEnabled());
    placeScene();  // the new state's root
    EXPECT_TRUE(screen->hasFlags(dslib::Object::FLAG_TOUCHABLE));
    touch(20, 20, DSLIBI_TOUCH_DOWN);
    EXPECT_EQ(sceneLog, std::vector<std::string>{"box.touch"});
}
