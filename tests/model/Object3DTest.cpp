// The 3D scene object: what it hands its model, its place in the scene graph's update and touch
// walks, and the touch test over the model's projected boxes with its hold after bone hits.
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/model/Object3D.h"
#include "scene/SceneTestSupport.h"

namespace {

using dslib::basic_sVector;
using dslib::basic_uBox;
using dslib::basic_uVector;
using dslib::Camera3D;
using dslib::InputEvent;
using dslib::Model3D;
using dslib::Object;
using dslib::Object3D;
using dslib::RootObject;
using model_test::kOne;

struct Pixel {
    int x, y;
};

// Counts the frames it ran.
class CountingEffect : public dslib::TemplateEffect<Object> {
public:
    explicit CountingEffect(int& runs) : TemplateEffect(0, ENDLESS), m_runs(runs) {}
    void run() override { ++m_runs; }

private:
    int& m_runs;
};

class Object3DTest : public model_test::ModelFixture {
protected:
    // The camera's box spans 256 by 192 screen units of kOne and depths from kOne to 1024 * kOne.
    // It becomes the static touch camera for the test, and the destructor puts the previous one
    // back. The dragged object is cleared on both sides so a drag left by one test cannot reach
    // another.
    Object3DTest() : m_camera(Camera3D::MODE_PERSPECTIVE, basic_uBox<int>(0, 0, kOne, 256 * kOne, 192 * kOne, 1024 * kOne), false) {
        m_previousCamera = Camera3D::ms_pTouchCamera;
        Camera3D::ms_pTouchCamera = &m_camera;
        RootObject::ms_pDraggedObject = nullptr;
    }
    ~Object3DTest() override {
        Camera3D::ms_pTouchCamera = m_previousCamera;
        RootObject::ms_pDraggedObject = nullptr;
    }

    // Where the touch camera shows a view-space point, in whole pixels.
    Pixel pixelOf(const basic_uVector<int>& view) {
        basic_uVector<int> screen;
        // A nonzero result from viewPosToScreenPos fails the test, because the point then has no
        // place on the screen. The shift by 12 drops the fraction of a kOne-scaled value, so 130 *
        // 4096 + 100 becomes pixel 130.
        EXPECT_EQ(m_camera.viewPosToScreenPos(view, screen), 0) << "the point should be on the screen";
        return Pixel{screen.x >> 12, screen.y >> 12};
    }

    // This writes the point into row 3 of the bone's matrix, which is its translation, so the
    // bone's origin sits at that view-space point. The bone is registered in the model's map
    // first.
    static void placeBone(Model3D& model, unsigned bone, const basic_uVector<int>& view) {
        model.registerBoneInMap(bone);
        model.m_bones[bone].matrix.m[3][0] = view.x;
        model.m_bones[bone].matrix.m[3][1] = view.y;
        model.m_bones[bone].matrix.m[3][2] = view.z;
    }

    // The coordinates are cast to 16 bits, so the pixel must lie on the screen. Every other field
    // keeps InputEvent's default.
    static InputEvent touchAt(Pixel p) {
        InputEvent event;
        event.touching = true;
        event.touchX = uint16_t(p.x);
        event.touchY = uint16_t(p.y);
        return event;
    }

