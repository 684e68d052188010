/*
 * Runs the home room's hide-and-seek minigame: touching the clock starts a round in which the bird
 * hides at one of the level's hiding spots, and the player must touch that spot's sprite. update
 * dispatches through a three-entry state table (idle, playing, end). setStateIdle picks the next
 * spot through initGame and chooseSpotId, stateIdle starts a round on a clock touch, statePlaying
 * judges touches and plays hints, and stateEnd waits for the bird's flight and the clock's
 * animation before returning to idle. Lines play on the shared cutscene sequencer, whose queued
 * callbacks give input back and start the flight. The room's interactables stay untouchable from
 * the clock touch until the bird is found.
 */
#include "game/rooms/HideAndSeekGame.h"

#include <algorithm>
#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/RootObject.h"
#include "game/cutscenes/Cutscene.h"
#include "game/rooms/HomeInteractable.h"
#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/Hud.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// An object counts as freshly touched only when FLAG_TOUCHING is the only one of these four bits
// raised.
constexpr uint32_t kTouchBits = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                                dslib::Object::FLAG_DRAGGING | dslib::Object::FLAG_WAS_DRAGGING;
// The clock counts as the home room's area button 6.
constexpr int kClockAreaButton = 6;
// Sent to the achievements interface each time the hint button is answered.
constexpr achievements::TrackEventId kHintTrackEvent = 31;
// The cover and the game's sprites get fixed draw priorities set in the constructor.
constexpr int kCoverPriority = 99;
constexpr int kSpritePriority = 101;

char const* const CLOCK_SFX = "HOME_WHIRRACLOCK_SFX";
char const* const INTRO_LINE = "HOME_NA_WHIRRA_INTRO1";
char const* const QUEST_LINE = "HOME_NA_WHIRRA_QUEST1";
char const* const REMINDER_LINE = "HOME_NA_WHIRRAREMINDER";
char const* const FOUND_SFX = "HOME_FOUND_WHIRRA_SFX";
char const* const FOUND_BIRD_LINE = "HOME_WX_FOUND_SFX";
char const* const FOUND_NARRATOR_LINE = "HOME_NA_FOUND_WHIRRA";
char const* const WRONG_PLACE_CLICK = "h_KROM_DefaultClickSfx_6";

// Whole pixels to 20.12 fixed point, shifted as unsigned so negative inputs keep their bit
// pattern; px(17) is 17 * 4096 = 69632.
int px(int pixels) { return int(uint32_t(pixels) << 12); }

// Touched in this frame only: not before, not dragged.
bool justTouched(dslib::Object const& object)
{
    // A touch held over from the last frame or turned into a drag sets one of the other bits, so
    // each press fires once.
    return (object.getFlags() & kTouchBits) == dslib::Object::FLAG_TOUCHING;
}

dslib::ResourceRef<dslib::ResourceData, 0> resource(char const* name)
{
    // With no resource manager an empty reference is returned, so the sprites can still be built.
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get(name) : dslib::ResourceRef<dslib::ResourceData, 0>();
}

// May be null; every caller checks before queueing lines.
ics::Cutscene* cutscene() { return the.m_pCutscene; }

}  // namespace

// Only the first count entries of each row below are read by chooseSpotId; the rest are padding.
const uint32_t HideAndSeekGame::NUM_HIDINGSPOTS_PER_SET[NUM_SETS] = {3, 4, 4, 7, 6};
const uint32_t HideAndSeekGame::HIDINGSPOTS_SETS[NUM_SETS][SET_SIZE] = {
    {3, 14, 1, 25, 25, 25, 25},  {7, 20, 15, 8, 25, 25, 25},    {4, 2, 6, 5, 25, 25, 25},
    {9, 13, 12, 21, 22, 23, 24}, {18, 19, 16, 17, 10, 11, 25},
};

