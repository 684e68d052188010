// Decorating the party room: the first visit's demonstrations and a later visit that skips them,
// stickers placed, dragged, counted and erased, themes, looks and wallpaper, hints and prompts, and
// the outro that saves the decoration and goes home.
#include "PartyRoomTestSupport.h"
#include "support/AllocationCounter.h"

#include <algorithm>

#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewCheckbox.h"
#include "game/characters/Clickable.h"
#include "game/rooms/HomeLevel.h"
#include "game/rooms/PartyDeco.h"
#include "game/rooms/PartyInteractable.h"
#include "game/shell/HudPartyDeco.h"
#include "game/util/SoundUtil.h"

namespace {

using dslib::basic_sVector;
using game::ClickableDefs;
using game::PartyDeco;
using game::PartyState;
using party_test::px;

// Helpers for driving the decorating room. Taps on HUD controls go to screen points, tapLevel goes
// to level points, and decorating() skips the first visit's demonstrations.
class PartyDecoTest : public party_test::PartyRoomFixture {
protected:
    PartyDeco& enterDeco() { return enter<PartyDeco>(mode(PartyState::PARTY_DECO)); }
    // Waits through until() for the given state, giving up after limit tries.
    bool untilState(PartyDeco& deco, unsigned state, unsigned limit = 3000)
    {
        return until([&] { return deco.getState() == state; }, limit);
    }
    // A room decorated before, in its decorating state with nothing left to say.
    PartyDeco& decorating()
    {
        // Marking the room as visited skips the demonstrations, as the later-visit test shows.
        save().setHasVisitedPartyDeco();
        PartyDeco& deco = enterDeco();
        EXPECT_TRUE(untilState(deco, PartyDeco::STATE_DECO));
        EXPECT_TRUE(untilQuiet());
        return deco;
    }
    // A tap on a HUD control, which does not scroll.
    void tapControl(dslib::Object const* control)
    {
        // ASSERT_NE in a void helper returns early on a null control, so no tap is made.
        ASSERT_NE(control, nullptr);
        int x = 0, y = 0;
        middleOf(*control, x, y);
        tap(x, y);
    }
    // The selected sticker id is the palette slot plus one: slot 2 gives id 3 and slot 1 gives id
    // 2, as the tests below check.
    void pickSticker(PartyDeco& deco, unsigned slot) { tapControl(deco.getDecoHud()->getStickerButton(slot)); }
    game::PartyInteractable& thing(PartyDeco& deco, int type)
    {
        for (game::Interactable* i : deco.getInteractables()) {
            if (i->getType() == type) return *static_cast<game::PartyInteractable*>(i);
        }
        // On a miss, the failure is recorded and the first interactable is returned so the test
        // can go on.
        ADD_FAILURE() << "no party thing of type " << type;
        return *static_cast<game::PartyInteractable*>(deco.getInteractables().front());
    }
    // Positions are fixed point with 12 fraction bits, so shifting right by 12 gives whole pixels
    // (184 << 12 becomes 184). z is set to 0.
    static basic_sVector<int> pixelsOf(game::StickerObject const* sticker)
    {
        const basic_sVector<int>& at = sticker->getPosition();
        return basic_sVector<int>(at.x >> 12, at.y >> 12, 0);
    }
    // True only when all three controls are live: confirm enabled, the first sticker button
    // touchable and the hint button enabled.
    static bool controlsActive(PartyDeco& deco)
    {
        const game::HudPartyDeco* hud = deco.getDecoHud();
        const bool confirm = hud->getConfirmButton()->getFlags() & dslib::Object::FLAG_ENABLED;
        const bool sticker = hud->getStickerButton(0)->getFlags() & dslib::Object::FLAG_TOUCHABLE;
        return confirm && sticker && hud->isHintButtonEnabled();
    }
    bool heardAnyOf(size_t since, std::vector<std::string> const& clips) const
    {
        for (std::string const& c : clips) {
            if (heardSince(since, c)) return true;
        }
        return false;
    }
    // Writes count stickers, each with id 1, at x 600 + i and y 20 into the save, then the count,
    // so entering the room loads them.
    void preloadStickers(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) save().setStickerData(i, 1, uint16_t(600 + i), 20);
        save().setNumStickersPlaced(count);
    }
    // Calls a static button handler directly with a DOWN state and no menu, as a press would.
    static void press(void (*handler)(dslib::ButtonState::Type, dslib::GenericMenu*))
    {
        handler(dslib::ButtonState::DOWN, nullptr);
    }
};

