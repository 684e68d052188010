// The clock bird's hide-and-seek game in the home room: where the bird hides, the intro and the hints,
// what a touch does while lines are queued, the find, the flight back into the clock and the count of
// finds kept in the save.
#include "HomeRoomTestSupport.h"

#include <algorithm>
#include <memory>
#include <set>

#include "dslib/gfx/NewSprite.h"
#include "game/rooms/HideAndSeekGame.h"
#include "game/rooms/HomeInteractable.h"

namespace {

using game::HideAndSeekGame;
using game::HidingSpotData;
using game::WrapAreaSpriteObject;
using home_test::px;

// File names of the sounds the tests look for in the log of started sounds.
constexpr char const* kClockSfx = "HOME_WHIRRACLOCK_SFX.ogg";
constexpr char const* kIntro = "HOME_NA_WHIRRA_INTRO1.ogg";
constexpr char const* kQuest = "HOME_NA_WHIRRA_QUEST1.ogg";
constexpr char const* kReminder = "HOME_NA_WHIRRAREMINDER.ogg";
constexpr char const* kFoundSfx = "HOME_FOUND_WHIRRA_SFX.ogg";
constexpr char const* kWrongPlace = "h_KROM_DefaultClickSfx_6.ogg";
constexpr char const* kHintSfx = "h_KROM_MenuSelectSfx_6.ogg";

// Where the room's camera shows the world in these tests: x from 175 to 430, y from 16 to 207.
constexpr char const* kRoom = "spawn type=41 x=300 y=200\n"
                              "spawn type=100 x=205 y=166 params=home/bell bytes=2,0,0,0,0\n";
// The clock's world point, handed to every game. The bird's flight back ends exactly here.
constexpr int kClockX = 365;
constexpr int kClockY = 76;

class HideAndSeek : public home_test::HomeRoomFixture {
protected:
    void SetUp() override
    {
        HomeRoomFixture::SetUp();
        // The spot sprites share one 16 by 16 resource, so every spot's box has the same size.
        addSprites({HideAndSeekGame::COVERPIXEL_RESOURCE, "spots/spot"}, 16, 16);
        addSprites({HideAndSeekGame::CLOCK_IDLE_RESOURCE, HideAndSeekGame::CLOCK_PLAYING_RESOURCE,
                    HideAndSeekGame::WHIRRANIX_FLYING_RESOURCE, "home/bellidle", "home/bellclick1"},
                   16, 16, 2);
        addSprites({HideAndSeekGame::CLOCK_END_RESOURCE, HideAndSeekGame::WHIRRANIX_DISCOVERED_RESOURCE}, 16, 16, 4);
        // The lines take time, as spoken lines do; the hint keys are missing and end at once.
        clip(kIntro, 500);
        clip(kQuest, 500);
        clip(kReminder, 300);
        clip("HOME_WX_FOUND_SFX.ogg", 200);
        clip("HOME_NA_FOUND_WHIRRA.ogg", 200);
        // Set before enterHome, as the room reads the save when it is entered.
        save().setHasVisitedHomeBefore();
        enterHome(kRoom);
        // Hidden arrows keep the panning tutorial out of the lines heard.
        room().setMovementButtonsVisible(false);
    }
    void TearDown() override
    {
        // The game goes first, since its spot data points at the spot sprites deleted on the next
        // line. The spots were made with new by this fixture, so it deletes them itself.
        m_game_.reset();
        for (WrapAreaSpriteObject* spot : m_spots) delete spot;
        HomeRoomFixture::TearDown();
    }

    // A hiding spot of that id at the world point, invisible like the room's.
    HidingSpotData spot(uint32_t id, int x, int y)
    {
        auto* sprite = new WrapAreaSpriteObject(theDSLib.m_pResourceManager->get("spots/spot"),
                                                dslib::NewSpriteObject::TYPE_BILLBOARD, true);
        sprite->setCameraIndices(1, 1);
        sprite->setPosition(dslib::basic_sVector<int>(px(x), px(y), 0));
        room().getWorldRoot()->add(sprite);
        sprite->setPriority(101);
        sprite->setOpacity(0);
        m_spots.push_back(sprite);
        // Hint keys follow "HINT_<id>_A" and "_B", so a test can rebuild the expected key from a
        // spot id.
        return HidingSpotData{id, sprite, "HINT_" + std::to_string(id) + "_A", "HINT_" + std::to_string(id) + "_B"};
    }
    // The first set's three spots, spread over the view.
    std::vector<HidingSpotData> firstSet() { return {spot(3, 205, 36), spot(14, 265, 116), spot(1, 405, 156)}; }

