// The particle object in the scene graph: it follows, stops and hides with its parent as its flags
// say, removes itself when empty, and draws its system relative to its own position.
#include "ParticleTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/particle/ParticleObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace dslib::particle;
using dslib::Object;
using particle_test::Frames;
using particle_test::kOne;
using particle_test::particleAt;
using particle_test::v3;

using particle_test::px;

using particle_test::at;

// Fixture shared by the particle object tests; make builds an object with one sprite record and
// drawn reads back the corners of the quads that a single render queued.
class ParticleObjectTest : public ::testing::Test {
protected:
    // A particle object as the builders make it: active, owned and visible, drawing 8-pixel cells.
    ParticleObject* make(uint8_t flags, unsigned startDelay = 0, unsigned capacity = 8) {
        // One frame of 8 by 8 pixels shown for no extra updates, so the particle's frame settles
        // on 0 and each quad is one 8-pixel cell.
        auto sprite =
            dslib::ResourceRef<dslib::SpriteResourceData, 0>(sprite_test::makeSprite(sprite_test::frames(1, 0)));
        auto* object =
            new ParticleObject(capacity, Ref<Renderer>(new AnimSpriteRenderer(sprite, 0)), startDelay, flags);
        // Tests that add the object to a parent leave it undeleted, while the tests that keep it
        // unparented delete it themselves.
        object->raiseFlags(Object::FLAG_ACTIVE | Object::FLAG_OWNED);
        // Called through the base class: ParticleObject's own setVisible changes the system's
        // hidden flag instead of FLAG_VISIBLE, as ClassAndOwnSwitches shows.
        object->Object::setVisible(true);
        return object;
    }

    // The top-left corners of the quads drawn by the object now.
    std::vector<std::pair<float, float>> drawn(ParticleObject& object) {
        // A new batcher for each call, so the quads read back are those of this render alone and
        // never those of an earlier one.
        m_frames.next();
        object.render();
        std::vector<std::pair<float, float>> corners;
        // Vertex 2 of each quad is its top-left corner, so the pairs are in pixels, with the
        // particle's fixed-point position divided by kOne.
        for (const particle_test::Quad& q : m_frames.quads()) corners.emplace_back(q.left(), q.top());
        return corners;
    }

    // Both helpers read the system's flags, since the object's own FLAG_VISIBLE and FLAG_ACTIVE
    // stay raised when the system is hidden or stopped.
    static bool hidden(const ParticleObject& o) { return (o.system.flags & ParticleSystem::PS_FLAG_HIDDEN) != 0; }
    static bool inactive(const ParticleObject& o) { return (o.system.flags & ParticleSystem::PS_FLAG_INACTIVE) != 0; }

    sprite_test::ResourceScope m_resources;
    Frames m_frames;
};

using Corners = std::vector<std::pair<float, float>>;

// The object answers instanceOf for 30 and 0 but not 1, and its setVisible and setActive act on
// the particle system while leaving the object's flags as they were.
TEST_F(ParticleObjectTest, ClassAndOwnSwitches) {
    ParticleObject* object = make(0);
    EXPECT_TRUE(object->instanceOf(30));
    EXPECT_TRUE(object->instanceOf(0));
    EXPECT_FALSE(object->instanceOf(1));

    object->system.particles.push_back(particleAt(px(1), px(2)));
    object->setVisible(false);
    EXPECT_TRUE(object->hasFlags(Object::FLAG_VISIBLE)) << "the object itself stays visible";
    EXPECT_TRUE(drawn(*object).empty());
    object->setVisible(true);
    // The object sits at the origin with no translation, so the particle at px(1), px(2) has its
    // top-left corner at (1, 2).
    EXPECT_EQ(drawn(*object), (Corners{{1, 2}}));

    // Stopping clears the particle list at once, and starting again only lowers the inactive flag.
    object->setActive(false);
    EXPECT_TRUE(object->hasFlags(Object::FLAG_ACTIVE));
    EXPECT_TRUE(inactive(*object));
    EXPECT_TRUE(object->system.particles.empty());
    object->setActive(true);
    EXPECT_FALSE(inactive(*object));
    delete object;
}

// Global so that the plain function pointer can reach it; the test resets it before counting.
int g_kills = 0;
void countKill(ParticleSystem*, int) { ++g_kills; }