TEST_F(PartyDecoTest, TheFirstVisitDemonstratesAndLeavesNoDemonstrationSticker)
{
    // Both intro lines get a length, so each plays for a while and is heard in order.
    clip("PARTYPREP_NA_INTRO1.ogg", 300);
    clip("PARTYPREP_ORLET_INTRO1.ogg", 300);
    const size_t start = mark();
    PartyDeco& deco = enterDeco();
    ASSERT_EQ(deco.getPartyCharacters().size(), 1u) << "only the assistant decorates";
    EXPECT_EQ(deco.getNPCInstance(1033, "PELLINE"), nullptr);
    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_INTRO));
    EXPECT_FALSE(controlsActive(deco));
    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_FIRST_TIME_INTRO_TAP));
    std::vector<std::string> lines = startedSince(start);
    // The cutscene music is removed so that only the voice lines are compared, in the order they
    // started.
    lines.erase(std::remove(lines.begin(), lines.end(), "MUS_CUTSCENE_PARTYPREP.ogg"), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"PARTYPREP_NA_INTRO1.ogg", "PARTYPREP_ORLET_INTRO1.ogg"}));

    // The stylus taps the first party thing in view three times: the balloons end in their other look.
    game::PartyInteractable& balloons = thing(deco, 5);
    // The look before the demonstration, compared once the three taps are done.
    const unsigned look = balloons.getVariant();
    int x = 0, y = 0, sx = 0, sy = 0;
    middleOf(balloons, x, y);
    middleOf(deco.getStylus(), sx, sy);
    // The stylus must sit within 8 pixels of the balloons' middle on each axis.
    EXPECT_NEAR(sx, x, 8);
    EXPECT_NEAR(sy, y, 8);
    EXPECT_FALSE(controlsActive(deco));

    // Taps during the demonstrations place nothing.
    deco.getDecoHud()->evalStickerButtonDown(0);
    tapLevel(330, 170);
    EXPECT_TRUE(deco.getStickers().empty());

    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_FIRST_TIME_INTRO_STICKER));
    EXPECT_NE(balloons.getVariant(), look);
    EXPECT_FALSE(shown(deco.getStylus()));

    // Sticker 2 (the palette's second button) goes up twice and comes down again.
    ASSERT_TRUE(until([&] { return deco.getStickers().size() == 2; }));
    // The demonstration places sticker 2 twice, at (544, 96) and (576, 112) in level pixels.
    EXPECT_EQ(deco.getStickers()[0]->getId(), 2u);
    EXPECT_EQ(pixelsOf(deco.getStickers()[0]), basic_sVector<int>(544, 96, 0));
    EXPECT_EQ(pixelsOf(deco.getStickers()[1]), basic_sVector<int>(576, 112, 0));
    // The visited flag is set only when the demonstrations end.
    EXPECT_FALSE(save().getHasVisitedPartyDeco());
    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_DECO));
    EXPECT_TRUE(deco.getStickers().empty());
    EXPECT_EQ(deco.getDecoHud()->m_selectedStickerId, game::HudPartyDeco::kNoSticker);
    EXPECT_TRUE(save().getHasVisitedPartyDeco());
    EXPECT_TRUE(controlsActive(deco));
    EXPECT_TRUE(deco.getMachine().m_isInterruptible);

    // Confirming at once enters the outro, which saves no stickers and keeps the balloons' changed
    // look.
    press(&PartyDeco::handleConfirmButton);
    EXPECT_EQ(deco.getState(), unsigned(PartyDeco::STATE_OUTRO));
    EXPECT_EQ(save().getNumStickersPlaced(), 0u);
    EXPECT_EQ(save().getVariant(game::InteractableDefs::TYPE_BALLOON), balloons.getVariant());
}