    // All three points share the depth -10 * kOne. m_b lies 3 units to the right and m_c 3 units
    // left and 2 up, so each projects to its own pixel, as the assertion in the touch test
    // demands.
    const basic_uVector<int> m_a{0, 0, -10 * kOne};
    const basic_uVector<int> m_b{3 * kOne, 0, -10 * kOne};
    const basic_uVector<int> m_c{-3 * kOne, 2 * kOne, -10 * kOne};
    Camera3D m_camera;

private:
    Camera3D* m_previousCamera;
};

TEST_F(Object3DTest, HandsItsSettingsToItsModel) {
    Object3D named(std::string("models/hero"), true, false, false);
    Object3D byPointer("models/hero", false, true, false);
    Object3D nameless(false, false, true);
    // Each expected word is compared whole, so any extra flag that the constructor's three
    // booleans set would show here.
    EXPECT_EQ(named.getModel().m_flags, 0x0003);
    EXPECT_EQ(byPointer.getModel().m_flags, 0x0101);
    EXPECT_EQ(nameless.getModel().m_flags, 0x0201);
    for (unsigned id : {0u, 4u}) EXPECT_TRUE(named.instanceOf(id)) << id;
    for (unsigned id : {1u, 2u, 3u, 5u}) EXPECT_FALSE(named.instanceOf(id)) << id;
    const std::string text = named.toString();
    EXPECT_EQ(text.substr(text.size() - 12), "::<Object3D>");
    EXPECT_EQ(text.substr(0, 8), "<Object:");

    Model3D& model = named.getModel();
    // setupTransform runs before each setter so that the dirty flag seen afterwards can only come
    // from that setter.
    model.setupTransform();
    named.setScale(basic_sVector<int>(2 * kOne, kOne, kOne / 2));
    EXPECT_TRUE(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY);
    EXPECT_EQ(named.getScale(), basic_sVector<int>(2 * kOne, kOne, kOne / 2));
    EXPECT_EQ(&named.getScale(), &model.m_scale);
    model.setupTransform();
    named.setRotation(basic_sVector<int>(0, 90 * kOne, 0));
    EXPECT_TRUE(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY);
    EXPECT_EQ(named.getRotation(), model.m_rotation);
    EXPECT_EQ(model.m_rotation.y, 90 * kOne);

    Model3D sub(false, false, false);
    model.addModel(&sub, false);
    // Half of kOne becomes alpha 15 on the model and also on the sub-model added to it.
    named.setOpacity(2048);
    EXPECT_EQ(named.getOpacity(), 2048);
    EXPECT_EQ(model.m_alpha, 15);
    EXPECT_EQ(sub.m_alpha, 15);
    // sub is declared after named and so is destroyed first; removing it keeps the model from
    // holding a pointer to it.
    model.removeModel(&sub);

    // The position reaches the model only when it is drawn, as the absolute position.
    Object parent;
    parent.add(&named);
    parent.setPosition(basic_sVector<int>(10 * kOne, 0, 0));
    named.setPosition(basic_sVector<int>(kOne, 2 * kOne, 3 * kOne));
    model.setupTransform();
    EXPECT_EQ(model.m_position, basic_uVector<int>(0, 0, 0));
    named.render();
    // Only render writes the absolute position, parent plus child: 10 + 1 = 11 units in x, with y
    // and z taken from the child. It also marks the transform dirty, so the next setupTransform
    // puts 11 * kOne into the translation row.
    EXPECT_EQ(model.m_position, basic_uVector<int>(11 * kOne, 2 * kOne, 3 * kOne));
    EXPECT_TRUE(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY);
    model.setupTransform();
    EXPECT_EQ(model.m_transform.m[3][0], 11 * kOne);
    parent.remove(&named);
}

TEST_F(Object3DTest, UpdatesItsModelAndRunsItsEffectsAtTheSceneGraphsPace) {
    Object root;
    Object3D object(false, false, false);
    Object plain;
    root.add(&object);
    root.add(&plain);
    int runs3D = 0, runsPlain = 0;
    object.pushEffect(new CountingEffect(runs3D));
    plain.pushEffect(new CountingEffect(runsPlain));
    // With a frame time of 2 the model advances only on odd frame counts, by 2 frames, and shows 0
    // on even ones. The effect counts must still match the plain object's.
    RootObject::overrideFrameTime(2);
    for (uint32_t frame = 0; frame < 6; ++frame) {
        RootObject::ms_frameCount = frame;
        root.updateTree();
        EXPECT_EQ(object.getModel().m_elapsedFrames, frame % 2 ? 2 : 0) << frame;
    }
    EXPECT_GT(runsPlain, 0);
    EXPECT_EQ(runs3D, runsPlain) << "a 3D object's effects run once per frame, like any object's";
    root.remove(&object);
    root.remove(&plain);
}

TEST_F(Object3DTest, TouchesHitTheModelsProjectedBoxes) {
    Object3D object(false, false, false);
    Model3D& model = object.getModel();
    const Pixel a = pixelOf(m_a), b = pixelOf(m_b), c = pixelOf(m_c);
    ASSERT_TRUE(a.x != b.x && a.x != c.x && b.x != c.x);
    placeBone(model, 0, m_a);

    // The overall box: where bone 0 puts the model's bounds, flattened to a point on this platform.
    const dslib::basic_sBox<int> box = object.getTouchBox();
    // Bone 0 carries the model's bounds to m_a's pixel, and the box collapses to that point, with
    // minZ at 0.
    EXPECT_EQ(box.minX >> 12, a.x);
    EXPECT_EQ(box.maxX >> 12, a.x);
    EXPECT_EQ(box.minY >> 12, a.y);
    EXPECT_EQ(box.maxY >> 12, a.y);
    EXPECT_EQ(box.minZ, 0);

    // Without bone boxes the overall box decides alone.
    EXPECT_TRUE(object.checkTouching(touchAt(a), true));
    EXPECT_EQ(object.getTouchHold(), Object3D::kTouchHold);
    EXPECT_FALSE(object.checkTouching(touchAt(b), true));
    EXPECT_EQ(object.getTouchHold(), 0);

    // Bone 9's box over the overall box, bone 7's elsewhere.
    const Model3D::BoneBox boxes[] = {{7, basic_uBox<int>()}, {9, basic_uBox<int>()}};
    const Model3D::BoneBoxTable table = {2, boxes};
    model.m_boneBoxes = &table;
    placeBone(model, 7, m_b);
    placeBone(model, 9, m_a);
    EXPECT_TRUE(object.checkTouching(touchAt(a), true));
    EXPECT_EQ(object.getTouchHold(), 16);

    // The bone moves away: touches still inside the overall box count for 16 more tests.
    placeBone(model, 9, m_c);
    // The hold counts down from 16 to 0, one per test that still lands in the overall box. The
    // seventeenth touch at a then fails, because the bone has moved to m_c.
    for (int i = 1; i <= 16; ++i) {
        EXPECT_TRUE(object.checkTouching(touchAt(a), true)) << i;
        EXPECT_EQ(object.getTouchHold(), 16 - i);
    }
    EXPECT_FALSE(object.checkTouching(touchAt(a), true));
    // c lies outside the overall box at a, so bone 9 at c is never reached.
    EXPECT_FALSE(object.checkTouching(touchAt(c), true)) << "a bone box outside the overall box is not looked at";

    // A miss of the overall box ends the hold at once.
    placeBone(model, 9, m_a);
    EXPECT_TRUE(object.checkTouching(touchAt(a), true));
    placeBone(model, 9, m_c);
    // The second touch at a no longer hits the bone, only the overall box, so the hold drops from
    // 16 to 15. The miss at b then zeroes it.
    EXPECT_TRUE(object.checkTouching(touchAt(a), true));
    EXPECT_EQ(object.getTouchHold(), 15);
    EXPECT_FALSE(object.checkTouching(touchAt(b), true));
    EXPECT_EQ(object.getTouchHold(), 0);

    // No test, or no touch, clears the hold.
    for (bool test : {false, true}) {
        placeBone(model, 9, m_a);
        EXPECT_TRUE(object.checkTouching(touchAt(a), true));
        InputEvent event = touchAt(a);
        // A test of false keeps the touch down, and a test of true lifts it, so each pass checks
        // exactly one of the two ways to clear the hold.
        event.touching = !test;
        EXPECT_FALSE(object.checkTouching(event, test));
        EXPECT_EQ(object.getTouchHold(), 0);
    }

    // Odd frames repeat the previous frame's answer, wherever the touch is.
    RootObject::ms_frameCount = 1;
    // On an odd frame count the answer follows FLAG_WAS_TOUCHING alone: it is true at b with the
    // flag raised and false at a with it lowered. Setting the count to 2 afterwards brings back
    // real hit tests.
    object.raiseFlags(Object::FLAG_WAS_TOUCHING);
    EXPECT_TRUE(object.checkTouching(touchAt(b), true));
    object.lowerFlags(Object::FLAG_WAS_TOUCHING);
    EXPECT_FALSE(object.checkTouching(touchAt(a), true));
    RootObject::ms_frameCount = 2;

    // Without a touch camera nothing is on the screen to touch.
    Camera3D::ms_pTouchCamera = nullptr;
    EXPECT_FALSE(object.checkTouching(touchAt(a), true));
    EXPECT_EQ(object.getTouchBox().maxX, 0);
}

TEST_F(Object3DTest, IsTouchedInTheSceneGraph) {
    scene_test::Probe root("root");
    Object3D object(false, false, false);
    object.raiseFlags(Object::FLAG_TOUCHABLE);
    placeBone(object.getModel(), 0, m_a);
    root.add(&object);
    const Pixel a = pixelOf(m_a), b = pixelOf(m_b);
    scene_test::TouchScript script;
    std::vector<Object*> hits;

    scene_test::dispatch(root, script.touch(b.x, b.y), hits);
    EXPECT_FALSE(object.hasFlags(Object::FLAG_TOUCHING));
    scene_test::dispatch(root, script.release(), hits);

    scene_test::dispatch(root, script.touch(a.x, a.y), hits);
    EXPECT_TRUE(object.hasFlags(Object::FLAG_TOUCHING));
    // A fresh touch sets only FLAG_TOUCHING, with no previous-frame or drag flags alongside it.
    EXPECT_EQ((object.getFlags() & (Object::FLAG_TOUCHING | Object::FLAG_WAS_TOUCHING | Object::FLAG_DRAGGING |
                                    Object::FLAG_WAS_DRAGGING)),
              Object::FLAG_TOUCHING)
        << "newly touched";
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &object);

    // An odd frame keeps the touch without looking, even off the model.
    RootObject::ms_frameCount = 1;
    scene_test::dispatch(root, script.touch(b.x, b.y), hits);
    // On the odd frame the touch at b, off the model, still leaves TOUCHING set together with
    // WAS_TOUCHING.
    EXPECT_TRUE(object.hasFlags(Object::FLAG_TOUCHING | Object::FLAG_WAS_TOUCHING));
    // The next even frame looks again.
    RootObject::ms_frameCount = 2;
    scene_test::dispatch(root, script.touch(b.x, b.y), hits);
    EXPECT_FALSE(object.hasFlags(Object::FLAG_TOUCHING));
    // The release comes before the removal so the object leaves the graph untouched.
    scene_test::dispatch(root, script.release(), hits);
    root.remove(&object);
}

}  // namespace
