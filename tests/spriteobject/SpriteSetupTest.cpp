// Building sprite objects: the sound triggers and the game's sound-name lookup, the JSON keys of a
// sprite description, and the sprite factory that keeps sprites by id.
#include <gtest/gtest.h>

#include <string>

#include "SpriteObjectTestSupport.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/particle/VisualEffects.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/SpriteFactory.h"
#include "dslib/sound/Sound.h"
#include "game/shell/GameImpl.h"
#include "scene/SceneTestSupport.h"

using dslib::NewSpriteObject;
using dslib::Object;
using dslib::SpriteFactory;
using namespace sprite_test;

namespace {

// The global sound-name lookup is captured when the fixture is built and restored in TearDown, so
// a test that replaces it does not affect later tests.
class SpriteSetup : public ::testing::Test {
protected:
    void TearDown() override { NewSpriteObject::ms_pSFXTableFunc = m_previousLookup; }

    NewSpriteObject::SFXTableFunc m_previousLookup = NewSpriteObject::ms_pSFXTableFunc;
    ResourceScope resources;
};

// Knows two sounds.
int testLookup(const std::string& name) {
    // Two known names; any other name gives -1, which the trigger parsing treats as an unknown
    // sound.
    if (name == "boing") return 7;
    if (name == "plop") return 0x12345;
    return -1;
}

SpriteRecipe withTriggers() {
    SpriteRecipe recipe = frames(3, 1);
    recipe.hasParams = true;
    // Of these eight entries the test expects three triggers. "silent" has no id, "x;y" is not
    // numeric, frame 3 is past the three frames, frame -1 belongs to no frame, and "boing;1" lacks
    // its third field. The space-separated "plop 9 8" and the differently cased name on frame 0
    // are both expected to count.
    recipe.params = {
        ParamEntry::text("sfxtrigger", "boing;100;64", 1, 0), ParamEntry::text("sfxtrigger", "silent;1;2", 1, 1),
        ParamEntry::text("sfxtrigger", "boing;x;y", 2, 0),    ParamEntry::text("SfxTrigger", "boing;300;5", 0, 0),
        ParamEntry::text("sfxtrigger", "plop 9 8", 2, 1),     ParamEntry::text("sfxtrigger", "boing;1;1", 3, 0),
        ParamEntry::text("sfxtrigger", "boing;1;1", -1, -1),  ParamEntry::text("sfxtrigger", "boing;1", 2, 2),
    };
    return recipe;
}

TEST_F(SpriteSetup, SoundTriggersFromTheParameters) {
    NewSpriteObject sprite(makeSprite(withTriggers()), NewSpriteObject::TYPE_BILLBOARD, true);
    // With no lookup installed, the same parameters must yield no triggers at all.
    NewSpriteObject::ms_pSFXTableFunc = nullptr;
    sprite.loadSFXParams();
    EXPECT_TRUE(sprite.getSoundTriggers().empty()) << "no lookup, no triggers";

    NewSpriteObject::ms_pSFXTableFunc = &testLookup;
    sprite.loadSFXParams();
    struct Want {
        uint16_t id;
        uint8_t frame, volume, second;
    };
    // Triggers are expected in frame order. Only the low byte of a volume is kept (300 gives 44),
    // and only the low 16 bits of an id (0x12345 gives 0x2345).
    const Want want[] = {{7, 0, 300 & 0xFF, 5}, {7, 1, 100, 64}, {0x2345, 2, 9, 8}};
    ASSERT_EQ(sprite.getSoundTriggers().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& t = sprite.getSoundTriggers()[i];
        EXPECT_EQ(t.id, want[i].id) << i;
        EXPECT_EQ(t.frame, want[i].frame) << i;
        EXPECT_EQ(t.volume, want[i].volume) << i;
        EXPECT_EQ(t.second, want[i].second) << i;
    }
    EXPECT_TRUE(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_SOUND_TRIGGERS);

    // The triggers sound on their frames; the sound manager is only asked, never required.
    dslib::Sound sound;
    // The sound manager is swapped in only for the first four updates. The fifth update runs with
    // the previous one restored, to show that triggers still work without this sound manager.
    dslib::Sound* previous = theDSLib.m_pSound;
    theDSLib.m_pSound = &sound;
    FrameTimeScope time(1);
    sprite.playAnim(true, false);
    for (int i = 0; i < 4; ++i) sprite.update();
    theDSLib.m_pSound = previous;
    sprite.update();
    // Five updates at one tick each run past the three one-tick frames, so the animation has
    // wrapped.
    EXPECT_TRUE(sprite.getAnimationFlags() & NewSpriteObject::ANIM_LOOPED);

    // Loading the parameters keeps only the frame-time flag, the triggers' flag included.
    sprite.loadParams();
    // The flags are expected to be exactly the frame-time flag: reloading clears the trigger flag
    // that loadSFXParams had set.
    EXPECT_EQ(sprite.getSpriteFlags(), NewSpriteObject::SPRITE_FRAME_TIME);
}

TEST_F(SpriteSetup, TheGameInstallsALookupThatKnowsNoSound) {
    NewSpriteObject::ms_pSFXTableFunc = nullptr;
    // initGameData is expected to replace the null lookup with the game's own lookup. That lookup
    // returns -1 for every name tried here, so no trigger survives.
    game::GameImpl impl;
    impl.initGameData();
    EXPECT_EQ(NewSpriteObject::ms_pSFXTableFunc, &game::SFXTableLookup);
    for (const char* name : {"", "boing", "sfx_click"}) {
        EXPECT_EQ(game::SFXTableLookup(name), -1) << name;
    }
    NewSpriteObject sprite(makeSprite(withTriggers()), NewSpriteObject::TYPE_BILLBOARD, true);
    sprite.loadSFXParams();
    EXPECT_TRUE(sprite.getSoundTriggers().empty());
    EXPECT_FALSE(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_SOUND_TRIGGERS);
}

// Parses the text first and passes the parsed value by address to the object's JSON assignment.
bool assign(Object& object, const std::string& json) {
    dslib::Json::JsonValue value = scene_test::parseJson(json);
    return object.assignFromJsonData(&value);
}

SpriteRecipe withParams() {
    SpriteRecipe recipe = frames(3, 2);
    recipe.hasParams = true;
    // Frames of time 2, plus a centre of (5, 6), a fixed box, a looping byte and an attack box
    // tied to frame 0, sub-index 0. The centre, box, looping and attack-box effects appear only
    // when parameters are loaded.
    recipe.params = {ParamEntry::point("center", 5, 6), ParamEntry::box("bounds", 0, 0, 4, 4),
                   ParamEntry::byte("looping", 1), ParamEntry::box("attackbox", 0, 0, 1, 1, 0, 0)};
    return recipe;
}

TEST_F(SpriteSetup, JsonResourceWithAndWithoutItsParameters) {
    resources.factory().add("sprites/star", withParams());
    struct Case {
        const char* json;
        bool params;
    };
    // The mixed-case name is expected to reach the same lower-case sprite. Only the pass that also
    // names the resource decides whether parameters load.
    const Case cases[] = {
        {R"({"resource": "sprites/star"})", false},
        {R"({"resource": "sprites/star", "loadParams": false})", false},
        {R"({"resource": "Sprites/Star", "loadParams": true})", true},
        // loadParams belongs to the pass that names the resource.
        {R"({"inheritable": {"loadParams": true}, "resource": "sprites/star"})", false},
        {R"({"inheritable": {"resource": "sprites/star", "loadParams": true}})", true},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty handle, so any sprite data present afterwards came from
        // the JSON.
        NewSpriteObject sprite(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
        EXPECT_TRUE(assign(sprite, c.json)) << c.json;
        ASSERT_NE(sprite.getSpriteData(), nullptr) << c.json;
        EXPECT_EQ(sprite.getSpriteData()->getFrameCount(), 3u) << c.json;
        EXPECT_EQ(bool(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_CENTER_PARAM), c.params) << c.json;
        EXPECT_EQ(bool(sprite.getSpriteFlags() & NewSpriteObject::SPRITE_BOX_FIXED), c.params) << c.json;
        EXPECT_EQ(bool(sprite.getAnimationFlags() & NewSpriteObject::ANIM_LOOPING), c.params) << c.json;
        EXPECT_EQ(sprite.getAttackBoxes().empty(), !c.params) << c.json;
        // px(5) comes from the centre parameter's x of 5 pixels; without parameters the centre
        // stays 0.
        EXPECT_EQ(sprite.getSprite()->m_center.x, c.params ? px(5) : 0) << c.json;
    }

    NewSpriteObject sprite(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
    EXPECT_FALSE(sprite.assignFromJsonData(nullptr));
    // An unknown resource name still counts as a successful assignment but leaves no sprite data.
    EXPECT_TRUE(assign(sprite, R"({"resource": "sprites/missing"})"));
    EXPECT_EQ(sprite.getSpriteData(), nullptr) << "an unknown name without a placeholder";
}

TEST_F(SpriteSetup, JsonScalePlayAndCommonKeys) {
    resources.factory().add("sprites/star", withParams());
    NewSpriteObject sprite(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
    // The inherited block supplies the resource and a scale of [2, 2, 1]. The object's own scale
    // of [3, -1, 1] replaces that scale, and "position" is handled by the common object keys.
    EXPECT_TRUE(assign(sprite, R"({"inheritable": {"resource": "sprites/star", "scale": [2, 2, 1]},
                                   "scale": [3, -1, 1], "playAnim": true, "position": [7, 8]})"));
    EXPECT_EQ(sprite.getScale().x, px(3)) << "own values win over inherited ones";
    EXPECT_EQ(sprite.getScale().y, px(-1));
    EXPECT_EQ(sprite.getScale().z, px(1));
    EXPECT_TRUE(sprite.getSprite()->m_flags & dslib::NewSprite::FLAG_SCALED);
    EXPECT_EQ(sprite.getAnimationFlags(), NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_LOOPING);
    EXPECT_EQ(sprite.getPosition().x, px(7));

    // A second pass on the same object. Here playAnim false is expected to leave only
    // ANIM_PLAYING, and a scale of [1, 1, 5] to clear FLAG_SCALED.
    EXPECT_TRUE(assign(sprite, R"({"playAnim": false, "scale": [1, 1, 5]})"));
    EXPECT_EQ(sprite.getAnimationFlags(), NewSpriteObject::ANIM_PLAYING);
    EXPECT_FALSE(sprite.getSprite()->m_flags & dslib::NewSprite::FLAG_SCALED);
}

TEST_F(SpriteSetup, JsonVfxKeyAndTheSparklePresets) {
    resources.factory().add("sprites/star", withParams());
    // 0 and -1 lie outside the preset range and 4 lies just past it; none of them may attach
    // anything.
    for (int vfx : {0, 1, 2, 3, 4, -1}) {
        NewSpriteObject sprite(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
        const std::string json = R"({"resource": "sprites/star", "loadParams": true, "vfx": )" +
                                 std::to_string(vfx) + "}";
        EXPECT_TRUE(assign(sprite, json)) << vfx;
        // 1 to 3 attach one particle object (class 30) of the matching preset; other values nothing.
        const bool attaches = vfx >= 1 && vfx <= 3;
        ASSERT_EQ(sprite.getChildren().size(), attaches ? 1u : 0u) << vfx;
        if (attaches) {
            EXPECT_TRUE(sprite.getChildren().front()->instanceOf(30)) << vfx;
        }
    }
    // A null object makes every preset do nothing.
    dslib::visual_effects::applySparklyEffect(static_cast<NewSpriteObject*>(nullptr));
    dslib::visual_effects::applySuperSparklyEffect(static_cast<NewSpriteObject*>(nullptr));
    dslib::visual_effects::applyBoundSparklyEffect(static_cast<NewSpriteObject*>(nullptr));
    dslib::visual_effects::applySparklyEffect(static_cast<Object*>(nullptr), vec(0, 0, 0));
    dslib::visual_effects::applySuperSparklyEffect(static_cast<Object*>(nullptr), vec(0, 0, 0));
    dslib::visual_effects::applyBoundSparklyEffect(static_cast<Object*>(nullptr));
}

// Whether the child is in the parent's list.
bool hasChild(const Object& parent, const Object* child) {
    // A linear search comparing pointers only.
    for (const Object* c : parent.getChildren()) {
        if (c == child) return true;
    }
    return false;
}

TEST_F(SpriteSetup, FactoryReplacesAndRemovesSprites) {
    resources.factory().add("sprites/old", frames(2, 1));
    resources.factory().add("sprites/new", withParams());
    Counters& counters = resources.factory().counters;
    Object root;
    {
        SpriteFactory factory;
        // The arguments are the id, the resource name, the position and the priority. The sprite
        // is built but not placed in any scene.
        NewSpriteObject* old = factory.createSprite(1, "sprites/old", vec(px(3), px(4), 0), 25);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->getFirstCameraIndex(), 0);
        EXPECT_EQ(old->getSwappedCameraIndex(), 0);
        EXPECT_EQ(old->getPosition().y, px(4));
        EXPECT_EQ(old->getPriority(), 25);
        EXPECT_EQ(old->getParent(), nullptr) << "the user adds it to the scene";
        root.add(old);

        // Replacing a sprite that sits in the scene: it goes in the parent's next update walk.
        NewSpriteObject* replacement = factory.createSprite(1, "sprites/new", vec(0, 0, 0), 0);
        EXPECT_TRUE(replacement->getSpriteFlags() & NewSpriteObject::SPRITE_CENTER_PARAM) << "parameters loaded";
        EXPECT_EQ(factory.getFactorySprite(1), replacement);
        // The replaced sprite is only flagged for removal because it has a parent. The parent
        // removes and deletes it during its next updateTree.
        EXPECT_TRUE(old->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
        EXPECT_TRUE(hasChild(root, old));
        const int deletedBefore = counters.spriteDataDeleted;
        root.updateTree();
        EXPECT_FALSE(hasChild(root, old));
        EXPECT_EQ(counters.spriteDataDeleted, deletedBefore + 1) << "the old sprite was deleted";

        // Replacing a sprite without a parent deletes it at once.
        factory.createSprite(2, "sprites/old", vec(0, 0, 0), 0);
        // Id 2 has no parent, so reusing it deletes the first sprite at once and the factory still
        // holds one sprite per id: ids 1 and 2.
        factory.createSprite(2, "sprites/old", vec(0, 0, 0), 0);
        EXPECT_EQ(factory.getSprites().size(), 2u);

        EXPECT_TRUE(factory.spriteExists(2));
        factory.removeSprite(2);
        EXPECT_FALSE(factory.spriteExists(2));
        EXPECT_EQ(factory.getFactorySprite(2), nullptr);
        // Removing an id that is already gone, or one that never existed, is expected to do
        // nothing.
        factory.removeSprite(2);
        factory.removeSprite(99);

        // A handle typed for binary data cannot carry a sprite: such a sprite has no resource.
        NewSpriteObject* bare = factory.createSprite(3, dslib::ResourceRef<dslib::BinaryResourceData, 0>(
                                                               resources.manager().get("sprites/old")),
                                                     vec(0, 0, 0), 1);
        EXPECT_FALSE(bare->getResource());
        NewSpriteObject* general = factory.createSprite(4, resources.manager().get("sprites/old"), vec(0, 0, 0), 1);
        EXPECT_NE(general->getSpriteData(), nullptr);

        // The replacement goes into the scene before the factory is destroyed, so it is the one
        // sprite left to its parent.
        root.add(replacement);
    }
    // The factory's destructor deleted the free sprites and left the one in the scene to its parent.
    ASSERT_EQ(root.getChildren().size(), 1u);
    // The factory's destructor is expected to have flagged the sprite in the scene for removal
    // rather than deleting it; the next update walk takes it out.
    EXPECT_TRUE(root.getChildren().front()->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    root.updateTree();
    EXPECT_TRUE(root.getChildren().empty());
}

}  // namespace
