// The phonics minigame's bonus round: one or two bats always, catching bows and dropping bats, the
// timer's frames, the end of the round and the outro that announces the count.
#include <algorithm>

#include "ButterflyBowsTestSupport.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/RootObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewLabel.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyBowsBonusMatch.h"
#include "game/butterflybows/ButterflyBowsWordMatch.h"
#include "game/butterflybows/ButterflyHazard.h"
#include "game/util/SoundUtil.h"

namespace {

using bbtest::centreOf;
using bbtest::kPx;
using bbtest::withoutLeadIns;
using game::ButterflyBow;
using game::ButterflyBowsBonusMatch;
using game::ButterflyBowsGame;
using game::ButterflyBowTouchable;
using Bonus = game::ButterflyBowsBonusMatch;
using Script = std::vector<std::string>;



// A touchable counts as a bat only when its class id is the hazard's; every other touchable counts
// as a bow.
bool isBat(ButterflyBowTouchable const* t) { return t->instanceOf(game::ButterflyHazard::CLASS_ID); }

class ButterflyBonus : public bbtest::ButterflyStage {
protected:
    // Each test starts from one level row and two words, both in word group 1, with the player on
    // level 1.1. The minigame's own music is set long enough that it cannot end a round before the
    // test does.
    void SetUp() override
    {
        ButterflyStage::SetUp();
        useTables({{1, 4, 1, 3, 3, 0}}, {{1, "bed", "b", "e", "d"}, {1, "cat", "c", "a", "t"}});
        setLevel(1, 1);
        clip("MUS_BUTTERFLYBOW.ogg", 40000);
        // The callbacks get names so the cutscene script shows them as "call start" and "call
        // leave", which the script expectations compare against.
        nameCallback(&Bonus::startBonusRoundCB, "start");
        nameCallback(&Bonus::exitBonusRoundCB, "leave");
    }
    // The bonus round, built straight after the intro (whose steps are dropped).
    Bonus& startBonus()
    {
        enter();
        // One frame lets the intro page build before its cutscene is dropped and the hub moves on
        // to the bonus page.
        play();
        the.m_pCutscene->terminate();
        return goTo<Bonus>(ButterflyBowsGame::PAGE_BONUS_ROUND);
    }
    // Play with the challenge music of that length.
    Bonus& startPlay(uint32_t musicMs = 30000)
    {
        // Play ends when this music stops, so its length bounds the round. Tests that need the end
        // sooner call stopMusic themselves.
        clip("MUS_TIMECHALLANGE_30.ogg", musicMs);
        Bonus& page = startBonus();
        // The bonus intro's script would reach "call start" only after its lines. Dropping it and
        // calling the callback by hand puts the page in play at once.
        the.m_pCutscene->terminate();
        Bonus::startBonusRoundCB(&page);
        EXPECT_EQ(page.getMatchState(), Bonus::MATCH_PLAY);
        return page;
    }
    // The slot of a bow (or a bat) that a touch can reach: new ones fly in from off screen, where a
    // touch position cannot be, so frames are played until one has come in.
    unsigned slotOf(Bonus const& page, bool bat)
    {
        // The search waits at most 200 frames. If nothing of the wanted kind comes on screen, it
        // returns NUM_SLOTS, which the ASSERT_LT in dropInBox then rejects.
        for (int tries = 0; tries < 200; ++tries) {
            for (unsigned i = 0; i < Bonus::NUM_SLOTS; ++i) {
                ButterflyBowTouchable const* t = page.getTouchables()[i];
                if (t == nullptr || isBat(t) != bat) {
                    continue;
                }
                const dslib::basic_sVector<int> c = centreOf(t->getAbsBoundingBox());
                // Only the negative coordinates are checked here, because the fliers start at
                // negative positions.
                if (c.x >= 0 && c.y >= 0) {
                    return i;
                }
            }
            play();
        }
        return Bonus::NUM_SLOTS;
    }
    void dropInBox(Bonus& page, unsigned slot)
    {
        ASSERT_LT(slot, Bonus::NUM_SLOTS);
        const dslib::basic_sVector<int> box = centreOf(page.getObject("BowBox_Front")->getAbsBoundingBox());
        // The shift drops 12 fraction bits from the box's fixed-point centre, giving the
        // whole-pixel point that drag releases at.
        drag(page, centreOf(page.getTouchables()[slot]->getAbsBoundingBox()), box.x >> 12, box.y >> 12);
    }
    std::wstring counterText(Bonus& page) const
    {
        auto* label = static_cast<dslib::NewLabel*>(page.getObject("counter"));
        // A label that has not yet drawn any text has no overlay; it reads as the empty string.
        return label->getOverlay() != nullptr ? label->getOverlay()->getText() : L"";
    }
    bool onStage(Bonus& page, dslib::Object const* object) const
    {
        // The field's touchables are children of the box's parent. A bow that has been taken off
        // that list counts as gone.
        dslib::Object const* parent = page.getObject("BowBox_Front")->getParent();
        return std::find(parent->getChildren().begin(), parent->getChildren().end(), object) !=
               parent->getChildren().end();
    }
    // Runs the sequencer to its end without engine frames: lines without clips end at once.
    void runSequencer()
    {
        // The cap of 2000 updates stops a script that never finishes from hanging the test.
        for (int i = 0; i < 2000 && the.m_pCutscene->isPlaying(); ++i) {
            the.m_pCutscene->update();
        }
    }
};

TEST_F(ButterflyBonus, TheFieldAlwaysHoldsOneOrTwoBatsAndTheFirstSlotABat)
{
    // Six seeds give six different random fields. Each one must keep the same rules about bats.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // Only the first seed enters the minigame. The later seeds come back from the word match,
        // which builds a new field.
        Bonus& page = seed == 1 ? startBonus() : goTo<Bonus>(ButterflyBowsGame::PAGE_BONUS_ROUND);
        EXPECT_EQ(page.getMatchState(), Bonus::MATCH_INTRO);
        const auto& field = page.getTouchables();
        // The field has five slots, and all of them are filled from the start.
        ASSERT_EQ(field.size(), 5u);
        ASSERT_TRUE(std::all_of(field.begin(), field.end(), [](ButterflyBowTouchable* t) { return t != nullptr; }));
        EXPECT_TRUE(isBat(field[0]));
        const long bats = std::count_if(field.begin(), field.end(), isBat);
        EXPECT_TRUE(bats == 1 || bats == 2) << bats;
        EXPECT_EQ(page.getBatsOnField(), unsigned(bats));
        for (ButterflyBowTouchable const* t : field) {
            EXPECT_EQ(t->getFlightBox().minX, 20 * kPx);
            EXPECT_EQ(t->getFlightBox().maxY, 100 * kPx);
            EXPECT_EQ(t->getSpeed(), Bonus::BOW_SPEED);
            const dslib::basic_sVector<int>& p = t->getPosition();
            // Every touchable begins outside the 256 px wide screen, which is why slotOf has to
            // wait for one to fly in.
            EXPECT_TRUE(p.x < 0 || p.y < 0 || p.x > 256 * kPx) << "flies in from off screen";
        }
        EXPECT_EQ(page.getObject("slotBow01"), nullptr);
        EXPECT_EQ(counterText(page), L"0");
        // The intro ends with "call start", so play begins only when the sequencer reaches that
        // line.
        EXPECT_EQ(withoutLeadIns(script()), (Script{"line MG_BB_ORLET_PCKUPLICKETYSPLIT", "line MG_BB_NARR_TIMEATTACK",
                                                    "line MG_BB_ORLET_READYSETGO", "call start"}));
        the.m_pCutscene->terminate();
        goTo<game::ButterflyBowsWordMatch>(ButterflyBowsGame::PAGE_WORD_MATCH);
        the.m_pCutscene->terminate();
    }
}

