// The phonics minigame's flying bows and bats: flight lengths, random points and spawn boxes, the
// whole-pixel hit tests, class ids, and the bow's states as its plaque shows them.
#include <set>

#include "ButterflyBowsTestSupport.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/RootObject.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyHazard.h"
#include "game/minigame/MinigamePage.h"

namespace {

using bbtest::kPx;
using dslib::basic_sBox;
using dslib::basic_sVector;
using game::ButterflyBow;
using game::ButterflyBowTouchable;
using game::ButterflyHazard;
using game::IconPlaque;


// Turns whole pixels into raw fixed point: at(3, 4) is (3 * kPx, 4 * kPx, 0).
basic_sVector<int> at(int x, int y) { return basic_sVector<int>(x * kPx, y * kPx, 0); }
// Builds a flat box (z 0) from pixel corners, with both ends given as whole pixels.
basic_sBox<int> pixels(int x0, int y0, int x1, int y1) { return basic_sBox<int>(x0 * kPx, y0 * kPx, 0, x1 * kPx, y1 * kPx, 0); }

// A word row with three sound chunks. The chunk test below expects "T" to come back as CI_t.
dslib::Ref<game::bbgdefs::BBGWordInfo> word(const char* text)
{
    game::ButterflyBowData row;
    row.word = text;
    row.soundChunk1 = "c";
    row.soundChunk2 = "a";
    row.soundChunk3 = "T";
    return dslib::Ref<game::bbgdefs::BBGWordInfo>(new game::bbgdefs::BBGWordInfo(row));
}

// The distance is cut to whole pixels before it is divided by the speed in 20.12. So 150 px at
// 3072 (0.75) gives 200 frames, and 100 px at 12288 (3.0) gives 33.3, cut to 33.
TEST(ButterflyFlight, LengthsInWholePixelsDividedByTheSpeedGiveWholeFrames)
{
    struct Case {
        int fromX, fromY, toX, toY;  // raw 20.12
        int speed;
        uint32_t frames;
    };
    const Case cases[] = {
        {0, 0, 150 * kPx, 0, 3072, 200},                 // 150 px at 0.75
        {0, 0, 150 * kPx + 4000, 0, 3072, 200},          // the fraction of a pixel is dropped
        {0, 0, 30 * kPx, 40 * kPx, 4096, 50},            // a diagonal of 50 px at 1.0
        {10 * kPx, 5 * kPx, 10 * kPx, 5 * kPx, 3072, 0}, // already there
        {0, 0, 2 * kPx, 0, 3072 * kPx, 0},               // shorter than the speed: no frame
        {0, 0, 0, 100 * kPx, 4096 * 3, 33},              // 33.3 frames cut to 33
        {0, 0, 150 * kPx, 0, 0, 0},                      // no speed: no frame, no division by zero
        {0, 0, 150 * kPx, 0, -4096, 0},                  // a negative speed as well
    };
    for (const Case& c : cases) {
        // Names each case by target and speed so that a failure shows which row broke.
        SCOPED_TRACE(std::to_string(c.toX) + "," + std::to_string(c.toY) + " at " + std::to_string(c.speed));
        EXPECT_EQ(ButterflyBowTouchable::flightFrames(dslib::basic_Vector<int>(c.fromX, c.fromY, 0),
                                                      dslib::basic_Vector<int>(c.toX, c.toY, 0), c.speed),
                  c.frames);
    }
}

// The fixed seed makes the 400 draws repeat. x runs from -10.5 px, which floors to -11, to about
// 20.98 px, which floors to 20, so 20 itself is never drawn.
TEST(ButterflyFlight, RandomPointsAreWholePixelsFromTheMinimumUpToTheMaximum)
{
    std::srand(7);
    // The z range of 5..9 px is given, yet every point must still have z 0. The y range floors to
    // pixel 3 at both ends.
    const basic_sBox<int> box(-10 * kPx - 2048, 3 * kPx + 100, 5 * kPx, 20 * kPx + 4000, 3 * kPx + 3000, 9 * kPx);
    std::set<int> xs;
    for (int i = 0; i < 400; ++i) {
        const basic_sVector<int> p = game::getRandomPosInBox(box);
        ASSERT_EQ(p.x % kPx, 0);
        EXPECT_GE(p.x, -11 * kPx) << "negative corners round down";
        EXPECT_LT(p.x, 20 * kPx);
        EXPECT_EQ(p.y, 3 * kPx) << "an axis of zero width in whole pixels gives its minimum";
        EXPECT_EQ(p.z, 0);
        xs.insert(p.x / kPx);
    }
    // Pixels -11 through 19 make 31 values, and each must appear at least once.
    EXPECT_EQ(xs.size(), 31u);
}

TEST(ButterflyFlight, SpawnBoxesLieJustOutsideTheFirstScreenSize)
{
    struct Case {
        unsigned side;
        int x0, y0, x1, y1;
    };
    // These boxes hold plain pixel numbers, not kPx-scaled ones. Side 0 lies at negative y, side 1
    // at negative x, and side 2 from x 281.
    const Case cases[] = {{0, 50, -50, 206, -25}, {1, -50, 0, -25, 96}, {2, 281, 0, 306, 96}};
    for (const Case& c : cases) {
        const basic_sBox<int>* box = ButterflyBowTouchable::getSpawnBox(c.side);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minX, c.x0);
        EXPECT_EQ(box->minY, c.y0);
        EXPECT_EQ(box->maxX, c.x1);
        EXPECT_EQ(box->maxY, c.y1);
    }
    // Side 3 has no box and gives null.
    EXPECT_EQ(ButterflyBowTouchable::getSpawnBox(3), nullptr);
}