    HideAndSeekGame& start(std::vector<HidingSpotData> const& spots)
    {
        // make_unique builds the new game before the assignment destroys any earlier one, so for a
        // moment two games exist.
        m_game_ = std::make_unique<HideAndSeekGame>(dslib::basic_sVector<int>(px(kClockX), px(kClockY), 0), spots,
                                                    room().getHud(), room().getInteractables());
        return *m_game_;
    }
    // Frames of the room with the game stepped after each, as the room steps it.
    void play(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            // The room steps first and the game updates after it, as in the room.
            step();
            m_game_->update();
        }
    }
    void playTap(dslib::Object const& object)
    {
        const dslib::basic_sBox<int> box = object.getAbsBoundingBox();
        int x = 0, y = 0;
        // Each >> 13 halves a fixed-point edge and converts it to pixels, so the two terms add up
        // to the box's centre. For example, edges at 100 and 116 pixels give 50 + 58 = 108.
        screenPoint((box.minX >> 13) + (box.maxX >> 13), (box.minY >> 13) + (box.maxY >> 13), x, y);
        playTapAt(x, y);
    }
    void playTapAt(int x, int y)
    {
        // Press and release each get their own frame, so the game sees them on separate updates.
        hudtest::stylusDown(x, y);
        play(1);
        hudtest::stylusUp(x, y);
        play(1);
    }
    // Frames until the game takes input again.
    bool playUntilAccepting(unsigned limit = 1200)
    {
        for (unsigned i = 0; i < limit && !m_game_->isAcceptingInput(); ++i) play(1);
        // Returns the final state so callers can assert that the limit was not reached.
        return m_game_->isAcceptingInput();
    }
    template <class Test>
    bool playUntil(Test test, unsigned limit = 2000)
    {
        for (unsigned i = 0; i < limit && !test(); ++i) play(1);
        // The test runs once more after the loop, so a condition that turns true on the last frame
        // still counts.
        return test();
    }
    uint32_t spotIdOf(HideAndSeekGame const& game, std::vector<HidingSpotData> const& spots) const
    {
        for (HidingSpotData const& s : spots) {
            // Matched by sprite pointer. A return of 0 means no match, as every spot id used here
            // is at least 1.
            if (s.sprite == game.getSpotSprite()) return s.spotId;
        }
        return 0;
    }
    // Starts a game with a tap on the clock and waits for the first hint to end.
    void beginGame()
    {
        playTap(m_game_->getClock());
        ASSERT_TRUE(m_game_->isPlaying());
        ASSERT_TRUE(playUntilAccepting());
    }
    // Plays one whole game to its end: the find, the lines, the flight and the clock's end.
    void findAndReturn()
    {
        beginGame();
        // Taps the hidden sprite of the chosen spot. A find moves the game straight to STATE_END.
        playTap(*m_game_->getSpotSprite());
        ASSERT_EQ(m_game_->getState(), HideAndSeekGame::STATE_END);
        ASSERT_TRUE(playUntil([&] { return m_game_->getState() == HideAndSeekGame::STATE_IDLE; }));
    }

    std::unique_ptr<HideAndSeekGame> m_game_;
    std::vector<WrapAreaSpriteObject*> m_spots;
};