char const* const HideAndSeekGame::WHIRRANIX_FLYING_RESOURCE = "characters/Whirra/HubScale/Whirra_Fly";
char const* const HideAndSeekGame::WHIRRANIX_DISCOVERED_RESOURCE = "characters/Whirra/HubScale/Whirra_Discovered";
char const* const HideAndSeekGame::CLOCK_IDLE_RESOURCE = "homescreen/Minigame_Buttons/HideAndSeek_up";
char const* const HideAndSeekGame::CLOCK_PLAYING_RESOURCE = "objects/whirraClock/idleState";
char const* const HideAndSeekGame::CLOCK_END_RESOURCE = "objects/whirraClock/playingState";
char const* const HideAndSeekGame::COVERPIXEL_RESOURCE = "ui/coverPixel";
// The cover starts one screen width to the left of the origin and is stretched over the room by
// COVERPIXEL_SCALE when a round starts.
const dslib::basic_sVector<int> HideAndSeekGame::COVERPIXEL_POS(-px(dslib::LCD_WIDTH), 0, 0);
const dslib::basic_sVector<int> HideAndSeekGame::COVERPIXEL_SCALE(px((dslib::LCD_WIDTH + 720) * 2), px(17), 0);

// Indexed by m_state, so the entries must follow the order of the idle, playing and end states.
void (HideAndSeekGame::*const HideAndSeekGame::ms_stateTable[3])() = {
    &HideAndSeekGame::stateIdle,
    &HideAndSeekGame::statePlaying,
    &HideAndSeekGame::stateEnd,
};

HideAndSeekGame::HideAndSeekGame(dslib::basic_sVector<int> const& clockPosition,
                                 std::vector<HidingSpotData> const& spots, dslib::Ref<Hud> const& hud,
                                 std::vector<HomeInteractable*> const& interactables)
    : m_hud(hud),
      m_bird(resource(WHIRRANIX_DISCOVERED_RESOURCE), dslib::NewSpriteObject::TYPE_BILLBOARD, true),
      m_cover(resource(COVERPIXEL_RESOURCE), dslib::NewSpriteObject::TYPE_BILLBOARD, true),
      m_clock(resource(CLOCK_PLAYING_RESOURCE), dslib::NewSpriteObject::TYPE_BILLBOARD, true),
      m_hidingSpots(spots),
      m_interactables(interactables)
{
    // Camera 1 is the world camera, so the sprites scroll with the room.
    for (WrapAreaSpriteObject* sprite : {&m_bird, &m_cover, &m_clock}) sprite->setCameraIndices(1, 1);

    m_cover.setPosition(COVERPIXEL_POS);
    m_cover.setPriority(kCoverPriority);
    m_cover.setOpacity(1);
    m_cover.setVisible(false);
    // The cover is touchable so that a press anywhere else in the room reaches statePlaying as a
    // wrong guess.
    m_cover.raiseFlags(dslib::Object::FLAG_TOUCHABLE);

    m_clock.setPosition(clockPosition);
    m_clock.setPriority(kSpritePriority);
    m_clock.raiseFlags(dslib::Object::FLAG_TOUCHABLE);

    m_bird.setPriority(kSpritePriority);
    m_bird.setVisible(false);

    dslib::Screens* screens = theDSLib.m_pScreens;
    // With no screens the sprites are built but never shown.
    if (dslib::Object* root = screens != nullptr ? screens->m_topScreen : nullptr) {
        root->add(&m_cover);
        root->add(&m_clock);
        root->add(&m_bird);
    }
    // Picks the first hiding spot and shows the idle clock.
    setStateIdle();
}

HideAndSeekGame::~HideAndSeekGame()
{
    // The sprites are members: they leave the scene here, before anything could delete them there.
    for (WrapAreaSpriteObject* sprite : {&m_bird, &m_cover, &m_clock}) {
        // Only sprites still attached are detached, so a sprite already removed elsewhere is
        // skipped.
        if (dslib::Object* parent = sprite->getParent()) parent->remove(sprite);
    }
}

void HideAndSeekGame::update()
{
    // A state outside the table is ignored rather than indexed.
    if (m_state >= STATE_IDLE && m_state <= STATE_END) {
        void (HideAndSeekGame::*const step)() = ms_stateTable[m_state];
        (this->*step)();
    }
    // statePlaying may already have played a hint this frame; with a sequencer, playHint cleared
    // m_acceptInput, so respondToVirtualHintButton then returns early.
    if (the.m_pPlayer != nullptr && the.m_pPlayer->isHintButtonTouched() && m_hud && m_hud->isHintButtonEnabled()) {
        respondToVirtualHintButton();
    }
}