TEST(ButterflyHitTests, BoxesCompareWholePixelsWithTheirEndsIncluded)
{
    // A box from 10.0 to 10.5 holds every point of pixel 10, up to 10.9.
    const basic_sBox<int> thin(10 * kPx, 0, 0, 10 * kPx + 2048, 4 * kPx, 0);
    // 10 * kPx + 3700 floors to pixel 10, which is inside. Pixel 11 lies past the box's last
    // pixel, 10.
    EXPECT_TRUE(game::boxContainsPixel(thin, basic_sVector<int>(10 * kPx + 3700, 2 * kPx, 0)));
    EXPECT_FALSE(game::boxContainsPixel(thin, basic_sVector<int>(11 * kPx, 2 * kPx, 0)));
    EXPECT_TRUE(game::boxContainsPixel(pixels(0, 0, 8, 8), at(8, 8))) << "right and bottom edges count";
    EXPECT_FALSE(game::boxContainsPixel(pixels(0, 0, 8, 8), at(-1, 4)));

    // Boxes that share only corner pixel (8, 8) overlap. A gap of one pixel on x or on y means no
    // overlap.
    EXPECT_TRUE(game::boxesOverlapPixels(pixels(0, 0, 8, 8), pixels(8, 8, 20, 20))) << "touching corners";
    EXPECT_FALSE(game::boxesOverlapPixels(pixels(0, 0, 8, 8), pixels(9, 0, 20, 8)));
    EXPECT_FALSE(game::boxesOverlapPixels(pixels(0, 0, 8, 8), pixels(0, 9, 8, 20)));
    EXPECT_TRUE(game::boxesOverlapPixels(pixels(0, 0, 30, 30), pixels(10, 10, 12, 12))) << "one inside the other";
}

class ButterflyTouchables : public bbtest::ButterflyStage {
protected:
    void SetUp() override
    {
        ButterflyStage::SetUp();
        // Frame time is forced to 1 so that each updateTree is one tick of movement. The old value
        // is restored in TearDown.
        m_frameTime = dslib::RootObject::ms_frameTime;
        dslib::RootObject::overrideFrameTime(1);
    }
    void TearDown() override
    {
        // The child list is copied first because remove changes the list being walked.
        for (dslib::Object* child : std::vector<dslib::Object*>(m_root.getChildren().begin(), m_root.getChildren().end())) {
            m_root.remove(child);
        }
        dslib::RootObject::overrideFrameTime(m_frameTime);
        ButterflyStage::TearDown();
    }
    dslib::ResourceRef<dslib::ResourceData, 0> bowArt() const
    {
        return theDSLib.m_pResourceManager->get("minigames/ButterflyBow/Small_Bow_Flutter_Purple");
    }
    // One scene frame of the test's root (placed at the origin).
    void step(unsigned count = 1)
    {
        for (unsigned i = 0; i < count; ++i) {
            m_root.updateTree();
        }
    }

    dslib::Object m_root;
    uint8_t m_frameTime = 1;
};

