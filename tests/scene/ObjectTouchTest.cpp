/*
 * Tests how touch input travels through an Object tree: hit testing against boxes, which sibling
 * or parent takes a touch, how a touch stays with the object it began on, when a drag starts, and
 * how drag and drop reach a target. The Touches fixture builds touchable Probe children under a
 * root Probe, all logging into one shared list, and feeds scripted events through dispatch.
 * RootObject::ms_pDraggedObject is static, so the fixture clears it before and after each test.
 * Some tests call touchTree, deliverTouches, drag or dropTree directly to isolate one step.
 */
#include <memory>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"

using dslib::InputEvent;
using dslib::Object;
using dslib::RootObject;
using namespace scene_test;

namespace {

class Touches : public ::testing::Test {
protected:
    void SetUp() override { RootObject::ms_pDraggedObject = nullptr; }
    void TearDown() override { RootObject::ms_pDraggedObject = nullptr; }

    // A touchable child of the root with a box at (x0, y0)-(x1, y1).
    Probe* add(std::string const& name, int x0, int y0, int x1, int y1, uint32_t extraFlags = 0, Object* parent = nullptr) {
        // The fixture owns each child through children. Each Probe logs into log.
        children.push_back(std::make_unique<Probe>(name, &log));
        Probe* p = children.back().get();
        p->setBox(x0, y0, x1, y1);
        p->raiseFlags(Object::FLAG_TOUCHABLE | extraFlags);
        (parent != nullptr ? parent : &root)->add(p);
        return p;
    }
    // hits is a member rather than a local, so the list from one event is still there for the next
    // dispatch.
    void send(InputEvent const& event) { dispatch(root, event, hits); }

    // Members are destroyed in reverse order. children goes first, so each Probe leaves root while
    // root is alive; root follows, and log goes last, so destructor entries still have a list to
    // go to.
    std::vector<std::string> log;
    Probe root{"root", &log};
    std::vector<std::unique_ptr<Probe>> children;
    std::vector<Object*> hits;
    TouchScript script;
};

} // namespace

TEST_F(Touches, TouchStaysWithTheObjectItBeganOn) {
    Probe* box = add("box", 10, 10, 20, 20);
    send(script.touch(15, 15));
    EXPECT_TRUE(box->hasFlags(Object::FLAG_TOUCHING));
    // (100, 100) is far outside the box, yet the box keeps the touch and also gains was-touching.
    send(script.touch(100, 100)); // slid off: still touching
    EXPECT_TRUE(box->hasFlags(Object::FLAG_TOUCHING | Object::FLAG_WAS_TOUCHING));
    send(script.release()); // end of touch: touch() once more with was-touching only
    EXPECT_FALSE(box->hasFlags(Object::FLAG_TOUCHING));
    EXPECT_TRUE(box->hasFlags(Object::FLAG_WAS_TOUCHING));
    EXPECT_EQ(log, (std::vector<std::string>{"box.touch", "box.touch", "box.touch"}));
    send(script.release()); // the hits list still had the box: walked again, nothing set
    EXPECT_EQ(box->getFlags() & Object::FLAG_TOUCH_MASK, Object::FLAG_TOUCHABLE);
    log.clear();
    send(script.release()); // nothing happens at all now
    EXPECT_TRUE(hits.empty());

    // A touch that begins beside the object never reaches it, even sliding onto it.
    send(script.touch(50, 50));
    // The touch began at (50, 50), off the box, so moving onto (15, 15) and then (16, 16) never
    // marks the box.
    send(script.touch(15, 15));
    send(script.touch(16, 16));
    EXPECT_FALSE(box->hasFlags(Object::FLAG_TOUCHING));
    EXPECT_TRUE(log.empty());
}

TEST_F(Touches, BoxEdgesCountAsInside) {
    struct Case {
        int x, y;
        bool inside;
    };
    Probe* box = add("box", 10, 10, 20, 20);
    for (Case tc : {Case{10, 10, true}, Case{20, 20, true}, Case{20, 15, true}, Case{21, 15, false},
                    Case{15, 9, false}, Case{9, 20, false}}) {
        SCOPED_TRACE(std::to_string(tc.x) + "," + std::to_string(tc.y));
        InputEvent event;
        event.touching = true;
        event.touchX = static_cast<uint16_t>(tc.x);
        event.touchY = static_cast<uint16_t>(tc.y);
        box->lowerFlags(Object::FLAG_TOUCHING);
        // Both edges count: 10 and 20 are inside the 10–20 box, while 9 and 21 are not. With false
        // as the second argument, every case returns false.
        EXPECT_EQ(box->checkTouching(event, true), tc.inside);
        EXPECT_FALSE(box->checkTouching(event, false));
    }
    // A box that does not span z = 0 takes no touch.
    box->setBoundingBox(dslib::basic_sBox<int>(px(10), px(10), px(1), px(20), px(20), px(2)));
    InputEvent event;
    event.touching = true;
    event.touchX = 15;
    event.touchY = 15;
    EXPECT_FALSE(box->checkTouching(event, true));
}