TEST_F(ParticleObjectTest, StopsAndRestartsWithItsParent) {
    Object parent;
    ParticleObject* object = make(PARTICLE_OBJECT_ACTIVE_WITH_PARENT);
    parent.add(object);
    // RandomCreate with empty domains adds one particle per update, which gives the two counted
    // after two updates.
    object->system.actions.push_back(
        Ref<Action>(new RandomCreate(Source(), &object->system, Ref<Domain>(), Ref<Domain>())));
    object->system.killCallback = countKill;
    g_kills = 0;
    object->update();
    object->update();
    EXPECT_EQ(object->system.particles.size(), 2u);

    // The object notices its parent's state only when it is updated itself, so the next update is
    // the one that stops it.
    parent.setActive(false);
    object->update();
    EXPECT_TRUE(inactive(*object));
    EXPECT_TRUE(object->system.particles.empty()) << "dropped at once";
    EXPECT_EQ(g_kills, 0) << "without telling the kill callback";
    object->update();
    EXPECT_TRUE(object->system.particles.empty());

    parent.setActive(true);
    object->update();
    // One update after restarting gives exactly one particle: the list starts again from empty and
    // does not carry over the two particles from before.
    EXPECT_EQ(object->system.particles.size(), 1u) << "creation resumes on an empty list";
}

// Each case sets up a grandparent, a parent and the object; the parent's visibility and the
// grandparent's enabled state decide whether the flags hide the system.
TEST_F(ParticleObjectTest, HiddenWithAnInvisibleOrDisabledParent) {
    struct Case {
        const char* name;
        uint8_t flags;
        bool parentVisible;
        bool grandparentEnabled;
        bool hidden;
    } const cases[] = {
        {"visible with parent: invisible", PARTICLE_OBJECT_VISIBLE_WITH_PARENT, false, true, true},
        {"visible with parent: visible", PARTICLE_OBJECT_VISIBLE_WITH_PARENT, true, false, false},
        {"shown when enabled: an ancestor disabled", PARTICLE_OBJECT_SHOW_WHEN_ENABLED, true, false, true},
        {"shown when enabled: invisible but enabled", PARTICLE_OBJECT_SHOW_WHEN_ENABLED, false, true, false},
        {"both: invisible but enabled", PARTICLE_OBJECT_VISIBLE_WITH_PARENT | PARTICLE_OBJECT_SHOW_WHEN_ENABLED, false,
         true, false},
        {"both: visible but disabled", PARTICLE_OBJECT_VISIBLE_WITH_PARENT | PARTICLE_OBJECT_SHOW_WHEN_ENABLED, true,
         false, true},
        {"neither", 0, false, false, false},
    };
    // A fresh tree for each case keeps the flags of one case from reaching the next.
    for (const Case& c : cases) {
        Object grandparent;
        Object* parent = new Object();
        parent->raiseFlags(Object::FLAG_OWNED);
        grandparent.add(parent);
        ParticleObject* object = make(c.flags);
        parent->add(object);
        object->system.particles.push_back(particleAt(0, 0));
        parent->setVisible(c.parentVisible);
        grandparent.setEnabled(c.grandparentEnabled);
        // The hidden flag is worked out during update, so it has to run before the checks below.
        object->update();
        EXPECT_EQ(hidden(*object), c.hidden) << c.name;
        EXPECT_EQ(drawn(*object).size(), c.hidden ? 0u : 1u) << c.name;
        // Hiding only skips drawing, so the system's update count still goes up on the single
        // update.
        EXPECT_EQ(object->system.updateCount, 1u) << c.name << ": it still updates";
    }
}

// Grandparent (100, 0) plus parent (10, 20) plus particle (1, 2) gives the corner (111, 22); after
// the parent moves to (30, 20) the corner becomes (131, 22). Without the follow flag the corner
// stays at the particle's own (1, 2).
TEST_F(ParticleObjectTest, FollowsItsParentsAbsolutePosition) {
    for (bool follow : {true, false}) {
        Object grandparent;
        grandparent.setPosition(at(100, 0));
        Object* parent = new Object();
        parent->raiseFlags(Object::FLAG_OWNED);
        parent->setPosition(at(10, 20));
        grandparent.add(parent);
        ParticleObject* object = make(follow ? PARTICLE_OBJECT_FOLLOW_PARENT : 0);
        parent->add(object);
        object->system.particles.push_back(particleAt(px(1), px(2)));

        object->update();
        EXPECT_EQ(drawn(*object), follow ? (Corners{{111, 22}}) : (Corners{{1, 2}}));
        parent->setPosition(at(30, 20));
        EXPECT_EQ(drawn(*object), follow ? (Corners{{111, 22}}) : (Corners{{1, 2}})) << "not before the update";
        object->update();
        EXPECT_EQ(drawn(*object), follow ? (Corners{{131, 22}}) : (Corners{{1, 2}}));
    }
}

