// The story frame: the scene's characters taken from its menu, the keys of their lines, the host's bow
// gifting, skipping a scene seen before and noting a scene as seen.
#include "StoryCutsceneTestSupport.h"

#include <algorithm>
#include <set>

#include "game/cutscenes/StoryCutsceneMenu.h"

namespace cstest {
namespace {

using game::StoryCutsceneMenu;
using game::cscharacter::CutsceneCharacter;
constexpr uint32_t NONE = StoryCutsceneMenu::NONE;

// Counts the segments it is asked to queue, the inputs passed on to it and its ends; endCutscene
// runs the base behaviour first, so the base's end logic always runs before ends is counted.
class TestScene : public StoryCutsceneMenu {
public:
    TestScene() : StoryCutsceneMenu("CS_Test") {}
    void initSegment() override { ++segmentsQueued; }
    void actOnInput(const dslib::InputEvent&) override { ++inputs; }
    void endCutscene() override
    {
        StoryCutsceneMenu::endCutscene();
        ++ends;
    }
    int segmentsQueued = 0;
    int inputs = 0;
    int ends = 0;
};

// Only the touch flags and the key mask are set; every other field keeps its default value.
dslib::InputEvent event(bool touching, bool lastTouching, uint16_t keys)
{
    dslib::InputEvent e;
    e.touching = touching;
    e.lastTouching = lastTouching;
    e.keys = keys;
    return e;
}

class StoryCutsceneMenuTest : public StoryFixture {
protected:
    // The scene is destroyed before the fixture's own teardown runs.
    void TearDown() override
    {
        m_scene.reset();
        StoryFixture::TearDown();
    }
    // The menu description is served from the first build on.
    TestScene& build(const char* menu = kStoryMenu)
    {
        // The description is registered under "CS_Test" only on the first call, so a later build
        // with a different description still gets the first one; each build replaces m_scene,
        // which destroys the scene built before it.
        if (!m_menuAdded) {
            addMenu("CS_Test", menu);
            m_menuAdded = true;
        }
        m_scene = std::make_unique<TestScene>();
        return *m_scene;
    }
    std::unique_ptr<TestScene> m_scene;
    bool m_menuAdded = false;
};

// The host, assistant and customer are taken from the menu's sprites; index 3 gives nothing; the
// host and assistant each get three randomly chosen talk animations, while the customer gets a
// single fixed one.
TEST_F(StoryCutsceneMenuTest, TheHostTheAssistantAndTheCurrentCustomerComeFromTheMenusSprites)
{
    useBareGame();
    startGame();
    TestScene& scene = build();
    ASSERT_TRUE(scene.isLoaded());
    const auto host = scene.getCharacter(StoryCutsceneMenu::PELLINE);
    const auto assistant = scene.getCharacter(StoryCutsceneMenu::ORLET);
    const auto customer = scene.getCharacter(StoryCutsceneMenu::CUSTOMER);
    ASSERT_TRUE(host && assistant && customer);
    EXPECT_FALSE(scene.getCharacter(3));
    EXPECT_EQ(host->getSprite(), scene.getObject("pelline"));
    EXPECT_EQ(host->getName(), "Pelline");
    EXPECT_EQ(assistant->getName(), "Orlet");
    ASSERT_LT(StoryCutsceneMenu::getCurrentCustomer(), game::CustomerDefs::CUSTOMER_COUNT);
    EXPECT_EQ(customer->getName(), game::CustomerDefs::getCustomerName(StoryCutsceneMenu::getCurrentCustomer()));
    EXPECT_TRUE(dynamic_cast<game::StoryScenePelline*>(host.get()) != nullptr);
    for (const auto& talker : {host, assistant}) {
        EXPECT_EQ(talker->getNumAnimForState(CutsceneCharacter::STATE_TALK), 3u);
        EXPECT_TRUE(talker->getRandomTalk());
        // The first talk animation is the character's base path followed by "_Talk1", lowercased
        // as a whole.
        EXPECT_TRUE(talker->getStateAnims()[CutsceneCharacter::STATE_TALK][0] ==
                    sprite(lower(talker->getAnimBasePath() + "_Talk1")));
    }
    EXPECT_EQ(customer->getNumAnimForState(CutsceneCharacter::STATE_TALK), 1u);
    EXPECT_FALSE(customer->getRandomTalk());
    EXPECT_TRUE(host->getStateAnims()[CutsceneCharacter::STATE_EXTRA][0] ==
                sprite("characters/pelline/pelline_talk_result"));
    EXPECT_TRUE(host->hasState(CutsceneCharacter::STATE_EXTRA));
    // Only the story host can go straight from idle into the extra (gift) state; the assistant
    // cannot.
    EXPECT_TRUE(host->goToState(CutsceneCharacter::STATE_EXTRA));  // the story host may gift from idle
    EXPECT_FALSE(assistant->goToState(CutsceneCharacter::STATE_EXTRA));
    EXPECT_FALSE(scene.wasSeen());  // no story state: nothing read
}

TEST_F(StoryCutsceneMenuTest, MissingSpritesAndAServedOutShopLeaveHandlesEmptyAndLinesUnqueued)
{
    useBareGame();
    startGame();
    // Four bow orders served leave no current customer.
    for (int i = 0; i < 4; ++i) {
        the.m_pSave->advanceBowOrder();
    }
    ASSERT_EQ(StoryCutsceneMenu::getCurrentCustomer(), game::CustomerDefs::CUSTOMER_NONE);
    // The menu has no assistant sprite, and its customer sprite has no customer to bind to, so
    // only the host gets a handle; lines for the two characters without handles queue nothing, and
    // the sequencer stays idle.
    TestScene& scene = build(R"({"topMenu": {"menuProperties": {},
        "spriteObject": [{"name": "pelline", "record": true}, {"name": "customer", "record": true}]}})");
    EXPECT_TRUE(scene.getCharacter(StoryCutsceneMenu::PELLINE));
    EXPECT_FALSE(scene.getCharacter(StoryCutsceneMenu::ORLET));
    EXPECT_FALSE(scene.getCharacter(StoryCutsceneMenu::CUSTOMER));
    scene.playOrletDialog("HI_", 1, NONE);
    scene.playCustomerDialog(game::CustomerDefs::CUSTOMER_ROSALT, 1, NONE);
    EXPECT_FALSE(seq().isPlaying());
}

