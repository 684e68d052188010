// The three story scenes as the story-cutscene state plays them: their scripts, their adjustments of
// the characters and backgrounds, their endings, and skipping a scene seen before.
#include "StoryCutsceneTestSupport.h"

#include "dslib/gfx/NewSprite.h"
#include "dslib/save/Persistence.h"
#include "game/cutscenes/BowOrderTalkCS.h"
#include "game/cutscenes/BowPickupCS.h"
#include "game/cutscenes/StoryIntroCS.h"
#include "game/cutscenes/StorySceneDefs.h"
#include "game/states/HomeState.h"

namespace cstest {
namespace {

using game::StoryCutsceneMenu;
using game::StoryCutsceneState;

dslib::InputEvent tap()
{
    dslib::InputEvent e;
    e.touching = true;
    return e;
}

class StoryScenes : public StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        for (const char* name :
             {"ui/bg/cs_intro_bg_1b", "ui/bg/cs_intro_bg_1_16", "ui/bg/cs_intro_bg_1_32",
              "characters/orlet/introscale/orlet_idle", "characters/orlet/introscale/orlet_talk1",
              "characters/pelline/pelline_phonetalk_idle", "characters/pelline/pelline_phonetalksolo_idle"}) {
            sprites().add(name, sprite_test::frames(2, 1));
        }
    }

    // The scenes' menus served (the order scene's may differ), then the story state of that scene.
    void enter(uint32_t which, const char* orderMenu = kStoryMenu)
    {
        addMenu("CS_StoryIntro", kStoryMenu);
        addMenu("CS_BowOrder_PhoneTalk", orderMenu);
        addMenu("CS_BowPickup", kStoryMenu);
        enterStoryState(which);
    }
    StoryCutsceneMenu& scene() { return *storyState().getMenu(); }
    dslib::NewSpriteObject& object(const char* name)
    {
        return *static_cast<dslib::NewSpriteObject*>(scene().getObject(name));
    }
    // Frames (each followed by the sound channel's update, as the frame driver does) until the test
    // holds; false when it never did within the limit.
    template <class Test>
    bool playUntil(Test test, unsigned limit = 600)
    {
        for (unsigned i = 0; i < limit; ++i) {
            if (test()) {
                return true;
            }
            frame();
            the.m_pCarvSound->update();
        }
        return test();
    }
    // Changes made to the save before the game loop starts reach it through the file it loads.
    void keepSave() { the.m_pSave->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false); }
    bool homeRequested() const { return m_game->getPending().id == game::HomeState::ID; }
    std::vector<std::string> queuedNarration() const
    {
        std::vector<std::string> names;
        for (const Seq::Segment* segment : the.m_pCutscene->getQueue()) {
            if (segment->type == Seq::SEG_DIALOG) {
                names.push_back(static_cast<const Seq::SoundSegment*>(segment)->name);
            }
        }
        return names;
    }
};