TEST_F(ButterflyBonus, ACaughtBowCountsAndADroppedBatCostsOneAndFliesOff)
{
    Bonus& page = startPlay();
    EXPECT_TRUE(game::SoundUtil::isMusicPlaying());
    const unsigned bowSlot = slotOf(page, false);
    ButterflyBowTouchable* bow = page.getTouchables()[bowSlot];
    const unsigned batsBefore = page.getBatsOnField();
    // The catch counts the moment the bow is dropped, and its slot is refilled at once, while the
    // caught bow is still flying to the box.
    dropInBox(page, bowSlot);
    EXPECT_EQ(page.getCaughtCount(), 1u);
    EXPECT_EQ(counterText(page), L"1");
    EXPECT_TRUE(page.isCatchInFlight());
    ButterflyBowTouchable* refill = page.getTouchables()[bowSlot];
    ASSERT_NE(refill, nullptr);
    EXPECT_NE(refill, bow);
    // With two bats already on the field, the refill is a bow. This keeps the bat count at two or
    // fewer.
    if (batsBefore == 2) {
        EXPECT_FALSE(isBat(refill)) << "two bats fly: a bow comes";
    }
    EXPECT_EQ(page.getBatsOnField(), unsigned(std::count_if(page.getTouchables().begin(), page.getTouchables().end(), isBat)));
    // 64 frames are enough for the catch animation to finish and for the bow to be removed.
    play(64);
    EXPECT_FALSE(page.isCatchInFlight());
    EXPECT_FALSE(onStage(page, bow)) << "the caught bow is gone";

    // A bat flies 300 px up and 200 px aside or straight, then goes; the count drops by one.
    const unsigned batSlot = slotOf(page, true);
    ButterflyBowTouchable* bat = page.getTouchables()[batSlot];
    const unsigned batsBeforeDrop = page.getBatsOnField();
    dropInBox(page, batSlot);
    // The start point is taken after the drop, so the flight offsets below are measured from the
    // box.
    const dslib::basic_sVector<int> from = bat->getAbsPosition();
    EXPECT_EQ(page.getCaughtCount(), 0u);
    EXPECT_EQ(counterText(page), L"0");
    EXPECT_TRUE(page.isCatchInFlight());
    EXPECT_NE(page.getTouchables()[batSlot], bat);
    // If the dropped bat was the only one, the refill must be a bat, so the field never runs out
    // of bats.
    if (batsBeforeDrop == 1) {
        EXPECT_TRUE(isBat(page.getTouchables()[batSlot])) << "no other bat was left: a bat comes";
    }
    // After 62 frames, the bat has moved 300 px up and 200 px to the left, straight up, or 200 px
    // to the right. Four frames later it is gone.
    play(62);
    const int dx = (bat->getAbsPosition().x - from.x) / kPx;
    const int dy = (bat->getAbsPosition().y - from.y) / kPx;
    EXPECT_EQ(dy, -300);
    EXPECT_TRUE(dx == -200 || dx == 0 || dx == 200) << dx;
    play(4);
    EXPECT_FALSE(onStage(page, bat));
    EXPECT_FALSE(page.isCatchInFlight());

    // With a count of 0 a dropped bat leaves it at 0.
    dropInBox(page, slotOf(page, true));
    EXPECT_EQ(page.getCaughtCount(), 0u);
    const long bats = std::count_if(page.getTouchables().begin(), page.getTouchables().end(), isBat);
    EXPECT_TRUE(bats == 1 || bats == 2);
}