TEST_F(PartyDecoTest, ALaterVisitSkipsTheDemonstrationsAndAnnouncesANewSticker)
{
    clip("PARTYPREP_NA_INTRO2_SUB.ogg", 300);
    save().setHasVisitedPartyDeco();
    save().setWasStickerUnlocked(true);
    PartyDeco& deco = enterDeco();
    std::vector<unsigned> states;
    ASSERT_TRUE(until([&] {
        // Records each distinct state once, in order, so that any first-time state passed through
        // would appear in the list.
        if (states.empty() || states.back() != deco.getState()) states.push_back(deco.getState());
        return deco.getState() == PartyDeco::STATE_DECO;
    }));
    EXPECT_EQ(states, (std::vector<unsigned>{PartyDeco::STATE_INTRO, PartyDeco::STATE_DECO}));
    // The unlock flag is consumed on entry, so the new sticker is announced only once.
    EXPECT_FALSE(save().getWasStickerUnlocked());
    const size_t start = mark();
    ASSERT_TRUE(untilQuiet());
    EXPECT_TRUE(heardSince(start, "PARTYPREP_NA_INTRO2_SUB.ogg"));

    // Without a new sticker the next visit says nothing of it.
    change(game::HomeState::ID);
    PartyDeco& again = enterDeco();
    ASSERT_TRUE(untilState(again, PartyDeco::STATE_DECO));
    const size_t later = mark();
    ASSERT_TRUE(untilQuiet());
    EXPECT_FALSE(heardSince(later, "PARTYPREP_NA_INTRO2_SUB.ogg"));
}

TEST_F(PartyDecoTest, StickersGoOnTheWallsAndFollowTheStylusUntilItLifts)
{
    PartyDeco& deco = decorating();
    // Without a sticker picked a tap places nothing.
    tapLevel(330, 170);
    EXPECT_TRUE(deco.getStickers().empty());

    pickSticker(deco, 2);
    // Slot 2 selects sticker id 3.
    ASSERT_EQ(deco.getDecoHud()->m_selectedStickerId, 3u);
    struct Case {
        int y;
        bool placed;
    } const band[] = {{184, true}, {185, false}, {186, false}};
    for (const Case& c : band) {
        SCOPED_TRACE(c.y);
        const size_t before = deco.getStickers().size();
        const size_t sounds = mark();
        tapLevel(380, c.y);
        EXPECT_EQ(deco.getStickers().size(), before + (c.placed ? 1 : 0));
        // The drop sound plays even when a tap places nothing.
        EXPECT_TRUE(heardSince(sounds, PartyDeco::SFX_DROPSTICKER)) << "the drop sounds either way";
    }
    EXPECT_EQ(deco.getStickers().back()->getId(), 3u);
    EXPECT_EQ(pixelsOf(deco.getStickers().back()), basic_sVector<int>(380, 184, 0));

    // Placed in the band, dragged below it, left where the stylus lifts.
    int x = 0, y = 0;
    screenPoint(360, 160, x, y);
    // With a sticker selected, a touch in the band places a new sticker, which becomes the pending
    // one while the stylus is held.
    touchDown(x, y);
    game::StickerObject* dragged = deco.getStickers().back();
    EXPECT_EQ(deco.getPendingSticker(), dragged);
    const basic_sVector<int> placed = pixelsOf(dragged);
    // The sticker follows the stylus 6 pixels across and 50 down, and lifting there leaves it in
    // place.
    touchDown(x + 6, y + 50);
    lift(x + 6, y + 50);
    // The view eases along meanwhile, so the level point under the stylus may drift by a pixel.
    const basic_sVector<int> released = pixelsOf(dragged);
    EXPECT_NEAR(released.x, placed.x + 6, 1);
    EXPECT_EQ(released.y, placed.y + 50);
    // A drag can leave a sticker below the band, although a tap there places none.
    EXPECT_GE(released.y, int(PartyDeco::kStickerBandHeight)) << "below the band where none can be placed";
    EXPECT_EQ(deco.getPendingSticker(), nullptr);
    // Later frames do not move the released sticker.
    steps(3);
    EXPECT_EQ(pixelsOf(dragged), released);

    // Taps on the palette belong to the HUD.
    const size_t before = deco.getStickers().size();
    tapControl(deco.getDecoHud()->getStickerButton(1));
    EXPECT_EQ(deco.getStickers().size(), before);
}