TEST_F(Touches, FrontSiblingShadowsTheOneBehindAndTheParent) {
    Probe* back = add("back", 0, 0, 50, 50);
    Probe* front = add("front", 0, 0, 50, 50);
    front->setPriority(-1); // negative priorities stand at the front
    // The root covers the whole area and is touchable too, so the test shows that a child in front
    // takes the touch ahead of its parent.
    root.setBox(0, 0, 255, 191);
    root.raiseFlags(Object::FLAG_TOUCHABLE);
    send(script.touch(25, 25));
    EXPECT_TRUE(front->hasFlags(Object::FLAG_TOUCHING));
    EXPECT_FALSE(back->hasFlags(Object::FLAG_TOUCHING));
    EXPECT_FALSE(root.hasFlags(Object::FLAG_TOUCHING));
    EXPECT_EQ(hits, (std::vector<Object*>{front}));

    // Hidden or untouchable children are not allowed: the touch falls through to the next one.
    send(script.release());
    // Hiding front after the release makes the next touch fall through to back, the next child in
    // line.
    front->setVisible(false);
    send(script.touch(25, 25));
    EXPECT_TRUE(back->hasFlags(Object::FLAG_TOUCHING));
}

TEST_F(Touches, HitsListIsPostOrder) {
    Probe* outer = add("outer", 0, 0, 100, 100);
    Probe* inner = add("inner", 0, 0, 10, 10, 0, outer);
    // The inner child takes the touch and shadows its parent.
    send(script.touch(5, 5));
    // Only inner is listed, even though outer's box also holds (5, 5). At (50, 50), which is
    // outside inner, outer takes the touch.
    EXPECT_EQ(hits, (std::vector<Object*>{inner}));
    send(script.release());
    send(script.touch(50, 50));
    EXPECT_EQ(hits, (std::vector<Object*>{outer}));
}

TEST_F(Touches, DragStartsOnMovementOrHold) {
    struct Case {
        const char* name;
        int moveX, moveY, holdEvents;
        bool drags;
    };
    // The touch begins at (2, 2): movement is measured from the previous event, and a touch's first
    // event measures from (0, 0).
    for (Case tc : {Case{"moved 5 on x", 5, 0, 0, true}, Case{"moved 4", 4, 4, 0, false},
                    Case{"moved 5 on y", 0, 5, 0, true}, Case{"held 21 events", 0, 0, 21, true},
                    Case{"held 20 events", 0, 0, 20, false}}) {
        SCOPED_TRACE(tc.name);
        Probe piece("piece");
        piece.setBox(0, 0, 40, 40);
        piece.raiseFlags(Object::FLAG_TOUCHABLE | Object::FLAG_DRAGGABLE);
        TouchScript touches;
        // The first event is at (2, 2), which is 2 from (0, 0). That is under the default drag
        // distance of 4, so no drag begins yet.
        InputEvent event = touches.touch(2, 2);
        std::vector<Object*> list;
        piece.touchTree(event, list, true);
        EXPECT_FALSE(piece.hasFlags(Object::FLAG_DRAGGING));
        // The first touch is event 1, so counting from 2 gives holdEvents events in all. A hold of
        // 21 passes the default drag hold of 20; a hold of 20 does not.
        for (int held = 2; held <= tc.holdEvents; ++held) {
            event = touches.touch(2, 2);
            piece.touchTree(event, list, true);
        }
        // Moving 5 on one axis passes the distance of 4, but moving 4 on both axes does not, so
        // each axis is compared with the distance on its own.
        if (tc.moveX != 0 || tc.moveY != 0) {
            event = touches.touch(2 + tc.moveX, 2 + tc.moveY);
            piece.touchTree(event, list, true);
        }
        EXPECT_EQ(piece.hasFlags(Object::FLAG_DRAGGING), tc.drags);
    }
}

TEST_F(Touches, DragAndDropSequence) {
    Probe* piece = add("piece", 0, 0, 20, 20, Object::FLAG_DRAGGABLE);
    Probe* bin = add("bin", 100, 100, 150, 150, Object::FLAG_DROP_TARGET);
    bin->acceptsDrop = true;
    send(script.touch(2, 2));
    EXPECT_EQ(RootObject::ms_pDraggedObject, nullptr);
    send(script.touch(10, 2)); // 8 pixels: the drag starts
    EXPECT_EQ(RootObject::ms_pDraggedObject, piece);
    EXPECT_TRUE(piece->hasFlags(Object::FLAG_WAS_DRAGGING));
    send(script.touch(120, 120)); // only the dragged object sees the event now
    send(script.release());       // the drop target is looked for where the touch was last
    EXPECT_EQ(log, (std::vector<std::string>{"piece.touch", "piece.touch", "piece.startDragging", "piece.dragging",
                                             "piece.dragging:bin", "piece.touch", "piece.dragging:bin",
                                             "bin.drop:piece", "piece.endDragging"}));
    EXPECT_FALSE(piece->hasFlags(Object::FLAG_TOUCHING));
    EXPECT_FALSE(piece->hasFlags(Object::FLAG_DRAGGING));
    EXPECT_TRUE(piece->hasFlags(Object::FLAG_WAS_TOUCHING));
}