// With a start delay of 10, the burst of two particles first appears on update 10; aging by kOne
// each update and destroying at 3 * kOne empties the list, after which the object leaves its
// parent.
TEST_F(ParticleObjectTest, RemovesItselfOnceEmptyAfterTheStartDelay) {
    Object parent;
    ParticleObject* object = make(PARTICLE_OBJECT_REMOVE_WHEN_EMPTY, 10);
    parent.add(object);
    ParticleSystem& system = object->system;
    system.actions.push_back(Ref<Action>(new BurstCreate(Source(), &system, 2, true)));
    system.actions.push_back(Ref<Action>(new Age(kOne)));
    system.actions.push_back(Ref<Action>(new DestroyAge(3 * kOne, true)));
    int update = 0;
    // The cap of 50 ends the loop if the object never removes itself, and the count check below
    // then fails.
    while (!parent.getChildren().empty() && update < 50) {
        ++update;
        parent.updateTree();
        if (update == 9) {
            EXPECT_TRUE(system.particles.empty());
        }
        if (update == 10) {
            EXPECT_EQ(system.particles.size(), 2u);
        }
    }
    EXPECT_EQ(update, 12) << "made on update 10, dead and removed on update 12";
}

// The camera sits at (5, 7) pixels. Drawing relative to it subtracts that from the particle, so
// the object at (50, 60) with a particle at (1, 1) gives (46, 54), and the origin case gives (-4,
// -6).
TEST_F(ParticleObjectTest, DrawsWithTheCurrentCameraOrItsOwn) {
    dslib::Camera3D camera(dslib::Camera3D::MODE_ORTHO, dslib::basic_uBox<int>(0, 0, 0, px(256), px(192), 0), true);
    camera.positionCamera(v3(px(5), px(7), 0), v3(0, 0, 0), v3(0, kOne, 0));
    // The current camera is a static pointer, so it is saved here and put back at the end, leaving
    // other tests unaffected.
    dslib::Camera3D* const saved = dslib::Camera3D::ms_pCurrentCamera;
    dslib::Camera3D::ms_pCurrentCamera = &camera;
    struct Case {
        const char* name;
        uint8_t flags;
        Corners corners;
    } const cases[] = {
        {"current camera at the origin", PARTICLE_OBJECT_CURRENT_CAMERA_ORIGIN, {{1 - 5, 1 - 7}}},
        {"current camera at the object", PARTICLE_OBJECT_CURRENT_CAMERA, {{50 + 1 - 5, 60 + 1 - 7}}},
        // No screens here: the translation in force stays, and the current camera is put back after.
        {"its own camera", 0, {{1000 + 50 + 1, 60 + 1}}},
    };
    for (const Case& c : cases) {
        ParticleObject* object = make(c.flags);
        object->setPosition(at(50, 60));
        object->system.particles.push_back(particleAt(px(1), px(1)));
        m_frames.next();
        // A translation of 1000 pixels in x is set before rendering, to show which cases keep it
        // and which replace it with a camera's.
        m_frames.buffer().setGlobalModelviewTranslate(px(1000), 0, 0);
        object->render();
        Corners corners;
        for (const particle_test::Quad& q : m_frames.quads()) corners.emplace_back(q.left(), q.top());
        EXPECT_EQ(corners, c.corners) << c.name;
        const int32_t* t = m_frames.buffer().getGlobalModelviewTranslate();
        // In every case, the translation after rendering is the current camera's (-5, -7),
        // whichever camera was used for drawing.
        EXPECT_EQ(v3(t[0], t[1], t[2]), v3(px(-5), px(-7), 0)) << c.name;
        delete object;
    }
    dslib::Camera3D::ms_pCurrentCamera = saved;
}

}  // namespace