TEST_F(PartyDecoTest, EveryFifthStickerIsEncouragedWhenNothingIsBeingSaid)
{
    const std::vector<std::string> prompts{"CS_PARTYPREP_ORLET_1", "CS_PARTYPREP_ORLET_8"};
    // The same lines as clip names: prompts are matched against queued lines, and encouragement
    // against started clips.
    const std::vector<std::string> encouragement{"CS_PARTYPREP_ORLET_1.ogg", "CS_PARTYPREP_ORLET_8.ogg"};
    clip("CS_PARTYPREP_ORLET_1.ogg", 200);
    clip("CS_PARTYPREP_ORLET_8.ogg", 200);
    // A 3000-long clip keeps a line playing through the tenth placement.
    clip("LONG_LINE.ogg", 3000);
    PartyDeco& deco = decorating();
    pickSticker(deco, 0);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        // The tenth is also a multiple of five, but a line is already playing, so no encouragement
        // may follow.
        if (n == 10) {
            the.m_pCutscene->dialog("LONG_LINE", game::ics::WAIT, 0);
            step();
        }
        const size_t before = mark();
        tapLevel(305 + 10 * n, 175);
        step();
        const std::vector<std::string> queued = queuedLines();
        const bool waiting = std::find_first_of(queued.begin(), queued.end(), prompts.begin(), prompts.end()) != queued.end();
        // Encouragement counts whether it has already started or is only queued.
        EXPECT_EQ(heardAnyOf(before, encouragement) || waiting, n == 5) << "after the fifth, not while a line plays";
        ASSERT_TRUE(untilQuiet());
    }
    EXPECT_EQ(deco.getStickers().size(), 10u);
}

TEST_F(PartyDecoTest, TheFiftiethStickerIsTheLast)
{
    clip("LONG_LINE.ogg", 3000);
    clip("PARTY_STICKER_TOOMANY.ogg", 1000);
    // Forty-nine saved stickers are loaded on entry, so the next one is the fiftieth.
    preloadStickers(49);
    PartyDeco& deco = decorating();
    ASSERT_EQ(deco.getStickers().size(), 49u);
    pickSticker(deco, 0);
    tapLevel(330, 170);
    ASSERT_EQ(deco.getStickers().size(), 50u) << "the fiftieth goes up";
    ASSERT_TRUE(untilQuiet());

    // Two lines are queued and the first is playing when the refused touch comes.
    the.m_pCutscene->dialog("LONG_LINE", game::ics::WAIT, 0);
    the.m_pCutscene->dialog("OTHER_LINE", game::ics::WAIT, 0);
    step();
    ASSERT_TRUE(game::SoundUtil::isVOPlaying("LONG_LINE"));
    int x = 0, y = 0;
    screenPoint(340, 175, x, y);
    // At fifty, a touch places nothing. It cuts the playing line and replaces the queue with the
    // too-many line alone, dropping OTHER_LINE.
    touchDown(x, y);
    EXPECT_EQ(deco.getStickers().size(), 50u);
    EXPECT_FALSE(game::SoundUtil::isVOPlaying("LONG_LINE")) << "the line being spoken is cut";
    EXPECT_TRUE(game::SoundUtil::isVOPlaying("PARTY_STICKER_TOOMANY"));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"PARTY_STICKER_TOOMANY"});
    lift(x, y);

    // Confirming saves all fifty.
    press(&PartyDeco::handleConfirmButton);
    EXPECT_EQ(save().getNumStickersPlaced(), 50u);
}

