// Scripts driving scene objects and the sprites of sprite objects frame by frame, reporting to
// listeners, and listeners that delete the object (and with it its script) mid-frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptTestSupport.h"
#include "dslib/gfx/Sprite.h"
#include "dslib/scene/ObjectScript.h"
#include "dslib/scene/SpriteObject.h"

namespace {

using dslib::Object;
using dslib::ObjectScript;
using dslib::Script;
using dslib::ScriptPlayer;
using dslib::Sprite;
using dslib::SpriteObjectScript;
using script_test::Builder;
using script_test::EventLog;

// One pixel in fixed point. It matches the >> 12 used below to read whole pixels.
constexpr int kOne = 4096;

dslib::basic_sVector<int> vec(int x, int y, int z) { return dslib::basic_sVector<int>(x, y, z); }

struct TestSprite : Sprite {
    TestSprite() : Sprite(TYPE_BILLBOARD) {}
    // A new animation is left stopped at frame 0, so only OP_PLAY starts it. The tests tell play
    // from stop by PLAY_STOPPED.
    void setAnimation(unsigned a) override {
        animation = a;
        m_frame = 0;
        m_playFlags = PLAY_STOPPED;
    }
    void setFrame(unsigned f) override { m_frame = static_cast<uint8_t>(f); }
    // Fixed at four frames of two updates each. After OP_PLAY the countdown is expected to be 2,
    // the delay of frame 0.
    unsigned getFrameCount() const override { return 4; }
    unsigned getFrameDelay(unsigned) const override { return 2; }
    // Not used by the script commands.
    bool hasAnimation(unsigned) const override { return true; }
    unsigned getAnimation() const override { return animation; }
    dslib::basic_sVector<int> getCenter() const override { return {}; }
    void render(dslib::basic_sVector<int> const&, int) override {}
    dslib::basic_sBox<int> const& getBoundingBox() const override { return box; }
    dslib::basic_sBox<int> getAttackBox() const override { return box; }
    dslib::basic_sBox<int> getVulnerableBox() const override { return box; }
    dslib::basic_sBox<int> const& getVisibleBox() const override { return box; }
    // Stands for an animation that ran out: it raises PLAY_STOPPED without stepping through
    // frames.
    void finish() { m_playFlags |= PLAY_STOPPED; }