TEST_F(Touches, ReleaseOverATargetThatRefusesDropsNothing) {
    Probe* piece = add("piece", 0, 0, 20, 20, Object::FLAG_DRAGGABLE);
    add("bin", 100, 100, 150, 150, Object::FLAG_DROP_TARGET);
    send(script.touch(2, 2));
    send(script.touch(10, 2));
    ASSERT_EQ(RootObject::ms_pDraggedObject, piece);
    // Calls drag on the dragged object directly instead of going through dispatch, so the log
    // holds only the drag steps.
    RootObject::ms_pDraggedObject->drag(script.touch(120, 120));
    log.clear();
    piece->drag(script.release());
    // bin never sets acceptsDrop, so it is reported as the target under the piece but gets no
    // drop.
    EXPECT_EQ(log, (std::vector<std::string>{"piece.dragging:bin", "piece.endDragging"}));
}

TEST_F(Touches, TheLastDraggingObjectOfTheHitsListIsTheDraggedOne) {
    Probe* first = add("first", 0, 0, 20, 20, Object::FLAG_DRAGGABLE);
    Probe* second = add("second", 0, 0, 20, 20, Object::FLAG_DRAGGABLE);
    // Both report dragging in one input event (say, a subclass test that lets both take part).
    InputEvent event = script.touch(10, 10);
    first->raiseFlags(Object::FLAG_DRAGGING);
    second->raiseFlags(Object::FLAG_DRAGGING);
    std::vector<Object*> list{first, second};
    // Both objects are dragging in the list. The later entry, second, ends up as the dragged
    // object, while first still gets its startDragging call.
    Object::deliverTouches(event, list);
    EXPECT_EQ(RootObject::ms_pDraggedObject, second);
    EXPECT_NE(std::find(log.begin(), log.end(), "first.startDragging"), log.end());
}

TEST_F(Touches, HandlerMayDeleteALaterObjectOfTheHitsList) {
    Probe* a = add("a", 0, 0, 20, 20);
    Probe* b = add("b", 0, 0, 20, 20);
    InputEvent event = script.touch(10, 10);
    a->raiseFlags(Object::FLAG_TOUCHING);
    b->raiseFlags(Object::FLAG_TOUCHING | Object::FLAG_DRAGGING);
    // a's handler destroys b, which children[1] holds, while deliverTouches is still walking the
    // list that contains b.
    a->onTouch = [&] { children[1].reset(); };
    std::vector<Object*> list{a, b};
    Object::deliverTouches(event, list);
    EXPECT_EQ(log, (std::vector<std::string>{"a.touch", "b.destroyed"}));
    // b's slot in the list is set to nullptr, and b's dragging flag never makes it the dragged
    // object.
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(RootObject::ms_pDraggedObject, nullptr);

    // An object deleting itself in touch() does not go on to its drag step.
    log.clear();
    a->raiseFlags(Object::FLAG_DRAGGING);
    // children[0] holds a, so this handler destroys a inside its own touch call.
    a->onTouch = [&] { children[0].reset(); };
    std::vector<Object*> single{a};
    Object::deliverTouches(event, single);
    EXPECT_EQ(log, (std::vector<std::string>{"a.touch", "a.destroyed"}));
    EXPECT_EQ(RootObject::ms_pDraggedObject, nullptr);
}

TEST_F(Touches, DestroyingTheDraggedObjectClearsIt) {
    add("piece", 0, 0, 20, 20, Object::FLAG_DRAGGABLE);
    send(script.touch(10, 10));
    send(script.touch(30, 10));
    ASSERT_NE(RootObject::ms_pDraggedObject, nullptr);
    // Destroying the Probes through children also clears the static dragged pointer.
    children.clear();
    EXPECT_EQ(RootObject::ms_pDraggedObject, nullptr);
}

TEST_F(Touches, DropTreeSkipsTheDraggedObjectAndFindsFrontTargetsFirst) {
    Probe* back = add("back", 0, 0, 50, 50, Object::FLAG_DROP_TARGET);
    Probe* front = add("front", 0, 0, 50, 50, Object::FLAG_DROP_TARGET);
    front->setPriority(-1);
    front->setVisible(false); // visibility is not looked at
    InputEvent event = script.touch(25, 25);
    // front is hidden yet is still returned, since priority -1 puts it in front. Passing front as
    // the dragged object skips it, and back is found instead.
    EXPECT_EQ(root.dropTree(event, nullptr), front);
    EXPECT_EQ(root.dropTree(event, front), back);
}