TEST_F(ButterflyBonus, ABowReleasedBesideTheBoxFliesAgainWithoutASound)
{
    Bonus& page = startPlay();
    const unsigned slot = slotOf(page, false);
    ButterflyBowTouchable* bow = page.getTouchables()[slot];
    const size_t clips = startedClips().size();
    // The point (10, 10) is far from the box, so the release is not a catch.
    drag(page, centreOf(bow->getAbsBoundingBox()), 10, 10);
    EXPECT_EQ(page.getTouchables()[slot], bow);
    EXPECT_TRUE(bow->isFlying());
    EXPECT_EQ(page.getDragged(), nullptr);
    EXPECT_EQ(page.getCaughtCount(), 0u);
    EXPECT_FALSE(page.isCatchInFlight());
    EXPECT_EQ(startedClips().size(), clips);
}

TEST_F(ButterflyBonus, ASixteenFrameTimerStepsEveryTwoSecondsAndStopsOnItsLastFrame)
{
    Bonus& page = startPlay();
    auto* timer = static_cast<dslib::NewSpriteObject*>(page.getObject("timer"));
    // The frame time is saved here and restored at the end. Setting it to 1 lets each updateTimer
    // call advance the elapsed count by one.
    const uint8_t frameTime = dslib::RootObject::ms_frameTime;
    dslib::RootObject::overrideFrameTime(1);
    struct Case {
        uint32_t elapsed;
        unsigned frame;
    };
    // The timer advances one frame every 120 units. For example, 1799 / 120 gives frame 14. At
    // 1800 it reaches frame 15, its last, and 2400 stays on 15.
    const Case cases[] = {{1, 0}, {119, 0}, {120, 1}, {240, 2}, {1799, 14}, {1800, 15}, {2400, 15}};
    for (const Case& c : cases) {
        while (page.getElapsed() < c.elapsed) {
            page.updateTimer();
        }
        EXPECT_EQ(timer->getFrame(), c.frame) << c.elapsed;
    }
    dslib::RootObject::overrideFrameTime(frameTime);
}