TEST_F(PartyDecoTest, TheEraserTakesOneStickerPerTapOldestFirstAndNeverADecoration)
{
    // Two saved stickers overlap, so a tap at (326, 166) hits both; the older one (saved first) is
    // erased first.
    save().setStickerData(0, 1, 320, 160);
    save().setStickerData(1, 2, 324, 164);
    save().setNumStickersPlaced(2);
    PartyDeco& deco = decorating();
    ASSERT_EQ(deco.getStickers().size(), 2u);
    game::StickerObject* newer = deco.getStickers()[1];
    tapControl(deco.getDecoHud()->getEraser());
    ASSERT_EQ(deco.getDecoHud()->m_toolMode, uint32_t(game::HudPartyDeco::TOOL_ERASER));

    // The eraser mode still lets decorations change theme, and it erases no sticker there.
    game::Clickable* banner = deco.getClickables().front();
    const ClickableDefs::Theme theme = banner->getTheme();
    tapOn(*banner);
    EXPECT_NE(banner->getTheme(), theme) << "the eraser still changes a decoration";
    EXPECT_EQ(deco.getStickers().size(), 2u);

    const size_t before = mark();
    tapLevel(326, 166);
    EXPECT_TRUE(heardSince(before, PartyDeco::SFX_ERASESTICKER));
    ASSERT_EQ(deco.getStickers().size(), 1u);
    EXPECT_EQ(deco.getStickers()[0], newer);
    tapLevel(345, 150);
    // A tap that hits no sticker leaves the count unchanged.
    EXPECT_EQ(deco.getStickers().size(), 1u) << "a tap on bare wall erases nothing";
    tapLevel(326, 166);
    EXPECT_TRUE(deco.getStickers().empty());
}

// The visit's first stickers (the demonstration's two) take objects made with the room: placing them
// allocates nothing, and they show as new ones do.
TEST_F(PartyDecoTest, TheFirstStickersOfAVisitTakeObjectsMadeWithTheRoom)
{
    // Skipped in builds without an allocation counter, since the zero-allocation check needs one.
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    PartyDeco& deco = decorating();
    gametest::stopSoundTrace();
    dslib::Object& root = *deco.getWorldRoot();
    const uint64_t allocations = test_support::allocationsSoFar();
    // kPreparedStickers stickers are spawned 40 pixels apart with the first id.
    for (unsigned i = 0; i < game::PartyLevel::kPreparedStickers; ++i) {
        deco.spawnSticker(game::StickerObject::kFirstId, basic_sVector<int>(px(300 + 40 * int(i)), px(100), 0));
    }
    EXPECT_EQ(test_support::allocationsSoFar() - allocations, 0u);
    ASSERT_EQ(deco.getStickers().size(), size_t(game::PartyLevel::kPreparedStickers));
    for (game::StickerObject* sticker : deco.getStickers()) {
        EXPECT_TRUE(root.isChildVisible(sticker));
        EXPECT_TRUE(sticker->getFlags() & dslib::Object::FLAG_ACTIVE);
        EXPECT_TRUE(shows(sticker, "stickers/sticker1"));
    }
}