// A key is a prefix plus the given text, then the number if it is not NONE, then a letter if that
// is not NONE, counted from A; so (2, 4) gives "2E", (3, 0) on the choosing call gives plain "3",
// and an assistant line uses the PARTYPREP prefix, giving "XA" for text "X" and letter 0.
TEST_F(StoryCutsceneMenuTest, LineKeysAreBuiltFromPrefixTextNumberAndLetter)
{
    useBareGame();
    startGame();
    TestScene& scene = build();
    // The scene is updated on every step, so that its queued lines advance while the test runs.
    m_perStep.push_back([&] { scene.update(); });
    scene.playCustomerDialog(game::CustomerDefs::CUSTOMER_VESPERINE, "SNOF_", 1, NONE);
    scene.playPellineDialog(2, 4);
    scene.chooseAndPlayPellineDialog(3, 0);
    scene.playPellineGiftBowDialog(5, NONE);
    scene.playOrletDialog("X", NONE, 0);
    scene.playPellineDialog("END", NONE, NONE);
    scene.playCustomerDialog(game::CustomerDefs::CUSTOMER_VESPERINE, NONE, 2);
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"CS_CUST_VESPERINE_SNOF_1", 2}, {"CS_CUST_PELLINE_2E", 2},     {"CS_CUST_PELLINE_3", 2},
        {"CS_CUST_PELLINE_5", 4},        {"CS_PARTYPREP_ORLET_XA", 2}, {"CS_CUST_PELLINE_END", 2},
        {"CS_CUST_VESPERINE_C", 2},
    };
    EXPECT_EQ(queuedLines(), expected);
    // The first line went to an idle sequencer; each later one waits 20 ticks behind the one before.
    std::vector<unsigned> types = queuedTypes();
    // Seven lines but six delays: only the lines queued behind another line get a delay, while the
    // first goes straight to a dialog-state segment.
    EXPECT_EQ(std::count(types.begin(), types.end(), Seq::SEG_DELAY), 6);
    EXPECT_EQ(types.front(), Seq::SEG_CHARACTER_DIALOG_STATE);

    // The variant of a choice is one of count letters.
    seq().terminate();
    for (int i = 0; i < 20; ++i) {
        scene.chooseAndPlayCustomerDialog(game::CustomerDefs::CUSTOMER_VESPERINE, 2, 3);
    }
    for (const auto& line : queuedLines()) {
        ASSERT_EQ(line.first.size(), std::string("CS_CUST_VESPERINE_2A").size());
        EXPECT_GE(line.first.back(), 'A');
        EXPECT_LE(line.first.back(), 'C');
    }
}