    unsigned animation = 0;
    // Default-built and returned for every box query.
    dslib::basic_sBox<int> box;
};

struct TestSpriteObject : dslib::SpriteObject {
    // The sprite pointer goes straight into m_pSprite and may be null, as the test of sprite
    // objects without a sprite needs.
    explicit TestSpriteObject(Sprite* sprite) { m_pSprite = sprite; }
    // Assumes the stored sprite is a TestSprite.
    TestSprite* sprite() const { return static_cast<TestSprite*>(m_pSprite); }
};

// Objects that own a script and run it in their update, as a game's scripted objects do.
struct ScriptedObject : Object {
    explicit ScriptedObject(Script s) : script(s) {}
    // The script advances once per scene update and acts on this object.
    void update() override { script.update(this); }
    // The script is a member, so deleting the object destroys its script. The deletion test
    // depends on this.
    ObjectScript script;
};

struct ScriptedSpriteObject : TestSpriteObject {
    // Each scripted sprite object builds its own TestSprite.
    explicit ScriptedSpriteObject(Script s) : TestSpriteObject(new TestSprite()), script(s) {}
    void update() override { script.update(this); }
    SpriteObjectScript script;
};

class ObjectScriptTest : public ::testing::Test {
protected:
    Builder b;
};

TEST_F(ObjectScriptTest, PositionAndVisibilityCommands) {
    Object object;
    // The position is 3.5, 7.25 and 2 pixels. After OP_SET_X 10, x is 10 pixels, y is cut to 7
    // whole pixels and z becomes 0.
    object.setPosition(vec(3 * kOne + kOne / 2, 7 * kOne + kOne / 4, 2 * kOne));
    ObjectScript script(b.script({b.number(ObjectScript::OP_SET_X, 10), b.ret()}));
    script.update(&object);
    EXPECT_EQ(object.getPosition(), vec(10 * kOne, 7 * kOne, 0)) << "whole pixels of y kept, z to 0";

    // x is -1.5 pixels. OP_GET_X rounds toward minus infinity and reads -2. y, at 7.25 pixels,
    // reads 7.
    object.setPosition(vec(-kOne - kOne / 2, 7 * kOne + kOne / 4, kOne));
    script.load(b.script({
        b.setLocal("x", b.op(ObjectScript::OP_GET_X)),
        b.setLocal("y", b.op(ObjectScript::OP_GET_Y)),
        b.number(ObjectScript::OP_SET_Y, -4),
        b.op(ObjectScript::OP_HIDE),
        b.setLocal("hidden", b.op(ObjectScript::OP_IS_VISIBLE)),
        b.op(ObjectScript::OP_SHOW),
        b.setLocal("shown", b.op(ObjectScript::OP_IS_VISIBLE)),
        b.ret(),
    }));
    script.update(&object);
    EXPECT_EQ(script.getLocalVar("x"), -2) << "whole pixels round down";
    EXPECT_EQ(script.getLocalVar("y"), 7);
    EXPECT_EQ(object.getPosition(), vec(-2 * kOne, -4 * kOne, 0));
    EXPECT_EQ(script.getLocalVar("hidden"), 0);
    // A shown object reads 2, not 1, so the test compares the exact value.
    EXPECT_EQ(script.getLocalVar("shown"), 2);
    EXPECT_TRUE(object.hasFlags(Object::FLAG_VISIBLE));

    // Without an object the commands do nothing; the rest of the script still runs.
    script.load(b.script({b.value(9), b.setLocal("x", b.op(ObjectScript::OP_GET_X)),
                          b.number(ObjectScript::OP_SET_X, 1), b.op(ObjectScript::OP_HIDE), b.ret()}));
    // Without an object, OP_GET_X leaves the accumulator at 9 from value(9), and set-local stores
    // that 9.
    script.update(nullptr);
    EXPECT_EQ(script.getLocalVar("x"), 9);
    EXPECT_TRUE(script.isFinished());
}

TEST_F(ObjectScriptTest, AScriptMovesItsObjectFrameByFrameAndReports) {
    Object root;
    // Trace: update 1 sets x 10, shows and waits 1. Update 2 sets x 20 and waits 2. Update 3
    // idles. Update 4 sends, hides, sets y and returns.
    auto* actor = new ScriptedObject(b.script({
        b.number(ObjectScript::OP_SET_X, 10),
        b.op(ObjectScript::OP_SHOW),
        b.wait(1),
        b.number(ObjectScript::OP_SET_X, 20),
        b.wait(2),
        b.send(1),
        b.op(ObjectScript::OP_HIDE),
        b.number(ObjectScript::OP_SET_Y, 5),
        b.ret(),
    }));
    // The actor starts hidden, so the show in update 1 can be observed.
    actor->setVisible(false);
    actor->raiseFlags(Object::FLAG_OWNED);
    root.add(actor);
    EventLog log;
    actor->script.subscribe(&log);
    std::vector<int> xs;
    std::vector<int> xAtSend;
    // Runs inside the send and records x at that moment, which is 20 pixels.
    log.action = [&](dslib::ScriptEvent const&) { xAtSend.push_back(actor->getPosition().x >> 12); };
    for (int frame = 1; frame <= 5; ++frame) {
        log.frame = frame;
        root.updateTree();
        // Shifting by 12 turns fixed point into whole pixels.
        xs.push_back(actor->getPosition().x >> 12);
        EXPECT_EQ(actor->hasFlags(Object::FLAG_VISIBLE), frame < 4) << frame;
    }
    EXPECT_EQ(xs, (std::vector<int>{10, 20, 20, 20, 20}));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0], (EventLog::Entry{4, 1}));
    EXPECT_EQ(xAtSend, std::vector<int>{20});
    EXPECT_EQ(actor->getPosition().y, 5 * kOne);
    EXPECT_TRUE(actor->script.isFinished());
}