// An erased sticker waits hidden in the room for the next one, which it becomes without allocating:
// shown, untouched, on the room camera and drawn in front of the stickers before it, as a new one is.
TEST_F(PartyDecoTest, AnErasedStickerBecomesTheNextOneWithoutAllocating)
{
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    PartyDeco& deco = decorating();
    gametest::stopSoundTrace();
    dslib::Object& root = *deco.getWorldRoot();
    // Compares positions in the root's child list, where an earlier position is drawn first. An
    // object that is absent counts as the list's size.
    auto before = [&](dslib::Object const* a, dslib::Object const* b) {
        const auto& children = root.getChildren();
        return std::distance(children.begin(), std::find(children.begin(), children.end(), a)) <
               std::distance(children.begin(), std::find(children.begin(), children.end(), b));
    };

    game::StickerObject* first = deco.spawnSticker(5, basic_sVector<int>(px(320), px(160), 0));
    game::StickerObject* second = deco.spawnSticker(6, basic_sVector<int>(px(400), px(160), 0));
    ASSERT_TRUE(before(second, first)) << "the newest sticker is drawn first among them";
    // The touch flags and camera indices are dirtied so that the reuse below can be seen to reset
    // them.
    first->raiseFlags(dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING);
    first->setCameraIndices(0, 0);
    deco.removeSticker(first);
    EXPECT_EQ(deco.getStickers(), std::vector<game::StickerObject*>{second});
    steps(2);
    EXPECT_EQ(first->getParent(), &root) << "kept in the room, neither drawn nor touched";
    EXPECT_FALSE(root.isChildVisible(first));
    EXPECT_FALSE(root.isChildTouchable(first));
    EXPECT_FALSE(first->getFlags() & dslib::Object::FLAG_ACTIVE);
    // saveStickers writes only live stickers, so the hidden one is not counted.
    deco.saveStickers();
    EXPECT_EQ(save().getNumStickersPlaced(), 1u) << "nor saved";

    const uint64_t allocations = test_support::allocationsSoFar();
    game::StickerObject* again = deco.spawnSticker(5, basic_sVector<int>(px(300), px(100), 0));
    EXPECT_EQ(test_support::allocationsSoFar() - allocations, 0u);
    // The erased object itself is reused with the new id and position.
    ASSERT_EQ(again, first);
    EXPECT_EQ(deco.getStickers(), (std::vector<game::StickerObject*>{second, again}));
    EXPECT_TRUE(root.isChildVisible(again));
    EXPECT_TRUE(again->getFlags() & dslib::Object::FLAG_ACTIVE);
    EXPECT_FALSE(again->getFlags() & dslib::Object::FLAG_TOUCH_MASK);
    // After reuse both camera indices are 1, whatever they were set to before removal.
    EXPECT_EQ(again->getFirstCameraIndex(), 1);
    EXPECT_EQ(again->getSwappedCameraIndex(), 1);
    EXPECT_EQ(pixelsOf(again), basic_sVector<int>(300, 100, 0));
    EXPECT_TRUE(before(again, second));
    EXPECT_TRUE(shows(again, "stickers/sticker5"));

    // Removing and spawning again reuses the same object once more, now as sticker 7 with its
    // image.
    deco.removeSticker(again);
    game::StickerObject* other = deco.spawnSticker(7, basic_sVector<int>(px(200), px(90), 0));
    ASSERT_EQ(other, first);
    EXPECT_EQ(other->getId(), 7u);
    EXPECT_TRUE(shows(other, "stickers/sticker7"));
    EXPECT_TRUE(before(other, second));
}