TEST_F(StoryCutsceneMenuTest, TheHostPlaysTheWholeGiftAnimationThenTalksUntilTheLineEnds)
{
    useBareGame();
    startGame();
    // Registers a 300-long clip for the line, so the sequencer has a line end to wait for.
    clip("CS_CUST_PELLINE_7.ogg", 300);  // 18 ticks
    TestScene& scene = build();
    auto host = scene.getCharacter(StoryCutsceneMenu::PELLINE);
    auto* sprite = host->getSprite();
    // The sprite and the scene are both updated on each step, so the gift animation and the
    // sequencer advance together.
    m_perStep.push_back([sprite] { sprite->update(); });
    m_perStep.push_back([&scene] { scene.update(); });
    // Random talk is switched off before the gift; the final check then shows that the end of the
    // line turns it back on whatever it was before.
    host->setRandomTalk(false);
    scene.playPellineGiftBowDialog(7, NONE);
    EXPECT_TRUE(host->isInState(CutsceneCharacter::STATE_EXTRA));
    EXPECT_TRUE(voPlaying("CS_CUST_PELLINE_7"));  // queued by the sequencer itself
    EXPECT_TRUE(sprite->getResource() == this->sprite("characters/pelline/pelline_talk_result"));
    step();
    EXPECT_FALSE(host->getRandomTalk());  // the gift animation still plays
    std::set<std::string> talked;
    unsigned count = 0;
    // Capped at 60 steps; along the way it records which of the three talk animations were shown,
    // and at least two distinct ones must appear before the line ends.
    while (seq().isPlaying() && count < 60) {
        step();
        ++count;
        for (const char* name : {"_talk1", "_talk2", "_talk3"}) {
            if (sprite->getResource() == this->sprite(std::string("characters/pelline/pelline") + name)) {
                talked.insert(name);
            }
        }
    }
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(host->getRandomTalk());
    EXPECT_TRUE(host->isInState(CutsceneCharacter::STATE_IDLE));
    EXPECT_FALSE(voPlaying("CS_CUST_PELLINE_7"));
    EXPECT_GE(talked.size(), 2u);
}

// On a first viewing of scene 1, no input skips anything: all three events reach actOnInput, and
// the scene ends only when the sequencer reaches the end callback, which marks scene 1 as seen and
// leaves scene 0 unmarked.
TEST_F(StoryCutsceneMenuTest, AFirstViewingIgnoresSkipsAndIsNotedSeenAtItsEnd)
{
    enterStoryState(game::StoryCutsceneState::kBowOrderTalk);
    seq().terminate();  // the state's own scene stays silent
    ASSERT_FALSE(the.m_pSave->getHasStoryCSPlayed(1));
    TestScene& scene = build();
    EXPECT_FALSE(scene.wasSeen());
    clip("LINE.ogg", 100);
    seq().dialog("LINE", game::ics::WAIT, 0);
    seq().callback(&StoryCutsceneMenu::endCutsceneCallback, &scene, nullptr);
    for (const auto& e : {event(true, false, 0), event(false, false, 0x0001), event(false, false, 0x0002)}) {
        scene.handleInput(e);
    }
    EXPECT_EQ(scene.inputs, 3);
    EXPECT_EQ(scene.ends, 0);
    EXPECT_TRUE(seq().isPlaying());
    // Frames and sound updates run until the sequence is over, with at most 20 rounds, so the line
    // can finish and the callback can fire.
    for (int i = 0; i < 20 && seq().isPlaying(); ++i) {
        frame();
        the.m_pCarvSound->update();
    }
    EXPECT_EQ(scene.ends, 1);
    EXPECT_TRUE(the.m_pSave->getHasStoryCSPlayed(1));
    EXPECT_FALSE(the.m_pSave->getHasStoryCSPlayed(0));

    // The step counter moves only through its callback.
    StoryCutsceneMenu::advanceCutsceneCallback(nullptr);
    StoryCutsceneMenu::advanceCutsceneCallback(&scene);
    EXPECT_EQ(scene.getSegment(), 1u);
    EXPECT_EQ(scene.segmentsQueued, 1);
}

// Once a scene has been seen, a touch that has just begun, or key bit 0x0001 or 0x0002, ends it
// and stops the sequencer without passing the input on; any other input reaches actOnInput and the
// sequence keeps playing.
TEST_F(StoryCutsceneMenuTest, ALaterViewingEndsAtATapOrAMainButtonAndOnlyOnce)
{
    struct Case {
        const char* what;
        dslib::InputEvent input;
        bool skips;
    };
    const Case cases[] = {
        {"a touch beginning", event(true, false, 0), true},
        {"a touch held from before", event(true, true, 0), false},
        {"a touch ending", event(false, true, 0), false},
        {"button A held", event(false, false, 0x0001), true},
        {"button B held", event(false, false, 0x0002), true},
        {"another button", event(false, false, 0x0004), false},
    };
    enterStoryState(game::StoryCutsceneState::kBowPickup);
    seq().terminate();
    // Marking scene 2 as played makes every scene built below report that it was seen.
    the.m_pSave->setHasStoryCSPlayed(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's scene is destroyed before a new one is built, so each case starts
        // with zero counts.
        m_scene.reset();
        TestScene& scene = build();
        ASSERT_TRUE(scene.wasSeen());
        seq().playSFX("LOOP");
        seq().delay(100);
        seq().callback(&StoryCutsceneMenu::endCutsceneCallback, &scene, nullptr);
        scene.handleInput(c.input);
        EXPECT_EQ(scene.ends, c.skips ? 1 : 0);
        EXPECT_EQ(scene.inputs, c.skips ? 0 : 1);
        EXPECT_EQ(seq().isPlaying(), !c.skips);
        // A second skip after the end does nothing.
        scene.handleInput(event(true, false, 0x0001));
        // In the cases that did not skip, this event is the first skip, so the end count is 1 in
        // every case.
        EXPECT_EQ(scene.ends, 1);
        seq().terminate();
    }
}

}  // namespace
}  // namespace cstest