TEST_F(ObjectScriptTest, AListenerMayDeleteTheObjectAndItsScript) {
    // The object owns the script: deleting it in the scene walk ends the script's frame too.
    Object root;
    // The listener deletes the actor at the first send. Only one entry is expected, so the move
    // and the second send never run.
    auto* actor = new ScriptedObject(b.script({b.send(1), b.number(ObjectScript::OP_SET_X, 5), b.send(2), b.ret()}));
    root.add(actor);
    EventLog log;
    actor->script.subscribe(&log);
    log.action = [&](dslib::ScriptEvent const&) { delete actor; };
    root.updateTree();
    // Deleting the actor takes it out of its parent's children.
    EXPECT_TRUE(root.getChildren().empty());
    ASSERT_EQ(log.entries.size(), 1u);
    // A second scene update shows that nothing of the deleted actor still runs.
    root.updateTree();

    // A script apart from its object goes on without it.
    auto* object = new Object();
    object->setPosition(vec(kOne, kOne, 0));
    ObjectScript script(b.script({
        b.value(-9),
        b.send(1),
        b.number(ObjectScript::OP_SET_X, 5),
        b.setLocal("x", b.op(ObjectScript::OP_GET_X)),
        b.send(2),
        b.ret(),
    }));
    EventLog apart;
    script.subscribe(&apart);
    // The listener deletes the object at code 1 and nulls only the test's pointer. The player
    // still holds the pointer it was given, yet the move and the read must find no object.
    apart.action = [&](dslib::ScriptEvent const& event) {
        if (event.code == 1) {
            delete object;
            object = nullptr;
        }
    };
    script.update(object);
    EXPECT_EQ(object, nullptr);
    // The read leaves the accumulator at -9, while both sends still reach the listener.
    EXPECT_EQ(script.getLocalVar("x"), -9) << "the move and the read found no object";
    EXPECT_EQ(apart.entries.size(), 2u);
    EXPECT_TRUE(script.isFinished());
}

TEST_F(ObjectScriptTest, SpriteCommandsActOnTheSpriteOfASpriteObject) {
    TestSpriteObject object(new TestSprite());
    TestSprite& sprite = *object.sprite();
    // Flip commands take any nonzero value as set and 0 as clear, so FLIP_Y is set by 7 and then
    // cleared. Rotations are stored times 256 and read back divided: 5 becomes 1280 and reads 5.
    SpriteObjectScript script(b.script({
        b.number(SpriteObjectScript::OP_SET_ANIMATION, 3),
        b.op(SpriteObjectScript::OP_PLAY),
        b.setLocal("playing", b.op(SpriteObjectScript::OP_IS_PLAYING)),
        b.number(SpriteObjectScript::OP_SET_FLIP_X, 1),
        b.number(SpriteObjectScript::OP_SET_FLIP_Y, 7),
        b.number(SpriteObjectScript::OP_SET_FLIP_Y, 0),
        b.setLocal("flipX", b.op(SpriteObjectScript::OP_GET_FLIP_X)),
        b.setLocal("flipY", b.op(SpriteObjectScript::OP_GET_FLIP_Y)),
        b.number(SpriteObjectScript::OP_SET_ROTATION_X, 5),
        b.number(SpriteObjectScript::OP_SET_ROTATION_Y, -3),
        b.number(SpriteObjectScript::OP_SET_ROTATION_Z, 1),
        b.setLocal("rx", b.op(SpriteObjectScript::OP_GET_ROTATION_X)),
        b.setLocal("ry", b.op(SpriteObjectScript::OP_GET_ROTATION_Y)),
        b.setLocal("rz", b.op(SpriteObjectScript::OP_GET_ROTATION_Z)),
        b.setLocal("op47", b.op(47)),
        b.setLocal("op51", b.op(51)),
        b.setLocal("op66", b.op(66)),
        b.value(9),
        b.setLocal("op43", b.op(43)),  // handed down: nothing there
        b.setLocal("op45", b.op(45)),
        b.number(ObjectScript::OP_SET_X, 4),  // the object commands still work
        b.wait(1),
        b.setLocal("finished", b.op(SpriteObjectScript::OP_IS_PLAYING)),
        b.ret(),
    }));
    script.update(&object);
    EXPECT_EQ(sprite.animation, 3u);
    EXPECT_EQ(script.getLocalVar("playing"), 1);
    EXPECT_EQ(sprite.getCountdown(), 2u) << "play started frame 0 with its delay";
    EXPECT_EQ(sprite.getOptions() & (Sprite::OPTION_FLIP_X | Sprite::OPTION_FLIP_Y), Sprite::OPTION_FLIP_X);
    EXPECT_EQ(script.getLocalVar("flipX"), 1);
    EXPECT_EQ(script.getLocalVar("flipY"), 0);
    EXPECT_EQ(sprite.getRotation(), vec(5 * 256, -3 * 256, 256));
    EXPECT_EQ(script.getLocalVar("rx"), 5);
    EXPECT_EQ(script.getLocalVar("ry"), -3);
    EXPECT_EQ(script.getLocalVar("rz"), 1);
    // Ops 47, 51 and 66 each give 0 and still set their local. Ops 43 and 45 leave the accumulator
    // at 9.
    EXPECT_EQ(script.getLocalVar("op47") + script.getLocalVar("op51") + script.getLocalVar("op66"), 0);
    EXPECT_TRUE(script.isLocalVarSet("op66"));
    EXPECT_EQ(script.getLocalVar("op43"), 9);
    EXPECT_EQ(script.getLocalVar("op45"), 9);
    EXPECT_EQ(object.getPosition().x, 4 * kOne);

    // The script is waiting after wait(1). The next update resumes it and OP_IS_PLAYING reads 0.
    sprite.finish();
    script.update(&object);
    EXPECT_EQ(script.getLocalVar("finished"), 0);
}