TEST_F(ButterflyBonus, TheRoundWaitsForTheLastCatchAfterTheMusicEnds)
{
    Bonus& page = startPlay();
    dropInBox(page, slotOf(page, false));
    game::SoundUtil::stopMusic();
    // Forty frames after the music stops, the caught bow is still flying, so play goes on.
    play(40);
    EXPECT_EQ(page.getMatchState(), Bonus::MATCH_PLAY) << "a caught bow is still on its way";
    int frames = 0;
    while (page.getMatchState() == Bonus::MATCH_PLAY && frames < 60) {
        play();
        ++frames;
    }
    // The round ends only once that catch has landed, which takes more than 15 further frames.
    EXPECT_GT(frames, 15);
    ASSERT_EQ(page.getMatchState(), Bonus::MATCH_OUTRO);
    // The outro's lines are dropped here: run through, they would end the minigame.
    the.m_pCutscene->terminate();
    // Music is checked after the outro's lines are dropped: the minigame's own track is back once
    // the challenge music has stopped.
    EXPECT_TRUE(game::SoundUtil::isMusicPlaying()) << "the minigame's own music again";
    // Everything on the field leaves through the top centre.
    play(62);
    for (ButterflyBowTouchable const* t : page.getTouchables()) {
        // After 62 frames, every touchable has reached the same point, centred across the screen
        // and 100 px above it.
        EXPECT_EQ(t->getAbsPosition().x, dslib::LCD_WIDTH_HALF * kPx);
        EXPECT_EQ(t->getAbsPosition().y, -100 * kPx);
    }
}