void HideAndSeekGame::respondToVirtualHintButton()
{
    // Hints are refused while a line is still queued.
    if (m_state != STATE_PLAYING || !m_acceptInput) return;
    SoundUtil::playHintSFX();
    if (the.m_pAchievements != nullptr) the.m_pAchievements->trackEvent(kHintTrackEvent);
    terminateCutscene();
    playHint();
    // Restarts the idle countdown that triggers an automatic hint.
    m_idleTime = 0;
}

void HideAndSeekGame::terminateCutscene()
{
    if (ics::Cutscene* sequencer = cutscene()) sequencer->terminate();
    SoundUtil::stopVO();
    // Clears the stopped cutscene's lines and voice so the next line starts at once.
    Hud::setMovementButtonsUp(m_hud.get());
}

void HideAndSeekGame::acceptInputCB(void* game)
{
    // The sequencer hands back the pointer passed to callback, here the game itself.
    if (game != nullptr) static_cast<HideAndSeekGame*>(game)->m_acceptInput = true;
}

void HideAndSeekGame::flyToClockCB(void* game)
{
    if (game != nullptr) static_cast<HideAndSeekGame*>(game)->flyToClock();
}

// Choosing the spot.

uint32_t HideAndSeekGame::chooseSpotId(unsigned served)
{
    // Past the last set the game goes straight to spot id 1, without checking the level.
    if (served >= NUM_SETS) return 1;
    uint32_t const* set = HIDINGSPOTS_SETS[served];
    unsigned const count = std::min<unsigned>(NUM_HIDINGSPOTS_PER_SET[served], SET_SIZE);
    // Only the set's spots that the level has are drawn from: all of them in a complete level.
    unsigned present[SET_SIZE];
    unsigned presentCount = 0;
    unsigned lastAt = SET_SIZE;
    // Example: set 1 with all four spots present and m_lastSpotIndex 2 gives present {0,1,2,3} and
    // lastAt 2.
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t id = set[i];
        const bool inLevel = std::any_of(m_hidingSpots.begin(), m_hidingSpots.end(),
                                         [id](HidingSpotData const& spot) { return spot.spotId == id; });
        // Spots outside the level are skipped, so present holds only indices that can be found.
        if (id == NO_SPOT || !inLevel) continue;
        if (i == m_lastSpotIndex) lastAt = presentCount;
        present[presentCount++] = i;
    }
    // 0 makes initGame fall back to the previous spot or the level's first.
    if (presentCount == 0) return 0;
    // Never the spot of the game before; the first game, which has none, never takes the last one.
    unsigned pick = 0;
    if (presentCount >= 2) {
        // Draws from one fewer than present and steps over the last spot's slot. In the example
        // rand() % 3 gives 0 to 2, and 2 becomes 3, so indices 0, 1 and 3 can come out.
        pick = unsigned(std::rand()) % (presentCount - 1);
        // When the last spot is absent, lastAt stays SET_SIZE and pick never reaches the final
        // present entry.
        if (pick >= lastAt) ++pick;
    }
    // Stores the set index, not the spot id, so the next call can skip it.
    m_lastSpotIndex = present[pick];
    return set[m_lastSpotIndex];
}

void HideAndSeekGame::initGame()
{
    // The number of customers served chooses the set, so the spots change as the game progresses.
    const unsigned served = the.m_pSave != nullptr ? the.m_pSave->getNumCustomersServed() : 0;
    const uint32_t id = chooseSpotId(served);
    HidingSpotData const* chosen = nullptr;
    for (HidingSpotData const& spot : m_hidingSpots) {
        if (spot.spotId == id) {
            chosen = &spot;
            break;
        }
    }
    // Without that spot the previous one stays; a first game then takes the level's first spot, so
    // that there always is a place to find the bird.
    if (chosen == nullptr && m_spotSprite == nullptr && !m_hidingSpots.empty()) chosen = &m_hidingSpots.front();
    if (chosen == nullptr) return;
    m_spotSprite = chosen->sprite;
    // The bird waits, hidden, on the spot sprite's position until it is found.
    if (m_spotSprite != nullptr) m_bird.setPosition(m_spotSprite->getPosition());
    m_hintKey1 = chosen->firstHintKey;
    m_hintKey2 = chosen->secondHintKey;
}