TEST_F(StoryScenes, TheOrderSceneScriptsTheCallAndTheHostPutsThePhoneDown)
{
    startGame();
    the.m_pSave->advanceBowOrder();
    keepSave();
    const auto customer = StoryCutsceneMenu::getCurrentCustomer();
    ASSERT_LT(customer, game::CustomerDefs::CUSTOMER_COUNT);
    const std::string name = game::CustomerDefs::getCustomerName(customer);
    enter(StoryCutsceneState::kBowOrderTalk);
    ASSERT_TRUE(scene().isA(game::BowOrderTalkCS::ID));
    ASSERT_EQ(StoryCutsceneMenu::getCurrentCustomer(), customer);
    ASSERT_TRUE(the.m_pSave->getOrderSetToggle());
    const auto lines = queuedLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].first, "CS_CUST_PELLINE_1");
    EXPECT_EQ(lines[1].first, "CS_CUST_" + name + "_1");
    const std::string host2 = "CS_CUST_PELLINE_2";
    const std::string customer2 = "CS_CUST_" + name + "_2";
    ASSERT_EQ(lines[2].first.size(), host2.size() + 1);
    EXPECT_EQ(lines[2].first.substr(0, host2.size()), host2);
    EXPECT_GE(lines[2].first.back(), 'A');
    EXPECT_LE(lines[2].first.back(), 'E');
    ASSERT_EQ(lines[3].first.size(), customer2.size() + 1);
    EXPECT_EQ(lines[3].first.substr(0, customer2.size()), customer2);
    EXPECT_GE(lines[3].first.back(), 'A');
    EXPECT_LE(lines[3].first.back(), 'C');
    EXPECT_EQ(lines[4].first.substr(0, 17), "CS_CUST_PELLINE_3");
    EXPECT_NE(object("pelline").getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X, 0);
    EXPECT_FALSE(scene().getCharacter(StoryCutsceneMenu::PELLINE)->getRandomTalk());
    EXPECT_TRUE(scene().getCharacter(StoryCutsceneMenu::PELLINE)->getStateAnims()[0][0] ==
                sprite("characters/pelline/pelline_phonetalk_idle"));

    ASSERT_TRUE(playUntil([&] { return scene().getSegment() == 1; }));
    const auto snof = queuedLines();
    ASSERT_EQ(snof.size(), 2u);
    EXPECT_EQ(snof[0].first, "CS_CUST_" + name + "_SNOF_1");
    EXPECT_TRUE(snof[1].first == "CS_CUST_PELLINE_SNOF1" || snof[1].first == "CS_CUST_PELLINE_SNOF2");

    ASSERT_TRUE(playUntil([&] { return scene().getSegment() == 2; }));
    EXPECT_FALSE(visible(object("customer")));
    EXPECT_TRUE(object("bg").getResource() == sprite("ui/bg/cs_intro_bg_1_16"));
    EXPECT_TRUE(scene().getCharacter(StoryCutsceneMenu::PELLINE)->getStateAnims()[0][0] ==
                sprite("characters/pelline/pelline_phonetalksolo_idle"));
    EXPECT_EQ(queuedLines().front().first, "CS_CUST_PELLINE_END");
    EXPECT_EQ(queuedNarration(),
              (std::vector<std::string>{game::CUSTOMER_HELP_NA[customer], "CS_CUST_ORLET_END2"}));

    ASSERT_TRUE(playUntil([&] { return !seq().isPlaying(); }));
    EXPECT_TRUE(the.m_pSave->getHasStoryCSPlayed(StoryCutsceneState::kBowOrderTalk));
    EXPECT_EQ(StoryCutsceneMenu::getCurrentCustomer(), customer);  // the order is delivered later
}

TEST_F(StoryScenes, SkippingASeenPickupSceneStillDeliversTheOrderSavesAndGoesHomeOnce)
{
    startGame();
    the.m_pSave->setHasStoryCSPlayed(StoryCutsceneState::kBowPickup);
    keepSave();
    const unsigned served = the.m_pSave->getNumCustomersServed();
    const unsigned ribbons = the.m_pSave->getNumRibbonsUnlocked();
    const auto customer = StoryCutsceneMenu::getCurrentCustomer();
    ASSERT_LT(customer, game::CustomerDefs::CUSTOMER_COUNT);
    enter(StoryCutsceneState::kBowPickup);
    ASSERT_TRUE(scene().isA(game::BowPickupCS::ID));
    ASSERT_TRUE(scene().wasSeen());
    EXPECT_TRUE(visible(object("customer")));
    EXPECT_NE(object("customer").getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X, 0);
    const auto lines = queuedLines();
    ASSERT_EQ(lines.size(), 4u);
    const std::string name = game::CustomerDefs::getCustomerName(customer);
    EXPECT_EQ(lines[0].first, "CS_CUST_" + name + "_4");
    EXPECT_TRUE(lines[1].first == "CS_CUST_PELLINE_5" || lines[1].first == "CS_CUST_PELLINE_7" ||
                lines[1].first == "CS_CUST_PELLINE_8");
    EXPECT_EQ(lines[1].second, 4u);
    EXPECT_EQ(lines[2].first, "CS_CUST_" + name + "_5");
    const std::string thanks = lines[3].first.substr(16);
    EXPECT_TRUE(thanks == "6" || thanks == "9" || thanks == "10" || thanks == "11") << thanks;
    const std::vector<uint8_t> before = readSave();

    frames(3);
    const dslib::InputEvent touch = tap();
    storyState().receive(dslib::Event<dslib::InputEvent>{nullptr, &touch, nullptr, false});
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(homeRequested());
    EXPECT_EQ(the.m_pSave->getNumCustomersServed(), served + 1);
    EXPECT_EQ(the.m_pSave->getNumRibbonsUnlocked(), ribbons + 1);
    EXPECT_NE(readSave(), before);
    scene().handleInput(tap());
    EXPECT_EQ(the.m_pSave->getNumCustomersServed(), served + 1);
    EXPECT_EQ(the.m_pSave->getNumRibbonsUnlocked(), ribbons + 1);
}