TEST_F(ButterflyTouchables, EachAnswersItsOwnClassIdAndItsBases)
{
    // The cases below set out which class ids each object answers: 0, 1 and 1043 for both, 1044
    // for the bow only, 1045 for the bat only, and 2 for neither.
    ButterflyBow bow(bowArt(), at(0, 0), {}, nullptr);
    ButterflyHazard bat(bowArt(), at(0, 0), nullptr);
    struct Case {
        unsigned id;
        bool bow, bat;
    };
    const Case cases[] = {{0, true, true}, {1, true, true}, {1043, true, true}, {1044, true, false},
                          {1045, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(bow.instanceOf(c.id), c.bow) << c.id;
        EXPECT_EQ(bat.instanceOf(c.id), c.bat) << c.id;
    }
    // A bow built on the stack is not flagged as owned.
    EXPECT_FALSE(bow.hasFlags(dslib::Object::FLAG_OWNED));
    EXPECT_EQ(bow.getPriority(), 9);
    EXPECT_EQ(bow.getSpeed(), ButterflyBowTouchable::DEFAULT_SPEED);
    EXPECT_EQ(bat.getState(), ButterflyHazard::STATE_FLYING);
    bat.setState(ButterflyHazard::STATE_UNSET);
    EXPECT_EQ(bat.getState(), ButterflyHazard::STATE_FLYING) << "the unset state is refused";
}

TEST_F(ButterflyTouchables, BeforeABoxEveryFlightLeadsToTheOriginAtOnce)
{
    ButterflyBow* bow = new ButterflyBow(bowArt(), at(40, 30), {}, nullptr);
    m_root.add(bow);
    // Without a box from enableBob, the target is (0, 0) and the flight takes 0 frames, so two
    // steps put the bow at the origin.
    bow->generateNewFlightPath();
    EXPECT_EQ(bow->getFlightTarget().x, 0);
    EXPECT_EQ(bow->getFlightTarget().y, 0);
    step(2);
    EXPECT_EQ(bow->getAbsPosition().x, 0) << "a flight of 0 frames lands at once";
    EXPECT_EQ(bow->getAbsPosition().y, 0);
    dslib::Object::letGo(bow);
    step();
}

TEST_F(ButterflyTouchables, AFlyingBowKeepsPickingPointsOfItsBoxAndTakesTheFramesItsLengthGives)
{
    // The fixed seed makes the first target repeat. enableBob picks that target at once, so it can
    // be read back right away.
    std::srand(3);
    ButterflyBow* bow = new ButterflyBow(bowArt(), at(-40, -40), {}, nullptr);
    m_root.add(bow);
    const basic_sBox<int> box = pixels(20, 30, 120, 90);
    bow->enableBob(box, 4096);
    basic_sVector<int> target = bow->getFlightTarget();
    // Frames from the start (-40, -40) to the target at speed 1.0 (4096).
    uint32_t frames = ButterflyBowTouchable::flightFrames(at(-40, -40), target, 4096);
    // A queued move starts in the frame after it was set, and runs its frames 0 .. end.
    step(frames + 1);
    // frames + 1 steps cover the start frame and every move frame but the last, so one more step
    // reaches the target.
    EXPECT_NE(bow->getAbsPosition().x, target.x) << "one frame short of the target";
    step();
    EXPECT_EQ(bow->getAbsPosition().x, target.x);
    EXPECT_EQ(bow->getAbsPosition().y, target.y);
    int arrivals = 0;
    // Over 2000 steps every position must stay inside the box. Each time the target changes, it
    // counts as one arrival.
    for (int i = 0; i < 2000; ++i) {
        step();
        const basic_sVector<int>& p = bow->getAbsPosition();
        ASSERT_TRUE(game::boxContainsPixel(box, p)) << "once inside it stays inside";
        if (!(bow->getFlightTarget().x == target.x && bow->getFlightTarget().y == target.y)) {
            target = bow->getFlightTarget();
            ++arrivals;
        }
    }
    EXPECT_GT(arrivals, 5);

    // Taken over by a page, it no longer starts a flight where its old one would have ended.
    bow->stopFlight();
    EXPECT_FALSE(bow->isFlying());
    // The bow is put on its old target to show that arriving there starts no new flight after
    // stopFlight.
    bow->setPosition(bow->getFlightTarget());
    step(3);
    EXPECT_FALSE(bow->hasEffects());
    dslib::Object::letGo(bow);
    step();
}

TEST_F(ButterflyTouchables, ObjectsPutOutsideTheScreenLandInTheSideTheyReport)
{
    std::srand(11);
    ButterflyBow bow(bowArt(), at(0, 0), {}, nullptr);
    for (int i = 0; i < 300; ++i) {
        // Side 1 draws from x -50..-25 px and y 0..96 px. The maximum is excluded, so x ends at
        // -26 px and y at 95 px.
        EXPECT_EQ(bow.setToPositionOutsideOfScreen(1), 1u);
        const basic_sVector<int>& p = bow.getPosition();
        ASSERT_GE(p.x, -50 * kPx);
        ASSERT_LE(p.x, -26 * kPx) << "the maximum corner is never drawn";
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.y, 95 * kPx);
    }
    std::set<unsigned> sides;
    for (int i = 0; i < 300; ++i) {
        // SIDE_RANDOM returns the side it chose, always below 3. With seed 11, all three sides
        // show up in 300 draws.
        const unsigned side = bow.setToPositionOutsideOfScreen(ButterflyBowTouchable::SIDE_RANDOM);
        ASSERT_LT(side, 3u);
        sides.insert(side);
        const basic_sBox<int>& box = *ButterflyBowTouchable::getSpawnBox(side);
        // The spawn box is in pixels, so pixels() scales it before the raw position is tested.
        EXPECT_TRUE(game::boxContainsPixel(pixels(box.minX, box.minY, box.maxX, box.maxY), bow.getPosition()));
    }
    EXPECT_EQ(sides.size(), 3u);
    EXPECT_FALSE(bow.hasEffects()) << "placing starts no flight";
}