// States.

void HideAndSeekGame::setStateIdle()
{
    // The next spot is chosen on entering idle, so it is ready before the clock is touched.
    initGame();
    m_state = STATE_IDLE;
    if (m_hud) m_hud->setHintButtonVisible(false);
    m_clock.setResource(CLOCK_IDLE_RESOURCE, true);
    m_clock.playAnim(true, false);
}

void HideAndSeekGame::setStatePlaying()
{
    m_state = STATE_PLAYING;
    m_clock.playAnim(false, false);
    // Only the chosen spot becomes touchable; the other spot sprites keep their flags.
    if (m_spotSprite != nullptr) m_spotSprite->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
    if (m_hud) m_hud->setHintButtonVisible(true);
}

void HideAndSeekGame::setStateEnd()
{
    m_state = STATE_END;
    m_cover.setVisible(false);
    // All touch bits are cleared, so a held touch on the spot cannot count again.
    if (m_spotSprite != nullptr) m_spotSprite->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
    for (HomeInteractable* interactable : m_interactables) interactable->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
    if (m_hud) m_hud->setHintButtonVisible(false);
}

void HideAndSeekGame::stateIdle()
{
    if (!justTouched(m_clock)) return;
    if (the.m_pSave != nullptr) the.m_pSave->noteTouchedHomeAreaButton(kClockAreaButton);
    m_clock.setResource(CLOCK_PLAYING_RESOURCE, true);
    // The room's objects wait, untouchable, while the bird is hidden.
    for (HomeInteractable* interactable : m_interactables) {
        // Each interactable is reset to state 0 before it stops taking touches.
        interactable->switchState(0);
        interactable->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
    }
    // The cover only gets its full stretch here; before that it is hidden at its unit scale.
    m_cover.setScale(COVERPIXEL_SCALE);
    m_cover.setVisible(true);
    terminateCutscene();
    playIntro();
    m_idleTime = 0;
    setStatePlaying();
}

void HideAndSeekGame::statePlaying()
{
    // Nothing is judged while the intro or a hint is still playing.
    if (!m_acceptInput) return;
    // The spot is checked first, so a frame that also touches the clock or the cover counts as
    // found.
    if (m_spotSprite != nullptr && justTouched(*m_spotSprite)) {
        terminateCutscene();
        playCorrectAnswerFeedback();
        if (the.m_pAchievements != nullptr) the.m_pAchievements->noteWhirranixFound();
        setStateEnd();
        return;
    }
    if (justTouched(m_clock)) {
        terminateCutscene();
        playIntro();
    } else if (justTouched(m_cover)) {
        terminateCutscene();
        playWrongAnswerFeedback();
    }

    ics::Cutscene const* sequencer = cutscene();
    // Idle time only accumulates while no cutscene or voice plays, so long lines do not bring on
    // the next hint early.
    if ((sequencer == nullptr || !sequencer->isPlaying()) && !SoundUtil::isVOPlaying()) {
        m_idleTime += dslib::RootObject::ms_frameTime;
    }
    const bool hintKey = the.m_pPlayer != nullptr && the.m_pPlayer->isHintButtonTouched();
    // Either the idle limit or the hint key replays a hint and restarts the count.
    if (m_acceptInput && (m_idleTime >= IDLE_HINT_TICKS || hintKey)) {
        terminateCutscene();
        playHint();
        m_idleTime = 0;
    }
}