TEST_F(ButterflyBonus, TheOutroAnnouncesTheCountAndEndsTheMinigameAsCompleted)
{
    struct Case {
        unsigned count;
        Script announced;  // between the finale and the reward
    };
    // A count of 0 gets the fail line and leaves at once. A count of 1 uses OUT3 after OUT1. Other
    // counts put a number line between OUT1 and OUT2; for 140 that line is NA_100.
    const Case cases[] = {
        {0, {"line MG_BB_NA_OUTFAIL", "call leave"}},
        {1, {"line MG_BB_NA_OUT1", "line MG_BB_NA_OUT3"}},
        {7, {"line MG_BB_NA_OUT1", "line NA_7", "line MG_BB_NA_OUT2"}},
        {140, {"line MG_BB_NA_OUT1", "line NA_100", "line MG_BB_NA_OUT2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Only the first case starts the challenge music. Later cases come back from the word
        // match with it still set.
        Bonus& page = c.count == 0 ? startPlay() : goTo<Bonus>(ButterflyBowsGame::PAGE_BONUS_ROUND);
        the.m_pCutscene->terminate();
        Bonus::startBonusRoundCB(&page);
        while (page.getCaughtCount() < c.count) {
            dropInBox(page, slotOf(page, false));
        }
        // The catches land while the music still plays; then it ends.
        play(64);
        ASSERT_EQ(page.getMatchState(), Bonus::MATCH_PLAY);
        the.m_pCutscene->terminate();
        game::SoundUtil::stopMusic();
        // With no catch in flight and the music stopped, a single update moves the round to the
        // outro.
        page.update();
        ASSERT_EQ(page.getMatchState(), Bonus::MATCH_OUTRO);
        Script expected = {"line MG_BB_SFX_BOWFLUTTER", "line SFX_GENERIC_FINALE"};
        expected.insert(expected.end(), c.announced.begin(), c.announced.end());
        Script heard = withoutLeadIns(script());
        if (c.count != 0) {
            ASSERT_EQ(heard.size(), expected.size() + 3);
            // An rfind at position 0 tests only the prefix, so the reward and end lines are
            // matched by their start alone.
            EXPECT_EQ(heard[heard.size() - 3].rfind("line MG_BB_ORLET_REWARD", 0), 0u) << heard[heard.size() - 3];
            EXPECT_EQ(heard[heard.size() - 2].rfind("line MG_BB_ORLET_END", 0), 0u) << heard[heard.size() - 2];
            EXPECT_EQ(heard.back(), "call leave");
            // Once the three closing lines have been checked, they are cut off so the rest can be
            // compared in full.
            heard.resize(expected.size());
        }
        EXPECT_EQ(heard, expected);
        if (c.count == 140) {
            // Only this case runs the outro to its end, which leaves the hub with a completed
            // result. The other cases drop it and go back to the word match, so the next case gets
            // a freshly built page.
            runSequencer();
            EXPECT_EQ(page.getMatchState(), Bonus::MATCH_EXIT);
            EXPECT_EQ(m_hub->getExitResult(), game::MinigameMenuHub::EXIT_COMPLETED);
        } else {
            the.m_pCutscene->terminate();
            goTo<game::ButterflyBowsWordMatch>(ButterflyBowsGame::PAGE_WORD_MATCH);
            the.m_pCutscene->terminate();
        }
    }
}

TEST_F(ButterflyBonus, TouchesAndHintsWaitForPlay)
{
    clip("MUS_TIMECHALLANGE_30.ogg", 30000);
    Bonus& page = startBonus();
    the.m_pCutscene->terminate();
    // During the intro, a drop onto the box catches nothing and leaves nothing held.
    dropInBox(page, slotOf(page, false));
    EXPECT_EQ(page.getCaughtCount(), 0u);
    EXPECT_EQ(page.getDragged(), nullptr);
    page.evalButtonPress(dslib::ButtonState::DOWN, Bonus::BUTTON_HINT);
    EXPECT_TRUE(script().empty()) << "no hint line during the intro";

    Bonus::startBonusRoundCB(&page);
    page.evalButtonPress(dslib::ButtonState::DOWN, Bonus::BUTTON_HINT);
    EXPECT_EQ(script(), Script{"line MG_BB_NARR_TIMEATTACK"});
    runSequencer();
    // A key press passed through update gives the same single hint line as the hint button.
    keys(0x2000, 0);
    page.update();
    EXPECT_EQ(script(), Script{"line MG_BB_NARR_TIMEATTACK"}) << "the hint key as well";
}

TEST_F(ButterflyBonus, APageThatGoesMidCatchLetsGoOfWhatItCaught)
{
    Bonus& page = startPlay();
    dropInBox(page, slotOf(page, false));
    dropInBox(page, slotOf(page, true));
    // A caught bow and a dropped bat are both still flying when the page changes. The test has no
    // expectation: it checks only that the 90 frames after leaving still run through.
    play(10);
    the.m_pCutscene->terminate();
    goTo<game::ButterflyBowsWordMatch>(ButterflyBowsGame::PAGE_WORD_MATCH);
    the.m_pCutscene->terminate();
    play(90);
}

}  // namespace