TEST_F(ButterflyTouchables, BowStatesShowOnThePlaqueHideTheBowAndPassOnBlinks)
{
    ButterflyBow* bow = new ButterflyBow(bowArt(), at(50, 50), word("cat"), nullptr);
    m_root.add(bow);
    IconPlaque* plaque = bow->getPlaque();
    ASSERT_NE(plaque, nullptr);
    EXPECT_EQ(plaque->getPriority(), 10);
    ASSERT_NE(plaque->getIcon(), nullptr);
    EXPECT_TRUE(shows(plaque->getIcon(), "minigames/shared/icons/cat"));
    EXPECT_EQ(bow->getState(), ButterflyBow::STATE_NORMAL);

    struct Case {
        ButterflyBow::ButterflyBowState state;
        ButterflyBow::ButterflyBowState after;
        bool visible;
        IconPlaque::PlaqueState plaque;
    };
    // UNSET is stored as GONE. GONE hides the bow and leaves the plaque highlighted. After that,
    // NORMAL and BLINKING change only the plaque, and the bow stays hidden.
    const Case cases[] = {
        {ButterflyBow::STATE_HIGHLIGHTED, ButterflyBow::STATE_HIGHLIGHTED, true, IconPlaque::STATE_HIGHLIGHTED},
        {ButterflyBow::STATE_GONE, ButterflyBow::STATE_GONE, false, IconPlaque::STATE_HIGHLIGHTED},
        {ButterflyBow::STATE_UNSET, ButterflyBow::STATE_GONE, false, IconPlaque::STATE_HIGHLIGHTED},
        {ButterflyBow::STATE_NORMAL, ButterflyBow::STATE_NORMAL, false, IconPlaque::STATE_NORMAL},
        {ButterflyBow::STATE_BLINKING, ButterflyBow::STATE_BLINKING, false, IconPlaque::STATE_BLINKING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        bow->setState(c.state, false);
        EXPECT_EQ(bow->getState(), c.after);
        EXPECT_EQ(bow->hasFlags(dslib::Object::FLAG_VISIBLE), c.visible) << "leaving gone does not show the bow";
        EXPECT_TRUE(bow->hasFlags(dslib::Object::FLAG_ACTIVE)) << "only the word match deactivates";
        EXPECT_EQ(plaque->getState(), c.plaque);
    }

    // A second blink request replays the blink from its first frame.
    bow->setState(ButterflyBow::STATE_BLINKING, true);
    step();
    EXPECT_EQ(plaque->getFrame(), 1u);
    bow->setState(ButterflyBow::STATE_BLINKING, true);
    EXPECT_EQ(plaque->getFrame(), 0u);

    // A finished effect: nothing while blinking, gone from the highlight.
    const dslib::TemplateEffectFinishEvent<dslib::Object> finished{nullptr};
    bow->receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> >{nullptr, &finished, nullptr, false});
    EXPECT_EQ(bow->getState(), ButterflyBow::STATE_BLINKING);
    bow->setState(ButterflyBow::STATE_HIGHLIGHTED, false);
    bow->receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> >{nullptr, &finished, nullptr, false});
    EXPECT_EQ(bow->getState(), ButterflyBow::STATE_GONE);

    // A new word swaps the picture; no word removes the plaque.
    bow->setInfo(word("dog"));
    EXPECT_EQ(bow->getPlaque(), plaque);
    EXPECT_TRUE(shows(plaque->getIcon(), "minigames/shared/icons/dog"));
    // Swapping words keeps exactly one child on the plaque, so the old icon is replaced, not
    // joined.
    EXPECT_EQ(plaque->getChildren().size(), 1u);
    bow->setInfo({});
    EXPECT_EQ(bow->getPlaque(), nullptr);
    EXPECT_TRUE(bow->getChildren().empty());
    dslib::Object::letGo(bow);
    step();
}