void HideAndSeekGame::stateEnd()
{
    // While the bird flies it is visible; this branch waits for it to land.
    if (m_bird.getFlags() & dslib::Object::FLAG_VISIBLE) {
        // Exact equality relies on the move effect ending on the clock's position.
        if (m_bird.getPosition() == m_clock.getPosition()) {
            m_bird.setVisible(false);
            m_clock.setResource(CLOCK_END_RESOURCE, true);
            m_clock.playAnim(false, false);
        }
        return;
    }
    const uint8_t anim = m_clock.getAnimationFlags();
    // The clock's end animation must stop or pause before the next round.
    if ((anim & dslib::NewSpriteObject::ANIM_PLAYING) != 0 && (anim & dslib::NewSpriteObject::ANIM_PAUSED) == 0) return;
    // The next round's first hint is the full quest.
    m_fullHintNext = true;
    m_bird.setResource(WHIRRANIX_DISCOVERED_RESOURCE, true);
    m_clock.setResource(CLOCK_PLAYING_RESOURCE, true);
    setStateIdle();
}

// Lines.

void HideAndSeekGame::playIntro()
{
    if (ics::Cutscene* sequencer = cutscene()) {
        sequencer->playSFX(CLOCK_SFX);
        // The intro waits LINE_DELAY before the hint that follows.
        sequencer->dialog(INTRO_LINE, ics::WAIT, LINE_DELAY);
        sequencer->delay(LINE_DELAY);
    }
    playHint();
}

void HideAndSeekGame::playHint()
{
    m_acceptInput = false;
    ics::Cutscene* sequencer = cutscene();
    if (sequencer != nullptr) {
        // Full and short hints alternate: after a round ends the first is full, the next short,
        // then full again.
        if (m_fullHintNext) {
            sequencer->dialog(QUEST_LINE, ics::WAIT, 0);
            sequencer->dialog(m_hintKey1, ics::WAIT, 0);
            sequencer->dialog(m_hintKey2, ics::WAIT, 0);
        } else {
            sequencer->dialog(REMINDER_LINE, ics::WAIT, LINE_DELAY);
        }
        // Input comes back only when the sequencer reaches this callback, after every queued line.
        sequencer->callback(acceptInputCB, this, nullptr);
    } else {
        // Without a sequencer nothing would ever give input back.
        m_acceptInput = true;
    }
    m_fullHintNext = !m_fullHintNext;
}

void HideAndSeekGame::playCorrectAnswerFeedback()
{
    m_bird.setVisible(true);
    ics::Cutscene* sequencer = cutscene();
    if (sequencer == nullptr) {
        // Without a sequencer the bird flies at once, with no sound or line.
        flyToClock();
        return;
    }
    sequencer->playSFX(FOUND_SFX);
    sequencer->anim(&m_bird, "", ics::WAIT, false, ics::DONT_HIDE, false);
    // One of the two found lines is picked at random, each with even odds.
    sequencer->dialog((std::rand() % 2) == 0 ? FOUND_BIRD_LINE : FOUND_NARRATOR_LINE, ics::WAIT, 0);
    sequencer->callback(flyToClockCB, this, nullptr);
}

void HideAndSeekGame::playWrongAnswerFeedback()
{
    if (ics::Cutscene* sequencer = cutscene()) sequencer->dialog(WRONG_PLACE_CLICK, ics::WAIT, 0);
}

void HideAndSeekGame::flyToClock()
{
    m_bird.setResource(WHIRRANIX_FLYING_RESOURCE, true);
    m_bird.playAnim(true, false);
    dslib::basic_sVector<int> const from = m_bird.getPosition();
    dslib::basic_sVector<int> const to = m_clock.getPosition();
    // Subtracted as unsigned, so a difference beyond the int range wraps instead of overflowing.
    dslib::basic_sVector<int> const delta(int(uint32_t(to.x) - uint32_t(from.x)),
                                          int(uint32_t(to.y) - uint32_t(from.y)),
                                          int(uint32_t(to.z) - uint32_t(from.z)));
    // Two pixels a frame.
    const unsigned frames = (uint32_t(delta.getLen()) >> 12) / 2;
    if (dslib::BillboardNewSprite* sprite = m_bird.getSprite()) {
        // Whole-pixel x decides the mirror, so the bird faces the clock when the clock is to its
        // right.
        sprite->setFlag(dslib::NewSprite::FLAG_MIRROR_X, (to.x >> 12) > (from.x >> 12));
    }
    // The effect carries the bird to the clock; stateEnd then sees the positions equal.
    m_bird.setEffect(new dslib::MoveLinearEffect(dslib::basic_uVector<int>(to), true, 0, frames));
}

}  // namespace game