// For each case every sprite command finds no sprite and leaves the accumulator alone, so both
// reads keep the 9 of value(9).
TEST_F(ObjectScriptTest, SpriteCommandsNeedASpriteObjectWithASprite) {
    Object plain;
    TestSpriteObject empty(nullptr);
    struct Case {
        char const* name;
        Object* object;
    } const cases[] = {{"plain object", &plain}, {"sprite object without sprite", &empty}, {"no object", nullptr}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteObjectScript script(b.script({
            b.value(9),
            b.number(SpriteObjectScript::OP_SET_ANIMATION, 1),
            b.op(SpriteObjectScript::OP_PLAY),
            b.number(SpriteObjectScript::OP_SET_ROTATION_X, 2),
            b.setLocal("flip", b.op(SpriteObjectScript::OP_GET_FLIP_X)),
            b.setLocal("rotation", b.op(SpriteObjectScript::OP_GET_ROTATION_X)),
            b.ret(),
        }));
        script.update(c.object);
        EXPECT_EQ(script.getLocalVar("flip"), 9);
        EXPECT_EQ(script.getLocalVar("rotation"), 9);
        EXPECT_TRUE(script.isFinished());
    }
}

TEST_F(ObjectScriptTest, AScriptWaitsForItsSpriteAnimationFrameByFrame) {
    Object root;
    // Start animation 1; each frame look whether it still plays; when it stopped, report and hide.
    auto* actor = new ScriptedSpriteObject(b.script({
        b.number(SpriteObjectScript::OP_SET_ANIMATION, 1),
        b.op(SpriteObjectScript::OP_PLAY),
        b.op(ScriptPlayer::OP_PUSH_MARK),
        b.wait(1),
        b.condition(ScriptPlayer::OP_IF, b.op(SpriteObjectScript::OP_IS_PLAYING), dslib::CONDITION_NOT_EQUAL,
                    b.value(0)),
        b.op(ScriptPlayer::OP_JUMP_TO_MARK),
        b.op(ScriptPlayer::OP_POP_MARK),
        b.send(7),
        b.op(ObjectScript::OP_HIDE),
        b.ret(),
    }));
    actor->raiseFlags(Object::FLAG_OWNED);
    root.add(actor);
    EventLog log;
    actor->script.subscribe(&log);
    for (int frame = 1; frame <= 6; ++frame) {
        log.frame = frame;
        root.updateTree();
        // The flag is checked before finish at update 2, so updates 1 and 2 see the sprite
        // playing. Update 3 takes the false branch, sends 7 and hides.
        EXPECT_EQ(actor->sprite()->getPlayFlags() & Sprite::PLAY_STOPPED, frame < 3 ? 0 : Sprite::PLAY_STOPPED);
        if (frame == 2) {
            actor->sprite()->finish();
        }
    }
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0], (EventLog::Entry{3, 7}));
    EXPECT_FALSE(actor->hasFlags(Object::FLAG_VISIBLE));
}

} // namespace