TEST_F(HideAndSeek, SpotsComeFromTheSetOfTheCustomersServedAndTheFirstNeverTakesTheSetsLast)
{
    std::vector<HidingSpotData> all;
    // Twenty-four spots with ids 1 to 24, so every set's ids are present.
    for (uint32_t id = 1; id <= 24; ++id) all.push_back(spot(id, 185 + int(id) * 8, 76));
    for (unsigned served = 0; served <= 4; ++served) {
        SCOPED_TRACE(served);
        // Each advanceBowOrder() moves the save on to the next set, so round `served` uses set
        // `served`.
        if (served > 0) save().advanceBowOrder();
        const unsigned count = HideAndSeekGame::NUM_HIDINGSPOTS_PER_SET[served];
        const uint32_t* set = HideAndSeekGame::HIDINGSPOTS_SETS[served];
        std::set<uint32_t> picked;
        for (unsigned seed = 1; seed <= 60; ++seed) {
            // Each of the 60 seeds gives std::rand a different sequence for the game's pick.
            std::srand(seed);
            HideAndSeekGame& game = start(all);
            const uint32_t id = spotIdOf(game, all);
            ASSERT_TRUE(std::find(set, set + count, id) != set + count) << id;
            EXPECT_NE(id, set[count - 1]) << "a first game never takes the last spot of its set";
            EXPECT_EQ(game.getHintKey1(), "HINT_" + std::to_string(id) + "_A");
            EXPECT_EQ(game.getBird().getPosition(), game.getSpotSprite()->getPosition());
            picked.insert(id);
        }
        // Across the seeds, every spot of the set except its last was chosen at least once.
        EXPECT_EQ(picked.size(), count - 1);
    }
}

TEST_F(HideAndSeek, ALevelShortOfSpotsDrawsFromThoseItHas)
{
    // Only spots 3 and 1 of the first set; then only 14; then none of the set at all.
    const struct {
        std::vector<uint32_t> ids;
        std::set<uint32_t> possible;
    } cases[] = {
        {{3, 1, 9}, {3}},  // the first game never takes the last spot present (1)
        {{14}, {14}},
        {{9, 13}, {9}},  // none of the set: the level's first spot
    };
    for (auto const& c : cases) {
        std::vector<HidingSpotData> spots;
        // All the spots share one point, since only their ids matter to the pick.
        for (uint32_t id : c.ids) spots.push_back(spot(id, 225, 76));
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::srand(seed);
            const uint32_t id = spotIdOf(start(spots), spots);
            EXPECT_EQ(c.possible.count(id), 1u) << id << " of " << c.ids.size() << " spots";
        }
    }
}

TEST_F(HideAndSeek, TwoGamesInARowNeverUseTheSameSpot)
{
    save().advanceBowOrder();  // the set of four
    std::vector<HidingSpotData> spots = {spot(7, 205, 36), spot(20, 265, 116), spot(15, 405, 156),
                                         spot(8, 315, 36)};
    // A fixed seed makes the six rounds repeat run to run.
    std::srand(7);
    HideAndSeekGame& game = start(spots);
    std::set<uint32_t> seen;
    uint32_t last = spotIdOf(game, spots);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        findAndReturn();
        const uint32_t id = spotIdOf(game, spots);
        EXPECT_NE(id, last);
        seen.insert(id);
        last = id;
    }
    EXPECT_GE(seen.size(), 3u);
    // Each of the six finds added one to the count kept in the save.
    EXPECT_EQ(slot().homeArea.clockBirdFinds, 6u);
}

TEST_F(HideAndSeek, TheClockStartsTheIntroAndHintsAlternateFullAndShort)
{
    HideAndSeekGame& game = start(firstSet());
    EXPECT_EQ(game.getState(), HideAndSeekGame::STATE_IDLE);
    EXPECT_FALSE(room().getHud()->getHintButton()->getFlags() & dslib::Object::FLAG_VISIBLE);
    game::HomeInteractable* bell = room().getInteractables().at(0);
    const std::string key1 = game.getHintKey1();
    const std::string key2 = game.getHintKey2();

    // mark() is a position in the log of started sounds, and startedSince() lists the sounds begun
    // after it.
    const size_t before = mark();
    beginGame();
    EXPECT_TRUE(game.getCover().getFlags() & dslib::Object::FLAG_VISIBLE);
    EXPECT_EQ(game.getCover().getScale(), HideAndSeekGame::COVERPIXEL_SCALE);
    EXPECT_TRUE(game.getSpotSprite()->getFlags() & dslib::Object::FLAG_TOUCHABLE);
    EXPECT_FALSE(bell->getFlags() & dslib::Object::FLAG_TOUCHABLE) << "the room's objects wait";
    EXPECT_TRUE(room().getHud()->getHintButton()->getFlags() & dslib::Object::FLAG_VISIBLE);
    // A full hint plays the quest line and then both hint keys. Here the intro comes first, after
    // the clock's sound.
    EXPECT_EQ(startedSince(before),
              (std::vector<std::string>{kClockSfx, kIntro, kQuest, key1 + ".ogg", key2 + ".ogg"}));

    // Silence brings the next hint after 420 ticks, the short one, then the full one again.
    const size_t quiet = mark();
    // Two ticks short of the idle limit, no new sound has started yet.
    play(HideAndSeekGame::IDLE_HINT_TICKS - 2);
    EXPECT_EQ(mark(), quiet);
    ASSERT_TRUE(playUntil([&] { return mark() > quiet; }, 5));
    EXPECT_EQ(startedSince(quiet), std::vector<std::string>{kReminder});
    EXPECT_EQ(game.getIdleTime(), 0u);
    ASSERT_TRUE(playUntilAccepting());
    const size_t second = mark();
    // Waits for three new sounds, which make up the full hint again: quest, key 1 and key 2.
    ASSERT_TRUE(playUntil([&] { return mark() > second + 2; }, 500));
    EXPECT_EQ(startedSince(second), (std::vector<std::string>{kQuest, key1 + ".ogg", key2 + ".ogg"}));
}

