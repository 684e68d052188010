// The cutscene sprite: finding a menu's sprite, and showing, hiding, moving and animating it in script
// order through the sequencer.
#include "CutsceneTestSupport.h"

#include "game/cutscenes/CutsceneSprite.h"
#include "menu/MenuTestSupport.h"

namespace cstest {
namespace {

using game::CutsceneSprite;
using game::ics::DONT_HIDE;
using game::ics::DONT_WAIT;
using game::ics::HIDE;
using game::ics::WAIT;

class CutsceneSpriteTest : public SequencerFixture {};

TEST_F(CutsceneSpriteTest, TheMenuConstructorFindsOnlyASpriteOfThatName)
{
    addMenu("stage", R"({"topMenu": {"menuProperties": {},
        "spriteObject": {"name": "hero", "record": true, "resource": "art/wave"},
        "panel": {"name": "frame", "record": true}}})");
    menu_test::TestMenu menu("stage");
    ASSERT_TRUE(menu.isLoaded());
    EXPECT_EQ(CutsceneSprite(&menu, "hero").getSprite(), menu.getObject("hero"));
    EXPECT_NE(CutsceneSprite(&menu, "hero").getSprite(), nullptr);
    EXPECT_EQ(CutsceneSprite(&menu, "frame").getSprite(), nullptr);  // a panel is no sprite
    EXPECT_EQ(CutsceneSprite(&menu, "villain").getSprite(), nullptr);
    EXPECT_EQ(CutsceneSprite(nullptr, "hero").getSprite(), nullptr);
}

TEST_F(CutsceneSpriteTest, AWrapperOfNoSpriteQueuesNothingAndIsNeverPlaying)
{
    const CutsceneSprite none(static_cast<dslib::NewSpriteObject*>(nullptr));
    none.playAnimLooping("art/wave");
    none.playAnimOnce(WAIT, "art/wave", HIDE);
    none.playAnim(true, false);
    none.setPosition(actor_test::at(1, 2));
    none.show();
    none.hide();
    none.setVisible(true);
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_FALSE(none.isAnimPlaying());
}

TEST_F(CutsceneSpriteTest, ChangesHappenInScriptOrderAndAnAnimationAlwaysShowsItsSprite)
{
    auto object = makeSpriteObject("art/wave");
    const CutsceneSprite hero(object.get());
    seq().delay(2);
    hero.setPosition(actor_test::at(40, 50));
    hero.hide();
    hero.playAnimOnce(WAIT, "art/spin", DONT_HIDE);
    seq().delay(5);
    EXPECT_EQ(object->getPosition().x, 0);
    EXPECT_TRUE(visible(*object));
    steps(2);
    EXPECT_EQ(object->getPosition().x, 0);
    step();  // the delay is over: moved, hidden, then shown again by the animation
    EXPECT_EQ(object->getPosition().x, sprite_test::px(40));
    EXPECT_TRUE(visible(*object));
    EXPECT_TRUE(object->getResource() == sprite("art/spin"));
    EXPECT_TRUE(hero.isAnimPlaying());

    // The waiting animation holds the script until it stops or is paused.
    steps(4);
    ASSERT_EQ(queuedTypes().front(), Seq::SEG_SPRITE_ANIM);
    object->setAnimationFlags(object->getAnimationFlags() | dslib::NewSpriteObject::ANIM_PAUSED);
    EXPECT_FALSE(hero.isAnimPlaying());
    step();
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DELAY}));

    // Once with hiding; looping and reversed without a name keep the resource.
    seq().terminate();
    hero.playAnimOnce(DONT_WAIT, "art/wave", HIDE);
    step();
    EXPECT_FALSE(visible(*object));
    hero.playAnim(true, true);
    EXPECT_TRUE(visible(*object));
    EXPECT_TRUE(object->getResource() == sprite("art/wave"));
    const uint8_t flags = object->getAnimationFlags();
    EXPECT_NE(flags & dslib::NewSpriteObject::ANIM_LOOPING, 0);
    EXPECT_NE(flags & dslib::NewSpriteObject::ANIM_REVERSE, 0);
    step();
    hero.playAnimLooping("art/spin");
    EXPECT_TRUE(object->getResource() == sprite("art/spin"));
    EXPECT_EQ(object->getAnimationFlags() & dslib::NewSpriteObject::ANIM_REVERSE, 0);
}

}  // namespace
}  // namespace cstest