TEST_F(PartyDecoTest, AStickerPlacedAgainIsDraggedErasedAndSavedLikeANewOne)
{
    PartyDeco& deco = decorating();
    pickSticker(deco, 2);
    tapLevel(380, 150);
    ASSERT_EQ(deco.getStickers().size(), 1u);
    game::StickerObject* placed = deco.getStickers()[0];
    tapControl(deco.getDecoHud()->getEraser());
    // The tap lands 3 pixels from the sticker and still erases it.
    tapLevel(383, 153);
    ASSERT_TRUE(deco.getStickers().empty());

    pickSticker(deco, 1);
    ASSERT_EQ(deco.getDecoHud()->m_selectedStickerId, 2u);
    int x = 0, y = 0;
    screenPoint(330, 120, x, y);
    // The touch places a sticker through the reused erased object, which becomes pending.
    touchDown(x, y);
    ASSERT_EQ(deco.getStickers().size(), 1u);
    EXPECT_EQ(deco.getStickers()[0], placed) << "the erased one comes back";
    EXPECT_EQ(placed->getId(), 2u);
    EXPECT_TRUE(shows(placed, "stickers/sticker2"));
    EXPECT_EQ(deco.getPendingSticker(), placed);
    // A drag of 10 across and 20 down moves the sticker from (330, 120) to about (340, 140).
    touchDown(x + 10, y + 20);
    lift(x + 10, y + 20);
    const basic_sVector<int> dropped = pixelsOf(placed);
    EXPECT_NEAR(dropped.x, 340, 1);
    EXPECT_EQ(dropped.y, 140);

    // The save holds the dropped position, not the first one.
    deco.saveStickers();
    ASSERT_EQ(save().getNumStickersPlaced(), 1u);
    EXPECT_EQ(save().getStickerData(0)->stickerId, 2u);
    EXPECT_EQ(save().getStickerData(0)->x, dropped.x);
    EXPECT_EQ(save().getStickerData(0)->y, dropped.y);

    tapControl(deco.getDecoHud()->getEraser());
    tapLevel(dropped.x + 3, dropped.y + 3);
    EXPECT_TRUE(deco.getStickers().empty()) << "and the eraser finds it";
}

TEST_F(PartyDecoTest, TapsCycleThemesAndLooksWithTheAssistantsComment)
{
    clip(PartyDeco::SFX_TOGGLE, 2000);
    PartyDeco& deco = decorating();
    game::Clickable* banner = deco.getClickables().front();
    // Themes cycle on each tap; disco is followed by princess.
    banner->setTheme(ClickableDefs::THEME_DISCO);
    tapOn(*banner);
    EXPECT_EQ(banner->getTheme(), ClickableDefs::THEME_PRINCESS) << "disco wraps round";
    // This handle is checked at the end to show that later toggles stopped this sound.
    const uint32_t firstToggle = deco.getToggleSoundHandle();
    ASSERT_TRUE(the.m_pCarvSound->isSFXPlaying(firstToggle));

    // The fountain's two looks have their own comments; the comment follows the new look.
    game::PartyInteractable& fountain = thing(deco, 8);
    const struct {
        unsigned from;
        const char* comment;
    } looks[] = {{0, "CS_PARTYPREP_ORLET_FOUNTAIN"}, {1, "CS_PARTYPREP_ORLET_CHOCOFOUNTAIN"}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.comment);
        ASSERT_TRUE(untilQuiet());
        fountain.setVariant(look.from);
        const size_t before = mark();
        tapOn(fountain);
        // The fountain's look flips between 0 and 1.
        EXPECT_EQ(fountain.getVariant(), 1 - look.from);
        EXPECT_TRUE(heardSince(before, std::string(look.comment) + ".ogg"));
    }
    EXPECT_FALSE(the.m_pCarvSound->isSFXPlaying(firstToggle)) << "one toggle sound at a time";

    // The wallpaper buttons theme every panel.
    tapControl(deco.getDecoHud()->getObject("disco"));
    for (game::PartyBGSpriteObject* panel : deco.getWallpaper()) {
        EXPECT_EQ(panel->getTheme(), 2u);
        EXPECT_TRUE(shows(panel, "party/wall/Disco/" + panel->getFile() + "_16"));
    }
    // Confirm saves both the wallpaper theme and the banner theme.
    press(&PartyDeco::handleConfirmButton);
    EXPECT_EQ(save().getWallpaperTheme(), ClickableDefs::THEME_DISCO);
    EXPECT_EQ(save().getBannerTheme(), ClickableDefs::THEME_PRINCESS);
}