TEST_F(StoryScenes, TheOpeningRunsItsFiveStepsIntoACloseUpAndEndsAtHome)
{
    startGame();
    clip("CS_INTRO_NA_1.ogg", 300);
    enter(StoryCutsceneState::kStoryIntro);
    ASSERT_TRUE(scene().isA(game::StoryIntroCS::ID));
    EXPECT_FALSE(scene().wasSeen());
    EXPECT_NE(object("orlet").getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X, 0);
    EXPECT_EQ(queuedNarration(), (std::vector<std::string>{"CS_INTRO_NA_1"}));
    object("bg").setPosition(dslib::basic_sVector<int>(sprite_test::px(50) + 100, 0, 0));
    object("orlet").setPosition(dslib::basic_sVector<int>(sprite_test::px(10), sprite_test::px(30) + 7, 0));

    ASSERT_TRUE(playUntil([&] { return scene().getSegment() == 1; }));
    std::vector<std::string> keys;
    for (const auto& line : queuedLines()) {
        keys.push_back(line.first);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"CS_INTRO_ORLET_1", "CS_INTRO_PELLINE_1", "CS_INTRO_ORLET_2",
                                              "CS_INTRO_PELLINE_2"}));
    ASSERT_TRUE(playUntil([&] { return scene().getSegment() == 3; }));
    const auto assistant = scene().getCharacter(StoryCutsceneMenu::ORLET);
    EXPECT_EQ(assistant->getAnimBasePath(), "/characters/Orlet/IntroScale/Orlet");
    EXPECT_EQ(assistant->getNumAnimForState(1), 1u);  // only the talk animation that exists
    EXPECT_TRUE(visible(object("pelline")));

    ASSERT_TRUE(playUntil([&] { return scene().getSegment() == 4; }));
    EXPECT_TRUE(object("bg").getResource() == sprite("ui/bg/cs_intro_bg_1b"));
    EXPECT_EQ(object("orlet").getPosition().x, sprite_test::px(50));
    EXPECT_EQ(object("orlet").getPosition().y, sprite_test::px(30));
    EXPECT_EQ(object("shadowOrlet").getPosition().x, sprite_test::px(52));
    EXPECT_EQ(object("shadowOrlet").getPosition().y, sprite_test::px(30));
    EXPECT_FALSE(visible(object("pelline")));
    EXPECT_FALSE(visible(object("shadowPelline")));
    EXPECT_EQ(queuedLines().front().first, "CS_INTRO_ORLET_3");

    ASSERT_TRUE(playUntil([&] { return homeRequested(); }));
    EXPECT_TRUE(the.m_pSave->getHasStoryCSPlayed(StoryCutsceneState::kStoryIntro));
}

TEST_F(StoryScenes, SkippingASeenOpeningAfterItsFadeOutGoesHomeWithoutItsOwnFadeIn)
{
    startGame();
    the.m_pSave->setHasStoryCSPlayed(StoryCutsceneState::kStoryIntro);
    keepSave();
    enter(StoryCutsceneState::kStoryIntro);
    ASSERT_TRUE(scene().wasSeen());
    ASSERT_TRUE(playUntil([&] { return scene().getSegment() == 3; }));
    scene().handleInput(tap());
    EXPECT_TRUE(homeRequested());
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(visible(object("pelline")));  // the fade-in callback never ran
}

TEST_F(StoryScenes, TheCallingCustomerStandsOnTheBackgroundsMarkWithItsFeetOnIt)
{
    sprite_test::SpriteRecipe stage = sprite_test::frames(1, 1);
    stage.hasParams = true;
    stage.params = {sprite_test::ParamEntry::box("attackbox", 40, 60, 31, 10, 0, 0)};
    sprites().add("art/stage", stage);
    startGame();
    // The customer shows its idle animation, 20 pixels high, when its character is built.
    const std::string name = game::CustomerDefs::getCustomerName(StoryCutsceneMenu::getCurrentCustomer());
    ASSERT_FALSE(name.empty());
    sprite_test::SpriteRecipe idle = sprite_test::frames(2, 1);
    idle.frames[0].h = idle.frames[1].h = 20;
    sprites().add(lower("characters/" + name + "/" + name + "_Idle"), idle);
    enter(StoryCutsceneState::kBowOrderTalk, R"({"topMenu": {"menuProperties": {},
        "spriteObject": [{"name": "pelline", "record": true},
                         {"name": "customer", "record": true},
                         {"name": "bg", "record": true, "resource": "art/stage", "loadParams": true}]}})");
    const dslib::basic_sBox<int> mark = object("bg").getAttackBox();
    ASSERT_EQ(mark.minX, sprite_test::px(40));
    ASSERT_EQ(mark.maxX, sprite_test::px(71));
    // The centre, 55.5, cut to 55; the mark's top plus the customer's height.
    EXPECT_EQ(object("customer").getPosition().x, sprite_test::px(55));
    EXPECT_EQ(object("customer").getPosition().y, sprite_test::px(80));
    EXPECT_EQ(object("customer").getPosition().z, 0);
}

}  // namespace
}  // namespace cstest