TEST_F(HideAndSeek, TouchesAreIgnoredWhileHintsAreQueuedAndIdleTimeWaitsForSilence)
{
    HideAndSeekGame& game = start(firstSet());
    playTap(game.getClock());
    ASSERT_TRUE(game.isPlaying());
    EXPECT_FALSE(game.isAcceptingInput());
    // The right spot, during the intro: nothing.
    const size_t before = mark();
    playTap(*game.getSpotSprite());
    EXPECT_EQ(game.getState(), HideAndSeekGame::STATE_PLAYING);
    EXPECT_FALSE(heardSince(before, kFoundSfx));
    // Idle time stays 0 while any line is queued or playing.
    EXPECT_EQ(game.getIdleTime(), 0u) << "no idle time while lines are queued or spoken";

    ASSERT_TRUE(playUntilAccepting());
    const uint32_t idle = game.getIdleTime();
    play(10);
    // Once input is accepted, idle time grows by one each frame.
    EXPECT_EQ(game.getIdleTime(), idle + 10);
    // A wrong place clicks and costs nothing.
    const size_t wrong = mark();
    int x = 0, y = 0;
    // (325, 76) lies on none of the three spots, which sit at (205, 36), (265, 116) and (405,
    // 156).
    screenPoint(325, 76, x, y);
    playTapAt(x, y);
    EXPECT_TRUE(heardSince(wrong, kWrongPlace));
    EXPECT_TRUE(game.isPlaying());

    playTap(*game.getSpotSprite());
    EXPECT_EQ(game.getState(), HideAndSeekGame::STATE_END);
    EXPECT_FALSE(game.getCover().getFlags() & dslib::Object::FLAG_VISIBLE);
    EXPECT_TRUE(game.getBird().getFlags() & dslib::Object::FLAG_VISIBLE);
    EXPECT_EQ(game.getSpotSprite()->getFlags() & dslib::Object::FLAG_TOUCH_MASK, 0u);
    // A find hands touch back to the room's objects, here the bell.
    EXPECT_TRUE(room().getInteractables().at(0)->getFlags() & dslib::Object::FLAG_TOUCHABLE);
    EXPECT_EQ(slot().homeArea.clockBirdFinds, 1u);
}

TEST_F(HideAndSeek, ATouchOnTheClockDuringAGameReplaysTheIntroAndTheNextHint)
{
    HideAndSeekGame& game = start(firstSet());
    beginGame();
    const size_t before = mark();
    playTap(game.getClock());
    EXPECT_TRUE(game.isPlaying());
    ASSERT_TRUE(playUntilAccepting());
    // The replayed intro is followed by the short reminder, as the full hint already played when
    // the game began.
    EXPECT_EQ(startedSince(before), (std::vector<std::string>{kClockSfx, kIntro, kReminder}));
}