TEST_F(PartyDecoTest, HintsAlternateAndThePromptsRotateInEveryState)
{
    PartyDeco& deco = enterDeco();
    const char* const prompts[] = {"PARTY_NARR_MOVEDIRECTION", "PARTY_INSTRUCTION_3", "CS_PARTYPREP_NARR_HELP2",
                                   "CS_PARTYPREP_NARR_HELP4", "PARTY_NARR_MOVEDIRECTION"};
    // Each call advances the prompt. Four prompts rotate, so the fifth call returns the first
    // again.
    for (const char* prompt : prompts) EXPECT_STREQ(deco.getInactivityPromptFileName(), prompt);

    // Refused before decorating, though the button still sounds.
    const size_t early = mark();
    // A hint is refused before the decorating state, but the menu select sound still plays.
    press(&PartyDeco::handleHintButton);
    EXPECT_NE(deco.getState(), unsigned(PartyDeco::STATE_HINT));
    EXPECT_TRUE(heardSince(early, "h_KROM_MenuSelectSfx_6.ogg"));

    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_DECO));
    ASSERT_TRUE(untilQuiet());
    press(&PartyDeco::handleHintButton);
    EXPECT_EQ(deco.getState(), unsigned(PartyDeco::STATE_HINT));
    // The first hint queues the object demonstration line, and later hints alternate with the
    // sticker hint.
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"PARTYPREP_NA_INTRO2"}) << "the object demonstration";
    press(&PartyDeco::handleConfirmButton);
    // Confirm is ignored while a hint runs.
    EXPECT_EQ(deco.getState(), unsigned(PartyDeco::STATE_HINT)) << "no leaving during a hint";
    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_DECO));
    ASSERT_TRUE(untilQuiet());
    press(&PartyDeco::handleHintButton);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"CS_PARTYPREP_NARR_HELP2"}) << "the sticker hint";
    ASSERT_TRUE(untilState(deco, PartyDeco::STATE_DECO));
    ASSERT_TRUE(untilQuiet());
    press(&PartyDeco::handleHintButton);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"PARTYPREP_NA_INTRO2"});
}

TEST_F(PartyDecoTest, ConfirmSavesTheStickersSaysGoodbyeAndGoesHome)
{
    // One of three goodbye variants plays, so all three are given lengths.
    clip("CS_PARTYPREP_ORLET_6.ogg", 400);
    clip("CS_PARTYPREP_ORLET_6_ALTA.ogg", 400);
    clip("CS_PARTYPREP_ORLET_6_ALTB.ogg", 400);
    PartyDeco& deco = decorating();
    pickSticker(deco, 1);
    tapLevel(330, 160);
    tapLevel(360, 175);
    const size_t before = mark();
    press(&PartyDeco::handleConfirmButton);
    EXPECT_EQ(deco.getState(), unsigned(PartyDeco::STATE_OUTRO));
    EXPECT_FALSE(controlsActive(deco));
    ASSERT_EQ(save().getNumStickersPlaced(), 2u);
    EXPECT_EQ(save().getStickerData(0)->stickerId, 2u);
    // Saved coordinates are level pixels, matching the tap at (330, 160) and (360, 175).
    EXPECT_EQ(save().getStickerData(0)->x, 330u);
    EXPECT_EQ(save().getStickerData(1)->y, 175u);
    // Waits up to 600 tries for the outro to reach the home state.
    ASSERT_TRUE(until([&] { return m_game->getCurrentState()->getId() == game::HomeState::ID; }, 600));
    EXPECT_TRUE(heardAnyOf(before, {"CS_PARTYPREP_ORLET_6.ogg", "CS_PARTYPREP_ORLET_6_ALTA.ogg",
                                    "CS_PARTYPREP_ORLET_6_ALTB.ogg"}));
    auto* home = static_cast<game::HomeState*>(m_game->getCurrentState());
    // Home is entered with the arrival event for coming back from decorating.
    EXPECT_EQ(home->getLevel()->getArrivalEvent(), game::OrletEvents::FROM_PARTY_DECO);

    // The file holds them: the next visit puts them back.
    endGame();
    startGame();
    EXPECT_EQ(save().getNumStickersPlaced(), 2u);
}

}  // namespace