TEST_F(ButterflyTouchables, ABowIsCaughtByItsPlaqueOrOnTheBonusPageByItself)
{
    ButterflyBow* carrying = new ButterflyBow(bowArt(), at(50, 50), word("cat"), nullptr);
    ButterflyBow* bare = new ButterflyBow(bowArt(), at(150, 50), {}, nullptr);
    m_root.add(carrying);
    m_root.add(bare);
    // The plaque's box counts for the bow carrying it, with its maximum corner included. One pixel
    // past that corner does not count.
    const basic_sVector<int> onPlaque = bbtest::centreOf(carrying->getPlaque()->getAbsBoundingBox());
    EXPECT_TRUE(carrying->contains(onPlaque));
    const basic_sBox<int> plaqueBox = carrying->getPlaque()->getAbsBoundingBox();
    EXPECT_TRUE(carrying->contains(basic_sVector<int>(plaqueBox.maxX, plaqueBox.maxY, 0)));
    EXPECT_FALSE(carrying->contains(basic_sVector<int>(plaqueBox.maxX + kPx, plaqueBox.maxY, 0)));

    // Without a page a bow counts as on the bonus page: its own box is caught.
    EXPECT_EQ(bare->getPageType(), game::MinigamePage::PAGE_EXTRA);
    EXPECT_TRUE(bare->contains(bbtest::centreOf(bare->getAbsBoundingBox())));
    EXPECT_FALSE(bare->contains(at(0, 0)));

    // names starts out non-empty to show that getWordVersion replaces its contents. Chunks give
    // CI_ plus each chunk in lower case.
    std::vector<std::string> names = {"old"};
    carrying->getWordVersion(game::bbgdefs::SOUND_VERSION_CHUNKS, names);
    EXPECT_EQ(names, (std::vector<std::string>{"CI_c", "CI_a", "CI_t"}));
    carrying->getWordVersion(game::bbgdefs::SOUND_VERSION_WORD_AGAIN, names);
    EXPECT_EQ(names, std::vector<std::string>{"CI_cat"});
    carrying->getWordVersion(static_cast<game::bbgdefs::SoundVersionId>(3), names);
    EXPECT_EQ(names, std::vector<std::string>{"CI_cat"}) << "an unknown version leaves the names";
    dslib::Object::letGo(carrying);
    dslib::Object::letGo(bare);
    step();
}

TEST_F(ButterflyTouchables, ABatFliesOnWhenAnEffectItListensToEnds)
{
    ButterflyHazard* bat = new ButterflyHazard(bowArt(), at(10, 10), nullptr);
    m_root.add(bat);
    bat->enableBob(pixels(0, 0, 100, 100), 4096);
    // After stopFlight, a finished-effect event makes the bat fly again and adds a new effect.
    bat->stopFlight();
    const dslib::TemplateEffectFinishEvent<dslib::Object> finished{nullptr};
    bat->receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> >{nullptr, &finished, nullptr, false});
    EXPECT_TRUE(bat->isFlying());
    EXPECT_TRUE(bat->hasEffects());

    bat->setPosition(at(70, 70));
    // RESET_TO_START moves the bat back from (70, 70) to where it was built, at (10, 10).
    bat->resetTouchable(ButterflyBowTouchable::RESET_TO_START);
    EXPECT_EQ(bat->getPosition().x, 10 * kPx) << "back on its start position";
    dslib::Object::letGo(bat);
    step();
}

}  // namespace