TEST_F(HideAndSeek, TheHintButtonGivesTheNextHintOnlyDuringAGame)
{
    HideAndSeekGame& game = start(firstSet());
    const size_t idle = mark();
    game.respondToVirtualHintButton();
    play(2);
    EXPECT_EQ(mark(), idle) << "nothing in idle";

    beginGame();
    const size_t before = mark();
    // The hint press should add exactly one usage-log entry, and that entry carries achievement
    // 32.
    const size_t logged = usageLog().size();
    game.respondToVirtualHintButton();
    EXPECT_FALSE(game.isAcceptingInput());
    play(2);
    const std::vector<std::string> heard = startedSince(before);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], kHintSfx);
    EXPECT_EQ(heard[1], kReminder);
    const std::vector<std::string> log = usageLog();
    ASSERT_EQ(log.size(), logged + 1);
    EXPECT_NE(log.back().find("\"achievementId\":32"), std::string::npos) << log.back();

    // A second press while the hint is queued does nothing.
    const size_t again = mark();
    game.respondToVirtualHintButton();
    play(1);
    EXPECT_FALSE(heardSince(again, kHintSfx));
}

TEST_F(HideAndSeek, TheBirdFliesToTheClockAtTwoPixelsAFrameFacingIt)
{
    struct Case {
        int spotX, spotY;
        bool mirrored;
    };
    // A spot left of the clock (205 < 365) gives a mirrored bird, and a spot to its right (415)
    // does not.
    for (Case c : {Case{205, 156, true}, Case{415, 36, false}}) {
        SCOPED_TRACE(c.spotX);
        std::srand(1);
        std::vector<HidingSpotData> spots = {spot(3, c.spotX, c.spotY)};
        HideAndSeekGame& game = start(spots);
        beginGame();
        playTap(*game.getSpotSprite());
        ASSERT_EQ(game.getState(), HideAndSeekGame::STATE_END);
        // The flight starts once the found lines are over.
        ASSERT_TRUE(playUntil([&] { return game.getBird().hasEffects(); }));
        ASSERT_NE(game.getBird().getSprite(), nullptr);
        EXPECT_EQ((game.getBird().getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X) != 0, c.mirrored);
        const dslib::basic_sVector<int> clock(px(kClockX), px(kClockY), 0);
        const dslib::basic_sVector<int> from(px(c.spotX), px(c.spotY), 0);
        // Shifting by 12 turns the fixed-point length into pixels. From (205, 156) the bird covers
        // about 179 pixels, so about 89 frames at two pixels a frame.
        const unsigned distance = unsigned((clock - from).getLen()) >> 12;
        unsigned frames = 0;
        while (game.getBird().getPosition() != clock && frames < 1000) {
            play(1);
            ++frames;
        }
        EXPECT_EQ(game.getBird().getPosition(), clock) << "the flight ends exactly at the clock";
        EXPECT_NEAR(double(frames), distance / 2.0, 2.0);
        play(1);
        // One frame after arriving the bird is hidden, but the game stays in STATE_END until the
        // clock's end animation finishes.
        EXPECT_FALSE(game.getBird().getFlags() & dslib::Object::FLAG_VISIBLE);
        EXPECT_EQ(game.getState(), HideAndSeekGame::STATE_END) << "the clock's end animation plays first";
        ASSERT_TRUE(playUntil([&] { return game.getState() == HideAndSeekGame::STATE_IDLE; }, 20));
        // After a find, the next hint is a full one again.
        EXPECT_TRUE(game.isFullHintNext());
    }
}

TEST_F(HideAndSeek, TheGameOwnsItsSpritesAndTakesThemOutOfTheScene)
{
    HideAndSeekGame& game = start(firstSet());
    dslib::Object* root = room().getWorldRoot();
    for (WrapAreaSpriteObject* sprite : {&game.getBird(), &game.getCover(), &game.getClock()}) {
        EXPECT_EQ(sprite->getParent(), root);
        EXPECT_FALSE(sprite->getFlags() & dslib::Object::FLAG_OWNED) << "the scene must not delete a member";
        EXPECT_EQ(sprite->getFirstCameraIndex(), 1);
    }
    EXPECT_EQ(game.getCover().getPriority(), 99);
    EXPECT_EQ(game.getCover().getOpacity(), 1);
    EXPECT_EQ(game.getClock().getPriority(), 101);
    const size_t children = root->getChildren().size();
    m_game_.reset();
    // Destroying the game removes its three sprites (bird, cover and clock) from the world root.
    EXPECT_EQ(root->getChildren().size(), children - 3);
    step();  // the scene walks on without them
}

}  // namespace
